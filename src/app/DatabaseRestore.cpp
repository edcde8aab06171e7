#include "DatabaseRestore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QVersionNumber>

#include "ConnectString.h"
#include "VekSqlOdbc.h"

CDatabaseRestore::CDatabaseRestore(const QString& serverName, const QString& user, const QString& password)
    : m_sServerName(serverName), m_sUser(user), m_sPassword(password)
{
}

QString CDatabaseRestore::QuoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// A value of a libpq connection string in single quotes: a database name
// given with -d would otherwise be read as a whole connection string when it
// holds '='.
static QString ConninfoValue(const QString& value)
{
    QString inner = value;
    inner.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    inner.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString CDatabaseRestore::ToolPath(const QString& tool)
{
    // Debian keeps each server version's tools apart; take the newest, which
    // reads the archives of every older version.
    QDir base(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& v : versions) {
        const QString path = base.filePath(v + QStringLiteral("/bin/") + tool);
        if (QFile::exists(path))
            return path;
    }
    const QString found = QStandardPaths::findExecutable(tool);
    return found.isEmpty() ? tool : found;
}

void CDatabaseRestore::ConnectMaintenance(CVekSqlOdbc& admin) const
{
    admin.Connect(ConnectString::Build(m_sServerName, m_sUser, m_sPassword,
                                       QString::fromLatin1(ConnectString::kMaintenanceDatabase)));
}

bool CDatabaseRestore::Exists(CVekSqlOdbc& admin, const QString& database)
{
    admin.ExecuteSql(QStringLiteral("select '' from pg_database where datname=?"), {database});
    const short rc = admin.Fetch();
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

void CDatabaseRestore::DropAndRethrow(CVekSqlOdbc& admin, const QString& database, const CDBException& error)
{
    try {
        admin.ExecuteSql(QStringLiteral("drop database if exists %1 with (force)").arg(QuoteIdentifier(database)));
    } catch (const CDBException& dropError) {
        // The user learns both: why the work failed and that a leftover
        // database remains.
        throw CDBException(error.m_nRetCode, error.m_strError + QLatin1Char('\n') + dropError.m_strError);
    }
    throw error;
}

void CDatabaseRestore::CreateRoles(CVekSqlOdbc& admin) const
{
    // The roles that the database's grants name exist once per server: a
    // database archive carries the grants but not the roles.
    QFile roles(QStringLiteral(":/sql/roles.sql"));
    if (!roles.open(QIODevice::ReadOnly))
        throw CDBException(-1, QStringLiteral("roles.sql: ") + roles.errorString());
    admin.ExecuteSql(QString::fromUtf8(roles.readAll()));
}

void CDatabaseRestore::RunTool(const QString& tool, const QStringList& arguments) const
{
    const ConnectString::Endpoint e = ConnectString::Resolve(m_sServerName);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), m_sPassword);
    // Nothing else from the environment may redirect the tool elsewhere.
    env.remove(QStringLiteral("PGSERVICE"));
    env.remove(QStringLiteral("PGPASSFILE"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("--no-password"), QStringLiteral("-h"), e.host, QStringLiteral("-p"),
                     QString::number(e.port), QStringLiteral("-U"), m_sUser};
    args += arguments;
    process.start(ToolPath(tool), args);
    if (!process.waitForStarted(-1))
        throw CDBException(-1, tool + QStringLiteral(": ") + process.errorString());
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (message.isEmpty())
            message = tool + QStringLiteral(": ") + process.errorString();
        throw CDBException(-1, message);
    }
}

QString CDatabaseRestore::RestoreIntoTemporary(CVekSqlOdbc& admin, const QString& file) const
{
    static QAtomicInt counter;
    const QString temporary = QStringLiteral("tessarium_restore_%1_%2_%3")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch())
                                  .arg(counter.fetchAndAddRelaxed(1));
    admin.ExecuteSql(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(temporary));
    try {
        RunTool(QStringLiteral("pg_restore"),
                // Owners are kept: the user-management functions must run as
                // their own owner (a role that can create logins), not as
                // the superuser who restores.
                {QStringLiteral("--exit-on-error"), QStringLiteral("-d"),
                 QStringLiteral("dbname=") + ConninfoValue(temporary), file});
    } catch (const CDBException& e) {
        DropAndRethrow(admin, temporary, e);
    }
    return temporary;
}

void CDatabaseRestore::Create(const QString& file, const QString& database) const
{
    CVekSqlOdbc admin;
    ConnectMaintenance(admin);
    try {
        CreateRoles(admin);
        const QString temporary = RestoreIntoTemporary(admin, file);
        try {
            admin.ExecuteSql(QStringLiteral("alter database %1 rename to %2")
                                 .arg(QuoteIdentifier(temporary), QuoteIdentifier(database)));
        } catch (const CDBException& e) {
            DropAndRethrow(admin, temporary, e);
        }
    } catch (...) {
        admin.Disconnect();
        throw;
    }
    admin.Disconnect();
}

void CDatabaseRestore::Replace(const QString& file, const QString& database) const
{
    CVekSqlOdbc admin;
    ConnectMaintenance(admin);
    try {
        CreateRoles(admin);
        const QString temporary = RestoreIntoTemporary(admin, file);
        const QString old = temporary + QStringLiteral("_old");
        const bool hadOld = Exists(admin, database);
        try {
            if (hadOld)
                admin.ExecuteSql(QStringLiteral("alter database %1 rename to %2")
                                     .arg(QuoteIdentifier(database), QuoteIdentifier(old)));
        } catch (const CDBException& e) {
            DropAndRethrow(admin, temporary, e);
        }
        try {
            admin.ExecuteSql(QStringLiteral("alter database %1 rename to %2")
                                 .arg(QuoteIdentifier(temporary), QuoteIdentifier(database)));
        } catch (const CDBException& e) {
            // Put the old database back before giving up.
            CDBException error = e;
            if (hadOld) {
                try {
                    admin.ExecuteSql(QStringLiteral("alter database %1 rename to %2")
                                         .arg(QuoteIdentifier(old), QuoteIdentifier(database)));
                } catch (const CDBException& back) {
                    error.m_strError += QLatin1Char('\n') + back.m_strError;
                }
            }
            DropAndRethrow(admin, temporary, error);
        }
        if (hadOld)
            admin.ExecuteSql(QStringLiteral("drop database %1 with (force)").arg(QuoteIdentifier(old)));
    } catch (...) {
        admin.Disconnect();
        throw;
    }
    admin.Disconnect();
}

void CDatabaseRestore::Backup(const QString& database, const QString& file) const
{
    RunTool(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), file, QStringLiteral("-d"),
                                        QStringLiteral("dbname=") + ConninfoValue(database)});
}
