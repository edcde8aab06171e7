// CVEKGrid: layout, scroll bars and drawing.
//
// The header is row 0 of the layout; data row r of the view is drawn at
// y = (r - first visible row + 1) x row height.  Columns are laid out left to
// right in index order: those up to the fixed column, then those from the
// first visible column on, up to the first one that reaches past the client
// width.  Everything is drawn in paintEvent (Qt double-buffers the widget, so
// scrolling never flickers); Redraw only recomputes the scroll bars and asks
// for a repaint.
#include "VEKGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStaticText>

#include <algorithm>


namespace {

const QColor kGridLine(128, 128, 128);
const QColor kSelectedFill(0, 0, 128);
const QColor kFilterFill(0, 255, 0);
const QColor kHeaderFill(192, 192, 192);

// A 16 x 16 state icon drawn by the grid, for grids without the
// application's icon list.
QIcon DrawnStateIcon(int state)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case CVEKGrid::kUnchanged:
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(4, 4, 8, 8);
        break;
    case CVEKGrid::kDeleted:
        p.setPen(QPen(QColor(200, 0, 0), 3));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case CVEKGrid::kModified:
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawLine(3, 12, 12, 3);
        p.drawLine(3, 12, 3, 9);
        p.drawLine(3, 12, 6, 12);
        break;
    default:
        p.setPen(QPen(QColor(0, 150, 0), 3));
        p.drawLine(8, 2, 8, 13);
        p.drawLine(2, 8, 13, 8);
        break;
    }
    return QIcon(pixmap);
}

}  // namespace

namespace {
QList<QIcon>& InstalledIcons()
{
    static QList<QIcon> icons;
    return icons;
}
}  // namespace

void CVEKGrid::SetStandardIconSet(const QList<QIcon>& icons) { InstalledIcons() = icons; }

const QList<QIcon>& CVEKGrid::StandardIconSet() { return InstalledIcons(); }

void CVEKGrid::SetStandardIcons()
{
    // Entries 0 to 3 of the set are the marks of the row states (pointer,
    // cross, pencil, plus); entry 4, the door, is the room grids' own mark
    // of an unchanged room (SetRoomIcons).
    const QList<QIcon>& list = InstalledIcons();
    if (list.size() >= 4) {
        SetIcons(list[0], list[1], list[2], list[3]);
        return;
    }
    SetIcons(DrawnStateIcon(0), DrawnStateIcon(1), DrawnStateIcon(2), DrawnStateIcon(3));
}

void CVEKGrid::SetRoomIcons()
{
    const QList<QIcon>& list = InstalledIcons();
    if (list.size() >= 5)
        SetIcons(list[4], list[1], list[2], list[3]);
    else
        SetStandardIcons();
}

// ---- geometry ------------------------------------------------------------------

int CVEKGrid::GetRowHeight() const
{
    const QFontMetrics fm = fontMetrics();
    return std::max(1, fm.height() + std::max(0, fm.leading()));
}

QFont CVEKGrid::GetCellFont() const
{
    return m_cellFont;
}

void CVEKGrid::SetCellFontSize(int pixels)
{
    pixels = std::max(1, pixels);
    if (m_cellFont.pixelSize() == pixels)
        return;
    m_cellFont.setPixelSize(pixels);
    m_textCache.clear();
}

int CVEKGrid::ClientWidth() const
{
    return std::max(0, width() - (m_vbar->isHidden() ? 0 : m_vbar->sizeHint().width()));
}

int CVEKGrid::ClientHeight() const
{
    return std::max(0, height() - (m_hbar->isHidden() ? 0 : m_hbar->sizeHint().height()));
}

int CVEKGrid::IconWidth() const
{
    return m_icons.isEmpty() ? 0 : GetRowHeight();
}

QVector<CVEKGrid::DrawnColumn> CVEKGrid::DrawnColumns() const
{
    QVector<DrawnColumn> drawn;
    const int clientWidth = ClientWidth();
    int x = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i > m_nFixedColumn && i < m_nFirstColumn)
            continue;
        drawn.append({i, x, m_columns[i].width});
        x += m_columns[i].width;
        if (x > clientWidth)
            break;
    }
    return drawn;
}

bool CVEKGrid::IsColumnDrawn(int column) const
{
    return GetColumnLeft(column) >= 0;
}

int CVEKGrid::GetColumnLeft(int column) const
{
    for (const DrawnColumn& d : DrawnColumns())
        if (d.column == column)
            return d.left;
    return -1;
}

int CVEKGrid::ColumnAt(int x) const
{
    for (const DrawnColumn& d : DrawnColumns())
        if (x < d.left + d.width)
            return d.column;
    return -1;
}

int CVEKGrid::RowAt(int y) const
{
    const int rh = GetRowHeight();
    if (y < rh)
        return -1;
    return y / rh + m_nFirstRow - 1;
}

int CVEKGrid::ResizeCandidateAt(int x, int y) const
{
    if (y < 0 || y >= GetRowHeight())
        return -1;
    for (const DrawnColumn& d : DrawnColumns()) {
        const int distance = d.left + d.width - x;
        if (distance >= -2 && distance <= 2)
            return d.column;
    }
    return -1;
}

