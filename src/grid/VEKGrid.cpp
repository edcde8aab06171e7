// CVEKGrid: set-up, columns, rows, cells, selection, sorting and filtering.
// Drawing and scrolling live in VEKGridDraw.cpp, mouse, keys and in-place
// editing in VEKGridInput.cpp, loading and saving in VEKGridSave.cpp.
#include "VEKGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QtDebug>

#include <algorithm>
#include <cstring>

#include "GbkText.h"

namespace {
// AddIcon stops adding once the list holds this many icons. SetIcons is not bound by this limit.
const int kMaxIcons = 100;
// Column titles are cut to this GBK width when the column is added.
const int kTitleWidth = 255;
}  // namespace

CVEKGrid::CVEKGrid(QWidget* parent) : QWidget(parent)
{
    OnCreateGrid();
}

CVEKGrid::~CVEKGrid() = default;

void CVEKGrid::OnCreateGrid()
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_cellFont = QFont(QStringLiteral("宋体"));
    m_cellFont.setPixelSize(12);

    m_edit = new QLineEdit(this);
    m_edit->setFont(m_cellFont);
    m_edit->hide();
    m_edit->installEventFilter(this);

    m_combo = new QComboBox(this);
    m_combo->setEditable(false);
    m_combo->setFont(m_cellFont);
    m_combo->hide();
    m_combo->installEventFilter(this);

    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_vbar->hide();
    m_vbar->setFocusPolicy(Qt::NoFocus);
    connect(m_vbar, &QScrollBar::valueChanged, this, &CVEKGrid::OnVerticalScroll);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->hide();
    m_hbar->setFocusPolicy(Qt::NoFocus);
    connect(m_hbar, &QScrollBar::valueChanged, this, &CVEKGrid::OnHorizontalScroll);
}

// ---- set-up ----------------------------------------------------------------

void CVEKGrid::SetIcons(const QIcon& icon0, const QIcon& icon1, const QIcon& icon2, const QIcon& icon3)
{
    // Replaces any icons added before with exactly these four.
    m_icons = {icon0, icon1, icon2, icon3};
}

int CVEKGrid::AddIcon(const QIcon& icon)
{
    if (m_icons.size() < kMaxIcons)
        m_icons.append(icon);
    // The result is the count, not the new icon's index, and it stays at 100 once the cap is
    // reached.
    return m_icons.size();
}

void CVEKGrid::ClearIcons()
{
    m_icons.clear();
}

int CVEKGrid::AddColumn(int width, const QString& title, bool editable)
{
    Column c;
    // c.index records the position at creation, and DeleteColumn does not update it.
    c.title = GbkText::LeftByWidth(title, kTitleWidth);
    c.index = m_columns.size();
    c.width = std::max(0, width);
    c.editable = editable;
    // Existing rows get the new cell in front of their extra cells.
    const int oldStride = m_nStride;
    const int column = m_columns.size();
    m_columns.append(c);
    m_nStride = m_columns.size() + m_nExtra;
    if (!m_states.isEmpty()) {
        // Cells sit in one flat vector, row after row, each row holding the columns followed by
        // the extra cells. For example, 2 columns and 3 extras give stride 5, and adding a column
        // makes it 6. Old cells at 0 and 1 stay, cells 2 to 4 move to 3 to 5, and cell 2 is left
        // empty.
        QVector<QString> cells(m_states.size() * m_nStride);
        for (int r = 0; r < m_states.size(); ++r)
            for (int i = 0; i < oldStride; ++i)
                cells[r * m_nStride + (i < column ? i : i + 1)] = m_cells[r * oldStride + i];
        m_cells.swap(cells);
    }
    InvalidateSortKeys();
    return column;
}

void CVEKGrid::SetExtraCells(int count)
{
    // Negative counts mean no extra cells.
    count = std::max(0, count);
    const int oldStride = m_nStride;
    m_nExtra = count;
    m_nStride = m_columns.size() + m_nExtra;
    if (!m_states.isEmpty() && oldStride != m_nStride) {
        QVector<QString> cells(m_states.size() * m_nStride);
        // Growing pads each row with empty extras at the end, while shrinking drops the last
        // extras of every row.
        const int keep = std::min(oldStride, m_nStride);
        for (int r = 0; r < m_states.size(); ++r)
            for (int i = 0; i < keep; ++i)
                cells[r * m_nStride + i] = m_cells[r * oldStride + i];
        m_cells.swap(cells);
    }
}

