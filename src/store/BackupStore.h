#pragma once
// The statements of creating, restoring and backing up the working
// database: they run on a session of the maintenance database (or, for the
// checks, on the working session).
//
// Creating, renaming and dropping a database cannot run inside a
// transaction: these operations run in auto-commit and open no unit of
// work; the caller makes sure that no unit is open on the session.
//
// Database names are pasted as quoted identifiers (a statement cannot bind
// them); every other value is bound.  Raises CDBException.

#include <QString>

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

}  // namespace BackupStore
