// CVEKGrid: mouse, keyboard and in-place editing.
//
// Editing cycle of a cell: a click on an already selected row (or Up/Down
// from an open edit box) opens the editor; when the editor loses the focus
// its text is committed through ValidateEdit.  A refused text keeps the
// editor open and blocks further clicks until a commit passes.
#include "VEKGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// ---- mouse -----------------------------------------------------------------------

void CVEKGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A left press runs the full click handling; a right press runs the same handling with
    // leftButton false, so it neither arms nor opens the editor, and then emits the context-menu
    // signal.
    if (event->button() == Qt::LeftButton) {
        OnGridClick(event->modifiers(), p.x(), p.y(), true);
    } else if (event->button() == Qt::RightButton) {
        OnGridClick(event->modifiers(), p.x(), p.y(), false);
        OnRightClick(event->modifiers(), p.x(), p.y());
    }
    event->accept();
}

void CVEKGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: the usual press handling, then
    // the double-click handling.
    mousePressEvent(event);
    // Only a left double click goes on to toggle the deletion mark or report the row.
    if (event->button() == Qt::LeftButton)
        OnDoubleClick(event->position().toPoint().x());
}

void CVEKGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnGridMouseMove(event->buttons(), p.x(), p.y());
}

void CVEKGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    unsetCursor();
    m_bIconClick = false;
    // A drag in progress ends here. The column grows by the drag distance: a column 80 wide,
    // pressed at x = 200 and released at 230, becomes 110. The index check covers columns removed
    // during the drag.
    if (m_nResizeColumn >= 0) {
        if (m_nResizeColumn < m_columns.size()) {
            Column& c = m_columns[m_nResizeColumn];
            c.width = std::max(0, c.width + m_nResizeX - m_nResizeStartX);
        }
        m_nResizeColumn = -1;
        Redraw();
    }
}

void CVEKGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_vbar->isHidden())
        return;
    // Each wheel event moves exactly one row, whatever its delta. A zero delta counts as downward.
    // With the bar hidden there is nothing to scroll.
    ScrollRowsBy(event->angleDelta().y() <= 0 ? 1 : -1);
}

void CVEKGrid::OnGridClick(Qt::KeyboardModifiers modifiers, int x, int y, bool leftButton)
{
    FocusGrid();
    // FocusGrid has just retried a pending edit through OnEditorFocusLost. If the text is still
    // refused, the click does nothing more.
    if (!m_bValidated)
        return;

    // The row before the click is kept for currentRowChanged and rowDoubleClicked.
    m_nPreviousRow = m_nCurrentRow;
    const int rh = GetRowHeight();
    const int viewRows = GetViewRowCount();
    if (m_bClickable && viewRows > 0) {
        const int column = ColumnAt(x);
        if (column >= 0) {
            // The resize zone reaches 2 pixels either side of a column's right edge inside the
            // header row. It is tested before the header sort, so a press on a border never sorts.
            const int resize = ResizeCandidateAt(x, y);
            if (resize >= 0) {
                m_nCurrentRow = m_nCurrentStorageRow = -1;
                m_nResizeColumn = resize;
                m_nResizeStartX = m_nResizeX = x;
                setCursor(Qt::SplitHCursor);
            } else if (y < rh) {
                m_nCurrentRow = m_nCurrentStorageRow = -1;
                SortByColumn(column, 1, false);
            } else {
                const int row = RowAt(y);
                m_nCurrentColumn = column;
                // A click below the last row, or between rows that no longer exist, clears the
                // selection and the current row.
                if (row < 0 || row >= viewRows) {
                    ClearSelection();
                    m_bEditArmed = false;
                    m_nCurrentRow = m_nCurrentStorageRow = -1;
                } else {
                    m_nCurrentRow = row;
                    m_nCurrentStorageRow = GetStorageRow(row);
                    if (modifiers & Qt::ControlModifier) {
                        ToggleSelected(m_nCurrentStorageRow);
                        m_bEditArmed = false;
                    } else if (modifiers & Qt::ShiftModifier) {
                        const QVector<int>& view = ViewList();
                        // The anchor is the view position of the last selected storage row, or 0
                        // when nothing is selected or that row is filtered out. With anchor 3 and
                        // a click on row 7, view rows 3 to 7 end up selected.
                        int anchor = m_selection.isEmpty() ? 0 : view.indexOf(m_selection.last());
                        if (anchor < 0)
                            anchor = 0;
                        ClearSelection();
                        for (int i = std::min(anchor, row); i <= std::max(anchor, row); ++i)
                            ToggleSelected(view[i]);
                        m_bEditArmed = false;
                    } else {
                        // Only a second plain left click on a row that is already selected arms
                        // the editor.
                        if (IsSelected(m_nCurrentStorageRow)) {
                            // A right click on a selected row leaves the
                            // selection alone (the context menu acts on it).
                            if (!leftButton)
                                return;
                            m_bEditArmed = true;
                        } else {
                            m_bEditArmed = false;
                        }
                        SetSelectedOnly(m_nCurrentStorageRow);
                    }
                }
            }
        }
        // A click in the icon column never edits. m_bIconClick also keeps currentRowChanged from
        // firing. The default OnIconClick clears it at once, and mouseReleaseEvent clears it in
        // every case.
        if (x < IconWidth() && m_nCurrentRow >= 0 && !m_icons.isEmpty()) {
            m_bEditArmed = false;
            m_bIconClick = true;
            OnIconClick(true);
        }
    }

    OnAfterClick(modifiers, x, y, leftButton);
    // Redraw settles the scroll bars and the first row before OpenEditor places the editor from
    // them.
    Redraw();
    if (m_bEditArmed && leftButton)
        OpenEditor();

    // The signal needs a left click that moved to a real row, not an icon click, and a row that is
    // not in the kNew state.
    if (m_nCurrentRow != m_nPreviousRow && m_nCurrentRow != -1 && !m_bIconClick && leftButton &&
        GetRowState(m_nCurrentRow) != kNew)
        emit currentRowChanged(m_nPreviousRow, m_nCurrentRow);
}

