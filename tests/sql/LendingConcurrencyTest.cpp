// Two copies of the program lending the same timetable cell at the same
// time, through two real ODBC sessions: exactly one lending stays, and the
// other session gets an error naming the room, the day and the period.
// Also two sessions completing the same semester at the same time, and
// lendings during a semester transfer.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "TestServer.h"
#include "TimetableStore.h"
#include "UnitOfWork.h"

namespace {

const QString kLend = QStringLiteral("{call room_ap_update (?,?,?,?)}");

// The program's completion of a semester's cells.
void MakeUp(CVekSqlOdbc& db, int xueqi)
{
    const StoreStatement s = TimetableStore::MakeUp(xueqi);
    db.ExecuteSql(s.sql, s.params);
}

// One room 一教101 enabled in semester 0 (per-semester id 11), all cells.
void LoadRoom(CVekSqlOdbc& db)
{
    db.ExecuteSql(QStringLiteral("insert into building (building, louname) values (1, '一教')"));
    db.ExecuteSql(QStringLiteral("insert into room (roomid, building, room, zws, zkrs) values (1, 1, '101', 60, 30)"));
    db.ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid) values (11, 0, 1)"));
    MakeUp(db, 0);
}

QStringList Cells(CVekSqlOdbc& db, int dateId)
{
    db.ExecuteSql(QStringLiteral("select ap_user from room_ap where ap_roomid = 11 and ap_dateid = ? "
                                 "and ap_jiecidm in (1, 2) order by ap_jiecidm"),
                  {dateId});
    QStringList users;
    while (true) {
        const short rc = db.Fetch();
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        QString user;
        db.GetString(1, user);
        users << user;
    }
    return users;
}

// Runs one statement on `db` in another thread; the future holds the
// driver's error text, or an empty text when the statement succeeded.
std::future<QString> RunAsync(CVekSqlOdbc db, const QString& sql, const QVariantList& params = {})
{
    return std::async(std::launch::async, [db, sql, params]() mutable -> QString {
        try {
            db.ExecuteSql(sql, params);
            return QString();
        } catch (const CDBException& e) {
            return e.m_strError;
        }
    });
}

class LendingConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadRoom(m_db.Db());
        m_first = m_db.Connect();
        m_second = m_db.Connect();
    }
    void TearDown() override
    {
        m_first.Disconnect();
        m_second.Disconnect();
    }

    TestDatabase m_db;
    CVekSqlOdbc m_first;
    CVekSqlOdbc m_second;
};

