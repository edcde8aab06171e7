// Backup and restore of a whole database with pg_dump/pg_restore: a restore
// replaces the database only when it succeeded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "DatabaseRestore.h"
#include "RestoreFixture.h"
#include "TestServer.h"

namespace {

using DatabaseRestoreTest = RestoreFixture;

TEST_F(DatabaseRestoreTest, ReplaceBringsBackTheBackup)
{
    ASSERT_TRUE(QFile(archive).size() > 0);
    EXPECT_EQ(Marker(), 2);
    restore.Replace(archive, database.Name());
    EXPECT_EQ(Marker(), 1);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
}

TEST_F(DatabaseRestoreTest, FailedReplaceLeavesTheDatabaseUntouched)
{
    // A damaged archive, and a database still in use by another session.
    QFile damaged(dir.filePath("damaged.dat"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("PGDMP this is not an archive");
    damaged.close();
    try {
        restore.Replace(damaged.fileName(), database.Name());
        ADD_FAILURE() << "damaged archive restored";
    } catch (const CDBException& e) {
        EXPECT_FALSE(e.m_strError.isEmpty());
    }
    EXPECT_EQ(Marker(), 2);

    // Another session on the database: refused before anything is restored,
    // with a message that says why.
    CVekSqlOdbc busy = database.Connect();
    try {
        restore.Replace(archive, database.Name());
        ADD_FAILURE() << "database in use replaced";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains(QStringLiteral("还有1个其他连接正在使用数据库"))) << e.m_strError.toStdString();
    }
    busy.Disconnect();
    EXPECT_EQ(Marker(), 2);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
}

TEST_F(DatabaseRestoreTest, CreateRefusesAnExistingName)
{
    EXPECT_THROW(restore.Create(archive, database.Name()), CDBException);
    EXPECT_EQ(Marker(), 2);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
}

TEST_F(DatabaseRestoreTest, NamesAreQuotedNotPasted)
{
    // A name that would end the statement if pasted unquoted.
    const QString odd = database.Name() + "\"; drop database " + database.Name() + "; --";
    AppTest::DropDatabase(odd);
    restore.Create(archive, odd);
    EXPECT_TRUE(AppTest::DatabaseExists(odd));
    EXPECT_TRUE(AppTest::DatabaseExists(database.Name()));
    AppTest::DropDatabase(odd);
}

// A backup that fails leaves no file under the chosen name, and an older
// file there as it was; a login that cannot read everything gets pg_dump's
// own message.
TEST(DatabaseRestoreToolTest, FailedBackupLeavesNoPartialFile)
{
    TestDatabase database;
    QTemporaryDir dir;
    const QString login = QStringLiteral("tess_reader_%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("reader-pw");
    TestServer::Admin(QStringLiteral("drop role if exists %1").arg(login));
    TestServer::Admin(QStringLiteral("create role %1 login password '%2' in role \"查看\"").arg(login, password));
    database.Db().ExecuteSql("create table secret (v integer)");
    database.Db().ExecuteSql("revoke all on secret from public");

    const QString fresh = dir.filePath("fresh.dat");
    const QString older = dir.filePath("older.dat");
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older backup");
    file.close();

    CDatabaseRestore reader("(local)", login, password);
    for (const QString& target : {fresh, older}) {
        SCOPED_TRACE(target.toStdString());
        try {
            reader.Backup(database.Name(), target);
            ADD_FAILURE() << "backup without the right to read everything succeeded";
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.m_strError.contains("pg_dump")) << e.m_strError.toStdString();
            // pg_dump speaks Chinese where the zh_CN.UTF-8 locale is installed.
            EXPECT_TRUE(e.m_strError.contains("permission denied") || e.m_strError.contains(QStringLiteral("权限不够")))
                << e.m_strError.toStdString();
            EXPECT_FALSE(e.m_strError.contains(password));
        }
    }
    EXPECT_FALSE(QFile::exists(fresh));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("older backup"));
    file.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"older.dat"});

    // The same name is replaced whole by a backup that works.
    CDatabaseRestore sa("(local)", "sa", TestServer::SaPassword());
    sa.Backup(database.Name(), older);
    EXPECT_GT(QFile(older).size(), 100);
    EXPECT_NO_THROW(sa.CheckArchive(older));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"older.dat"});
    TestServer::Admin(QStringLiteral("drop role %1").arg(login));
}

TEST(DatabaseRestoreToolTest, WrongPasswordIsReported)
{
    TestDatabase database;
    QTemporaryDir dir;
    CDatabaseRestore wrong("(local)", "sa", "not-the-password");
    try {
        wrong.Backup(database.Name(), dir.filePath("x.dat"));
        ADD_FAILURE() << "backup with a wrong password succeeded";
    } catch (const CDBException& e) {
        // The server's Chinese message keeps the word, capitalised ("Password 认证失败").
        EXPECT_TRUE(e.m_strError.contains("password", Qt::CaseInsensitive)) << e.m_strError.toStdString();
        EXPECT_FALSE(e.m_strError.contains("not-the-password"));
    }
}

}  // namespace
