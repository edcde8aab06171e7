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
// The two renames that put the restored database in place run in one
// transaction.  A program killed during a restore leaves at most
// temporary databases behind; CleanUpInterrupted, run at the
// administrator's login and before every restore, removes them, and puts
// the office's previous database back under its name should it be found
// only under a temporary name (as an older version of the program could
// leave it).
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
    // Writes an archive of `database` to `file` (pg_dump -Fc).  The archive
    // is written beside `file` under a temporary name and takes the chosen
    // name only when pg_dump succeeded: a failed backup leaves no partial
    // file under that name (and an older file there as it was).
    void Backup(const QString& database, const QString& file) const;

    // Raises CDBException with pg_restore's message unless `file` is an
    // archive that pg_restore can read (it reads the table of contents
    // only; nothing is restored).  With `requiredTable`, the archive must
    // also hold that table of schema public: an archive of some other
    // database is refused.
    void CheckArchive(const QString& file, const QString& requiredTable = {}) const;
    // Replaces the database that `session` is connected to with the archive
    // `file` and connects `session` again with `connectString`, to the
    // restored database.  No unit of work may be open on `session` (it is
    // in auto-commit).  Refuses, with the session untouched, when the
    // file is no archive or when other sessions use the database.  When
    // the restore itself fails, the database stays as it was and the
    // session is connected to it again before the error is raised.
    // `requiredTable` as for CheckArchive.
    void ReplaceConnected(CVekSqlOdbc& session, const QString& connectString, const QString& file,
                          const QString& database, const QString& requiredTable = {}) const;
    // Removes what interrupted restores left on the server: when `database`
    // is missing and a replaced database survives under a temporary name,
    // the newest such one takes the name again (returns true: the
    // administrator must be told); then every temporary database whose
    // restore has ended is dropped (one still being restored elsewhere is
    // left alone).  `admin` is a session of the maintenance database.
    static bool CleanUpInterrupted(CVekSqlOdbc& admin, const QString& database);
    // What the administrator is told when CleanUpInterrupted put the
    // database back.
    static QString PutBackMessage(const QString& database);
    // Removes the ".part" files that interrupted backups to `file` left in
    // its folder (those not written to for ten minutes: a backup running
    // elsewhere keeps its file fresh).
    static void RemoveStalePartFiles(const QString& file);

    // Sessions other than `session`'s own that are connected to its
    // database.
    static int OtherSessions(CVekSqlOdbc& session);

    // `name` as a quoted SQL identifier ("a""b").
    static QString QuoteIdentifier(const QString& name);
    // Path of a PostgreSQL client program (pg_restore, pg_dump).
    static QString ToolPath(const QString& tool);

private:
    // Runs pg_restore into a fresh database and returns its name.
    QString RestoreIntoTemporary(CVekSqlOdbc& admin, const QString& file) const;
    // Runs a tool; returns what it wrote to stdout when `output` is set
    // (otherwise stdout is discarded).
    QByteArray RunTool(const QString& tool, const QStringList& arguments, bool output = false) const;
    void CreateRoles(CVekSqlOdbc& admin) const;
    void ConnectMaintenance(CVekSqlOdbc& admin) const;
    static bool Exists(CVekSqlOdbc& admin, const QString& database);
    // Refuses, with a message that says so, while sessions use `database`.
    static void RefuseWhileInUse(int sessions, const QString& database);
    // Drops a temporary database after `error` and raises `error`.
    [[noreturn]] static void DropAndRethrow(CVekSqlOdbc& admin, const QString& database, const CDBException& error);

    QString m_sServerName;
    QString m_sUser;
    QString m_sPassword;
};
