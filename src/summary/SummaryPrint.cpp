#include "SummaryPrint.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>

#include "GbkText.h"
#include "TessariumAPHZ.h"
#include "VEKDialogPrintDC.h"

namespace {

// The face asked for when it is installed, else an installed fixed-pitch
// Chinese face: the layout gives every byte of a text the same width (a
// Chinese character two), which holds in such a face, while a proportional
// substitute sets digits and Latin letters wider and runs the cells over
// their column lines.
QString PrintFace(const QString& face)
{
    if (QFontDatabase::hasFamily(face))
        return face;
    static const QString fixed = [] {
        // Fontconfig does not mark every such face as fixed pitch: measure.
        for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
            QFont font(family);
            font.setPixelSize(40);
            const QFontMetrics m(font);
            const int half = m.horizontalAdvance(QLatin1Char('0'));
            if (half > 0 && m.horizontalAdvance(QLatin1Char('W')) == half &&
                m.horizontalAdvance(QLatin1Char('i')) == half && m.horizontalAdvance(QChar(0x4E2D)) == 2 * half)
                return family;
        }
        return QString();
    }();
    return fixed.isEmpty() ? face : fixed;
}

// A printer font of the given face (or its installed stand-in), height and
// average character width (device units), sans-serif family.
QFont SummaryFont(const QString& face, int height, int charWidth)
{
    QFont font = PrintFont(PrintFace(face), height, charWidth);
    font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    return font;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

int SummaryLineWidth(int n)
{
    return 6 * std::max(4 / std::max(n, 1), 1);
}

QStringList SummaryCellLines(const QString& text, int a)
{
    a = std::max(a, 2);
    // Byte offset of every character, and the character at each offset.
    QVector<int> offset(text.size() + 1, 0);
    for (int i = 0; i < text.size(); ++i)
        offset[i + 1] = offset[i] + GbkText::CharWidth(text.at(i));
    const int total = offset[text.size()];
    // The character index that starts at byte b (or the one covering it).
    auto indexAt = [&](int b) { return int(std::lower_bound(offset.begin(), offset.end(), b) - offset.begin()); };

    QStringList lines;
    bool inBrackets = false;
    int pos = 0;  // character index
    while (pos < text.size()) {
        const int start = offset[pos];
        if (total - start <= a) {
            lines << text.mid(pos);
            break;
        }
        const int end = start + a;  // byte just after the line
        int i = pos;
        bool moved = false;
        while (i < text.size() && offset[i] < end) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('(')) {
                inBrackets = true;
                const int close = text.indexOf(QLatin1Char(')'), i + 1);
                if (close >= 0 && offset[close] >= end && offset[close] - offset[i] < a) {
                    // The bracket group does not fit behind the text before
                    // it: that text ends the line, the group follows whole.
                    if (i > pos)
                        lines << text.mid(pos, i - pos);
                    lines << text.mid(i, close - i + 1);
                    inBrackets = false;
                    pos = close + 1;
                    moved = true;
                    break;
                }
            } else if (c == QLatin1Char(')')) {
                inBrackets = false;
            }
            ++i;
        }
        if (moved)
            continue;
        int take = a;
        if (offset[i] > end)
            take = a - 1;  // the last character would straddle the line end
        else if (inBrackets && i < text.size() && i > 0 && IsDigit(text.at(i - 1)) && IsDigit(text.at(i)))
            take = a - 1;  // keep a week number whole
        const int stop = std::max(indexAt(start + take), pos + 1);
        lines << text.mid(pos, stop - pos);
        pos = stop;
    }
    return lines;
}

CSummaryPrintout::CSummaryPrintout(const CTessariumAPHZ& grid, const QStringList& periodNames,
                                   const QString& schoolName, const QString& userName, const QDateTime& printTime)
    : m_grid(grid), m_periodNames(periodNames), m_sSchoolName(schoolName), m_sUserName(userName), m_tPrint(printTime)
{
    for (int r = 0; r < grid.GetViewRowCount(); ++r)
        m_nRoomNameWidth = std::max(m_nRoomNameWidth, GbkText::Width(grid.GetItemText(CTessariumAPHZ::kRoom, r)));
    for (const QString& name : periodNames)
        m_nPeriodNameWidth = std::max(m_nPeriodNameWidth, GbkText::Width(name));
}

void CSummaryPrintout::Begin(QPainter& painter)
{
    const int width = painter.device()->width();
    const int height = painter.device()->height();
    m_nN = std::max<int>(m_periodNames.size(), 1);
    m_nH = std::max(height / 29, 1);
    m_nU = std::max(width / (8 * m_nN), 1);
    m_nB = m_nN * m_nU;
    m_nT = 8 * m_nB;
    m_nR = (height / m_nH) * m_nH;
    m_nW = SummaryLineWidth(m_nN);
    const int h = m_nH;
    const QString vek = QStringLiteral("vek");
    m_fontGroup = SummaryFont(QStringLiteral("隶书"), 2 * h / 3, h / 2);
    m_fontRoom = SummaryFont(vek, h / 2, (3 * m_nB / 8) / (m_nRoomNameWidth + 1));
    m_fontRoomData = SummaryFont(vek, h / 3, m_nB / 32);
    m_fontPeriod = SummaryFont(vek, h / 2, m_nU / (m_nPeriodNameWidth + 1));
    m_fontCell = SummaryFont(vek, h / 4, m_nU / m_nW);
    m_fontFooter = SummaryFont(vek, 5 * (m_nT / 160) / 3, m_nT / 160);
}

