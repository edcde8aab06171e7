/*
 * Draws the room office's lending notices with QPainter in units of 0.1 mm. CNoticeLayout derives
 * the page geometry and fonts from a paper size, through SetPaper or BeginPrinting, which must run
 * before any drawing. Its helpers place text by line number k, each line m_nL tall. CLendingNotice
 * counts one notice for each building in a day's sBuildings. DrawPage draws notices 4·page−3 to
 * 4·page in day order, each from the day's room group, day label, period names and user.
 */
#include "LendingNotice.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>

#include "GbkText.h"
#include "TessariumDoc.h"
#include "VEKDialogPrintDC.h"

CLendingNotice::CLendingNotice(const CTessariumDoc& doc, const QString& schoolName, const QString& officeName,
                               const QDate& noticeDate)
    : m_doc(doc), m_sSchoolName(schoolName), m_sOfficeName(officeName), m_tNoticeDate(noticeDate)
{
}

int CLendingNotice::NoticeCount() const
{
    int count = 0;
    // Counts the '|'-separated entries of each non-empty sBuildings, in the same order that
    // DrawPage numbers them: "A|B" on one day and "C" on another give 3 notices, one page.
    for (const CRoom* day : m_doc.Days())
        if (!day->sBuildings.isEmpty())
            count += day->sBuildings.split(QLatin1Char('|')).size();
    return count;
}

QString CLendingNotice::Title() const { return m_sSchoolName + QStringLiteral("教室借用通知单"); }

// The title is five sixths of a line tall.
QFont CLendingNotice::MakeTitleFont() const { return FittedTitleFont(5 * m_nL / 6, Title()); }

void CNoticeLayout::BeginPrinting(const QPrinter& printer)
{
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    SetPaper(static_cast<int>(paper.width()), static_cast<int>(paper.height()));
}

void CNoticeLayout::SetPaper(int widthMm, int heightMm)
{
    // Millimetres times ten give 0.1 mm units: A4 at 210×297 gives W 2100, H 2970, L 123 (integer
    // division), X0 105 and X1 1866.
    m_nW = widthMm * 10;
    m_nH = heightMm * 10;
    m_nL = m_nH / 24;
    m_nX0 = m_nW / 20;
    m_nX1 = 8 * m_nW / 9;

    const int L = m_nL;
    // Every font is sized from the line height, so the geometry above must be set first; with L
    // 123 the label and closing fonts are 54 units tall and the value font 68.
    m_fontTitle = MakeTitleFont();
    m_fontLabel = PrintFont(QStringLiteral("仿宋体"), 4 * L / 9, (4 * L / 9) / 2, false);
    m_fontValue = PrintFont(QStringLiteral("仿宋体"), 5 * L / 9, (5 * L / 9) / 3, true);
    m_fontClosing = PrintFont(QStringLiteral("隶书"), 4 * L / 9, (4 * L / 9) / 2, false);
}

QFont CNoticeLayout::FittedTitleFont(int height, const QString& title) const
{
    // The max of 1 keeps an empty title from dividing by zero. The character width is the smaller
    // of half the height and three quarters of W divided by the GBK width: with W 2100 and height
    // 102, a 20-byte title gets 51 and a 40-byte title gets 39.
    const int titleBytes = std::max(1, GbkText::Width(title));
    // A long title gets narrower characters so that it fits into three
    // quarters of the page width.
    const int titleWidth = std::min(height / 2, (3 * m_nW / 4) / titleBytes);
    return PrintFont(QStringLiteral("隶书"), height, titleWidth, false);
}

int CNoticeLayout::TextWidth(const QFont& font, const QString& text) const
{
    // The advance is rounded to the nearest unit.
    return static_cast<int>(QFontMetricsF(font).horizontalAdvance(text) + 0.5);
}

void CNoticeLayout::BeginPage(QPainter& painter, double dotsPerInch)
{
    // One logical unit is 0.1 mm.
    const double scale = dotsPerInch / 254.0;
    painter.scale(scale, scale);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
}

void CNoticeLayout::DrawLine(QPainter& painter, int k, const QFont& font, int x, const QString& text,
                             Qt::Alignment align, int right) const
{
    painter.setFont(font);
    QRectF band;
    int clip = Qt::TextDontClip;
    // Right-aligned text ends at x; centred text is centred across the whole page width and
    // ignores x; left-aligned text with a right edge is clipped to x..right. Otherwise a band four
    // pages wide lets it run on unclipped.
    if (align & Qt::AlignRight)
        band = QRectF(0, m_nL * k, x, m_nL);
    else if (align & Qt::AlignHCenter)
        band = QRectF(0, m_nL * k, m_nW, m_nL);
    else if (right > x) {
        band = QRectF(x, m_nL * k, right - x, m_nL);
        clip = 0;
    } else
        band = QRectF(x, m_nL * k, m_nW * 4, m_nL);
    painter.drawText(band, int(align | Qt::AlignVCenter) | Qt::TextSingleLine | clip, text);
}

