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

#include "ColumnMap.h"
#include "CsvFile.h"
#include "DBException.h"
#include "ErrorGuard.h"
#include "HistoryStore.h"
#include "SmallCampus.h"
#include "TimetableImport.h"
#include "TwoClerks.h"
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

class ServerLoss : public TwoClerks {
protected:

    // Another clerk holds period 1 of day `dayId` of 一教101 while `write`
    // runs on the session; once the write waits there, the server stops at
    // once.  Returns the write's error, with the server started again.
    CDBException CutWhileWaiting(int dayId, const std::function<void(CVekSqlOdbc&)>& write)
    {
        auto holder = std::make_unique<CUnitOfWork>(m_other);
        m_other.ExecuteSql(QStringLiteral("select 1 from room_ap where ap_roomid = 11 and ap_dateid = ? "
                                          "and ap_jiecidm = 1 for update"),
                           {dayId});
        auto pending = WriteAsync(m_db, write);
        EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
        StopImmediately();
        const CDBException error = pending.get();
        holder.reset();
        Start();
        EXPECT_TRUE(error.IsConnectionLost()) << error.m_strError.toStdString();
        EXPECT_TRUE(UserMessage(error).startsWith(QStringLiteral("与数据库服务器的连接断开了")));
        return error;
    }
};

TEST_F(ServerLoss, ASaveCutByTheServerStoppingKeepsNothingAndTheSessionWorksAfterwards)
{
    // The save writes the history entry and 一教102, then waits for 一教101.
    CutWhileWaiting(32, [](CVekSqlOdbc& s) {
        CUnitOfWork unit(s);
        HistoryStore::Run(s, HistoryStore::Lending(QStringLiteral("一教101,102"), QStringLiteral("第3周星期二"),
                                                   QStringLiteral("第一节"), QStringLiteral("学生会")));
        s.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                     {QStringLiteral("学生会"), 12, 32, QStringLiteral("1")});
        s.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                     {QStringLiteral("学生会"), 11, 32, QStringLiteral("1")});
        unit.Commit();
    });

    // The same session, without a new login: nothing half-written.
    EXPECT_EQ(SmallCampus::Cell(m_db, 12, 32, 1), QString());
    EXPECT_EQ(SmallCampus::Cell(m_db, 11, 32, 1), QString());
    EXPECT_TRUE(SmallCampus::History(m_db).isEmpty());
    // And the next save works.
    {
        CUnitOfWork unit(m_db);
        m_db.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                        {QStringLiteral("学生会"), 11, 32, QStringLiteral("1")});
        unit.Commit();
    }
    EXPECT_EQ(SmallCampus::Cell(m_db, 11, 32, 1), QStringLiteral("学生会"));
}

TEST_F(ServerLoss, AnImportCutByTheServerStoppingKeepsNothingAndTheSessionWorksAfterwards)
{
    // Forty meetings on 一教102 and 一教101; Monday period 1 of week 3 of
    // 一教101 is held by the other clerk, so the import waits there.
    QString text = QStringLiteral("课程名称,上课地点,星期,节次,周次\n");
    for (int day = 1; day <= 5; ++day)
        for (int pair = 0; pair < 4; ++pair)
            for (const char* room : {"一教102", "一教101"})
                text += QStringLiteral("课程%1%2,%3,%4,%5-%6,1-18\n")
                            .arg(day)
                            .arg(pair)
                            .arg(QString::fromUtf8(room))
                            .arg(day)
                            .arg(pair * 2 + 1)
                            .arg(pair * 2 + 2);
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvBytes(text.toUtf8(), table, error)) << error.toStdString();
    CImportCampus campus;
    campus.Load(m_db, 0);
    CTimetablePreview preview;
    ASSERT_TRUE(preview.Build(table, GuessColumns(table.header), campus));
    preview.CheckDatabase(m_db);
    ImportOptions options;
    options.fileName = QStringLiteral("课表.csv");

    CutWhileWaiting(31, [&](CVekSqlOdbc& s) { RunImport(s, campus, preview, options); });

    EXPECT_EQ(SmallCampus::Rows(m_db, QStringLiteral("select count(*) from room_ap where ap_user <> ''")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(SmallCampus::History(m_db).isEmpty());
    // The same import, run again on the same session, is written whole.
    const ImportResult result = RunImport(m_db, campus, preview, options);
    EXPECT_EQ(result.written, 40);
    EXPECT_EQ(SmallCampus::History(m_db).size(), 1);
}

}  // namespace