TEST_F(LendingConcurrency, SecondSessionWaitsForTheFirstAndIsRefused)
{
    // The first copy lends week 3, Tuesday, periods 1 and 2 and has not
    // committed yet.
    CUnitOfWork unit(m_first);
    m_first.ExecuteSql(kLend, {QStringLiteral("数学系开会"), 11, 32, QStringLiteral("1,2")});

    // The second copy lends period 2 of the same day meanwhile.
    auto result = RunAsync(m_second, kLend, {QStringLiteral("物理系"), 11, 32, QStringLiteral("2")});

    // It must wait for the first one's row locks, not decide on stale data.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    unit.Commit();

    const QString error = result.get();
    ASSERT_FALSE(error.isEmpty()) << "the second lending of a taken cell succeeded";
    EXPECT_TRUE(error.contains(QStringLiteral("一教101"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("第3周星期二"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("第二节"))) << error.toStdString();

    EXPECT_EQ(Cells(m_db.Db(), 32), (QStringList{QStringLiteral("数学系开会"), QStringLiteral("数学系开会")}));
}

TEST_F(LendingConcurrency, SecondSessionLendsWhenTheFirstRollsBack)
{
    CUnitOfWork unit(m_first);
    m_first.ExecuteSql(kLend, {QStringLiteral("数学系开会"), 11, 32, QStringLiteral("1,2")});

    auto result = RunAsync(m_second, kLend, {QStringLiteral("物理系"), 11, 32, QStringLiteral("1,2")});
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    unit.Rollback();

    EXPECT_EQ(result.get(), QString());
    EXPECT_EQ(Cells(m_db.Db(), 32), (QStringList{QStringLiteral("物理系"), QStringLiteral("物理系")}));
}

TEST_F(LendingConcurrency, RefusedSaveWritesNothingOfItsOwn)
{
    // Another copy took period 2 of week 3, Tuesday.
    m_first.ExecuteSql(kLend, {QStringLiteral("数学系开会"), 11, 32, QStringLiteral("2")});

    // This copy's lending of periods 1 and 2 is refused as a whole: period 1
    // stays free.
    EXPECT_THROW(m_second.ExecuteSql(kLend, {QStringLiteral("物理系"), 11, 32, QStringLiteral("1,2")}),
                 CDBException);
    EXPECT_EQ(Cells(m_db.Db(), 32), (QStringList{QString(), QStringLiteral("数学系开会")}));
}

// Two users completing the same semester at start-up: the second waits for
// the first one's new cells and then leaves them be, instead of failing on
// them.
TEST_F(LendingConcurrency, TwoSessionsCompleteTheSameSemester)
{
    const StoreStatement makeup = TimetableStore::MakeUp(0);
    m_db.Db().ExecuteSql(QStringLiteral("insert into room (roomid, building, room, zws, zkrs) values (2, 1, '102', 90, 45)"));
    m_db.Db().ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid) values (12, 0, 2)"));

    CUnitOfWork unit(m_first);
    m_first.ExecuteSql(makeup.sql, makeup.params);
    auto result = RunAsync(m_second, makeup.sql, makeup.params);
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    unit.Commit();
    EXPECT_EQ(result.get(), QString());

    EXPECT_EQ(TimetableStore::MissingCells(m_first, 0), 0);
}

int Number(CVekSqlOdbc& db, const QString& sql)
{
    db.ExecuteSql(sql);
    qint32 n = -1;
    if (db.Fetch() == SQL_SUCCESS)
        db.GetLong(1, n);
    return n;
}

// Cells whose room is in no semester.
int OrphanCells(CVekSqlOdbc& db)
{
    return Number(db, QStringLiteral("select count(*)::integer from room_ap a "
                                     "where not exists (select 1 from room_xueqi x where x.id = a.ap_roomid)"));
}

// A checked fill (the fill page, the import) over a cell that another
// session is lending: the fill waits for the lending.  When the lending is
// kept the fill writes none of its cells and reports the taken one; when
// it is undone the fill writes all of them.
TEST_F(LendingConcurrency, CheckedFillWaitsForALendingInProgress)
{
    const struct {
        bool keepLending;
        int taken;
        QStringList week3;
        int filled;
    } cases[] = {
        {true, 1, {QStringLiteral("数学系开会"), QString()}, 0},
        {false, 0, {QStringLiteral("物理系"), QStringLiteral("物理系")}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepLending ? "lending kept" : "lending undone");
        m_db.Db().ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_roomid = 11"));
        CUnitOfWork lending(m_first);
        m_first.ExecuteSql(kLend, {QStringLiteral("数学系开会"), 11, 32, QStringLiteral("1")});

        auto fill = std::async(std::launch::async, [db = m_second]() mutable {
            db.ExecuteSql(QStringLiteral("{call room_ap_fill_checked (?,?,?,?,?,?,?,?,?)}"),
                          {11, QStringLiteral("物理系"), 2, 1, 4, QStringLiteral("1,2"), 0, 0, 0});
            qint32 taken = -1;
            if (db.Fetch() == SQL_SUCCESS)
                db.GetLong(1, taken);
            return taken;
        });
        EXPECT_EQ(fill.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
        if (c.keepLending)
            lending.Commit();
        else
            lending.Rollback();

        EXPECT_EQ(fill.get(), c.taken);
        EXPECT_EQ(Cells(m_db.Db(), 32), c.week3);
        EXPECT_EQ(Number(m_db.Db(), QStringLiteral("select count(*)::integer from room_ap where ap_user = '物理系'")),
                  c.filled);
    }
}

// The semester rollover (this semester is stored and removed, next
// semester becomes this one) holds its transaction open on the first
// session while the second lends.  Each writer of cells is tried: it waits
// for the transfer, then is refused, since its room is no longer in its
// semester; no cell is left without a room.
TEST_F(LendingConcurrency, LendingDuringATransferWaitsAndIsRefused)
{
    struct Case {
        const char* label;
        QString sql;
        QVariantList params;
    };
    const Case cases[] = {
        {"lending", kLend, {QStringLiteral("物理系"), 11, 41, QStringLiteral("1,2")}},
        {"checked fill", QStringLiteral("{call room_ap_fill_checked (?,?,?,?,?,?,?,?,?)}"),
         {11, QStringLiteral("物理系"), 1, 5, 8, QStringLiteral("1,2"), 0, 0, 0}},
        {"fill", QStringLiteral("{call room_ap_fill (?,?,?,?,?,?,?,?,?)}"),
         {11, QStringLiteral("物理系"), 1, 5, 8, QStringLiteral("1,2"), 0, 0, 0}},
        {"summary edit", QStringLiteral("{call UpdateRoomFromHz (?,?,?,?,?)}"),
         {11, 1, 1, QStringLiteral("物理系"), QStringLiteral("5,6")}},
        {"exam", QStringLiteral("{call ex_room_fill (?,?,?,?,?,?)}"),
         {QStringLiteral("11"), QStringLiteral("1,2"), QStringLiteral("考试"), 1, 5, 0}},
    };
    const QString rollover = QStringLiteral("{call room_data_backup (?,?)} ");
    // Every rollover gives this semester next semester's weeks.
    m_db.Db().ExecuteSql(QStringLiteral("update configer set xueqi_weekcount = 18 where xueqi = 1"));
    int label = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Room 一教101 back in this semester with all its cells.
        m_db.Db().ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid) "
                                            "select 11, 0, 1 where not exists (select 1 from room_xueqi where id = 11)"));
        MakeUp(m_db.Db(), 0);

        CUnitOfWork transfer(m_first);
        m_first.ExecuteSql(rollover, {QStringLiteral("学期%1").arg(++label), 0});
        auto result = RunAsync(m_second, c.sql, c.params);
        EXPECT_EQ(result.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
        transfer.Commit();

        const QString error = result.get();
        EXPECT_TRUE(error.contains(QStringLiteral("教室(编号11)已不在"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("请重新查询后再借用"))) << error.toStdString();
        EXPECT_EQ(OrphanCells(m_db.Db()), 0);
        EXPECT_EQ(Number(m_db.Db(), QStringLiteral("select count(*)::integer from room_ap where ap_user in ('物理系', '考试')")), 0);
    }
}

