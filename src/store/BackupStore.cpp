#include "BackupStore.h"

#include <QThread>

#include "Statement.h"
#include "UnitOfWork.h"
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
    // Only clerks' sessions count: the server's own workers (autovacuum)
    // visit databases too, and a rename or drop ends them by itself.
    return SettledCount(admin, {QStringLiteral("select count(*)::integer from pg_stat_activity "
                                               "where datname = ? and backend_type = 'client backend'"),
                                {database}});
}

int OtherSessions(CVekSqlOdbc& session)
{
    return SettledCount(session, {QStringLiteral("select count(*)::integer from pg_stat_activity "
                                                 "where datname = current_database() and pid <> pg_backend_pid() "
                                                 "and backend_type = 'client backend'"),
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

QStringList RestoreLeftovers(CVekSqlOdbc& admin)
{
    Store::Query(admin, {QStringLiteral("select datname::varchar(128) from pg_database "
                                        "where starts_with(datname, ?) order by datname"),
                         {QString::fromLatin1(kRestorePrefix)}});
    QStringList names;
    for (const QString& name : Store::FetchTexts(admin))
        names << name.trimmed();
    return names;
}

namespace {
// The first key of the restore locks: keeps them apart from other advisory
// locks on the server.
constexpr int kRestoreLockSpace = 0x7e55;
}  // namespace

void HoldRestoreName(CVekSqlOdbc& admin, const QString& name)
{
    // The name is new, so the lock is always free.
    Store::Query(admin, {QStringLiteral("select case when pg_try_advisory_lock(?, hashtext(?)) then 1 else 0 end"),
                         {kRestoreLockSpace, name}});
    Store::FetchInt(admin);
}

bool RestoreEnded(CVekSqlOdbc& admin, const QString& name)
{
    // A lock of the transaction only: the statement runs in auto-commit, so
    // it is free again at once.
    Store::Query(admin, {QStringLiteral("select case when pg_try_advisory_xact_lock(?, hashtext(?)) then 1 else 0 end"),
                         {kRestoreLockSpace, name}});
    return Store::FetchInt(admin) == 1;
}

void SwapDatabases(CVekSqlOdbc& admin, const QString& working, const QString& old, const QString& incoming)
{
    // Renaming a database, unlike creating or dropping one, may run inside
    // a transaction: a program killed between the renames leaves both
    // names as they were.
    CUnitOfWork unit(admin);
    if (!old.isEmpty()) {
        RenameDatabase(admin, working, old);
        AfterStep(Step::FirstRenamed);
    }
    RenameDatabase(admin, incoming, working);
    unit.Commit();
}

namespace {
std::function<void(Step)>& Hook()
{
    static std::function<void(Step)> hook;
    return hook;
}
}  // namespace

void SetStepHook(std::function<void(Step)> hook)
{
    Hook() = std::move(hook);
}

void AfterStep(Step step)
{
    if (Hook())
        Hook()(step);
}

}  // namespace BackupStore
