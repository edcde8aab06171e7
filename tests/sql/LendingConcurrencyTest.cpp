// Two copies of the program lending the same timetable cell at the same
// time, through two real ODBC sessions: exactly one lending stays, and the
// other session gets an error naming the room, the day and the period.
// Also two sessions completing the same semester at the same time.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "TestServer.h"

namespace {

const QString kLend = QStringLiteral("{call room_ap_update (?,?,?,?)}");

// One room 一教101 enabled in semester 0 (per-semester id 11), all cells.
void LoadRoom(CVekSqlOdbc& db)
{
    db.ExecuteSql(QStringLiteral("insert into building (building, louname) values (1, '一教')"));
    db.ExecuteSql(QStringLiteral("insert into room (roomid, building, room, zws, zkrs) values (1, 1, '101', 60, 30)"));
    db.ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid) values (11, 0, 1)"));
    db.ExecuteSql(QStringLiteral("{call room_ap_makeup ( 0) }"));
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
    m_first.BeginTrans();
    m_first.ExecuteSql(kLend, {QStringLiteral("数学系开会"), 11, 32, QStringLiteral("1,2")});

    // The second copy lends period 2 of the same day meanwhile.
    auto result = RunAsync(m_second, kLend, {QStringLiteral("物理系"), 11, 32, QStringLiteral("2")});

    // It must wait for the first one's row locks, not decide on stale data.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    m_first.CommitTrans();

    const QString error = result.get();
    ASSERT_FALSE(error.isEmpty()) << "the second lending of a taken cell succeeded";
    EXPECT_TRUE(error.contains(QStringLiteral("一教101"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("第3周星期二"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("第二节"))) << error.toStdString();

    EXPECT_EQ(Cells(m_db.Db(), 32), (QStringList{QStringLiteral("数学系开会"), QStringLiteral("数学系开会")}));
}

TEST_F(LendingConcurrency, SecondSessionLendsWhenTheFirstRollsBack)
{
    m_first.BeginTrans();
    m_first.ExecuteSql(kLend, {QStringLiteral("数学系开会"), 11, 32, QStringLiteral("1,2")});

    auto result = RunAsync(m_second, kLend, {QStringLiteral("物理系"), 11, 32, QStringLiteral("1,2")});
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    m_first.RollbackTrans();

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
    const QString makeup = QStringLiteral("{call room_ap_makeup ( 0) }");
    m_db.Db().ExecuteSql(QStringLiteral("insert into room (roomid, building, room, zws, zkrs) values (2, 1, '102', 90, 45)"));
    m_db.Db().ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid) values (12, 0, 2)"));

    m_first.BeginTrans();
    m_first.ExecuteSql(makeup);
    auto result = RunAsync(m_second, makeup);
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    m_first.CommitTrans();
    EXPECT_EQ(result.get(), QString());

    m_first.ExecuteSql(QStringLiteral("{call room_ap_check ( 0)}"));
    ASSERT_EQ(m_first.Fetch(), SQL_SUCCESS);
    qint32 missing = -1;
    m_first.GetLong(1, missing);
    EXPECT_EQ(missing, 0);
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

}  // namespace
