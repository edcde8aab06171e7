#include "SingleRoomAPHZ.h"

#include <QPainter>
#include <QToolTip>

#include "Calendar.h"
#include "GbkText.h"
#include "SemesterState.h"
#include "SummaryStore.h"
#include "VekSqlOdbc.h"

CSingleRoomAPHZ::CSingleRoomAPHZ(QWidget* parent) : CVEKGrid(parent)
{
    setMouseTracking(true);
    SetSortable(false);
}

void CSingleRoomAPHZ::SetupColumns(const CSemesterState& state, int clientWidth)
{
    DeleteAllColumns();
    m_nJieci = state.m_nJieciCount;
    m_jieciNames.clear();
    m_jieciIds.clear();
    for (int j = 0; j < m_nJieci; ++j) {
        m_jieciNames << state.m_sJieciName[j];
        m_jieciIds << state.m_nJieciId[j];
    }
    // Every column gets an even share of the width; where that is too
    // narrow for a week number (many periods a day), the week column takes
    // what the number needs and the periods share the rest.
    const int usable = clientWidth - 16;
    const int share = usable / (7 * m_nJieci + 1);
    const int weekNeeds = QFontMetrics(GetCellFont()).horizontalAdvance(QStringLiteral("00")) + 8;
    const int weekWidth = std::max(share, weekNeeds);
    const int periodWidth = m_nJieci > 0 ? std::max(1, (usable - weekWidth) / (7 * m_nJieci)) : share;
    // The view only reads: no cell opens an editor.
    AddColumn(weekWidth, QStringLiteral("周"), false);
    for (int d = 0; d < 7; ++d)
        for (int j = 0; j < m_nJieci; ++j)
            AddColumn(periodWidth, m_jieciNames[j], false);
    SetFixedColumn(0);
}

void CSingleRoomAPHZ::Load(CVekSqlOdbc& db, int xueqi, int weekCount)
{
    ClearRows();
    // One row per week, so that row + 1 is always the week, even where a
    // room has no cells yet in some weeks.
    for (int week = 1; week <= weekCount; ++week)
        AddRow(QString::number(week), kUnchanged);
    // Each cell goes to its weekday and period, so that a week with
    // missing cells (a room whose timetable is not completed yet) shows
    // the others where they belong.
    for (const SummaryStore::RoomCell& cell : SummaryStore::RoomCells(db, m_sRoomId.toInt(), xueqi, weekCount)) {
        const int j = m_jieciIds.indexOf(cell.periodId);
        if (cell.week >= 1 && cell.week <= weekCount && cell.weekday >= 1 && cell.weekday <= 7 && j >= 0)
            SetItemTextAt(1 + (cell.weekday - 1) * m_nJieci + j, cell.week - 1, cell.user);
    }
    Redraw();
}

void CSingleRoomAPHZ::DrawItemText(QPainter& painter, const QString& text, const QRect& rect, int column,
                                   int storageRow)
{
    const QRect r = rect.adjusted(-2, 0, 0, 0);
    if (text == QStringLiteral("禁用"))
        painter.fillRect(r, ClosedColour());
    else if (column > 0 && !text.isEmpty())
        painter.fillRect(r, UsedColour());
    else if (column == 0)
        CVEKGrid::DrawItemText(painter, text, rect, column, storageRow);
}

void CSingleRoomAPHZ::OnGridMouseMove(Qt::MouseButtons buttons, int x, int y)
{
    const int column = ColumnAt(x);
    const int rh = GetRowHeight();
    const int row = rh > 0 ? y / rh + GetFirstVisibleRow() - 1 : -1;
    if (column > 0 && m_nJieci > 0 && row >= 0 && row < GetViewRowCount()) {
        const int weekday = (column - 1) / m_nJieci + 1;
        emit statusText(QStringLiteral("您现在指向的是") + QStringLiteral("第%1周星期%2，").arg(row + 1).arg(weekday) +
                        m_jieciNames.value((column - 1) % m_nJieci));
        const QString text = GetItemText(column, row);
        const int cell = row * GetColumnCount() + column;
        bool show = true;
        if (!text.isEmpty()) {
            m_sTip = text;
            m_bTipText = true;
            show = cell != m_nTipCell;
            m_nTipCell = cell;
        } else {
            m_nTipCell = cell;
            m_bTipText = false;
        }
        if (show) {
            if (m_bTipText) {
                ++m_nTipShows;
                QToolTip::showText(mapToGlobal(QPoint(x, y)), m_sTip, this);
            } else {
                QToolTip::hideText();
            }
        }
    }
    CVEKGrid::OnGridMouseMove(buttons, x, y);
}

