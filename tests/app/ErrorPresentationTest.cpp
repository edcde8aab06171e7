// What the user reads for each kind of database error, from real errors of
// the test server and the database tools: the program's own message as it
// is, everything else one Chinese sentence with the technical text behind
// the details button.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "DBException.h"
#include "DatabaseRestore.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "TestServer.h"
#include "UnitOfWork.h"

namespace {

// Runs the statement and returns the CDBException it throws. If the statement returns normally,
// the test is marked failed but goes on with a default-constructed exception, so the checks below
// still report what was shown for it. Only CDBException is caught; any other exception leaves this
// function.
CDBException Failure(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const CDBException& e) {
        return e;
    }
    ADD_FAILURE() << "the statement did not fail";
    return {};
}

// One row of the table: a label for the trace, a lambda that raises the error against the case's
// fresh TestDatabase, and the exact sentence the warning must show.
struct ErrorCase {
    const char* what;
    std::function<CDBException(TestDatabase&)> raise;
    QString shown;
    // Expected in the text behind the details button; empty: no details;
    // "*": any text.
    QString detail;
};

}  // namespace

TEST(ErrorPresentationTest, EachKindOfErrorReadsAsOneSentence)
{
    // The process id keeps the role name apart from other runs on the same server. The drop before
    // the create clears a role of that name left by an earlier run.
    const QString login = QStringLiteral("tess_look_%1").arg(QCoreApplication::applicationPid());
    TestServer::Admin(QStringLiteral("drop role if exists %1").arg(login));
    // The role can log in but only as a member of "查看". The refusal case connects as this role and
    // calls room_ap_update, which the server then refuses.
    TestServer::Admin(QStringLiteral("create role %1 login password 'look-pw-1' in role \"查看\"").arg(login));
    // Declared outside the cases because the archive case writes its file here through the
    // captured reference.
    QTemporaryDir dir;

    const ErrorCase cases[] = {
        {"the program's own message",
         [](TestDatabase& d) { return Failure([&] { d.Db().ExecuteSql("select tess_room_semester(999999)"); }); },
         QStringLiteral("教室(编号999999)在任何学期都没有启用"), QString()},
        {"a refusal by right",
         [&](TestDatabase& d) {
             // A second connection under the restricted role. It is disconnected before the error
             // is returned, so nothing of this case outlives it.
             CVekSqlOdbc look = d.Connect(login, QStringLiteral("look-pw-1"));
             const CDBException e = Failure([&] { look.ExecuteSql("select room_ap_update('x', 1, 1, 'y')"); });
             look.Disconnect();
             return e;
         },
         QStringLiteral("你登录的用户没有做这项操作的权限，刚才的操作没有保存；请用有权限的用户（例如“管理”身份）重新登录后再做。"),
         QStringLiteral("room_ap_update")},
        {"a lock wait",
         [](TestDatabase& d) {
             // The other connection opens a unit of work and updates the row without committing,
             // so it keeps the row locked until the rollback.
             CVekSqlOdbc other = d.Connect();
             CUnitOfWork holding(other);
             other.ExecuteSql("update configer set xueqi_weekcount = xueqi_weekcount where xueqi = 0");
             // With a 200 ms lock_timeout, the same update on the test's own connection fails
             // quickly with a lock wait error instead of waiting for the lock.
             d.Db().ExecuteSql("set lock_timeout = '200ms'");
             const CDBException e = Failure(
                 [&] { d.Db().ExecuteSql("update configer set xueqi_weekcount = xueqi_weekcount where xueqi = 0"); });
             // The lock is released only after the error has been captured.
             holding.Rollback();
             other.Disconnect();
             return e;
         },
         QStringLiteral("这些教室正被其他用户修改，刚才的操作没有保存；请稍后再做一次。"), QStringLiteral("*")},
        {"a lost connection",
         [](TestDatabase& d) {
             CVekSqlOdbc other = d.Connect();
             // Running a statement first gives d.Db() a live backend. The terminate call then
             // finds it among the database's sessions, skipping only the other connection's own
             // backend.
             d.Db().ExecuteSql("select pg_backend_pid()");
             other.ExecuteSql(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                             "where datname = '%1' and pid <> pg_backend_pid()")
                                  .arg(d.Name()));
             other.Disconnect();
             // The next statement on the killed connection raises the lost-connection error.
             return Failure([&] { d.Db().ExecuteSql("select 1"); });
         },
         QStringLiteral("与数据库服务器的连接断开了，刚才的操作没有保存；请确认服务器已经启动后再做一次，程序会自动重新连接。"),
         QStringLiteral("*")},
        {"a damaged archive",
         [&](TestDatabase&) {
             // The file begins with "PGDMP", the marker of a pg_dump custom archive, but the rest
             // is not an archive. The expected details name pg_restore.
             const QString file = dir.filePath("damaged.dat");
             QFile out(file);
             out.open(QIODevice::WriteOnly);
             out.write("PGDMP this is not what pg_dump wrote");
             out.close();
             return Failure(
                 [&] { CDatabaseRestore("(local)", "sa", TestServer::SaPassword()).CheckArchive(file, "configer"); });
         },
         QStringLiteral("所选文件不是完好的数据库备份文件（可能已经损坏或者不完整），数据库没有改变；请选择另一个备份文件再还原。"),
         QStringLiteral("pg_restore")},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own database, so a terminated connection or a held lock cannot spill
        // into the next case.
        TestDatabase database;
        const CDBException error = c.raise(database);
        // The script collects the events raised while it lives. Exactly one warning is expected
        // from ShowDatabaseError.
        Modal::Script script;
        ShowDatabaseError(nullptr, error);
        ASSERT_EQ(script.events.size(), 1u);
        const Modal::Event& shown = script.events[0];
        // On a mismatch the raw m_strError is printed, to show what the server actually said.
        EXPECT_EQ(shown.text, c.shown) << error.m_strError.toStdString();
        EXPECT_EQ(shown.icon, Modal::Icon::Warning);
        // The detail column has three forms. Empty requires no details, "*" requires some details,
        // and anything else must appear inside the details.
        if (c.detail.isEmpty())
            EXPECT_TRUE(shown.details.isEmpty()) << shown.details.toStdString();
        else if (c.detail == QLatin1String("*"))
            EXPECT_FALSE(shown.details.isEmpty());
        else
            EXPECT_TRUE(shown.details.contains(c.detail)) << shown.details.toStdString();
        // Nothing of the driver's wrapping reaches the sentence.
        for (const char* wrapping : {"ERROR", "错误:", "Error while executing", "42501", "55P03"})
            EXPECT_FALSE(shown.text.contains(QLatin1String(wrapping))) << wrapping;
    }
    // Removes the role created at the start of the test.
    TestServer::Admin(QStringLiteral("drop role if exists %1").arg(login));
}

