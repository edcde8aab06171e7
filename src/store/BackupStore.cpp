#include "BackupStore.h"

#include <QThread>

#include "Statement.h"
#include "VekSqlOdbc.h"

namespace BackupStore {

QString QuoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool DatabaseExists(CVekSqlOdbc& admin, const QString& database)
{
    Store::Query(admin, {QStringLiteral("select '' from pg_database where datname=?"), {database}});
    return !Store::FetchTexts(admin).isEmpty();
}

bool CanConnectTo(CVekSqlOdbc& admin, const QString& database)
{
    Store::Query(admin, {QStringLiteral("select '' from pg_database where "
                                        "has_database_privilege(datname,'CONNECT') and datname=?"),
                         {database}});
    return !Store::FetchTexts(admin).isEmpty();
}

QString CurrentDatabase(CVekSqlOdbc& db)
{
    Store::Query(db, {QStringLiteral("select current_database()::varchar(128)"), {}});
    return Store::FetchTexts(db).value(0).trimmed();
}

namespace {
// Counts the sessions of a statement.  A session that has just
// disconnected (the program's own second connection, a clerk who quit a
// moment ago) stays listed until its server process has ended, so a count
// above zero is read again for up to two seconds before it is believed.
int SettledCount(CVekSqlOdbc& db, const StoreStatement& count)
{
    int sessions = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        Store::Query(db, count);
        sessions = Store::FetchInt(db);
        if (sessions == 0)
            break;
        QThread::msleep(100);
    }
    return sessions;
}
}  // namespace

int SessionsOn(CVekSqlOdbc& admin, const QString& database)
{
    return SettledCount(admin, {QStringLiteral("select count(*)::integer from pg_stat_activity where datname = ?"),
                                {database}});
}

int OtherSessions(CVekSqlOdbc& session)
{
    return SettledCount(session, {QStringLiteral("select count(*)::integer from pg_stat_activity "
                                                 "where datname = current_database() and pid <> pg_backend_pid()"),
                                  {}});
}

void RunScript(CVekSqlOdbc& admin, const QString& script)
{
    admin.ExecuteSql(script);
}

void CreateDatabase(CVekSqlOdbc& admin, const QString& database)
{
    admin.ExecuteSql(
        QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(QuoteIdentifier(database)));
}

void RenameDatabase(CVekSqlOdbc& admin, const QString& from, const QString& to)
{
    admin.ExecuteSql(
        QStringLiteral("alter database %1 rename to %2").arg(QuoteIdentifier(from), QuoteIdentifier(to)));
}

void DropDatabase(CVekSqlOdbc& admin, const QString& database, bool ifExists)
{
    if (ifExists)
        admin.ExecuteSql(QStringLiteral("drop database if exists %1 with (force)").arg(QuoteIdentifier(database)));
    else
        admin.ExecuteSql(QStringLiteral("drop database %1 with (force)").arg(QuoteIdentifier(database)));
}

}  // namespace BackupStore
