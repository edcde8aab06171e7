#pragma once
// A database with a marker table and an archive of it: the archive holds
// 1, the database (changed after the backup) 2.  The database is left
// without connections, as renaming it needs.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "DatabaseRestore.h"
#include "TestServer.h"

class RestoreFixture : public ::testing::Test {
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
