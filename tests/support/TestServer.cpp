/*
 * Gives each test its own database on the local test server. The TestServer functions look up the
 * sa password, build connection strings and run one-off statements on the maintenance database.
 * TestDatabase uses Admin to create a copy of a template when it is constructed and to drop that
 * copy when it is destroyed. Between the two it keeps an sa session open on the copy.
 */
#include "TestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include "ConnectString.h"

namespace TestServer {

QString SaPassword()
{
    const QByteArray pw = qgetenv("TESSARIUM_SA_PASSWORD");
    // An unset password records a test failure but does not stop the test, so the caller still
    // gets an empty password.
    if (pw.isEmpty())
        ADD_FAILURE() << "TESSARIUM_SA_PASSWORD is not set: run the tests through scripts/test.sh";
    return QString::fromUtf8(pw);
}

QString ConnectString(const QString& database, const QString& user, const QString& password)
{
    return ConnectString::Build(QStringLiteral("(local)"), user, password, database);
}

void Admin(const QString& sql)
{
    CVekSqlOdbc db;
    db.Connect(ConnectString(QString::fromLatin1(ConnectString::kMaintenanceDatabase)));
    try {
        db.ExecuteSql(sql);
    } catch (...) {
        db.Disconnect();
        throw;
    }
    db.Disconnect();
}

}  // namespace TestServer

TestDatabase::TestDatabase(const QString& templateName)
{
    static QAtomicInt counter;
    // The process id and a per-process counter keep names apart both across parallel test
    // processes and within one process, for example tess_t_4242_0 and then tess_t_4242_1.
    m_name = QStringLiteral("tess_t_%1_%2").arg(getpid()).arg(counter.fetchAndAddRelaxed(1));
    TestServer::Admin(QStringLiteral("create database %1 template %2").arg(m_name, templateName));
    // With the default user this is an sa session on the new copy.
    m_db.Connect(ConnectString());
}

TestDatabase::~TestDatabase()
{
    // The fixture's own session is closed before the drop; the forced drop would otherwise end it
    // from the server side.
    if (m_db.IsConnected())
        m_db.Disconnect();
    try {
        TestServer::Admin(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
    } catch (const CDBException& e) {
        ADD_FAILURE() << "dropping " << m_name.toStdString() << ": " << e.what();
    }
}

QString TestDatabase::ConnectString(const QString& user) const
{
    return TestServer::ConnectString(m_name, user);
}

CVekSqlOdbc TestDatabase::Connect(const QString& user, const QString& password) const
{
    CVekSqlOdbc db;
    // An empty password stands for the sa password taken from the environment.
    db.Connect(TestServer::ConnectString(m_name, user, password.isEmpty() ? TestServer::SaPassword() : password));
    return db;
}
