// Parameter parsing, escaping, the calendar placing of dates and the
// iCalendar feed's lines and events, without a database.
#include <gtest/gtest.h>

#include "ICalendar.h"
#include "WebText.h"

using namespace WebText;

TEST(WebText, DatesAreParsedStrictly)
{
    // Only zero-padded YYYY-MM-DD for a real day passes. 2028-02-29 is a leap day and 2026-02-29
    // is not, while spaces, the compact form, a time suffix and full-width digits are refused.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"2026-09-08", true},  {"2028-02-29", true},   {"2026-02-29", false}, {"2026-9-8", false},
        {"2026-09-08 ", false}, {" 2026-09-08", false}, {"20260908", false},   {"2026-13-01", false},
        {"", false},           {"2026-09-08T00", false}, {"２０２６-09-08", false},
    };
    for (const Case& c : cases) {
        const auto d = ParseDate(QString::fromUtf8(c.text), QStringLiteral("日期"));
        EXPECT_EQ(d.ok(), c.ok) << c.text;
        // The refusal sentence begins with the field name passed in, here 日期.
        if (!c.ok)
            EXPECT_TRUE(d.error.startsWith(QStringLiteral("日期"))) << c.text;
    }
}

TEST(WebText, NumbersAreDigitsWithinBounds)
{
    // Bounds are inclusive: 0..10 takes 10 and refuses 11. Signs, spaces, decimals, exponents and
    // full-width digits are refused, "0007" gives 7, and "9999999999" is refused rather than
    // wrapped past int range.
    struct Case {
        const char* text;
        int lo, hi;
        int value;  // -1: refused
    } cases[] = {
        {"0", 0, 10, 0},    {"10", 0, 10, 10},  {"11", 0, 10, -1},  {"-1", -5, 10, -1}, {"+1", 0, 10, -1},
        {" 1", 0, 10, -1},  {"1.0", 0, 10, -1}, {"", 0, 10, -1},    {"1e2", 0, 1000, -1},
        {"0007", 0, 10, 7}, {"9999999999", 0, 2000000000, -1},      {"１", 0, 10, -1},
    };
    for (const Case& c : cases) {
        const auto v = ParseInt(QString::fromUtf8(c.text), QStringLiteral("数"), c.lo, c.hi);
        EXPECT_EQ(v.ok() ? *v.value : -1, c.value) << c.text;
    }
}

TEST(WebText, PeriodsAreKnownIdsWithoutRepeatsInDisplayOrder)
{
    // "1,3" comes back as {3,1}, so ids are ordered by their position in the known list, not by
    // the order given.
    const QVector<int> known{3, 1, 2};  // display order
    EXPECT_EQ(*ParsePeriods(QStringLiteral("1,3"), known).value, (QVector<int>{3, 1}));
    EXPECT_EQ(*ParsePeriods(QStringLiteral("2"), known).value, (QVector<int>{2}));
    // An empty list, an empty item, a repeat, the unknown id 4, another separator, spaces, a
    // leading comma, letters and a negative number are all refused.
    for (const char* bad : {"", "1,,2", "1,1", "4", "1;2", "1, 2", ",1", "a", "-1"})
        EXPECT_FALSE(ParsePeriods(QString::fromLatin1(bad), known).ok()) << bad;
}

TEST(WebText, EscapingLeavesNoMarkup)
{
    const QString script = QStringLiteral("<script>alert(\"1\")</script>&'");
    // Html replaces all five characters & < > " ' with entities.
    EXPECT_EQ(Html(script), QStringLiteral("&lt;script&gt;alert(&quot;1&quot;)&lt;/script&gt;&amp;&#39;"));
    EXPECT_EQ(Json(script), QStringLiteral("\"\\u003cscript\\u003ealert(\\\"1\\\")\\u003c/script\\u003e\\u0026'\""));
    EXPECT_EQ(Json(QStringLiteral("a\\b\nc\x01" "中")), QStringLiteral("\"a\\\\b\\nc\\u0001中\""));
    // U+2028 is escaped even though JSON allows it raw.
    EXPECT_EQ(Json(QString(QChar(0x2028))), QStringLiteral("\"\\u2028\""));
}

TEST(WebText, DatesArePlacedInTheFirstSemesterHoldingThem)
{
    // The first day counts as the Monday of week 1 whatever its weekday
    // (2026-09-09 is a Wednesday).
    const QVector<SemesterSpan> spans{{0, QDate(2026, 9, 9), 18}, {1, QDate(2027, 3, 1), 18}, {2, QDate(), 0}};
    // Worked cases: 111 days after 2026-09-09 is 15 weeks and 6 days, giving week 16, day 7.
    // 18×7−1 = 125 days is the last day of week 18, and 126 days falls outside. Semester 2 has no
    // start and no weeks.
    struct Case {
        QDate date;
        int xueqi, week, weekday;  // xueqi -1: outside
    } cases[] = {
        {QDate(2026, 9, 9), 0, 1, 1},    {QDate(2026, 9, 11), 0, 1, 3},
        {QDate(2026, 9, 9).addDays(111), 0, 16, 7}, {QDate(2026, 9, 9).addDays(18 * 7 - 1), 0, 18, 7},
        {QDate(2026, 9, 9).addDays(18 * 7), -1, 0, 0}, {QDate(2026, 9, 8), -1, 0, 0},
        {QDate(2027, 3, 2), 1, 1, 2},
    };
    for (const Case& c : cases) {
        const auto p = PlaceDate(spans, c.date);
        ASSERT_EQ(p.has_value(), c.xueqi >= 0) << c.date.toString(Qt::ISODate).toStdString();
        if (p) {
            EXPECT_EQ(p->xueqi, c.xueqi);
            EXPECT_EQ(p->week, c.week);
            EXPECT_EQ(p->weekday, c.weekday);
            // DayDate reverses the placement. Indexing spans by xueqi works because the list is in
            // xueqi order.
            EXPECT_EQ(spans[c.xueqi].DayDate(p->week, p->weekday), c.date);
        }
    }
}

