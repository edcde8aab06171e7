// The semester calendar: day arithmetic, texts, and loading the periods
// and semester dates from the real database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Calendar.h"
#include "CalendarStore.h"
#include "TestServer.h"

namespace {

// Turns UTF-8 literals into QString so the expected Chinese texts compare directly with the
// results.
QString U(const char* s) { return QString::fromUtf8(s); }

// The semester start used throughout: local time 09:10:10, so the tests can check that this time
// of day survives DayDate and LoadSemester.
QDateTime At0910(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(9, 10, 10), Qt::LocalTime); }

struct DayCase {
    int week;
    int weekday;
    QDate date;
};

// DayDate adds (week-1)*7 + (weekday-1) days to the start, whatever weekday the start falls on;
// for example (20, 5) gives 19*7+4 = 137 days, and 2026-09-09 plus 137 days is 2027-01-24.
TEST(DayDate, CountsFromTheFirstDayWhateverItsWeekday)
{
    // 2026-09-09 is a Wednesday; the calendar still calls it (1, 1).
    const QDateTime start = At0910(2026, 9, 9);
    const std::vector<DayCase> cases = {
        {1, 1, QDate(2026, 9, 9)},   {1, 3, QDate(2026, 9, 11)},  {1, 7, QDate(2026, 9, 15)},
        {2, 1, QDate(2026, 9, 16)},  {16, 7, QDate(2026, 12, 29)},  // start + 111 days
        {20, 5, QDate(2027, 1, 24)},
    };
    for (const DayCase& c : cases) {
        const QDateTime day = DayDate(start, c.week, c.weekday);
        EXPECT_EQ(day.date(), c.date) << c.week << "," << c.weekday;
        EXPECT_EQ(day.time(), QTime(9, 10, 10)) << c.week << "," << c.weekday;
    }
    EXPECT_EQ(start.date().daysTo(DayDate(start, 16, 7).date()), 111);
    // A label is the date, a newline, then the day's title.
    EXPECT_EQ(DayLabel(start, 1, 1), U("2026年09月09日\n第1周星期一"));
}

// Runs with the local time zone set to one with daylight-saving time.
class DaylightSavingTest : public ::testing::Test {
protected:
    // Saves any existing TZ so TearDown can restore it; tzset() makes the C library read the new
    // zone at once.
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        if (old)
            m_oldTz = old;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override
    {
        // Puts TZ back or removes it, then tzset() again, so later tests run in the zone they
        // started with.
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

// Each start is a Monday, and week 2, day 1 is seven calendar days later, across the clock change;
// the time must stay 09:10:10, so DayDate has to add days, not 7*86400 seconds.
TEST_F(DaylightSavingTest, DayDateKeepsTheTimeOfDayAcrossTheChange)
{
    // Summer time starts on 2026-03-29 and ends on 2026-10-25 in Berlin.
    const std::vector<std::pair<QDateTime, QDate>> cases = {
        {At0910(2026, 3, 23), QDate(2026, 3, 30)},
        {At0910(2026, 10, 19), QDate(2026, 10, 26)},
    };
    for (const auto& [start, expected] : cases) {
        // The zone is in effect: a week of seconds lands on another hour.
        ASSERT_NE(start.addSecs(7 * 86400).time(), QTime(9, 10, 10));
        const QDateTime day = DayDate(start, 2, 1);
        EXPECT_EQ(day.date(), expected);
        EXPECT_EQ(day.time(), QTime(9, 10, 10));
    }
}

TEST(DayNumbers, IdsAndIndexes)
{
    // DayId is week*10 + weekday, so DayId % 10 gives the weekday back: (12, 7) gives 127.
    EXPECT_EQ(DayId(3, 2), 32);
    EXPECT_EQ(DayId(12, 7), 127);
    EXPECT_EQ(DayId(12, 7) % 10, 7);
    EXPECT_EQ(DayId(1, 1), 11);

    // DayOfIndex takes a zero-based day index: 111 = 15*7 + 6 gives week 16, weekday 7, and 125
    // gives (18, 7). Index -1 gives (0, 7), the last day of the week before the first, not (1, 0).
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 1, 1}, {6, 1, 7}, {7, 2, 1}, {111, 16, 7}, {125, 18, 7}, {-1, 0, 7},
    };
    for (const auto& [n, week, weekday] : cases) {
        // Starts at -9 so that an output the call leaves unset cannot match an expected value.
        int w = -9, d = -9;
        DayOfIndex(n, w, d);
        EXPECT_EQ(w, week) << n;
        EXPECT_EQ(d, weekday) << n;
    }
}