void CVEKGrid::OnDoubleClick(int x)
{
    if (!m_bClickable || m_nCurrentRow < 0 || m_nCurrentStorageRow < 0)
        return;
    m_nCurrentColumn = ColumnAt(x);
    if (x < IconWidth()) {
        if (m_icons.size() > 3 && m_bDeleteByIcon) {
            // Toggle the deletion mark, remembering the state before it.
            int& state = m_states[m_nCurrentStorageRow];
            // The mark is reversible: state 2 becomes 2 × 100 + 101 = 301, and 301 / 100 − 1 gives
            // 2 back. While a row is marked, state % 100 is 1, so its icon is entry 1.
            state = state < 100 ? state * 100 + 101 : state / 100 - 1;
            m_bModified = IsModified();
        }
        Redraw();
    } else {
        Redraw();
        // A double click on a column that cannot be edited is handed on as rowDoubleClicked.
        if (!IsColumnEditable(m_nCurrentColumn))
            emit rowDoubleClicked(m_nPreviousRow, m_nCurrentRow);
    }
}

void CVEKGrid::OnGridMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    if (m_nResizeColumn >= 0) {
        setCursor(Qt::SplitHCursor);
        // The drag line stops at the column's left edge, and mouseReleaseEvent clamps the new
        // width at 0. Only a repaint is needed because the scroll bars do not change until the
        // release.
        m_nResizeX = std::max(x, GetColumnLeft(m_nResizeColumn));
        update();
        return;
    }
    // The cursor is left alone while a button other than a resize drag is held.
    if (buttons != Qt::NoButton)
        return;
    // Over a column border in the header the cursor offers resizing.
    if (ResizeCandidateAt(x, y) >= 0)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void CVEKGrid::OnRightClick(Qt::KeyboardModifiers modifiers, int x, int y)
{
    // The signal carries the point in screen coordinates, ready for placing a popup menu.
    emit rightButtonPressed(modifiers, mapToGlobal(QPoint(x, y)));
}

void CVEKGrid::OnAfterClick(Qt::KeyboardModifiers, int, int, bool) {}

void CVEKGrid::OnIconClick(bool)
{
    m_bIconClick = false;
}

// ---- keyboard --------------------------------------------------------------------

void CVEKGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return or Enter only sends focus to the grid, which commits any open edit through
        // FocusGrid.
        FocusGrid();
        break;
    case Qt::Key_Up:
        // Up and Down scroll the view by one row; they do not move the current row. Down is
        // ignored while an editor is open or the current row is the last one.
        if (m_nFirstRow > 0)
            ScrollRowsBy(-1);
        break;
    case Qt::Key_Down:
        if (m_nCurrentRow < GetViewRowCount() - 1 && !IsEditorOpen())
            ScrollRowsBy(1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool CVEKGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit && watched != m_combo)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        // Marking the editor active is what lets a later focus loss or FocusGrid commit its text.
        m_bEditorActive = true;
        break;
    case QEvent::FocusOut:
        // The drop-down's own list takes the focus while it is open.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && m_bEditorActive) {
            m_bEditorActive = false;
            OnEditorFocusLost();
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in either editor commits and closes it through FocusGrid. The key is consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FocusGrid();
            return true;
        }
        // Up and Down in the line edit move the edit to the neighbouring row. They are consumed
        // even at the first or last row. The drop-down keeps its arrow keys for changing its item.
        if (watched == m_edit && key == Qt::Key_Up) {
            if (m_nCurrentRow > 0)
                MoveEditor(-1);
            return true;
        }
        if (watched == m_edit && key == Qt::Key_Down) {
            if (m_nCurrentRow >= 0 && m_nCurrentRow < GetViewRowCount() - 1)
                MoveEditor(1);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- in-place editing -------------------------------------------------------------

bool CVEKGrid::IsEditorOpen() const
{
    return !m_edit->isHidden() || !m_combo->isHidden();
}

void CVEKGrid::FocusGrid()
{
    // Any step that focuses the grid first finishes an open edit, so clicks and keys never act
    // while an uncommitted text is shown.
    if (m_bEditorActive) {
        m_bEditorActive = false;
        OnEditorFocusLost();
    }
    setFocus(Qt::OtherFocusReason);
}

void CVEKGrid::OnEditorFocusLost()
{
    if (!IsEditorOpen() || m_bInFocusHandling)
        return;
    // The flag stops re-entry when CommitEdit, ValidateEdit or OnItemChanged moves the focus and
    // causes another focus-out during the commit.
    m_bInFocusHandling = true;
    CommitEdit();
    // A refused text keeps the editor open; otherwise it closes.
    if (m_bValidated)
        HideEditors();
    m_bInFocusHandling = false;
}

void CVEKGrid::HideEditors()
{
    if (!m_edit || !m_combo)
        return;
    // A closed editor leaves no refused text behind to block clicks.
    m_bValidated = true;
    m_bEditorActive = false;
    m_edit->setGeometry(QRect());
    m_combo->setGeometry(QRect());
    m_edit->hide();
    m_combo->hide();
}

QRect CVEKGrid::EditorRect() const
{
    // The cell is widened 2 pixels above and below. With rh = 20, display row 5 and first row 3,
    // it spans y = 58 to 81. It is empty when the column is not laid out or the row has no display
    // position.
    const int rh = GetRowHeight();
    const int left = GetColumnLeft(m_nEditColumn);
    const int displayRow = GetDisplayRow(m_nEditRow);
    if (left < 0 || displayRow < 0)
        return QRect();
    const int x0 = std::max(left, IconWidth());
    const int x1 = left + m_columns[m_nEditColumn].width;
    const int y0 = (displayRow - m_nFirstRow + 1) * rh - 2;
    const int y1 = (displayRow - m_nFirstRow + 2) * rh + 2;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

bool CVEKGrid::OpenEditor()
{
    if (m_nCurrentStorageRow < 0 || m_nCurrentColumn < 0 || m_nCurrentColumn >= m_columns.size())
        return false;
    const int state = GetRowStateAt(m_nCurrentStorageRow);
    // Edit mode 1 allows every row except deleted ones. Any other mode allows only kNew rows, and
    // only when m_bTrailingNewRow is set.
    const bool rowEditable = m_nEditMode == 1 ? state != kDeleted : state == kNew && m_bTrailingNewRow;
    if (!rowEditable)
        return false;
    // In a new row every column can be edited, even one not marked editable.
    if (!m_columns[m_nCurrentColumn].editable && state != kNew)
        return false;
    m_nEditRow = m_nCurrentStorageRow;
    m_nEditColumn = m_nCurrentColumn;
    ReopenEditor();
    return IsEditorOpen();
}

void CVEKGrid::ReopenEditor()
{
    m_sOldText = GetItemTextAt(m_nEditColumn, m_nEditRow);
    if (!CanEdit(m_sOldText)) {
        HideEditors();
        return;
    }
    QRect r = EditorRect();
    if (r.isEmpty()) {
        HideEditors();
        return;
    }
    const Column& c = m_columns[m_nEditColumn];
    if (!c.hasOptions) {
        m_combo->hide();
        m_edit->setFont(m_cellFont);
        m_edit->setGeometry(r);
        m_edit->setText(m_sOldText);
        m_edit->show();
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
    } else {
        m_edit->hide();
        m_combo->clear();
        // The column's option range is clipped to the end of m_options, and AcceptOption can drop
        // single entries.
        const int last = std::min(c.lastOption, static_cast<int>(m_options.size()) - 1);
        for (int i = c.firstOption; i <= last; ++i)
            if (AcceptOption(m_options[i].text, m_options[i].value))
                m_combo->addItem(m_options[i].text, m_options[i].value);
        // If the old text is not among the offered items, the index is −1 and CommitEdit refuses
        // to commit until an item is chosen.
        m_combo->setCurrentIndex(m_combo->findText(m_sOldText, Qt::MatchExactly));
        m_combo->setFont(m_cellFont);
        m_combo->setMaxVisibleItems(10);
        m_combo->setGeometry(r.translated(0, 2));
        m_combo->show();
        m_combo->setFocus(Qt::OtherFocusReason);
    }
    // The editor counts as active at once, so a FocusGrid before its FocusIn arrives still commits
    // it.
    m_bEditorActive = true;
}

bool CVEKGrid::CommitEdit()
{
    if (!IsEditorOpen() || !ValidRow(m_nEditRow) || m_nEditColumn < 0 || m_nEditColumn >= m_columns.size())
        return false;
    QString text;
    if (!m_edit->isHidden()) {
        text = m_edit->text();
    } else {
        if (m_combo->currentIndex() < 0)
            return false;
        text = m_combo->currentText();
    }
    // A refusal is stored in m_bValidated. It keeps the editor open and blocks grid clicks until a
    // later commit passes or HideEditors resets it.
    m_bValidated = ValidateEdit(text);
    if (!m_bValidated)
        return false;
    if (text != m_sOldText) {
        SetItemTextAt(m_nEditColumn, m_nEditRow, text);
        m_sOldText = text;
        // New rows keep their kNew state so that they are still treated as new and not as
        // modified.
        if (m_states[m_nEditRow] != kNew)
            m_states[m_nEditRow] = kModified;
        m_bModified = true;
        OnItemChanged();
    }
    return true;
}

void CVEKGrid::MoveEditor(int direction)
{
    // A refused text keeps the editor on its current row.
    if (!CommitEdit())
        return;
    const int row = m_nCurrentRow + direction;
    const int storage = GetStorageRow(row);
    if (storage < 0)
        return;
    m_nCurrentRow = row;
    m_nCurrentStorageRow = storage;
    SetSelectedOnly(storage);
    const int visible = GetVisibleRowCount();
    // The edit moves one row at a time, so scrolling by one row is enough to keep it in view.
    if (row < m_nFirstRow)
        ScrollRows(m_nFirstRow - 1);
    else if (row >= m_nFirstRow + visible)
        ScrollRows(m_nFirstRow + 1);
    else
        Redraw();
    // The edit stays in the same column while it moves to the new row.
    m_nEditRow = storage;
    ReopenEditor();
}

bool CVEKGrid::ValidateEdit(const QString&)
{
    // The default hooks accept every text and option. OnItemChanged only repaints.
    return true;
}

bool CVEKGrid::CanEdit(const QString&)
{
    return true;
}

bool CVEKGrid::AcceptOption(const QString&, int)
{
    return true;
}

void CVEKGrid::OnItemChanged()
{
    Redraw();
}