int CVEKGrid::AddOption(const QString& text, int itemValue)
{
    m_options.append({text, itemValue});
    return m_options.size() - 1;
}

void CVEKGrid::SetColumnOptions(int column, int first, int last)
{
    if (column < 0 || column >= m_columns.size()) {
        qWarning("CVEKGrid::SetColumnOptions: %d is not a column", column);
        return;
    }
    Column& c = m_columns[column];
    // Options are shared by all columns. A column only names the index range first to last that
    // its combo box offers.
    c.hasOptions = true;
    c.firstOption = std::max(0, first);
    c.lastOption = last;
}

void CVEKGrid::ClearOptions()
{
    m_options.clear();
    for (Column& c : m_columns) {
        c.hasOptions = false;
        c.firstOption = c.lastOption = 0;
    }
}

QString CVEKGrid::GetOptionText(int index) const
{
    return index >= 0 && index < m_options.size() ? m_options[index].text : QString();
}

int CVEKGrid::GetOptionValue(int index) const
{
    return index >= 0 && index < m_options.size() ? m_options[index].value : -1;
}

void CVEKGrid::SetFixedColumn(int index)
{
    // Values below -1 become -1.
    m_nFixedColumn = std::max(-1, index);
}

// ---- columns -----------------------------------------------------------------

int CVEKGrid::GetColumnCount(bool withExtra) const
{
    // With withExtra set, the count includes the hidden extra cells of each row.
    return withExtra ? m_nStride : m_columns.size();
}

int CVEKGrid::SetColumnWidth(int index, int width)
{
    if (index < 0 || index >= m_columns.size())
        return -1;
    m_columns[index].width = std::max(0, width);
    return m_columns[index].width;
}

int CVEKGrid::GetColumnWidth(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns[index].width : -1;
}

QString CVEKGrid::GetColumnTitle(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns[index].title : QString();
}

bool CVEKGrid::IsColumnEditable(int index) const
{
    return index >= 0 && index < m_columns.size() && m_columns[index].editable;
}

void CVEKGrid::DeleteColumn(int index)
{
    if (index < 0 || index >= m_columns.size()) {
        qWarning("CVEKGrid::DeleteColumn: %d is not a column", index);
        return;
    }
    HideEditors();
    // Column indexes shift below, so a resize in progress is dropped along with the open editors.
    m_nResizeColumn = -1;
    const int oldStride = m_nStride;
    m_columns.removeAt(index);
    m_nStride = m_columns.size() + m_nExtra;
    // Each row is copied without the deleted cell, and extras move down one place with the
    // columns.
    QVector<QString> cells(m_states.size() * m_nStride);
    for (int r = 0; r < m_states.size(); ++r)
        for (int i = 0, j = 0; i < oldStride; ++i)
            if (i != index)
                cells[r * m_nStride + j++] = m_cells[r * oldStride + i];
    m_cells.swap(cells);
    // Deleting the sort column ends the sort flag but leaves m_order as it was; a later sort
    // column moves down one index.
    if (m_nSortColumn == index) {
        m_nSortColumn = -1;
        m_bSorted = false;
    } else if (m_nSortColumn > index) {
        --m_nSortColumn;
    }
    // With every column gone, the fixed column becomes -1.
    if (m_nFixedColumn >= m_columns.size())
        m_nFixedColumn = m_columns.size() - 1;
    if (m_nFirstColumn >= m_columns.size())
        m_nFirstColumn = 0;
    m_nCurrentColumn = -1;
    InvalidateSortKeys();
}

void CVEKGrid::DeleteAllColumns()
{
    HideEditors();
    m_nResizeColumn = -1;
    m_columns.clear();
    m_nStride = m_nExtra;
    m_nSortColumn = -1;
    m_bSorted = false;
    m_nFirstColumn = 0;
    m_nCurrentColumn = -1;
    ClearRows();
}