TEST(DayTexts, Forms)
{
    EXPECT_EQ(WeekHeading(3), U("第3周"));
    EXPECT_EQ(DayTitle(3, 2), U("第3周星期二"));
    EXPECT_EQ(DayTitle(10, 7), U("第10周星期日"));
    // DayInMessage writes the weekday as a digit, while DayTitle writes its name, with 7 named
    // 星期日.
    EXPECT_EQ(DayInMessage(3, 2), U("第3周星期2"));
    // 2003-09-01 plus 2*7 + 1 = 15 days is 2003-09-16.
    EXPECT_EQ(DayLabel(At0910(2003, 9, 1), 3, 2), U("2003年09月16日\n第3周星期二"));
    const char* names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(WeekdayName(d), U(names[d - 1]));
    // Weekdays outside 1 to 7 give an empty string.
    EXPECT_EQ(WeekdayName(0), QString());
    EXPECT_EQ(WeekdayName(8), QString());
}

struct TodayCase {
    QDateTime now;
    int weekCount;
    bool found;
    int week;
    int weekday;
};

// Only the date of now counts: any time on the start day, even before 09:10:10, is (1, 1).
// 2027-01-10 is start + 125 days, the last day of 18 weeks; one day later, 126, is outside. With
// zero weeks, no day is found.
TEST(FindToday, ComparesDatesNotTimes)
{
    const QDateTime start = At0910(2026, 9, 7);
    const std::vector<TodayCase> cases = {
        {QDateTime(QDate(2026, 9, 7), QTime(0, 0, 1)), 18, true, 1, 1},   // before 09:10:10
        {QDateTime(QDate(2026, 9, 7), QTime(23, 59, 59)), 18, true, 1, 1},
        {QDateTime(QDate(2026, 9, 16), QTime(12, 0)), 18, true, 2, 3},
        {QDateTime(QDate(2027, 1, 10), QTime(12, 0)), 18, true, 18, 7},   // last day of week 18
        {QDateTime(QDate(2027, 1, 11), QTime(12, 0)), 18, false, 0, 0},   // after the semester
        {QDateTime(QDate(2026, 9, 6), QTime(23, 59)), 18, false, 0, 0},   // before it
        {QDateTime(QDate(2026, 9, 7), QTime(12, 0)), 0, false, 0, 0},     // no weeks
    };
    for (const TodayCase& c : cases) {
        int week = 0, weekday = 0;
        EXPECT_EQ(FindToday(start, c.weekCount, c.now, week, weekday), c.found) << c.now.toString().toStdString();
        EXPECT_EQ(week, c.week) << c.now.toString().toStdString();
        EXPECT_EQ(weekday, c.weekday) << c.now.toString().toStdString();
    }
    int week = 0, weekday = 0;
    // An invalid start date finds no day.
    EXPECT_FALSE(FindToday(QDateTime(), 18, start, week, weekday));
}

TEST(PeriodLists, FollowThePeriodListOrder)
{
    CSemesterState state;
    const int ids[] = {1, 2, 5, 9};
    const char* names[] = {"第一节", "第二节", "第五节", "晚一"};
    for (int i = 0; i < 4; ++i) {
        state.m_nJieciId[i] = ids[i];
        state.m_sJieciName[i] = U(names[i]);
    }
    state.m_nJieciCount = 4;
    // The indexes come out in period-list order, not the order given, so {3, 0, 2} gives ids
    // 1,5,9.
    EXPECT_EQ(JieciIdList(state, {3, 0, 2}), "1,5,9");
    EXPECT_EQ(JieciNameList(state, {3, 0, 2}), U("第一节,第五节,晚一"));
    // Duplicates and indexes below 0 or at least m_nJieciCount are dropped: 4 equals the count of
    // 4, so only index 2 (id 5) is left.
    EXPECT_EQ(JieciIdList(state, {2, 2, -1, 4, 100}), "5");
    EXPECT_EQ(JieciIdList(state, {}), QString());
}

// Loading from the database.
class LoadTest : public ::testing::Test {
protected:
    // Each LoadTest has its own TestDatabase. The members are initialised in the order they are
    // declared, so db binds only after database is built.
    TestDatabase database;
    CVekSqlOdbc& db = database.Db();
    CSemesterState state;
};

