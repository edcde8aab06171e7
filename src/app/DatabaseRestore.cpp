#include "DatabaseRestore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVersionNumber>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <locale.h>

#include "BackupStore.h"
#include "ConnectString.h"
#include "VekSqlOdbc.h"

CDatabaseRestore::CDatabaseRestore(const QString& serverName, const QString& user, const QString& password)
    : m_sServerName(serverName), m_sUser(user), m_sPassword(password)
{
}

QString CDatabaseRestore::QuoteIdentifier(const QString& name)
{
    return BackupStore::QuoteIdentifier(name);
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
    return BackupStore::DatabaseExists(admin, database);
}

void CDatabaseRestore::DropAndRethrow(CVekSqlOdbc& admin, const QString& database, const CDBException& error)
{
    try {
        BackupStore::DropDatabase(admin, database, true);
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
    BackupStore::RunScript(admin, QString::fromUtf8(roles.readAll()));
}

namespace {
// Whether the Chinese locale is installed (the tools fall back to their
// untranslated messages otherwise).
bool ChineseMessagesAvailable()
{
    static const bool available = [] {
        const locale_t zh = newlocale(LC_MESSAGES_MASK, "zh_CN.UTF-8", locale_t(0));
        if (zh == locale_t(0))
            return false;
        freelocale(zh);
        return true;
    }();
    return available;
}
}  // namespace

QByteArray CDatabaseRestore::RunTool(const QString& tool, const QStringList& arguments, bool output) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), m_sPassword);
    // Nothing else from the environment may redirect the tool elsewhere.
    for (const char* name : {"PGSERVICE", "PGPASSFILE", "PGSSLMODE", "PGSSLROOTCERT", "PGTARGETSESSIONATTRS",
                             "PGHOSTADDR", "PGREQUIRESSL", "PGSSLCERT", "PGSSLKEY"})
        env.remove(QString::fromLatin1(name));
    // The tools reach the server the way the program's own sessions do: every
    // server of the name, taking the one that accepts writes, and a network
    // server only encrypted, with its certificate and name verified against
    // the office's certificate authority.
    QStringList hosts, ports;
    for (const ConnectString::Endpoint& e : ConnectString::ResolveAll(m_sServerName)) {
        hosts << e.host;
        ports << QString::number(e.port);
    }
    if (!ConnectString::IsLocal(m_sServerName)) {
        env.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("verify-full"));
        env.insert(QStringLiteral("PGSSLROOTCERT"), ConnectString::ServerCaPath());
        env.insert(QStringLiteral("PGTARGETSESSIONATTRS"), QStringLiteral("read-write"));
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(ConnectString::kConnectTimeoutSeconds));
    }
    // The tools' messages in Chinese, from their own catalogues, where the
    // locale is installed.
    if (ChineseMessagesAvailable()) {
        env.remove(QStringLiteral("LC_ALL"));
        env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("zh_CN.UTF-8"));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    // The tools write the archive to files; their messages on stderr are
    // read, stdout only when asked for.
    if (!output)
        process.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("--no-password"), QStringLiteral("-h"), hosts.join(QLatin1Char(',')),
                     QStringLiteral("-p"), ports.join(QLatin1Char(',')), QStringLiteral("-U"), m_sUser};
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
    return output ? process.readAllStandardOutput() : QByteArray();
}

QString CDatabaseRestore::RestoreIntoTemporary(CVekSqlOdbc& admin, const QString& file) const
{
    static QAtomicInt counter;
    const QString temporary = QStringLiteral("tessarium_restore_%1_%2_%3")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch())
                                  .arg(counter.fetchAndAddRelaxed(1));
    BackupStore::HoldRestoreName(admin, temporary);
    BackupStore::CreateDatabase(admin, temporary);
    BackupStore::AfterStep(BackupStore::Step::TemporaryCreated);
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
    BackupStore::AfterStep(BackupStore::Step::ArchiveRestored);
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
            BackupStore::RenameDatabase(admin, temporary, database);
        } catch (const CDBException& e) {
            DropAndRethrow(admin, temporary, e);
        }
    } catch (...) {
        admin.Disconnect();
        throw;
    }
    admin.Disconnect();
}

void CDatabaseRestore::RefuseWhileInUse(int sessions, const QString& database)
{
    if (sessions > 0)
        throw CDBException(-1, QStringLiteral("还有%1个其他连接正在使用数据库“%2”（例如在别的电脑上运行的本程序），"
                                              "请先让它们退出，然后再还原。")
                                   .arg(sessions)
                                   .arg(database));
}

int CDatabaseRestore::OtherSessions(CVekSqlOdbc& session)
{
    return BackupStore::OtherSessions(session);
}

