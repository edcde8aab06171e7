#pragma once
// The throw-away PostgreSQL server that scripts/test.sh starts for a test
// run, and scratch databases on it.
//
// Each TestDatabase is a fresh copy of the initial database (the template
// "tess_template", restored from roomback.dat by the test command), created
// when the object is made and dropped when it goes.

#include <QString>

#include "VekSqlOdbc.h"

namespace TestServer {

// The "sa" password of the test server (fails the test when unset).
QString SaPassword();
// Connection string for `user` to `database` on the test server.
QString ConnectString(const QString& database, const QString& user = QStringLiteral("sa"),
                      const QString& password = SaPassword());
// Runs one statement as "sa" on the maintenance database.
void Admin(const QString& sql);

}  // namespace TestServer

class TestDatabase {
public:
    // A new database copied from `templateName`.
    explicit TestDatabase(const QString& templateName = QStringLiteral("tess_template"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& Name() const { return m_name; }
    QString ConnectString(const QString& user = QStringLiteral("sa")) const;
    // A session connected to it as "sa" (disconnected by the destructor).
    CVekSqlOdbc& Db() { return m_db; }
    // Opens another connection (the caller disconnects it).
    CVekSqlOdbc Connect(const QString& user = QStringLiteral("sa"), const QString& password = {}) const;

private:
    QString m_name;
    CVekSqlOdbc m_db;
};
