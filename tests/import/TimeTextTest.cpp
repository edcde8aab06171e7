// The time texts of a timetable file, both forms, as one table; and the
// week runs that the import writes.
#include <gtest/gtest.h>

#include "TimeText.h"

namespace {

// Eleven base periods whose ids are 10, 20 … 110 while their positions are 1 … 11, so an expected
// "10,20" shows that the written numbers 1 and 2 were looked up in the list and turned into ids,
// not copied through.
PeriodList BasePeriods()
{
    PeriodList p;
    const char* names[] = {"第一节", "第二节", "第三节", "第四节", "第五节", "第六节",
                           "第七节", "第八节", "第九节", "第十节", "第十一节"};
    for (int i = 0; i < 11; ++i) {
        p.ids << (i + 1) * 10;  // ids differ from positions on purpose
        p.names << QString::fromUtf8(names[i]);
    }
    return p;
}

// "weekday|period ids|weeks" per meeting, joined by ";"; "!reason" for a
// meeting that was refused.
QString Describe(const QVector<Meeting>& meetings)
{
    QStringList out;
    for (const Meeting& m : meetings) {
        // A refused meeting adds "!" and its reason in place of the weekday part, so a mixed
        // result such as "1|10,20|1-4;!无法识别的上课时间" keeps the meetings read before it.
        if (!m.error.isEmpty()) {
            out << QLatin1Char('!') + m.error;
            continue;
        }
        QStringList ids;
        for (int id : m.periodIds)
            ids << QString::number(id);
        // Monday, periods 1 and 2, weeks 1 to 16 becomes "1|10,20|1-16"; the week part is whatever
        // FormatWeeks prints.
        out << QStringLiteral("%1|%2|%3").arg(m.weekday).arg(ids.join(QLatin1Char(','))).arg(FormatWeeks(m.weeks));
    }
    return out.join(QLatin1Char(';'));
}

// One row of the table. When combined is set, only it is parsed and the three column fields stay
// nullptr.
struct TimeCase {
    const char* combined;  // the combined form, or nullptr for the three columns
    const char* weekday;
    const char* periods;
    const char* weeks;
    const char* expected;  // exact, or "!" and a part of the reason
};

// Every row is read against 11 periods and an 18-week term. That is why week 99999 and period 12
// are refused with "(共18周)" and "(共11节)", while 9999999999 is refused as unreadable weeks. Week
// lists fold into runs: "1,3,5" comes out as "1-5单".
const TimeCase kCases[] = {
    // combined form
    {"星期一第1-2节{第1-16周}", nullptr, nullptr, nullptr, "1|10,20|1-16"},
    {"周三第3,4节{1-15周(单)}", nullptr, nullptr, nullptr, "3|30,40|1-15单"},
    {"星期五第5-6节{2-16周|双周}", nullptr, nullptr, nullptr, "5|50,60|2-16双"},
    {"周一第1,2节{1-8,10-12周}", nullptr, nullptr, nullptr, "1|10,20|1-8,10-12"},
    {"星期二第１－２节｛第１－１６周｝", nullptr, nullptr, nullptr, "2|10,20|1-16"},
    {"星期日第一节,第二节{3周}", nullptr, nullptr, nullptr, "7|10,20|3"},
    {"周四第7-8节第1-4周", nullptr, nullptr, nullptr, "4|70,80|1-4"},
    {"星期天 第9节 {1,3,5周}", nullptr, nullptr, nullptr, "7|90|1-5单"},
    {"星期二第2,1,2节{5周}", nullptr, nullptr, nullptr, "2|10,20|5"},
    {"星期一第1-2节{第1-16周};星期三第3-4节{第1-8周}", nullptr, nullptr, nullptr, "1|10,20|1-16;3|30,40|1-8"},
    {"星期一第1-2节{第1-16周}\n星期三第3节{【2-6周】双}；", nullptr, nullptr, nullptr, "1|10,20|1-16;3|30|2-6双"},
    {"周一 1-2节 1-16周", nullptr, nullptr, nullptr, "1|10,20|1-16"},
    {"礼拜四 第 7-8 节 {1 - 4周}", nullptr, nullptr, nullptr, "4|70,80|1-4"},
    {"周二 第3 4节 1周 3周", nullptr, nullptr, nullptr, "2|30,40|1-3单"},
    {"周五第一节 第二节{1周}", nullptr, nullptr, nullptr, "5|10,20|1"},
    {"星期一第1节{1-8,10-16周(单)}", nullptr, nullptr, nullptr, "1|10|1-7单,11-15单"},
    {"星期一第1节{1-7单,8-16周}", nullptr, nullptr, nullptr, "1|10|1-7单,8-16"},
    {"星期一第1节{1-15周(单),2-16周(双)}", nullptr, nullptr, nullptr, "1|10|1-16"},
    {"星期一第1-2节{1-16周},星期三第3节{1-8周}、周五第1节{2周}", nullptr, nullptr, nullptr, "1|10,20|1-16;3|30|1-8;5|10|2"},
    {"星期一第1-2节{1-8周},{10-12周}", nullptr, nullptr, nullptr, "1|10,20|1-8,10-12"},
    {"1第1-2节{1-16周}", nullptr, nullptr, nullptr, "1|10,20|1-16"},
    {"12节{1-16周}", nullptr, nullptr, nullptr, "!无法识别的上课时间"},
    {"11-12节{1-16周}", nullptr, nullptr, nullptr, "!无法识别的上课时间"},
    {"1-16周 星期一 1-2节", nullptr, nullptr, nullptr, "!无法识别的上课时间"},
    {"星期八第1节{1-16周}", nullptr, nullptr, nullptr, "!无法识别的上课时间"},
    {"星期一第1-2节{1-99999周}", nullptr, nullptr, nullptr, "!周次99999超出学期(共18周)"},
    {"星期一第1-2节{1-9999999999周}", nullptr, nullptr, nullptr, "!无法识别的周次"},
    {"星期一第12节{1-16周}", nullptr, nullptr, nullptr, "!节次12超出范围(共11节)"},
    {"星期一第1-2节{16-1周}", nullptr, nullptr, nullptr, "!无法识别的周次"},
    {"星期一第1-2节{2-2周(单)}", nullptr, nullptr, nullptr, "!中没有单周"},
    {"星期一第1-2节{1-16周单双}", nullptr, nullptr, nullptr, "!同时写了单周和双周"},
    {"星期一第1-2节", nullptr, nullptr, nullptr, "!没有周次"},
    {"星期一{1-16周}", nullptr, nullptr, nullptr, "!没有节次"},
    {"星期一第1-2节{1-16周", nullptr, nullptr, nullptr, "!无法识别的上课时间"},
    {"星期一第晚上节{1-16周}", nullptr, nullptr, nullptr, "!无法识别的节次"},
    {"", nullptr, nullptr, nullptr, "!没有上课时间"},
    {"星期一第1-2节{1-4周};星期九第1节{1周}", nullptr, nullptr, nullptr, "1|10,20|1-4;!无法识别的上课时间"},
    // three columns
    {nullptr, "星期一", "1-2", "1-16", "1|10,20|1-16"},
    {nullptr, "周三", "第3,4节", "1-15周(单)", "3|30,40|1-15单"},
    {nullptr, "5", "第五节、第六节", "2-16双周", "5|50,60|2-16双"},
    {nullptr, "７", "１－２", "１～１６", "7|10,20|1-16"},
    {nullptr, "礼拜二", "第十一节", "18", "2|110|18"},
    {nullptr, "星期五", "第1节 第2节", "1周 3周 5周", "5|10,20|1-5单"},
    {nullptr, "1", "1 2", "2周,4-8周(双)", "1|10,20|2-8双"},
    {nullptr, "1", "1", "1-8单 10-16双", "1|10|1-7单,10-16双"},
    {nullptr, "1", "1", "单周 1-15", "1|10|1-15单"},
    {nullptr, "1", "1", "1-8, 双周", "1|10|2-8双"},
    {nullptr, "1", "1", "单周", "!无法识别的周次"},
    {nullptr, "星期", "1", "1", "!无法识别的星期"},
    {nullptr, "", "1", "1", "!没有星期"},
    {nullptr, "1", "1", "0-3", "!周次0超出学期"},
    {nullptr, "1", "0", "1", "!节次0超出范围"},
    {nullptr, "1", "", "1", "!没有节次"},
    {nullptr, "1", "1", "", "!没有周次"},
};

class TimeTextTable : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTable, Reads)
{
    const TimeCase& c = GetParam();
    QVector<Meeting> meetings;
    // The three-column form yields one meeting, so it is appended to get the same vector shape as
    // the combined form.
    if (c.combined)
        meetings = ParseTimeText(QString::fromUtf8(c.combined), BasePeriods(), 18);
    else
        meetings << ParseMeetingColumns(QString::fromUtf8(c.weekday), QString::fromUtf8(c.periods),
                                        QString::fromUtf8(c.weeks), BasePeriods(), 18);
    const QString got = Describe(meetings);
    const QString expected = QString::fromUtf8(c.expected);
    // An expected "!" with no ";" means a single refusal whose reason contains the given part; for
    // example "!周次0超出学期" matches a longer reason. With a ";" only the text before "!", here
    // "1|10,20|1-4;", must begin the result, so the reason of the later meeting is not checked.
    if (expected.startsWith(QLatin1Char('!')) && !expected.contains(QLatin1Char(';')))
        EXPECT_TRUE(got.startsWith(QLatin1Char('!')) && got.contains(expected.mid(1))) << got.toStdString();
    else if (expected.contains(QLatin1Char('!')))
        EXPECT_TRUE(got.startsWith(expected.left(expected.indexOf(QLatin1Char('!'))))) << got.toStdString();
    else
        EXPECT_EQ(got, expected);
}