// Period 50, with showorder 0, goes ahead of the 11 template periods, making 12. The preset count
// of 77 is replaced, and each width comes from colwid in the same order.
TEST_F(LoadTest, PeriodsInDisplayOrderWithTheirWidths)
{
    db.ExecuteSql("insert into room_jieci (jieciid, jieci, showorder, jieci_bz, colwid) values (50, ?, 0, '', 3)",
                  {U("早读")});
    db.ExecuteSql("update room_jieci set colwid = 2 where jieciid = 11");
    state.m_nJieciCount = 77;  // whatever was there before
    QVector<int> widths;
    EXPECT_TRUE(CalendarStore::LoadPeriods(db, state, &widths));
    ASSERT_EQ(state.m_nJieciCount, 12);
    ASSERT_EQ(widths.size(), 12);
    EXPECT_EQ(state.m_sJieciName[0], U("早读"));
    EXPECT_EQ(state.m_nJieciId[0], 50);
    EXPECT_EQ(widths[0], 3);
    EXPECT_EQ(state.m_sJieciName[1], U("第一节"));
    EXPECT_EQ(state.m_nJieciId[1], 1);
    EXPECT_EQ(widths[1], 1);
    EXPECT_EQ(state.m_sJieciName[11], U("第十一节"));
    EXPECT_EQ(state.m_nJieciId[11], 11);
    EXPECT_EQ(widths[11], 2);
}

TEST_F(LoadTest, AtMostOneHundredPeriods)
{
    // The template has 11 periods; 89 more make exactly 100.
    db.ExecuteSql("insert into room_jieci (jieciid, jieci, showorder) "
                  "select 100 + g, 'P' || g, 100 + g from generate_series(1, 89) g");
    EXPECT_TRUE(CalendarStore::LoadPeriods(db, state));
    EXPECT_EQ(state.m_nJieciCount, 100);
    EXPECT_EQ(state.m_nJieciId[99], 189);

    db.ExecuteSql("insert into room_jieci (jieciid, jieci, showorder) values (500, 'extra', 50)");
    QVector<int> widths;
    // LoadPeriods returns false for a 101st period but still fills 100 by display order, so the
    // extra period (showorder 50) lands at index 11 and pushes out id 189, leaving 188 last.
    EXPECT_FALSE(CalendarStore::LoadPeriods(db, state, &widths));
    EXPECT_EQ(state.m_nJieciCount, 100);
    EXPECT_EQ(widths.size(), 100);
    EXPECT_EQ(state.m_nJieciId[11], 500);   // showorder 50 comes after the 11 base periods
    EXPECT_EQ(state.m_nJieciId[99], 188);  // the last by display order is left out
}

TEST_F(LoadTest, DatabaseErrorsReachTheCaller)
{
    // Dropping the table makes the query fail; the CDBException has to reach the test, and its
    // text names the table.
    db.ExecuteSql("drop table room_jieci cascade");
    try {
        CalendarStore::LoadPeriods(db, state);
        FAIL() << "no exception";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains("room_jieci")) << e.what();
    }
}

TEST_F(LoadTest, SemesterDatesAndMissingRows)
{
    state.m_nXueqi = 1;
    // LoadSemester reads the configer row for m_nXueqi and sets the start day to local time
    // 09:10:10 on the stored date.
    CalendarStore::LoadSemester(db, state);
    EXPECT_EQ(state.m_nWeekCount, 18);
    EXPECT_EQ(state.m_tStartDay, At0910(2027, 3, 1));
    EXPECT_EQ(state.m_tStartDay.timeSpec(), Qt::LocalTime);

    db.ExecuteSql("update configer set xueqi_weekcount = 9, xueqi_startday = '2027-07-05' where xueqi = 2");
    state.m_nXueqi = 2;
    CalendarStore::LoadSemester(db, state);
    EXPECT_EQ(state.m_nWeekCount, 9);
    EXPECT_EQ(state.m_tStartDay, At0910(2027, 7, 5));

    // No row for the semester: the values loaded before stay.
    db.ExecuteSql("delete from configer where xueqi = 0");
    // With no configer row for semester 0, the week count and start day from the previous load
    // stay as they were.
    state.m_nXueqi = 0;
    CalendarStore::LoadSemester(db, state);
    EXPECT_EQ(state.m_nWeekCount, 9);
    EXPECT_EQ(state.m_tStartDay, At0910(2027, 7, 5));
}

}  // namespace