int CSummaryPrintout::PrintCellText(QPainter& painter, const QString& text, int x0, int x1, int y, int a, int b,
                                    int flags) const
{
    const QStringList lines = SummaryCellLines(text, a);
    const int band = m_nH / std::max(b, 1);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(x0, y + i * band, x1 - x0, band), flags | Qt::AlignVCenter | Qt::TextDontClip,
                         lines.at(i));
    return lines.size();
}

void CSummaryPrintout::DrawPage(QPainter& painter, int page, int pageCount)
{
    Begin(painter);
    const int h = m_nH, U = m_nU, B = m_nB, T = m_nT, n = m_nN;
    const int roomRight = 3 * B / 8;
    const int dataWidth = 5 * B / 32;
    painter.save();
    painter.setPen(QPen(Qt::black, 0));

    // Header line 1: the groups.
    painter.drawLine(0, 0, T, 0);
    painter.setFont(m_fontGroup);
    static const char* const groups[] = {"教室情况", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int g = 0; g < 8; ++g)
        painter.drawText(QRect(g * B, 0, B, h), Qt::AlignCenter, QString::fromUtf8(groups[g]));
    painter.drawLine(0, h, T, h);

    // Header line 2: room-data titles and period names.
    painter.setFont(m_fontRoom);
    painter.drawText(QRect(0, h, roomRight, h), Qt::AlignCenter, QStringLiteral("教 室"));
    painter.setFont(m_fontRoomData);
    static const char* const titles[] = {"总座位数", "考试人数", "使用性质", "受限性质"};
    for (int k = 0; k < 4; ++k) {
        const int x = roomRight + k * dataWidth;
        PrintCellText(painter, QString::fromUtf8(titles[k]), x, x + dataWidth, h, 4, 2, Qt::AlignHCenter);
    }
    painter.setFont(m_fontPeriod);
    for (int d = 0; d < 7; ++d)
        for (int j = 0; j < m_periodNames.size() && j < n; ++j) {
            const int x = B + (d * n + j) * U;
            PrintCellText(painter, m_periodNames.at(j), x, x + U, h, m_nPeriodNameWidth + 1, 1, Qt::AlignHCenter);
        }
    painter.drawLine(0, 2 * h, T, 2 * h);

    // Rows of this page.
    const QVector<int>& starts = m_grid.PageStarts();
    const int first = starts.value(page - 1, 0);
    const int last = page < starts.size() ? starts.at(page) : m_grid.GetViewRowCount();
    const int columns = m_grid.GetColumnCount();
    int y = 2 * h;
    for (int r = first; r < last; ++r) {
        painter.setFont(m_fontCell);
        int lines = 3;
        for (int d = 0; d < 7; ++d)
            for (int j = 0; j < n; ++j) {
                const int c = CTessariumAPHZ::kFirstPeriod + d * n + j;
                if (c >= columns)
                    continue;
                const int x = B + (d * n + j) * U;
                lines = std::max(lines, PrintCellText(painter, m_grid.GetItemText(c, r), x, x + U, y, m_nW, 3,
                                                      Qt::AlignHCenter));
            }
        const int bottom = y + (h / 3) * lines;
        painter.setFont(m_fontRoom);
        painter.drawText(QRect(0, y, roomRight, bottom - y), Qt::AlignCenter,
                         m_grid.GetItemText(CTessariumAPHZ::kRoom, r));
        painter.setFont(m_fontRoomData);
        for (int k = 0; k < 4; ++k) {
            // A room-data column holds 5 bytes of its font: longer texts
            // ("多媒体", "阶梯教室") wrap at two characters a line, like the
            // titles above, instead of running over the column lines; the
            // lines stand centred in the row.
            const QString text = m_grid.GetItemText(CTessariumAPHZ::kSeats + k, r);
            const int x = roomRight + k * dataWidth;
            const int count = int(SummaryCellLines(text, 4).size());
            const int top = y + std::max(0, (bottom - y - count * (h / 3)) / 2);
            PrintCellText(painter, text, x, x + dataWidth, top, 4, 3, Qt::AlignHCenter);
        }
        painter.drawLine(0, bottom, T, bottom);
        y = bottom;
    }

    // Column lines down to the last row.
    painter.setPen(QPen(QColor(0, 255, 0), 1, Qt::DotLine));
    for (int k = 0; k < 4; ++k)
        painter.drawLine(roomRight + k * dataWidth, h, roomRight + k * dataWidth, y);
    for (int d = 0; d < 7; ++d)
        for (int j = 1; j < n; ++j)
            painter.drawLine(B + (d * n + j) * U, h, B + (d * n + j) * U, y);
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    for (int i = 0; i <= 8; ++i)
        painter.drawLine(i * B, 0, i * B, y);

    // Footer.
    painter.setPen(QPen(Qt::black, 0));
    painter.setFont(m_fontFooter);
    const QString footer = QStringLiteral("备注：扩号内为使用起止时间。    打印时间：") +
                           m_tPrint.toString(QStringLiteral("yyyy年MM月dd日HH点mm分    ")) + m_sSchoolName +
                           m_sUserName + QStringLiteral("打印") +
                           QStringLiteral("    阮第%1页 总%2页").arg(page).arg(pageCount);
    painter.drawText(QRect(0, y, T, std::max(m_nR - y, 1)), Qt::AlignHCenter | Qt::AlignBottom, footer);
    painter.restore();
}