// ---- rows ----------------------------------------------------------------------

int CVEKGrid::AddRow(const QString& firstCellText, int state)
{
    const int row = m_states.size();
    // A new row goes to the end of storage and to the end of the load order, unselected.
    m_cells.resize(m_cells.size() + m_nStride);
    m_states.append(state);
    m_order.append(row);
    m_selected.append(0);
    // Only the first cell is set; with no columns and no extras the text has nowhere to go and is
    // dropped.
    if (m_nStride > 0)
        m_cells[row * m_nStride] = firstCellText;
    InvalidateSortKeys();
    return row;
}

void CVEKGrid::DeleteRow(int storageRow)
{
    if (!ValidRow(storageRow)) {
        qWarning("CVEKGrid::DeleteRow: %d is not a row", storageRow);
        return;
    }
    // An editor on the deleted row is closed, and one on a later row follows its row's new storage
    // index.
    if (m_nEditRow == storageRow)
        HideEditors();
    else if (m_nEditRow > storageRow)
        --m_nEditRow;

    const int oldCurrent = m_nCurrentRow;
    const bool currentGone = m_nCurrentStorageRow == storageRow;
    int currentStorage = m_nCurrentStorageRow;

    m_cells.erase(m_cells.begin() + storageRow * m_nStride, m_cells.begin() + (storageRow + 1) * m_nStride);
    m_states.removeAt(storageRow);
    m_selected.removeAt(storageRow);
    // Removes the deleted row from each index list and moves the later indexes down, so the lists
    // stay in step with storage.
    auto renumber = [storageRow](QVector<int>& list) {
        list.removeAll(storageRow);
        for (int& r : list)
            if (r > storageRow)
                --r;
    };
    renumber(m_order);
    renumber(m_filter);
    renumber(m_selection);
    InvalidateSortKeys();

    // The current row stays on its row when that row survives; when it was
    // the deleted row, the row above it becomes current.
    if (currentGone) {
        m_nCurrentRow = oldCurrent - 1;
    } else if (currentStorage >= 0) {
        if (currentStorage > storageRow)
            --currentStorage;
        m_nCurrentRow = GetDisplayRow(currentStorage);
    }
    // The result is clamped to the view and then tied to a storage row. An empty view leaves both
    // the row and its storage at -1.
    if (m_nCurrentRow >= GetViewRowCount())
        m_nCurrentRow = GetViewRowCount() - 1;
    if (m_nCurrentRow < -1)
        m_nCurrentRow = -1;
    m_nCurrentStorageRow = GetStorageRow(m_nCurrentRow);
    if (m_nCurrentStorageRow < 0)
        m_nCurrentRow = -1;
}

void CVEKGrid::ClearRows()
{
    HideEditors();
    m_cells.clear();
    m_states.clear();
    m_order.clear();
    m_filter.clear();
    m_selection.clear();
    m_selected.clear();
    // Filter and sort are switched off, since both only describe rows that no longer exist.
    m_bFilter = false;
    m_bSorted = false;
    m_nSortColumn = -1;
    m_nCurrentRow = -1;
    m_nCurrentStorageRow = -1;
    m_nPreviousRow = -1;
    m_nEditRow = -1;
    m_bEditArmed = false;
    InvalidateSortKeys();
}

int CVEKGrid::GetViewRowCount() const
{
    return ViewList().size();
}

int CVEKGrid::GetStorageRow(int displayRow) const
{
    const QVector<int>& view = ViewList();
    // Maps a row on screen to its storage row through the view's list; rows outside the view give
    // -1.
    return displayRow >= 0 && displayRow < view.size() ? view[displayRow] : -1;
}

int CVEKGrid::GetDisplayRow(int storageRow) const
{
    if (!ValidRow(storageRow))
        return -1;
    // Gives -1 when the storage row is filtered out of the view.
    return ViewList().indexOf(storageRow);
}

// ---- cells -----------------------------------------------------------------------