void CNoticeLayout::DrawCentred(QPainter& painter, int k, const QFont& font, int left, int right,
                                const QString& text) const
{
    painter.setFont(font);
    painter.drawText(QRectF(left, m_nL * k, right - left, m_nL),
                     int(Qt::AlignHCenter | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, text);
}

int CNoticeLayout::DrawWrapped(QPainter& painter, int k, const QFont& font, int x, int right,
                               const QString& text) const
{
    const QFontMetricsF metrics(font);
    QString rest = text;
    do {
        // The longest start of the rest that fits, at least one character.
        int n = 1;
        // The first character is always taken, even when it alone is wider than the room, so each
        // pass consumes text and the loop ends.
        while (n < rest.size() && metrics.horizontalAdvance(rest.left(n + 1)) <= right - x)
            ++n;
        // A high surrogate is never left at the end of a line: its low half is taken with it.
        if (n < rest.size() && rest.at(n - 1).isHighSurrogate())
            ++n;
        DrawLine(painter, k++, font, x, rest.left(n));
        rest = rest.mid(n);
    } while (!rest.isEmpty());
    // An empty text still draws one empty line, because the loop runs once before testing.
    return k;
}

void CNoticeLayout::DrawRule(QPainter& painter, int k) const
{
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.drawLine(m_nX0, m_nL * k, m_nX1, m_nL * k);
}

int CNoticeLayout::DrawLabelled(QPainter& painter, int k, const QString& label, const QString& value) const
{
    DrawLine(painter, k, m_fontLabel, m_nX0, label);
    // The value starts where the label text ends, measured in the label font.
    const int x2 = m_nX0 + TextWidth(m_fontLabel, label);
    for (const QString& piece : CutPieces(value, x2))
        DrawLine(painter, k++, m_fontValue, x2, piece);
    return k;
}

void CNoticeLayout::DrawClosing(QPainter& painter, int k, const QString& signature) const
{
    DrawLine(painter, k, m_fontClosing, m_nX0, QStringLiteral("谢谢合作!"));
    DrawLine(painter, k, m_fontClosing, m_nX1, signature, Qt::AlignRight);
}

QStringList CNoticeLayout::CutPieces(const QString& text, int x2) const
{
    // c is the number of GBK bytes that fit between x2 and X1, rounded down to an even count and
    // at least 2. With L 123 the unit is 22; x2 300 and X1 1866 give 71, then 70.
    const int unit = std::max(1, 5 * m_nL / 27);
    int c = (m_nX1 - x2) / unit;
    if (c % 2)
        --c;
    c = std::max(2, c);
    // An empty value still gives one piece, so its label takes a line; the loop also runs on while
    // text remains beyond the computed count.
    const int pieces = GbkText::Width(text) / c + 1;
    QStringList result;
    QString rest = text;
    for (int i = 0; i < pieces || !rest.isEmpty(); ++i) {
        QString piece = GbkText::LeftByWidth(rest, c);
        if (piece.isEmpty() && !rest.isEmpty())
            piece = rest.left(1);  // never stall on a character wider than c
        result << piece;
        rest = rest.mid(piece.size());
    }
    return result;
}

int CLendingNotice::DrawNotice(QPainter& painter, int k, const QString& building, const QString& group,
                               const QString& useTime, const QString& user) const
{
    // The rules do not advance k: each is drawn at the top of the line that follows, above the
    // labelled rows and above the closing.
    DrawLine(painter, k++, m_fontTitle, 0, Title(), Qt::AlignHCenter);
    DrawLine(painter, k++, m_fontLabel, 0, building + QStringLiteral("教室管理组,请协助借用如下教室："));
    DrawRule(painter, k);

    k = DrawLabelled(painter, k, QStringLiteral("教室:"), group);
    k = DrawLabelled(painter, k, QStringLiteral("使用时间:"), useTime);

    const QString userLabel = QStringLiteral("借用人(用途):");
    DrawLine(painter, k, m_fontLabel, m_nX0, userLabel);
    // The user text is not cut into pieces: what does not fit ends at X1.
    DrawLine(painter, k++, m_fontValue, m_nX0 + TextWidth(m_fontLabel, userLabel), user, Qt::AlignLeft, m_nX1);

    DrawRule(painter, k);
    // The signature is the office name followed by the notice date in yyyy年MM月dd日 form.
    DrawClosing(painter, k++, m_sOfficeName + m_tNoticeDate.toString(QStringLiteral("yyyy年MM月dd日")));
    return k;
}

void CLendingNotice::DrawPage(QPainter& painter, int page, double dotsPerInch) const
{
    painter.save();
    BeginPage(painter, dotsPerInch);

    // number counts notices across all days in the same order as NoticeCount; page 2 draws notices
    // 5 to 8. k starts at 0 on each page, so the four notices stack down the page.
    int number = 0;
    int k = 0;
    for (const CRoom* day : m_doc.Days()) {
        if (day->sBuildings.isEmpty())
            continue;
        for (const QString& building : day->sBuildings.split(QLatin1Char('|'))) {
            ++number;
            if (number < 4 * page - 3 || number > 4 * page)
                continue;
            // The building's group: from its first occurrence up to the next "|".
            QString group;
            // The first occurrence of the building's text anywhere in sRooms starts the group,
            // which runs to the next '|' or the end; when the text is not found, the group stays
            // empty.
            const int at = day->sRooms.indexOf(building);
            if (at >= 0) {
                const int end = day->sRooms.indexOf(QLatin1Char('|'), at);
                group = day->sRooms.mid(at, end < 0 ? -1 : end - at);
            }
            k = DrawNotice(painter, k, building, group, day->sDayLabel + QLatin1Char(',') + day->sJieciNames,
                           day->sUser);
        }
    }
    painter.restore();
}
