#pragma once
// Creating, restoring and backing up the working database with PostgreSQL's
// own tools.  pg_restore and pg_dump run as child processes; the password
// reaches them only through their environment (PGPASSWORD), never on a
// command line.
//
// A restore always goes into a new database under a temporary name.  Only
// when pg_restore succeeded does that database take the working name, so a
// failed restore leaves nothing half-made and the existing data untouched.
//
// Every failure raises CDBException with the server's or the tool's message.

#include <QString>
#include <QStringList>

class CVekSqlOdbc;
class CDBException;

class CDatabaseRestore {
public:
    // `serverName` as in the settings ("(local)", a host or host:port);
    // the login must be allowed to create databases and roles ("sa").
    CDatabaseRestore(const QString& serverName, const QString& user, const QString& password);

    // Creates `database` from the archive `file`: the application roles
    // first (they live outside any database), then the restore.  Fails when
    // `database` exists already.
    void Create(const QString& file, const QString& database) const;
    // Replaces `database` with the archive `file` (creates it when missing).
    // The old database is renamed away, the restored one renamed in, then
    // the old one dropped.  Nobody may be connected to `database`.
    void Replace(const QString& file, const QString& database) const;
    // Writes an archive of `database` to `file` (pg_dump -Fc).
    void Backup(const QString& database, const QString& file) const;

    // `name` as a quoted SQL identifier ("a""b").
    static QString QuoteIdentifier(const QString& name);
    // Path of a PostgreSQL client program (pg_restore, pg_dump).
    static QString ToolPath(const QString& tool);

private:
    // Runs pg_restore into a fresh database and returns its name.
    QString RestoreIntoTemporary(CVekSqlOdbc& admin, const QString& file) const;
    void RunTool(const QString& tool, const QStringList& arguments) const;
    void CreateRoles(CVekSqlOdbc& admin) const;
    void ConnectMaintenance(CVekSqlOdbc& admin) const;
    static bool Exists(CVekSqlOdbc& admin, const QString& database);
    // Drops a temporary database after `error` and raises `error`.
    [[noreturn]] static void DropAndRethrow(CVekSqlOdbc& admin, const QString& database, const CDBException& error);

    QString m_sServerName;
    QString m_sUser;
    QString m_sPassword;
};
