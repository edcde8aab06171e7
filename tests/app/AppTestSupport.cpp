/*
 * Each helper opens its own connection to the test server, runs one statement, reads at most the
 * first column of one row and disconnects again, so nothing here shares a session with the code
 * under test. The look-ups about databases ask the maintenance database's catalogue. QueryInt asks
 * whichever database it is given.
 */
#include "AppTestSupport.h"

#include <QCoreApplication>

#include "ConnectString.h"
#include "DatabaseRestore.h"
#include "TestServer.h"

namespace AppTest {

int QueryInt(const QString& database, const QString& sql)
{
    CVekSqlOdbc db;
    db.Connect(TestServer::ConnectString(database));
    // Stays -1 when the statement returns no row.
    qint32 value = -1;
    db.ExecuteSql(sql);
    if (db.Fetch() == SQL_SUCCESS)
        db.GetLong(1, value);
    db.Disconnect();
    return value;
}

bool DatabaseExists(const QString& name)
{
    CVekSqlOdbc db;
    db.Connect(TestServer::ConnectString(QString::fromLatin1(ConnectString::kMaintenanceDatabase)));
    db.ExecuteSql("select 1 from pg_database where datname=?", {name});
    const bool found = db.Fetch() == SQL_SUCCESS;
    db.Disconnect();
    return found;
}

int LeftoverRestoreDatabases()
{
    CVekSqlOdbc db;
    db.Connect(TestServer::ConnectString(QString::fromLatin1(ConnectString::kMaintenanceDatabase)));
    // The prefix carries this process's id, so restores by other test processes running at the
    // same time are not counted.
    db.ExecuteSql("select count(*)::integer from pg_database where starts_with(datname, ?)",
                  {QStringLiteral("tessarium_restore_%1_").arg(QCoreApplication::applicationPid())});
    qint32 n = -1;
    if (db.Fetch() == SQL_SUCCESS)
        db.GetLong(1, n);
    db.Disconnect();
    return n;
}

void DropDatabase(const QString& name)
{
    // The force option ends any other sessions still on the database, so the drop is not refused
    // while one is open.
    TestServer::Admin("drop database if exists " + CDatabaseRestore::QuoteIdentifier(name) + " with (force)");
}

}  // namespace AppTest
