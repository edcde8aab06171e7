/*
 * Helpers and overrides behind the exchange wizard's two grids. The free functions measure text in
 * a grid's cell font and widen columns, only ever growing them and capping them at
 * kMaxFittedWidth. CExamRoomGrid adds its three row-mark icons and flips a row between states 0
 * and 2 when its mark is clicked, then emits marksChanged. CExchangeGrid keeps each period cell as
 * the arrangement, optionally followed by Marker() and a target name, and stores the target's
 * value in the extra cell one column to the left. AcceptOption filters the drop-down, and
 * OnItemChanged rebuilds the edited cell from the text ValidateEdit saved and the chosen option.
 */
#include "ExamGrids.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

namespace {

// A small round mark: hollow for a room not chosen, filled for a chosen one.
QIcon MarkIcon(bool chosen)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 90, 170), 1.5));
    painter.setBrush(chosen ? QBrush(QColor(0, 150, 60)) : Qt::NoBrush);
    // The 11-pixel circle is inset 2.5 pixels, so the 1.5-pixel pen stays inside the 16-pixel
    // square.
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (chosen) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(5, 8), QPointF(7.5, 10.5));
        painter.drawLine(QPointF(7.5, 10.5), QPointF(11, 5.5));
    }
    return QIcon(pixmap);
}

}  // namespace

// Empty text needs no width, so WidenColumn leaves the column alone; otherwise a 54-pixel advance,
// for example, asks for 60.
int CellTextWidth(const CVEKGrid& grid, const QString& text)
{
    // The cell draws its text 2 pixels in; a little room keeps it off the line.
    return text.isEmpty() ? 0 : QFontMetrics(grid.GetCellFont()).horizontalAdvance(text) + 6;
}

void WidenColumn(CVEKGrid& grid, int column, int textWidth)
{
    // A negative width is left alone. A column only widens when the text is wider, so it never
    // shrinks, and the cap applies: text 450 wide on a 120-pixel column sets 400.
    const int width = grid.GetColumnWidth(column);
    if (width >= 0 && textWidth > width)
        grid.SetColumnWidth(column, std::min(textWidth, kMaxFittedWidth));
}

void WidenColumnsToCells(CVEKGrid& grid, int first, int last)
{
    // Each column is measured over all rows and widened at most once.
    for (int column = first; column <= last; ++column) {
        int widest = 0;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            widest = std::max(widest, CellTextWidth(grid, grid.GetItemTextAt(column, row)));
        WidenColumn(grid, column, widest);
    }
}

void CExamRoomGrid::AddMarkIcons()
{
    // Clearing first lets this run again without piling up icons. The order puts the hollow mark
    // at position 0, an empty icon at 1 and the filled mark at 2, the same numbers as the row
    // states 0 and 2.
    ClearIcons();
    AddIcon(MarkIcon(false));
    AddIcon(QIcon());
    AddIcon(MarkIcon(true));
}

void CExamRoomGrid::OnIconClick(bool)
{
    // With no current row, for example in an empty grid, the click does nothing.
    const int row = GetCurrentStorageRow();
    if (row < 0)
        return;
    // abs(state - 2) maps 0 to 2 and 2 to 0; a row in state 1 stays 1.
    SetRowStateAt(row, std::abs(GetRowStateAt(row) - 2));
    emit marksChanged();
}

QString CExchangeGrid::Arrangement(const QString& cellText)
{
    const int at = cellText.indexOf(Marker());
    // Without a marker the whole text is the arrangement: "Physics|->B204" gives "Physics", and
    // "Physics" gives "Physics".
    return at < 0 ? cellText : cellText.left(at);
}

QString CExchangeGrid::TargetName(const QString& cellText)
{
    const int at = cellText.indexOf(Marker());
    if (at < 0)
        return {};
    // The search for "|" starts after the marker, so the marker's own bar isn't found:
    // "X|->B204|y" gives "B204".
    const int start = at + Marker().size();
    const int bar = cellText.indexOf(QLatin1Char('|'), start);
    return bar < 0 ? cellText.mid(start) : cellText.mid(start, bar - start);
}

void CExchangeGrid::SetTarget(int storageRow, int column, const QString& arrangementCell, const QString& optionText,
                              int optionValue)
{
    // Stripping any old target first makes a new choice replace the previous proposal instead of
    // adding a second one.
    QString text = Arrangement(arrangementCell);
    // An empty option text leaves just the arrangement, as happens for the empty "no target"
    // choice.
    if (!optionText.isEmpty())
        text += Marker() + optionText;
    SetItemTextAt(column, storageRow, text);
    // The extra cell of visible column c is c - 1, so period column 2 stores its target in extra
    // cell 1.
    SetExtraTextAt(column - 1, storageRow, QString::number(optionValue));
}

void CExchangeGrid::WidenPeriodColumns(const QStringList& widestOptions)
{
    // First every period column fits its current cell text, proposals included.
    WidenColumnsToCells(*this, 2, GetColumnCount() - 1);
    // Then each column must also fit its widest arrangement joined to the widest room its list
    // offers, so that any later choice shows uncut. widestOptions.value gives empty text for a
    // missing entry.
    for (int column = 2; column < GetColumnCount(); ++column) {
        QString widest;
        int widestWidth = 0;
        for (int row = 0; row < GetRowCount(); ++row) {
            const QString arrangement = Arrangement(GetItemTextAt(column, row));
            const int width = CellTextWidth(*this, arrangement);
            if (width > widestWidth) {
                widest = arrangement;
                widestWidth = width;
            }
        }
        // A column with no arrangement keeps the width the first pass gave it.
        if (!widest.isEmpty())
            WidenColumn(*this, column, CellTextWidth(*this, widest + Marker() + widestOptions.value(column - 2)));
    }
}

bool CExchangeGrid::CanEdit(const QString& oldText)
{
    // A cell with no arrangement has nothing to move, so it can't be edited.
    return !oldText.isEmpty();
}

bool CExchangeGrid::AcceptOption(const QString&, int itemValue)
{
    // A room takes at most one arrangement per period; the empty option is
    // held back while an arrangement of this period still has no target.
    const int extra = GetEditColumn() - 1;
    const QString value = QString::number(itemValue);
    for (int row = 0; row < GetRowCount(); ++row)
        if (GetExtraTextAt(extra, row) == value)
            return false;
    return true;
}

bool CExchangeGrid::ValidateEdit(const QString&)
{
    // OnItemChanged rebuilds the cell from this text, because after the edit the cell holds only
    // the chosen option's text.
    m_sBeforeEdit = GetItemTextAt(GetEditColumn(), GetEditStorageRow());
    return true;
}

void CExchangeGrid::OnItemChanged()
{
    const int column = GetEditColumn();
    const int row = GetEditStorageRow();
    // Only period columns (from 2 on) with an open drop-down are rebuilt; the chosen value comes
    // from the drop-down's current item data.
    if (column > 1 && row >= 0 && DropDown()) {
        const QString chosen = GetItemTextAt(column, row);
        const int value = DropDown()->currentData().toInt();
        SetTarget(row, column, m_sBeforeEdit, chosen, value);
    }
    // The grid is redrawn for every change, including edits outside the period columns.
    Redraw();
}