// A lending that holds its room first lands before the transfer, which
// waits for it: in next semester's room it moves with the semester, in
// this semester's it is stored with it.
TEST_F(LendingConcurrency, TransferWaitsForALendingAndTakesItAlong)
{
    CVekSqlOdbc& db = m_db.Db();
    db.ExecuteSql(QStringLiteral("update configer set xueqi_weekcount = 18 where xueqi = 1"));
    db.ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid) values (21, 1, 1)"));
    MakeUp(db, 1);

    CUnitOfWork lending(m_first);
    m_first.ExecuteSql(kLend, {QStringLiteral("下学期的课"), 21, 32, QStringLiteral("1")});
    m_first.ExecuteSql(kLend, {QStringLiteral("本学期的课"), 11, 32, QStringLiteral("1")});
    auto transfer = RunAsync(m_second, QStringLiteral("{call room_data_backup (?,?)} "), {QStringLiteral("旧学期"), 0});
    EXPECT_EQ(transfer.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    lending.Commit();
    EXPECT_EQ(transfer.get(), QString());

    EXPECT_EQ(Number(db, QStringLiteral("select count(*)::integer from view_room_ap where xueqi = 0 and ap_roomid = 21 "
                                        "and ap_dateid = 32 and ap_jiecidm = 1 and ap_user = '下学期的课'")),
              1);
    EXPECT_EQ(Number(db, QStringLiteral("select count(*)::integer from room_ap_backup where xueqi = '旧学期' "
                                        "and ap_roomid = 11 and ap_user = '本学期的课'")),
              1);
    EXPECT_EQ(OrphanCells(db), 0);
}