QString CVEKGrid::GetItemText(int column, int displayRow) const
{
    return GetItemTextAt(column, GetStorageRow(displayRow));
}

void CVEKGrid::SetItemText(int column, int displayRow, const QString& text)
{
    SetItemTextAt(column, GetStorageRow(displayRow), text);
}

QString CVEKGrid::GetItemTextAt(int column, int storageRow) const
{
    if (!ValidColumn(column) || !ValidRow(storageRow))
        return QString();
    // The cell of row r and column c is at r * stride + c. Extra cell n is reached as column count
    // + n.
    return m_cells[storageRow * m_nStride + column];
}

void CVEKGrid::SetItemTextAt(int column, int storageRow, const QString& text)
{
    if (!ValidColumn(column) || !ValidRow(storageRow)) {
        qWarning("CVEKGrid: cell (%d, %d) is outside the grid", column, storageRow);
        return;
    }
    m_cells[storageRow * m_nStride + column] = text;
    // Changing a cell of the column whose sort keys are cached drops those keys, so the next sort
    // recomputes them.
    if (column == m_nSortKeyColumn)
        InvalidateSortKeys();
}

QString CVEKGrid::GetExtraText(int n, int displayRow) const
{
    return GetExtraTextAt(n, GetStorageRow(displayRow));
}

void CVEKGrid::SetExtraText(int n, int displayRow, const QString& text)
{
    SetExtraTextAt(n, GetStorageRow(displayRow), text);
}

QString CVEKGrid::GetExtraTextAt(int n, int storageRow) const
{
    // n counts from 0 among the extra cells and is not a column index.
    if (n < 0 || n >= m_nExtra)
        return QString();
    return GetItemTextAt(m_columns.size() + n, storageRow);
}

void CVEKGrid::SetExtraTextAt(int n, int storageRow, const QString& text)
{
    if (n < 0 || n >= m_nExtra) {
        qWarning("CVEKGrid: %d is not an extra cell", n);
        return;
    }
    SetItemTextAt(m_columns.size() + n, storageRow, text);
}

int CVEKGrid::GetRowState(int displayRow) const
{
    return GetRowStateAt(GetStorageRow(displayRow));
}

void CVEKGrid::SetRowState(int displayRow, int state)
{
    SetRowStateAt(GetStorageRow(displayRow), state);
}

int CVEKGrid::GetRowStateAt(int storageRow) const
{
    // Only the last two decimal digits are the state, so a raw 102 reads as 2. GetRawRowStateAt
    // returns the full value.
    return ValidRow(storageRow) ? m_states[storageRow] % 100 : -1;
}

void CVEKGrid::SetRowStateAt(int storageRow, int state)
{
    if (!ValidRow(storageRow)) {
        qWarning("CVEKGrid: %d is not a row", storageRow);
        return;
    }
    m_states[storageRow] = state;
}

int CVEKGrid::GetRawRowStateAt(int storageRow) const
{
    return ValidRow(storageRow) ? m_states[storageRow] : -1;
}

// ---- current row and selection -----------------------------------------------------

int CVEKGrid::GetCurrentRowState() const
{
    // -1 when no row is current or the current row has left the view.
    if (m_nCurrentRow < 0 || m_nCurrentRow >= GetViewRowCount())
        return -1;
    return GetRowState(m_nCurrentRow);
}

void CVEKGrid::SetCurrentRow(int displayRow)
{
    const int storage = GetStorageRow(displayRow);
    // An invalid display row clears the current row and the selection instead of failing.
    if (storage < 0) {
        m_nCurrentRow = m_nCurrentStorageRow = -1;
        ClearSelection();
    } else {
        m_nCurrentRow = displayRow;
        m_nCurrentStorageRow = storage;
        SetSelectedOnly(storage);
    }
    Redraw();
}

bool CVEKGrid::IsSelected(int storageRow) const
{
    return ValidRow(storageRow) && m_selected[storageRow];
}

void CVEKGrid::ClearSelection()
{
    // m_selected holds one flag per storage row, and m_selection lists the set flags; each change
    // keeps the two in step.
    for (int r : m_selection)
        m_selected[r] = 0;
    m_selection.clear();
}