// Each entry of kCases runs as its own test instance.
INSTANTIATE_TEST_SUITE_P(Texts, TimeTextTable, ::testing::ValuesIn(kCases));

// A meeting without weeks in the combined column takes the week column.
TEST(TimeText, CombinedTimeTakesTheWeekColumn)
{
    // The fourth argument gives the weeks "1-9" to a meeting that writes none; without it,
    // "星期一第1-2节" is refused with "没有周次", as in the table.
    EXPECT_EQ(Describe(ParseTimeText(QStringLiteral("星期二第3-4节"), BasePeriods(), 18, QStringLiteral("1-9"))),
              QStringLiteral("2|30,40|1-9"));
}

// The third field of a run is 0 for every week in the range, 1 for odd weeks and 2 for even weeks.
// In {1,3,4,5}, 1 and 3 form an odd run and 4 and 5 a plain one. A lone week such as 7 gets 0.
TEST(TimeText, WeekRunsCoverExactlyTheWeeks)
{
    struct Case {
        QVector<int> weeks;
        QVector<WeekRun> runs;
    } cases[] = {
        {{}, {}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {{1, 16, 0}}},
        {{1, 3, 5, 7}, {{1, 7, 1}}},
        {{2, 4, 6}, {{2, 6, 2}}},
        {{1, 2, 3, 5}, {{1, 3, 0}, {5, 5, 0}}},
        {{1, 3, 4, 5}, {{1, 3, 1}, {4, 5, 0}}},
        {{7}, {{7, 7, 0}}},
        {{1, 4, 9}, {{1, 1, 0}, {4, 4, 0}, {9, 9, 0}}},
    };
    // The failure message shows the weeks as FormatWeeks prints them.
    for (const Case& c : cases)
        EXPECT_EQ(WeekRuns(c.weeks), c.runs) << FormatWeeks(c.weeks).toStdString();
}

// Blanks and full-width digits or letters are folded, so " 一教 １０１ " and "一教101" give one key, but
// an extra digit still gives a different room.
TEST(TimeText, RoomKeysIgnoreBlanksAndWidth)
{
    EXPECT_EQ(RoomKey(QStringLiteral(" 一教 １０１ ")), RoomKey(QStringLiteral("一教101")));
    EXPECT_EQ(RoomKey(QStringLiteral("实验楼ａ201")), RoomKey(QStringLiteral("实验楼A201")));
    EXPECT_NE(RoomKey(QStringLiteral("一教101")), RoomKey(QStringLiteral("一教1011")));
}

}  // namespace