int CVEKGrid::GetVisibleRowCount() const
{
    const int fit = ClientHeight() / GetRowHeight() - 1;
    return std::max(0, std::min(fit, GetViewRowCount()));
}

QRect CVEKGrid::GetDataRect() const
{
    int right = 0;
    const QVector<DrawnColumn> drawn = DrawnColumns();
    if (!drawn.isEmpty())
        right = drawn.last().left + drawn.last().width;
    const int fit = std::max(0, ClientHeight() / GetRowHeight() - 1);
    const int rows = std::max(0, std::min(fit, GetViewRowCount() - m_nFirstRow));
    return QRect(0, 0, right, rows * GetRowHeight());
}

// ---- scroll bars -----------------------------------------------------------------

void CVEKGrid::UpdateScrollBars()
{
    const int rh = GetRowHeight();
    const int rows = GetViewRowCount();
    int totalWidth = 0;
    for (const Column& c : m_columns)
        totalWidth += c.width;

    const int vw = m_vbar->sizeHint().width();
    const int hh = m_hbar->sizeHint().height();
    bool needH = false;
    bool needV = false;
    // Each bar takes room from the other direction: settle in two rounds.
    for (int round = 0; round < 2; ++round) {
        const int cw = width() - (needV ? vw : 0);
        const int ch = height() - (needH ? hh : 0);
        needH = totalWidth > cw;
        needV = ch - rh < rows * rh;
    }
    const int cw = std::max(0, width() - (needV ? vw : 0));
    const int ch = std::max(0, height() - (needH ? hh : 0));

    if (needH) {
        const QSignalBlocker block(m_hbar);
        m_hbar->setGeometry(0, height() - hh, cw, hh);
        m_hbar->setRange(0, m_columns.size());
        m_hbar->setSingleStep(1);
        m_hbar->setPageStep(std::max(1, std::min(ch / rh - 1, rows)));
        m_nFirstColumn = std::clamp(m_nFirstColumn, 0, static_cast<int>(m_columns.size()));
        m_hbar->setValue(m_nFirstColumn);
        m_hbar->show();
    } else {
        m_hbar->hide();
        m_nFirstColumn = 0;
    }

    const int visible = std::max(0, std::min(ch / rh - 1, rows));
    if (needV) {
        const QSignalBlocker block(m_vbar);
        const int limit = std::max(0, rows - visible);
        m_vbar->setGeometry(width() - vw, 0, vw, ch);
        m_vbar->setRange(0, limit);
        m_vbar->setSingleStep(1);
        m_vbar->setPageStep(std::max(1, visible));
        m_nFirstRow = std::clamp(m_nFirstRow, 0, limit);
        m_vbar->setValue(m_nFirstRow);
        m_vbar->show();
    } else {
        m_vbar->hide();
        m_nFirstRow = 0;
    }
}

void CVEKGrid::Redraw()
{
    UpdateScrollBars();
    SetCellFontSize(GetRowHeight() - 4);
    update();
}

void CVEKGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Redraw();
}

void CVEKGrid::ScrollRows(int firstRow)
{
    const int limit = m_vbar->isHidden() ? 0 : m_vbar->maximum();
    m_nFirstRow = std::clamp(firstRow, 0, limit);
    {
        const QSignalBlocker block(m_vbar);
        m_vbar->setValue(m_nFirstRow);
    }
    Redraw();
}

void CVEKGrid::ScrollRowsBy(int delta)
{
    FocusGrid();
    ScrollRows(m_nFirstRow + delta);
}

void CVEKGrid::ScrollColumnsBy(int delta)
{
    FocusGrid();
    const int limit = m_hbar->isHidden() ? 0 : m_hbar->maximum();
    m_nFirstColumn = std::clamp(m_nFirstColumn + delta, 0, limit);
    {
        const QSignalBlocker block(m_hbar);
        m_hbar->setValue(m_nFirstColumn);
    }
    Redraw();
}

void CVEKGrid::ScrollToRow(int displayRow)
{
    UpdateScrollBars();
    ScrollRows(displayRow);
}

void CVEKGrid::ScrollToColumn(int column)
{
    UpdateScrollBars();
    ScrollColumnsBy(column - m_nFirstColumn);
}

void CVEKGrid::OnVerticalScroll(int value)
{
    FocusGrid();
    m_nFirstRow = value;
    Redraw();
}

void CVEKGrid::OnHorizontalScroll(int value)
{
    FocusGrid();
    m_nFirstColumn = value;
    Redraw();
}

// ---- drawing ---------------------------------------------------------------------

void CVEKGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawGrid(painter);
}

