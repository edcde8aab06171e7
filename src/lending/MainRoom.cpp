/*
 * Specialises the generic grid for the main room list: cells holding "禁用" are painted as a solid
 * pink block instead of text and are refused for editing. Mouse movement works out the display row
 * and column under the pointer and, only when that cell changes, rebuilds the caller's status
 * string from the room, week and weekday cells and the semester's period name.
 */
#include "MainRoom.h"

#include <QPainter>

#include "SemesterState.h"

namespace {
const QColor kDisabledColour(242, 160, 220);
}

CMainRoom::CMainRoom(const CSemesterState* state, QString* statusText, QWidget* parent)
    : CVEKGrid(parent), m_pState(state), m_pStatusText(statusText)
{
    setObjectName(QStringLiteral("mainRoom"));
}

bool CMainRoom::CanEdit(const QString& oldText) { return oldText != QStringLiteral("禁用"); }

void CMainRoom::DrawItemText(QPainter& painter, const QString& text, const QRect& rect, int column, int storageRow)
{
    if (text == QStringLiteral("禁用")) {
        // The fill reaches two pixels left of the text rectangle, so the block also covers that
        // margin of the cell.
        painter.fillRect(rect.adjusted(-2, 0, 0, 0), kDisabledColour);
        return;
    }
    CVEKGrid::DrawItemText(painter, text, rect, column, storageRow);
}

QString CMainRoom::StatusText(int displayRow, int column) const
{
    if (displayRow < 0 || displayRow >= GetViewRowCount())
        return {};
    QString text = QStringLiteral("你现在指向的是教室：") + GetItemText(kRoom, displayRow) + QStringLiteral(";第") +
                   GetItemText(kWeek, displayRow) + QStringLiteral("周;星期") + GetItemText(kWeekday, displayRow);
    const int period = column - kFirstPeriod;
    if (period >= 0 && m_pState && period < m_pState->m_nJieciCount)
        text += QStringLiteral(";节次：") + m_pState->m_sJieciName[period] + QStringLiteral(";此节次使用者：") +
                GetItemText(column, displayRow);
    return text;
}

void CMainRoom::OnGridMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    const int rowHeight = GetRowHeight();
    // One band of rowHeight pixels is taken off, so y below the first band gives the first visible
    // row minus one; e.g. y=45, rowHeight 20, first visible row 3 gives 2+3-1=4.
    const int row = rowHeight > 0 ? y / rowHeight + GetFirstVisibleRow() - 1 : -1;
    // The column under x: the drawn columns' widths added up from -1.
    int column = -1;
    // Starting the sum at -1 makes x equal to a column's last pixel fall in the next column.
    int sum = -1;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!IsColumnDrawn(c))
            continue;
        sum += GetColumnWidth(c);
        if (sum > x) {
            column = c;
            break;
        }
    }
    if (row != m_nLastRow || column != m_nLastColumn) {
        m_nLastRow = row;
        m_nLastColumn = column;
        // The text is only rewritten while the pointer is 16 pixels in from the sides and half a
        // row in from the top and bottom.
        const QRect inner = rect().adjusted(16, rowHeight / 2, -16, -rowHeight / 2);
        if (row >= 0 && row < GetViewRowCount() && inner.contains(x, y) && m_pStatusText)
            *m_pStatusText = StatusText(row, column);
    }
    CVEKGrid::OnGridMouseMove(buttons, x, y);
}
