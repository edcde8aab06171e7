// The server stops (immediate shutdown, as a crash or a power cut of the
// server's PC) while a clerk's save is on its way: nothing of the save is
// kept, the clerk is told in Chinese, and after the server is back the same
// session works again without restarting the program.
//
// Runs alone (RUN_SERIAL): it stops and starts the test run's server.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "DBException.h"
#include "ErrorGuard.h"
#include "HistoryStore.h"
#include "SmallCampus.h"
#include "TestServer.h"
#include "UnitOfWork.h"

namespace {

// pg_ctl on the test run's cluster, as the cluster's owner.
void PgCtl(const QStringList& arguments)
{
    const QString dir = qEnvironmentVariable("TESSARIUM_PGDATA");
    ASSERT_FALSE(dir.isEmpty());
    QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(bins.isEmpty());
    std::sort(bins.begin(), bins.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    const QString pgCtl = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(bins.last());
    QStringList command = QStringList{pgCtl, QStringLiteral("-D"), dir} + arguments;
    QString program = command.takeFirst();
    if (geteuid() == 0) {
        command.prepend(program);
        command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.start(program, command);
    ASSERT_TRUE(p.waitForFinished(90000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

void StopImmediately()
{
    PgCtl({QStringLiteral("stop"), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
}

void Start()
{
    PgCtl({QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
           QStringLiteral("-l"), qEnvironmentVariable("TESSARIUM_PGDATA") + QStringLiteral("/server.log")});
}

// Runs `write` on `db` in another thread; the future holds the error.
std::future<CDBException> WriteAsync(CVekSqlOdbc db, std::function<void(CVekSqlOdbc&)> write)
{
    return std::async(std::launch::async, [db, write]() mutable {
        try {
            write(db);
        } catch (const CDBException& e) {
            return e;
        }
        return CDBException(0, QStringLiteral("written"));
    });
}

TEST(ServerLoss, ASaveCutByTheServerStoppingKeepsNothingAndTheSessionWorksAfterwards)
{
    TestDatabase database;
    SmallCampus::Create(database.Db());
    database.Db().ExecuteSql(QStringLiteral("{call room_ap_makeup ( 0) }"));
    CVekSqlOdbc db = database.Connect();
    CVekSqlOdbc other = database.Connect();

    // Another clerk holds a cell of 一教101, so the save stops there after
    // writing 一教102 and the history entry.
    auto holder = std::make_unique<CUnitOfWork>(other);
    other.ExecuteSql(QStringLiteral("select 1 from room_ap where ap_roomid = 11 and ap_dateid = 32 "
                                    "and ap_jiecidm = 1 for update"));
    auto save = WriteAsync(db, [](CVekSqlOdbc& s) {
        CUnitOfWork unit(s);
        HistoryStore::Run(s, HistoryStore::Lending(QStringLiteral("一教101,102"), QStringLiteral("第3周星期二"),
                                                   QStringLiteral("第一节"), QStringLiteral("学生会")));
        s.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                     {QStringLiteral("学生会"), 12, 32, QStringLiteral("1")});
        s.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                     {QStringLiteral("学生会"), 11, 32, QStringLiteral("1")});
        unit.Commit();
    });
    ASSERT_EQ(save.wait_for(std::chrono::milliseconds(1000)), std::future_status::timeout);
    StopImmediately();
    const CDBException error = save.get();
    holder.reset();
    Start();

    EXPECT_TRUE(error.IsConnectionLost()) << error.m_strError.toStdString();
    EXPECT_TRUE(UserMessage(error).startsWith(QStringLiteral("与数据库服务器的连接断开了")));
    // The same session, without a new login: nothing half-written.
    EXPECT_EQ(SmallCampus::Cell(db, 12, 32, 1), QString());
    EXPECT_EQ(SmallCampus::Cell(db, 11, 32, 1), QString());
    EXPECT_TRUE(SmallCampus::History(db).isEmpty());
    // And the next save works.
    {
        CUnitOfWork unit(db);
        db.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                      {QStringLiteral("学生会"), 11, 32, QStringLiteral("1")});
        unit.Commit();
    }
    EXPECT_EQ(SmallCampus::Cell(db, 11, 32, 1), QStringLiteral("学生会"));
    db.Disconnect();
    other.Disconnect();
}

}  // namespace