void CVEKGrid::DrawGrid(QPainter& painter)
{
    const int rh = GetRowHeight();
    const int clientWidth = ClientWidth();
    const QRect data = GetDataRect();
    const int rowsShown = data.height() / rh;

    painter.fillRect(rect(), palette().color(QPalette::Midlight));
    painter.fillRect(QRect(0, 0, data.width(), data.height() + rh), Qt::white);

    SetCellFontSize(rh - 4);
    painter.setFont(m_cellFont);

    DrawHeader(painter, rh, clientWidth);
    DrawRows(painter, rh, rowsShown);

    // Vertical lines at the right edge of every drawn column.
    painter.setPen(kGridLine);
    for (const DrawnColumn& d : DrawnColumns()) {
        const int x = d.left + d.width - 1;
        painter.drawLine(x, rh, x, data.height() + rh);
    }

    // The border being dragged while a column is resized.
    if (m_nResizeColumn >= 0) {
        painter.setPen(kGridLine);
        painter.drawLine(m_nResizeX, 0, m_nResizeX, (GetViewRowCount() - m_nFirstRow) * rh);
    }

    painter.setPen(Qt::black);
    OnAfterDraw(painter);
}

void CVEKGrid::DrawHeader(QPainter& painter, int rh, int clientWidth)
{
    painter.fillRect(QRect(0, 0, clientWidth, rh), kHeaderFill);
    const QFontMetrics fm(m_cellFont);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    for (const DrawnColumn& d : DrawnColumns()) {
        if (d.width <= 0)
            continue;
        const int x0 = d.left;
        const int x1 = d.left + d.width - 1;
        painter.setPen(light);
        painter.drawLine(x0, 0, x1, 0);
        painter.drawLine(x0, 0, x0, rh - 1);
        painter.setPen(shadow);
        painter.drawLine(x0, rh - 1, x1, rh - 1);
        painter.drawLine(x1, 0, x1, rh - 1);
        if (d.width > fm.averageCharWidth()) {
            painter.setPen(Qt::black);
            const QRect r(x0 + 2, 0, d.width - 2, rh);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             fm.elidedText(m_columns[d.column].title, Qt::ElideRight, r.width()));
        }
    }
}

void CVEKGrid::DrawRows(QPainter& painter, int rh, int rowsShown)
{
    const QVector<DrawnColumn> drawn = DrawnColumns();
    const int right = drawn.isEmpty() ? 0 : drawn.last().left + drawn.last().width;
    const int iconWidth = IconWidth();
    const QVector<int>& view = ViewList();

    for (int i = 0; i < rowsShown; ++i) {
        const int displayRow = m_nFirstRow + i;
        if (displayRow >= view.size())
            break;
        const int storage = view[displayRow];
        const int y = (i + 1) * rh;
        const bool selected = m_selected[storage];

        if (iconWidth > 0) {
            const int icon = m_states[storage] % 100;
            if (icon >= 0 && icon < m_icons.size())
                m_icons[icon].paint(&painter, QRect(0, y, iconWidth, rh));
        }
        const QString* cells = m_cells.constData() + storage * m_nStride;
        for (const DrawnColumn& d : drawn) {
            // Cells start right of the icon column.
            const int x0 = std::max(d.left, iconWidth);
            const int x1 = d.left + d.width;
            if (x1 <= x0)
                continue;
            const QRect cell(x0, y, x1 - x0, rh);
            const QString& text = cells[d.column];
            QColor textColour = Qt::black;
            if (m_bFilter && text.contains(m_sFilter)) {
                painter.fillRect(cell, kFilterFill);
                textColour = Qt::red;
            } else if (selected) {
                painter.fillRect(cell, kSelectedFill);
                textColour = Qt::white;
            }
            painter.setPen(textColour);
            DrawItemText(painter, text, cell.adjusted(2, 0, 0, 0), d.column, storage);
            painter.setPen(Qt::black);
        }
        painter.setPen(kGridLine);
        painter.drawLine(0, y, right, y);
    }
    painter.setPen(kGridLine);
    painter.drawLine(0, (rowsShown + 1) * rh, right, (rowsShown + 1) * rh);
}

void CVEKGrid::DrawItemText(QPainter& painter, const QString& text, const QRect& rect, int column, int storageRow)
{
    Q_UNUSED(column);
    Q_UNUSED(storageRow);
    if (text.isEmpty() || rect.width() <= 0)
        return;
    if (painter.font() != m_cellFont) {
        const QFontMetrics fm = painter.fontMetrics();
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fm.elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    // Laying a text out is the costly part of drawing a cell; the laid-out
    // (and cut) texts of the cell font are kept for the following repaints.
    const QString key = text + QChar(0) + QString::number(rect.width());
    auto it = m_textCache.find(key);
    if (it == m_textCache.end()) {
        if (m_textCache.size() > 20000)
            m_textCache.clear();
        // Lay the text out once; only a text that does not fit is cut
        // (with an ellipsis) and laid out again.
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(painter.transform(), m_cellFont);
        if (laid.size().width() > rect.width()) {
            laid.setText(QFontMetrics(m_cellFont).elidedText(text, Qt::ElideRight, rect.width()));
            laid.prepare(painter.transform(), m_cellFont);
        }
        it = m_textCache.insert(key, laid);
    }
    const int y = rect.top() + (rect.height() - qRound(it->size().height())) / 2;
    painter.drawStaticText(rect.left(), y, *it);
}

void CVEKGrid::OnAfterDraw(QPainter& painter)
{
    Q_UNUSED(painter);
}