void CDatabaseRestore::CheckArchive(const QString& file, const QString& requiredTable) const
{
    QByteArray contents;
    try {
        contents = RunTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, true);
    } catch (const CDBException& e) {
        throw CDBException(e.m_nRetCode, QStringLiteral("所选文件不是可以还原的数据库备份文件：\n") + e.m_strError);
    }
    if (requiredTable.isEmpty())
        return;
    // A table entry of the listing reads "<id>; <oid> <oid> TABLE public <name> <owner>".
    const QByteArray entry = " TABLE public " + requiredTable.toUtf8() + ' ';
    for (const QByteArray& line : contents.split('\n'))
        if (!line.startsWith(';') && line.contains(entry))
            return;
    throw CDBException(-1, QStringLiteral("所选文件不是本系统的数据库备份文件：其中没有表“%1”。").arg(requiredTable));
}

void CDatabaseRestore::ReplaceConnected(CVekSqlOdbc& session, const QString& connectString, const QString& file,
                                        const QString& database, const QString& requiredTable) const
{
    // Everything that can be found out beforehand is, while the session
    // still works as before.
    CheckArchive(file, requiredTable);
    RefuseWhileInUse(OtherSessions(session), database);
    // The restore replaces everything under the session.  It runs from a
    // screen whose every save was committed when it succeeded, so no unit
    // of work is open here and the session is in auto-commit: nothing of
    // its own is lost when it disconnects.
    session.Disconnect();
    try {
        Replace(file, database);
    } catch (const CDBException&) {
        session.Connect(connectString);
        throw;
    }
    session.Connect(connectString);
}

void CDatabaseRestore::Replace(const QString& file, const QString& database) const
{
    CVekSqlOdbc admin;
    ConnectMaintenance(admin);
    try {
        CheckArchive(file);
        CleanUpInterrupted(admin, database);
        if (Exists(admin, database)) {
            RefuseWhileInUse(BackupStore::SessionsOn(admin, database), database);
        }
        CreateRoles(admin);
        const QString temporary = RestoreIntoTemporary(admin, file);
        const QString old = temporary + QStringLiteral("_old");
        const bool hadOld = Exists(admin, database);
        try {
            BackupStore::SwapDatabases(admin, database, hadOld ? old : QString(), temporary);
        } catch (const CDBException& e) {
            // Neither rename happened: the working database is as it was.
            DropAndRethrow(admin, temporary, e);
        }
        BackupStore::AfterStep(BackupStore::Step::Renamed);
        if (hadOld)
            BackupStore::DropDatabase(admin, old);
    } catch (...) {
        admin.Disconnect();
        throw;
    }
    admin.Disconnect();
}

namespace {
// The time part of a temporary name "<prefix><pid>_<ms>_<n>[_old]", for
// finding the newest; 0 when the name has none.
qint64 RestoreTime(const QString& name)
{
    const QStringList parts = name.mid(int(std::strlen(BackupStore::kRestorePrefix))).split(QLatin1Char('_'));
    return parts.size() >= 2 ? parts[1].toLongLong() : 0;
}
}  // namespace

bool CDatabaseRestore::CleanUpInterrupted(CVekSqlOdbc& admin, const QString& database)
{
    const QString oldSuffix = QStringLiteral("_old");
    QStringList ended;
    for (const QString& name : BackupStore::RestoreLeftovers(admin)) {
        const QString restore = name.endsWith(oldSuffix) ? name.chopped(oldSuffix.size()) : name;
        if (BackupStore::RestoreEnded(admin, restore))
            ended << name;
    }
    bool putBack = false;
    if (!Exists(admin, database)) {
        QString newest;
        for (const QString& name : ended)
            if (name.endsWith(oldSuffix) && (newest.isEmpty() || RestoreTime(name) > RestoreTime(newest)))
                newest = name;
        if (!newest.isEmpty()) {
            BackupStore::RenameDatabase(admin, newest, database);
            ended.removeAll(newest);
            putBack = true;
        }
    }
    for (const QString& name : ended)
        BackupStore::DropDatabase(admin, name, true);
    return putBack;
}

QString CDatabaseRestore::PutBackMessage(const QString& database)
{
    return QStringLiteral("上次还原数据库时程序被中断，原来的数据库已经恢复为“%1”，其中是还原之前的数据。").arg(database);
}

void CDatabaseRestore::RemoveStalePartFiles(const QString& file)
{
    const QFileInfo target(file);
    QDir dir = target.absoluteDir();
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-600);
    // The names QTemporaryFile gives from "<name>.XXXXXX.part".
    const QStringList parts = dir.entryList({target.fileName() + QStringLiteral(".??????.part")}, QDir::Files);
    for (const QString& part : parts)
        if (QFileInfo(dir.filePath(part)).lastModified() < stale)
            dir.remove(part);
}

void CDatabaseRestore::Backup(const QString& database, const QString& file) const
{
    RemoveStalePartFiles(file);
    const QFileInfo target(file);
    QTemporaryFile partial(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.part")));
    if (!partial.open())
        throw CDBException(-1, file + QStringLiteral(": ") + partial.errorString());
    partial.close();
    RunTool(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), partial.fileName(),
                                        QStringLiteral("-d"), QStringLiteral("dbname=") + ConninfoValue(database)});
    // rename() replaces an older file under the chosen name in one step.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
        throw CDBException(-1, file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    partial.setAutoRemove(false);
}