QString CSingleRoomAPHZ::HeaderTitle(int column, QFont& font) const
{
    const int w = GetColumnWidth(column);
    const int r = GetRowHeight();
    // Two thirds of the row height, the characters narrowed so that the
    // title takes the column less one byte's width; smaller only where even
    // the narrowed title does not fit.
    auto fit = [&](const QString& title) {
        font = GetCellFont();
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        int pixels = qMax(1, 2 * r / 3);
        font.setPixelSize(pixels);
        const int bytes = GbkText::Width(title);
        const int natural = QFontMetrics(font).horizontalAdvance(title);
        if (bytes > 0 && natural > 0)
            font.setStretch(qBound(kNarrowest, 100 * w * bytes / ((bytes + 1) * natural), 100));
        while (pixels > kSmallestHeader && QFontMetrics(font).horizontalAdvance(title) > w - 2)
            font.setPixelSize(--pixels);
        return QFontMetrics(font).horizontalAdvance(title) <= w - 2;
    };
    const QString title = GetColumnTitle(column);
    if (fit(title) || column == 0 || m_nJieci <= 0)
        return title;
    // Too many periods for their names: each shows its place in the day
    // (the status line names the period under the mouse).
    const QString place = QString::number((column - 1) % m_nJieci + 1);
    fit(place);
    return place;
}

void CSingleRoomAPHZ::OnAfterDraw(QPainter& painter)
{
    const int r = GetRowHeight();
    const int clientWidth = ClientWidth();
    painter.save();
    painter.fillRect(QRect(0, 0, clientWidth, r), QColor(211, 211, 211));

    // The header: raised cells with the titles in a font fitted to them.
    const QPalette& pal = palette();
    const int columns = GetColumnCount();
    const int averageChar = fontMetrics().averageCharWidth();
    for (int c = 0; c < columns; ++c) {
        if (!IsColumnDrawn(c))
            continue;
        const int left = GetColumnLeft(c);
        const int w = GetColumnWidth(c);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(left, 0, left + w - 1, 0);
        painter.drawLine(left, 0, left, r - 1);
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(left, r - 1, left + w - 1, r - 1);
        painter.drawLine(left + w - 1, 0, left + w - 1, r - 1);
        if (averageChar < w) {
            QFont font;
            const QString title = HeaderTitle(c, font);
            painter.setFont(font);
            painter.setPen(pal.color(QPalette::WindowText));
            painter.drawText(QRect(left, 0, w, r), Qt::AlignCenter | Qt::TextSingleLine,
                             QFontMetrics(font).elidedText(title, Qt::ElideRight, w));
        }
    }

    // Thick lines after the week column and after each weekday's periods,
    // and the weekday names large over the week rows.
    if (m_nJieci > 0) {
        const int bottom = GetDataRect().bottom() + r;
        QPen pen(Qt::black, 3);
        QFont dayFont(QStringLiteral("黑体"));
        dayFont.setPixelSize(qMax(1, 3 * r));
        dayFont.setWeight(QFont::Normal);
        const int firstScrolled = GetColumnLeft(GetFirstVisibleColumn());
        for (int c = 0; c < columns; ++c) {
            if (!IsColumnDrawn(c) || c % m_nJieci != 0)
                continue;
            const int x = GetColumnLeft(c) + GetColumnWidth(c);
            painter.setPen(pen);
            painter.drawLine(x, r, x, bottom);
            if (c == 0)
                continue;
            int left = IsColumnDrawn(c - m_nJieci + 1) ? GetColumnLeft(c - m_nJieci + 1) : -1;
            if (left < 0 || (firstScrolled >= 0 && firstScrolled > left && GetFirstVisibleColumn() > 0))
                left = qMax(left, firstScrolled);
            if (left < 0 || x <= left)
                continue;
            painter.setFont(dayFont);
            painter.drawText(QRect(left, 6 * r, x - left, 4 * r), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             WeekdayName((c - 1) / m_nJieci + 1));
        }
    }
    painter.restore();
}
