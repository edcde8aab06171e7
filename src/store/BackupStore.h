#pragma once
// The statements of creating, restoring and backing up the working
// database: they run on a session of the maintenance database (or, for the
// checks, on the working session).
//
// Creating and dropping a database cannot run inside a transaction: these
// operations run in auto-commit and open no unit of work; the caller makes
// sure that no unit is open on the session.  The two renames of a restore
// run together in one unit (SwapDatabases).
//
// Database names are pasted as quoted identifiers (a statement cannot bind
// them); every other value is bound.  Raises CDBException.

#include <QString>
#include <QStringList>

#include <functional>

class CVekSqlOdbc;

namespace BackupStore {

// `name` as a quoted SQL identifier ("a""b").
QString QuoteIdentifier(const QString& name);

// Whether a database of that name exists.
bool DatabaseExists(CVekSqlOdbc& admin, const QString& database);
// Whether the logged-in user may connect to an existing database `database`.
bool CanConnectTo(CVekSqlOdbc& admin, const QString& database);
// The name of the database the session is connected to.
QString CurrentDatabase(CVekSqlOdbc& db);
// The sessions connected to `database`; the sessions other than the
// session's own connected to its database.
int SessionsOn(CVekSqlOdbc& admin, const QString& database);
int OtherSessions(CVekSqlOdbc& session);

// Runs a script of statements (the application roles) as one text.
void RunScript(CVekSqlOdbc& admin, const QString& script);
// Creates an empty database `database` (UTF-8, from template0).
void CreateDatabase(CVekSqlOdbc& admin, const QString& database);
void RenameDatabase(CVekSqlOdbc& admin, const QString& from, const QString& to);
// Drops `database`, ending the sessions on it; `ifExists`: no error when
// there is none.
void DropDatabase(CVekSqlOdbc& admin, const QString& database, bool ifExists = false);

// ---- interrupted restores --------------------------------------------------------

// The prefix of the temporary databases of a restore: the restored copy is
// "<prefix><pid>_<ms>_<n>", the replaced database "<that>_old".
inline constexpr const char* kRestorePrefix = "tessarium_restore_";
// Every database under a restore's temporary name.
QStringList RestoreLeftovers(CVekSqlOdbc& admin);
// Marks the restore of temporary database `name` as running, for as long as
// `admin` stays connected (a server-side lock on the name; a killed program
// loses it with its connection).
void HoldRestoreName(CVekSqlOdbc& admin, const QString& name);
// Whether the restore of `name` (a temporary name without "_old") is over:
// no session holds its name.
bool RestoreEnded(CVekSqlOdbc& admin, const QString& name);
// Gives `incoming` the name `working` in one transaction; when `old` is
// set, `working` is first renamed to `old`.  Either both renames happen or
// neither does.  No unit of work may be open on `admin`.
void SwapDatabases(CVekSqlOdbc& admin, const QString& working, const QString& old, const QString& incoming);

// ---- test seam ---------------------------------------------------------------------

// The steps after which a test may stop a restore.
enum class Step {
    TemporaryCreated,  // the empty temporary database exists
    ArchiveRestored,   // the archive is restored into it
    FirstRenamed,      // the working database has its "_old" name (inside the transaction)
    Renamed,           // both renames are committed; the old database still exists
};
// Installs `hook`, called after each step of a restore (an empty hook:
// none).  A test throws from it to leave the databases as a killed
// program would.
void SetStepHook(std::function<void(Step)> hook);
void AfterStep(Step step);

}  // namespace BackupStore
