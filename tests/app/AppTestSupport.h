#pragma once
// Small look-ups on the test server shared by the login and restore tests.

#include <QString>

namespace AppTest {

// Whether a database of exactly this name exists.
bool DatabaseExists(const QString& name);
// Databases left behind by this process's restores (temporary names).
int LeftoverRestoreDatabases();
// Drops a database if it exists (quoted name).
void DropDatabase(const QString& name);
// One integer from `sql` on `database` as "sa".
int QueryInt(const QString& database, const QString& sql);

}  // namespace AppTest