// The history calls as the screens send them: five arguments for a new
// entry (with a leading blank and two blanks before the bracket), seven for
// a correction.
TEST_F(LendingConcurrency, HistoryCallsOfBothKinds)
{
    m_first.ExecuteSql(QStringLiteral(" {call tessarium_lend_history_update  ( 3,?,?,?,?)}"),
                       {QStringLiteral("一教101,"), QStringLiteral("2026年09月21日\n第3周星期一"),
                        QStringLiteral("第一节,第二节"), QStringLiteral("数学系开会")});
    m_first.ExecuteSql(QStringLiteral(" select coalesce(max(lhid),0) from tessarium_lend_history "));
    ASSERT_EQ(m_first.Fetch(), SQL_SUCCESS);
    qint32 id = 0;
    m_first.GetLong(1, id);
    ASSERT_GT(id, 0);

    m_first.ExecuteSql(QStringLiteral("{call tessarium_lend_history_update( 2,?,?,?,?,'',%1)}").arg(id),
                       {QStringLiteral("一教101,"), QStringLiteral("第3周星期1"), QStringLiteral("第一节"),
                        QStringLiteral("李四")});
    m_first.ExecuteSql(QStringLiteral("select room,use_date,jieci,lender from tessarium_lend_history where LHid = ?"),
                       {id});
    ASSERT_EQ(m_first.Fetch(), SQL_SUCCESS);
    QString room, useDate, jieci, lender;
    m_first.GetString(1, room);
    m_first.GetString(2, useDate);
    m_first.GetString(3, jieci);
    m_first.GetString(4, lender);
    EXPECT_EQ(room, QStringLiteral("一教101,"));
    EXPECT_EQ(useDate, QStringLiteral("第3周星期1"));
    EXPECT_EQ(jieci, QStringLiteral("第一节"));
    EXPECT_EQ(lender, QStringLiteral("李四"));
}

// Two clerks lend other weeks of the same room, day and period at the same
// time: the kept summary row of that room, day and period carries both
// lendings (the second statement's summary waits for the first clerk's),
// exactly as the summary read from the cells.
TEST_F(LendingConcurrency, KeptSummaryHoldsBothOfTwoSimultaneousLendings)
{
    CUnitOfWork first(m_first);
    m_first.ExecuteSql(kLend, {QStringLiteral("数学系"), 11, 12, QStringLiteral("1")});
    std::future<QString> second = RunAsync(m_second, kLend, {QStringLiteral("物理系"), 11, 22, QStringLiteral("1")});
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    first.Commit();
    EXPECT_EQ(second.get(), QString());

    CVekSqlOdbc& db = m_db.Db();
    db.ExecuteSql(QStringLiteral("select usage from room_ap_usage where ap_roomid = 11 and ap_day = 2 and ap_jiecidm = 1"));
    QString kept;
    ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
    db.GetString(1, kept);
    EXPECT_TRUE(kept.contains(QStringLiteral("数学系")) && kept.contains(QStringLiteral("物理系"))) << kept.toStdString();
    EXPECT_EQ(Number(db, QStringLiteral("select count(*)::integer from ("
                                        "(select * from room_ap_hz(1, 0, '1', '') "
                                        " except all select * from tess_usage_summary(null, 1, 0, '1', '')) "
                                        "union all "
                                        "(select * from tess_usage_summary(null, 1, 0, '1', '') "
                                        " except all select * from room_ap_hz(1, 0, '1', '')) ) d")),
              0);
}

}  // namespace
