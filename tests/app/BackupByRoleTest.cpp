// Every application role may back up the whole database: a login of each
// takes a backup with the program's own backup, and the archive restores.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "DatabaseRestore.h"
#include "TestServer.h"

namespace {

// TearDown drops the login role a test made, and does nothing when the test never got as far as
// naming one.
class BackupByRoleTest : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override
    {
        if (!m_login.isEmpty())
            TestServer::Admin("drop role if exists " + CDatabaseRestore::QuoteIdentifier(m_login));
    }
    QString m_login;
};

TEST_P(BackupByRoleTest, LoginOfTheRoleBacksUp)
{
    const QString role = QString::fromUtf8(GetParam());
    // The hex of the role's UTF-8 bytes gives an ASCII identifier even for Chinese role names, and
    // the process id keeps parallel runs apart; each of these two-character role names adds 12 hex
    // digits.
    m_login = QStringLiteral("tt_backup_%1_%2").arg(QCoreApplication::applicationPid()).arg(role.toUtf8().toHex());
    const QString password = QStringLiteral("pw-") + m_login;
    // The new login gets its rights only through membership of the role under test.
    TestServer::Admin(QStringLiteral("create role %1 login password '%2' in role %3")
                          .arg(CDatabaseRestore::QuoteIdentifier(m_login), password,
                               CDatabaseRestore::QuoteIdentifier(role)));
    TestDatabase database;
    // Closes the fixture's own session so the later Replace does not find another connection on
    // the database and refuse.
    database.Db().Disconnect();
    QTemporaryDir dir;
    const QString file = dir.filePath("roomback.dat");

    CDatabaseRestore(QStringLiteral("(local)"), m_login, password).Backup(database.Name(), file);
    ASSERT_GT(QFile(file).size(), 0);

    // The archive is a whole database: "sa" restores it.
    CDatabaseRestore sa(QStringLiteral("(local)"), QStringLiteral("sa"), TestServer::SaPassword());
    sa.CheckArchive(file, QStringLiteral("room_ap"));
    sa.Replace(file, database.Name());
    EXPECT_GT(AppTest::QueryInt(database.Name(), "select count(*)::integer from room_jieci"), 0);
}

// Test names are built from the index because gtest accepts only ASCII letters, digits and
// underscores in names, which the Chinese role names are not.
INSTANTIATE_TEST_SUITE_P(Roles, BackupByRoleTest, ::testing::Values("查看", "管理", "超级管理员"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::to_string(info.index);
                         });

}  // namespace
