// Backup and restore of a whole database with pg_dump/pg_restore: a restore
// replaces the database only when it succeeded.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "DatabaseRestore.h"
#include "TestServer.h"

namespace {

class DatabaseRestoreTest : public ::testing::Test {
protected:
    TestDatabase database;
    QTemporaryDir dir;
    CDatabaseRestore restore{"(local)", "sa", TestServer::SaPassword()};
    QString archive = dir.filePath("backup.dat");

    void SetUp() override
    {
        database.Db().ExecuteSql("create table marker (v integer)");
        database.Db().ExecuteSql("insert into marker values (1)");
        restore.Backup(database.Name(), archive);
        database.Db().ExecuteSql("update marker set v=2");
        // Renaming a database needs it free of connections.
        database.Db().Disconnect();
    }

    int Marker() { return AppTest::QueryInt(database.Name(), "select v from marker"); }
};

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

    CVekSqlOdbc busy = database.Connect();
    EXPECT_THROW(restore.Replace(archive, database.Name()), CDBException);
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

TEST(DatabaseRestoreToolTest, WrongPasswordIsReported)
{
    TestDatabase database;
    QTemporaryDir dir;
    CDatabaseRestore wrong("(local)", "sa", "not-the-password");
    try {
        wrong.Backup(database.Name(), dir.filePath("x.dat"));
        ADD_FAILURE() << "backup with a wrong password succeeded";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.m_strError.contains("password")) << e.m_strError.toStdString();
        EXPECT_FALSE(e.m_strError.contains("not-the-password"));
    }
}

}  // namespace