void CVEKGrid::SetSelectedOnly(int storageRow)
{
    ClearSelection();
    if (ValidRow(storageRow)) {
        m_selection.append(storageRow);
        m_selected[storageRow] = 1;
    }
}

void CVEKGrid::ToggleSelected(int storageRow)
{
    if (!ValidRow(storageRow))
        return;
    // Toggling a selected row removes it, and an unselected row is appended to the end of the
    // selection list.
    if (m_selected[storageRow]) {
        m_selection.removeAll(storageRow);
        m_selected[storageRow] = 0;
    } else {
        m_selection.append(storageRow);
        m_selected[storageRow] = 1;
    }
}

// ---- sorting and filtering ------------------------------------------------------

void CVEKGrid::SortByColumn(int column, int mode, bool force)
{
    // Sorting is refused while a filter is on, and for a grid that is not sortable.
    if (!m_bSortable || m_bFilter)
        return;
    if (column < 0 || column >= m_columns.size())
        return;
    // Another column, or force, always sorts afresh. The same column without force toggles between
    // sorted and loading order.
    if (column != m_nSortColumn || force)
        m_bSorted = false;

    const int rows = m_states.size();
    if (m_bSorted) {
        // The same column again: back to the loading order.
        for (int i = 0; i < rows; ++i)
            m_order[i] = i;
        m_nSortColumn = -1;
        m_bSorted = false;
    } else {
        // GBK encodings, computed once per column until a cell changes.
        if (m_nSortKeyColumn != column || m_sortKeys.size() != rows) {
            // Keys are recomputed when the column changed or the row count differs from the cache.
            m_sortKeys.resize(rows);
            for (int i = 0; i < rows; ++i)
                m_sortKeys[i] = GbkText::ToGbk(m_cells[i * m_nStride + column]);
            m_nSortKeyColumn = column;
        }
        const QVector<QByteArray>& keys = m_sortKeys;
        // The keys are compared byte by byte, so order follows the GBK encoding. stable_sort keeps
        // equal cells in loading order.
        auto less = [&keys](int a, int b) { return keys[a] < keys[b]; };
        auto greater = [&keys](int a, int b) { return keys[b] < keys[a]; };
        for (int i = 0; i < rows; ++i)
            m_order[i] = i;
        // Mode 2 sorts in descending order; every other mode sorts in ascending order.
        if (mode == 2)
            std::stable_sort(m_order.begin(), m_order.end(), greater);
        else
            std::stable_sort(m_order.begin(), m_order.end(), less);
        m_nSortColumn = column;
        m_bSorted = true;
    }
    // The current row keeps its storage row, and its display position is looked up again in the
    // new order.
    if (m_nCurrentStorageRow >= 0)
        m_nCurrentRow = GetDisplayRow(m_nCurrentStorageRow);
    Redraw();
}

void CVEKGrid::SetFilter(const QString& text, bool on)
{
    HideEditors();
    // Switching the filter off keeps the old match list; switching it on rebuilds that list for
    // the new text.
    m_bFilter = on;
    if (on) {
        m_sFilter = text;
        RebuildFilter();
    }
    // The current row keeps its row when that row is still in view.
    m_nCurrentRow = GetDisplayRow(m_nCurrentStorageRow);
    // When the current row is filtered out of view, nothing remains current. The view then scrolls
    // back to the top.
    if (m_nCurrentRow < 0)
        m_nCurrentStorageRow = -1;
    m_nFirstRow = 0;
    Redraw();
}

void CVEKGrid::RebuildFilter()
{
    m_filter.clear();
    const int rows = m_states.size();
    const int columns = m_columns.size();
    for (int r = 0; r < rows; ++r) {
        const QString* cell = m_cells.constData() + r * m_nStride;
        for (int c = 0; c < columns; ++c) {
            // A row matches when any column cell, extras excluded, contains the text, with case
            // respected. Empty text matches every row that has a column, and matches stay in
            // storage order.
            if (cell[c].contains(m_sFilter)) {
                m_filter.append(r);
                break;
            }
        }
    }
}