TEST(ICalendarText, LinesAreFoldedAt75OctetsBetweenCharacters)
{
    // 20 ASCII octets, then three-octet characters: no fold may cut one.
    const QString line = QStringLiteral("SUMMARY:0123456789AB") + QString(40, QChar(0x4E2D));
    const QByteArray folded = ICalendar::FoldLine(line);
    ASSERT_TRUE(folded.endsWith("\r\n"));
    QByteArray unfolded;
    // The final CRLF is dropped, the rest is split on LF and each CR is stripped. Every
    // continuation piece loses its leading fold space through mid(1).
    for (const QByteArray& part : folded.chopped(2).split('\n')) {
        const QByteArray piece = part.endsWith('\r') ? part.chopped(1) : part;
        EXPECT_LE(piece.size(), 75);
        // The piece is whole UTF-8 text.
        EXPECT_EQ(QString::fromUtf8(piece).toUtf8(), piece);
        EXPECT_FALSE(QString::fromUtf8(piece).contains(QChar::ReplacementCharacter));
        unfolded += unfolded.isEmpty() ? piece : piece.mid(1);
    }
    EXPECT_EQ(unfolded, line.toUtf8());
    EXPECT_EQ(ICalendar::FoldLine(QStringLiteral("SHORT")), QByteArray("SHORT\r\n"));
    // Comma, semicolon and backslash get a backslash in front, and a newline becomes the two
    // characters \n.
    EXPECT_EQ(ICalendar::EscapeText(QStringLiteral("a,b;c\\d\ne")), QStringLiteral("a\\,b\\;c\\\\d\\ne"));
}

TEST(ICalendarText, ConsecutivePeriodsOfOneTextAreOneEvent)
{
    const QVector<ICalendar::Period> periods{{1, QStringLiteral("第一节"), QStringLiteral("08:00"), QStringLiteral("08:45")},
                                             {2, QStringLiteral("第二节"), QStringLiteral("08:55"), QStringLiteral("09:40")},
                                             {3, QStringLiteral("第三节"), QStringLiteral("10:00"), QStringLiteral("10:45")},
                                             {4, QStringLiteral("午间"), QString(), QString()},
                                             {5, QStringLiteral("第五节"), QStringLiteral("14:00"), QStringLiteral("14:45")},
                                             {6, QStringLiteral("第六节"), QStringLiteral("14:55"), QStringLiteral("15:40")}};
    // Week 2, Tuesday: 1-2 "甲", 3 "乙", 4 "乙" (no times), 5 "乙", 6 closed.
    QVector<ICalendar::Cell> cells;
    const char* texts[] = {"甲", "甲", "乙", "乙", "乙", "禁用"};
    for (int i = 0; i < 6; ++i)
        cells.append({2, 2, i + 1, QString::fromUtf8(texts[i])});
    // The span starts Monday 2026-09-07, so week 2, weekday 2 is 2026-09-15, the date in the
    // expected lines.
    const SemesterSpan span{0, QDate(2026, 9, 7), 18};
    const QString feed = QString::fromUtf8(ICalendar::RoomFeed(7, QStringLiteral("一教101"), span, periods, cells,
                                                               QDateTime(QDate(2026, 9, 1), QTime(0, 0), Qt::UTC)));
    // Three events: 甲 for periods 1–2, ending 09:40. 乙 in period 3 stands alone because period 4
    // has no times and breaks the run, and 乙 in period 5 is separate. 禁用 gives no event.
    EXPECT_EQ(feed.count(QStringLiteral("BEGIN:VEVENT")), 3);
    EXPECT_TRUE(feed.contains(QStringLiteral("DTSTART;TZID=Asia/Shanghai:20260915T080000\r\n"
                                             "DTEND;TZID=Asia/Shanghai:20260915T094000\r\nSUMMARY:甲\r\n")));
    EXPECT_TRUE(feed.contains(QStringLiteral("DTSTART;TZID=Asia/Shanghai:20260915T100000\r\n"
                                             "DTEND;TZID=Asia/Shanghai:20260915T104500\r\nSUMMARY:乙\r\n")));
    EXPECT_TRUE(feed.contains(QStringLiteral("DTSTART;TZID=Asia/Shanghai:20260915T140000\r\n"
                                             "DTEND;TZID=Asia/Shanghai:20260915T144500\r\nSUMMARY:乙\r\n")));
    // The UID combines room 7, semester 0, week 2, weekday 2 and the event's first period, 1.
    EXPECT_TRUE(feed.contains(QStringLiteral("UID:room7-s0-w2-d2-p1@tessarium\r\n")));
    EXPECT_FALSE(feed.contains(QStringLiteral("禁用")));
    // Every line break is CRLF.
    EXPECT_EQ(feed.count(QLatin1Char('\n')), feed.count(QStringLiteral("\r\n")));
}