// The driver's wrapping around a server message, as psqlODBC and unixODBC
// write it in either language of the server.
TEST(ErrorPresentationTest, DriverWrappingIsRemoved)
{
    // Each row pairs a driver message with what PlainDatabaseText must return. The wrapping to
    // strip includes "ERROR:" or "FATAL:", the Chinese "错误:" with its two blanks, the bracketed
    // driver tags with a SQLSTATE, the trailing ";", and the "Error while executing the query"
    // line. A message with no wrapping comes back unchanged.
    const struct {
        const char* driver;
        const char* plain;
    } cases[] = {
        {"ERROR: 教室(编号7)在任何学期都没有启用;\nError while executing the query", "教室(编号7)在任何学期都没有启用"},
        {"错误:  对函数 room_ap_update 权限不够;\nError while executing the query", "对函数 room_ap_update 权限不够"},
        {"[unixODBC][psqlODBC]ERROR: 42501: permission denied for function f", "permission denied for function f"},
        {"FATAL: terminating connection", "terminating connection"},
        {"只有超级管理员才能管理用户和修改密码", "只有超级管理员才能管理用户和修改密码"},
    };
    // fromUtf8 because the literals hold Chinese text from UTF-8 source.
    for (const auto& c : cases)
        EXPECT_EQ(PlainDatabaseText(QString::fromUtf8(c.driver)), QString::fromUtf8(c.plain)) << c.driver;
}
