// Changing a semester's first day or week count on the dates page while the
// semester holds arrangements: every arrangement stays on its calendar date
// (read back through the single-room view's query), a change that would
// push arrangements out of the semester is refused naming them, and a
// change that moves arrangements is asked first.
#include <QCalendarWidget>
#include <QLineEdit>

#include "AdminStore.h"
#include "Calendar.h"
#include "DBException.h"
#include "PPASetDate.h"
#include "SettingsFixture.h"
#include "SummaryStore.h"

namespace {

// The calendar dates of room `roomId`'s cells holding `user` in semester 0,
// as the single-room view reads them and the stored first day dates them.
QList<QDate> DatesOf(CVekSqlOdbc& db, int roomId, const QString& user)
{
    const QVector<AdminStore::SemesterDates> dates = AdminStore::LoadSemesterDates(db);
    const QDateTime start(dates[0].firstDay, QTime(9, 10, 10));
    QList<QDate> found;
    for (const SummaryStore::RoomCell& cell : SummaryStore::RoomCells(db, roomId, 0, dates[0].weeks))
        if (cell.user == user)
            found << DayDate(start, cell.week, cell.weekday).date();
    return found;
}

}  // namespace

// The fixture's semester 0 starts on Monday 2026-09-07 with 18 weeks;
// "数学系" uses 一教101 in period 1 on Wednesday of week 1 (2026-09-09).
TEST_F(SettingsTest, NewFirstDayKeepsArrangementsOnTheirDates)
{
    CVekSqlOdbc& db = m_database.Db();
    // A lending on Tuesday of week 3: 2026-09-22.
    db.ExecuteSql(QStringLiteral("select room_ap_update(?,?,?,?)"), {QStringLiteral("学生会"), 11, 32, QStringLiteral("1")});
    const QDate lent(2026, 9, 22);
    const QDate taught(2026, 9, 9);

    const struct {
        const char* name;
        QDate firstDay;
        bool clearWeekOne;  // the week-1 class is dealt with first
        int answer;         // to the question
        bool taken;
        const char* message;  // start of the message or question shown
    } cases[] = {
        {"a week earlier, No", QDate(2026, 8, 31), false, QMessageBox::No, false, "本学期已有2个安排"},
        {"a week earlier, Yes", QDate(2026, 8, 31), false, QMessageBox::Yes, true, "本学期已有2个安排"},
        {"back to the first", QDate(2026, 9, 7), false, QMessageBox::Yes, true, "本学期已有2个安排"},
        {"a week later pushes week 1 out", QDate(2026, 9, 14), false, QMessageBox::Yes, false,
         "本学期有1个安排会落到学期的周数之外，例如：一教101 第1周星期三 第一节(数学系)"},
        {"a week later once week 1 is free", QDate(2026, 9, 14), true, QMessageBox::Yes, true, "本学期已有1个安排"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clearWeekOne)
            db.ExecuteSql(QStringLiteral("select room_ap_update('退还', 11, 13, '1')"));
        const QDate firstBefore = AdminStore::LoadSemesterDates(db)[0].firstDay;
        CPPASetDate page(m_app.m_db);
        page.Load();
        Modal::Script script;
        script.Answer(c.answer);
        EXPECT_EQ(page.OnSelectDay(c.firstDay), c.taken);
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_TRUE(script.events[0].text.startsWith(QString::fromUtf8(c.message))) << script.events[0].text.toStdString();
        EXPECT_EQ(page.FirstDay(0), c.taken ? c.firstDay : firstBefore);
        page.Save();

        EXPECT_EQ(AdminStore::LoadSemesterDates(db)[0].firstDay, c.taken ? c.firstDay : firstBefore);
        EXPECT_EQ(DatesOf(db, 11, QStringLiteral("学生会")), QList<QDate>{lent});
        EXPECT_EQ(DatesOf(db, 11, QStringLiteral("数学系")), c.clearWeekOne ? QList<QDate>{} : QList<QDate>{taught});
    }
    EXPECT_EQ(Count(QStringLiteral("select room_ap_check(0)")), 0) << "the semester stays complete";
}

// A week count that would leave arrangements behind is refused when the
// page takes it; a first day accepted on the page is still checked when it
// is saved, against arrangements another clerk made meanwhile.
TEST_F(SettingsTest, DatesThatLeaveArrangementsOutAreRefused)
{
    CVekSqlOdbc& db = m_database.Db();
    db.ExecuteSql(QStringLiteral("select room_ap_update(?,?,?,?)"), {QStringLiteral("学生会"), 12, 52, QStringLiteral("1")});
    db.ExecuteSql(QStringLiteral("select room_ap_update('退还', 11, 13, '1')"));

    CPPASetDate page(m_app.m_db);
    page.Load();
    {
        Modal::Script script;
        page.WeeksEdit()->setText(QStringLiteral("4"));
        EXPECT_FALSE(page.TakeWeeks());
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("一教102 第5周星期二 第一节(学生会)")))
            << script.Messages()[0].toStdString();
        page.WeeksEdit()->setText(QStringLiteral("5"));
        EXPECT_TRUE(page.TakeWeeks());
        EXPECT_EQ(page.Weeks(0), 5);
    }
    {
        // A week later: the lending moves to week 4 of 5.
        Modal::Script script;
        script.Answer(QMessageBox::Yes);
        ASSERT_TRUE(page.OnSelectDay(QDate(2026, 9, 14)));
    }
    // Another clerk lends in week 1 before the sheet's OK.
    CVekSqlOdbc other = m_database.Connect();
    other.ExecuteSql(QStringLiteral("select room_ap_update(?,?,?,?)"), {QStringLiteral("团委"), 13, 11, QStringLiteral("2")});
    try {
        page.Save();
        ADD_FAILURE() << "the save went through";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains(QStringLiteral("二教201 第1周星期一 第二节(团委)"))) << e.m_strError.toStdString();
    }
    other.Disconnect();
    const QVector<AdminStore::SemesterDates> stored = AdminStore::LoadSemesterDates(db);
    EXPECT_EQ(stored[0].firstDay, QDate(2026, 9, 7));
    EXPECT_EQ(stored[0].weeks, 18);
    EXPECT_EQ(SmallCampus::Cell(db, 12, 52, 1), QStringLiteral("学生会"));
}
