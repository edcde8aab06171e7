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
    return QueryInt(QString::fromLatin1(ConnectString::kMaintenanceDatabase),
                    QStringLiteral("select count(*)::integer from pg_database where datname like "
                                   "'tessarium\\_restore\\_%1\\_%'")
                        .arg(QCoreApplication::applicationPid()));
}

void DropDatabase(const QString& name)
{
    TestServer::Admin("drop database if exists " + CDatabaseRestore::QuoteIdentifier(name) + " with (force)");
}

}  // namespace AppTest
