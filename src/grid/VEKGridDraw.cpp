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
#include <QTextLayout>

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

// One-pixel grid lines as filled rectangles: the raster engine fills a
// rectangle at memory speed, while a stroked line of a 1-pixel pen goes
// through its general path code at several times the cost per pixel.
void HLine(QPainter& painter, int x0, int x1, int y, const QColor& colour)
{
    if (x1 >= x0)
        painter.fillRect(QRect(x0, y, x1 - x0 + 1, 1), colour);
}

void VLine(QPainter& painter, int x, int y0, int y1, const QColor& colour)
{
    if (y1 >= y0)
        painter.fillRect(QRect(x, y0, 1, y1 - y0 + 1), colour);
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
    m_glyphs.clear();
    m_glyphFonts.clear();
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
    for (const DrawnColumn& d : DrawnColumns()) {
        const int x = d.left + d.width - 1;
        VLine(painter, x, rh, data.height() + rh, kGridLine);
    }

    // The border being dragged while a column is resized.
    if (m_nResizeColumn >= 0)
        VLine(painter, m_nResizeX, 0, (GetViewRowCount() - m_nFirstRow) * rh, kGridLine);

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
        HLine(painter, x0, x1, 0, light);
        VLine(painter, x0, 0, rh - 1, light);
        HLine(painter, x0, x1, rh - 1, shadow);
        VLine(painter, x1, 0, rh - 1, shadow);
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
        HLine(painter, 0, right, y, kGridLine);
    }
    HLine(painter, 0, right, (rowsShown + 1) * rh, kGridLine);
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
    const std::pair<QString, int> key(text, rect.width());
    auto it = m_textCache.constFind(key);
    if (it == m_textCache.cend()) {
        if (m_textCache.size() > 20000)
            m_textCache.clear();
        it = m_textCache.insert(key, LayOut(text, rect.width(), painter.transform()));
    }
    if (it->shaped) {
        const int y = rect.top() + (rect.height() - qRound(it->complex.size().height())) / 2;
        painter.drawStaticText(rect.left(), y, it->complex);
        return;
    }
    const QFontMetricsF fm(m_cellFont);
    const qreal baseline = rect.top() + (rect.height() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    for (const QGlyphRun& run : it->runs)
        painter.drawGlyphRun(QPointF(rect.left(), qRound(baseline)), run);
}

// The glyph of one character in the cell font (or the fallback font Qt
// picks for it), laid out once.  A character that is shaped together with
// its neighbours (marks, joining and right-to-left scripts, controls) gets
// font -1, and texts holding it are laid out whole.
CVEKGrid::CharGlyph CVEKGrid::GlyphOf(char32_t c)
{
    auto found = m_glyphs.constFind(c);
    if (found != m_glyphs.cend())
        return *found;
    CharGlyph g;
    const QChar::Category category = QChar::category(c);
    const QChar::Direction direction = QChar::direction(c);
    const QChar::Script script = QChar::script(c);
    const bool standsAlone =
        category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
        category != QChar::Mark_Enclosing && category != QChar::Other_Control && category != QChar::Other_Format &&
        category != QChar::Other_Surrogate && category != QChar::Other_NotAssigned &&
        category != QChar::Separator_Line && category != QChar::Separator_Paragraph &&
        direction != QChar::DirR && direction != QChar::DirAL && direction != QChar::DirAN &&
        (script == QChar::Script_Common || script == QChar::Script_Latin || script == QChar::Script_Han ||
         script == QChar::Script_Hiragana || script == QChar::Script_Katakana || script == QChar::Script_Bopomofo ||
         script == QChar::Script_Greek || script == QChar::Script_Cyrillic);
    if (standsAlone) {
        QTextLayout layout(QString::fromUcs4(&c, 1), m_cellFont);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (line.isValid() && runs.size() == 1 && runs.first().glyphIndexes().size() == 1) {
            const QRawFont font = runs.first().rawFont();
            g.font = m_glyphFonts.indexOf(font);
            if (g.font < 0) {
                g.font = m_glyphFonts.size();
                m_glyphFonts.append(font);
            }
            g.glyph = runs.first().glyphIndexes().first();
            g.advance = line.horizontalAdvance();
        }
    }
    m_glyphs.insert(c, g);
    return g;
}

// Lays a cell text out for a cell `width` pixels wide; a text that does not
// fit is cut and ends with an ellipsis.
CVEKGrid::LaidText CVEKGrid::LayOut(const QString& text, int width, const QTransform& transform)
{
    LaidText laid;
    QList<CharGlyph> glyphs;
    glyphs.reserve(text.size());
    qreal total = 0;
    for (const char32_t c : text.toUcs4()) {
        const CharGlyph g = GlyphOf(c);
        if (g.font < 0) {
            glyphs.clear();
            break;
        }
        glyphs.append(g);
        total += g.advance;
    }
    if (glyphs.isEmpty()) {
        // Shaped as a whole; only a text that does not fit is cut and laid
        // out again.
        laid.shaped = true;
        laid.complex.setText(text);
        laid.complex.setTextFormat(Qt::PlainText);
        laid.complex.prepare(transform, m_cellFont);
        if (laid.complex.size().width() > width) {
            laid.complex.setText(QFontMetrics(m_cellFont).elidedText(text, Qt::ElideRight, width));
            laid.complex.prepare(transform, m_cellFont);
        }
        return laid;
    }
    if (total > width) {
        const CharGlyph ellipsis = GlyphOf(U'\u2026');
        const CharGlyph dot = GlyphOf(U'.');
        QList<CharGlyph> tail;
        if (ellipsis.font >= 0)
            tail = {ellipsis};
        else if (dot.font >= 0)
            tail = {dot, dot, dot};
        qreal tailWidth = 0;
        for (const CharGlyph& g : tail)
            tailWidth += g.advance;
        qreal kept = 0;
        int count = 0;
        while (count < glyphs.size() && kept + glyphs[count].advance + tailWidth <= width)
            kept += glyphs[count++].advance;
        glyphs.resize(count);
        // Not even the ellipsis fits: the cell stays empty.
        if (tailWidth <= width)
            glyphs += tail;
    }
    // Consecutive glyphs of one font make one run.
    qreal x = 0;
    for (int i = 0; i < glyphs.size();) {
        const int font = glyphs[i].font;
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (; i < glyphs.size() && glyphs[i].font == font; ++i) {
            indexes.append(glyphs[i].glyph);
            positions.append(QPointF(x, 0));
            x += glyphs[i].advance;
        }
        QGlyphRun run;
        run.setRawFont(m_glyphFonts[font]);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        laid.runs.append(run);
    }
    return laid;
}

void CVEKGrid::OnAfterDraw(QPainter& painter)
{
    Q_UNUSED(painter);
}
