// A restore stopped after each of its steps, as a killed program would
// leave it: after the next start (the cleanup the administrator's login
// runs) the old or the new database is under the working name and no
// temporary database is left.  Also what an older program left (the
// working database only under a temporary name), a restore still running
// elsewhere, and the ".part" files of killed backups.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "BackupStore.h"
#include "ConnectString.h"
#include "DatabaseRestore.h"
#include "Modal.h"
#include "RestoreFixture.h"
#include "TessariumApp.h"
#include "TestServer.h"
#include "WelcomeDlg.h"

namespace {

// Thrown by the step hook: leaves everything as it is at that step.
struct Killed {};

CVekSqlOdbc Maintenance()
{
    CVekSqlOdbc admin;
    admin.Connect(TestServer::ConnectString(QString::fromLatin1(ConnectString::kMaintenanceDatabase)));
    return admin;
}

class RestoreInterruptionTest : public RestoreFixture {
protected:
    void TearDown() override { BackupStore::SetStepHook({}); }

    // The next start's cleanup; true when it put the database back.
    bool NextStart()
    {
        CVekSqlOdbc admin = Maintenance();
        const bool putBack = CDatabaseRestore::CleanUpInterrupted(admin, database.Name());
        admin.Disconnect();
        return putBack;
    }

    QString TemporaryName(qint64 ms, const char* suffix = "") const
    {
        return QStringLiteral("%1%2_%3_0%4")
            .arg(QString::fromLatin1(BackupStore::kRestorePrefix))
            .arg(QCoreApplication::applicationPid())
            .arg(ms)
            .arg(QString::fromLatin1(suffix));
    }
};

struct StopCase {
    const char* name;
    BackupStore::Step step;
    int markerAfter;  // 2: the old database kept its name, 1: the restored one took it
};

class StoppedRestoreTest : public RestoreInterruptionTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedRestoreTest, NextStartLeavesOneDatabaseAndNoLeftovers)
{
    const StopCase& c = GetParam();
    BackupStore::SetStepHook([&](BackupStore::Step step) {
        if (step == c.step)
            throw Killed{};
    });
    EXPECT_THROW(restore.Replace(archive, database.Name()), Killed);
    BackupStore::SetStepHook({});

    EXPECT_FALSE(NextStart());
    EXPECT_EQ(Marker(), c.markerAfter);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);

    // And the next restore runs as usual.
    restore.Replace(archive, database.Name());
    EXPECT_EQ(Marker(), 1);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, StoppedRestoreTest,
                         ::testing::Values(StopCase{"TemporaryCreated", BackupStore::Step::TemporaryCreated, 2},
                                           StopCase{"ArchiveRestored", BackupStore::Step::ArchiveRestored, 2},
                                           // Between the renames: the transaction is undone.
                                           StopCase{"FirstRenamed", BackupStore::Step::FirstRenamed, 2},
                                           StopCase{"Renamed", BackupStore::Step::Renamed, 1}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// An older program killed between its two renames left the office's data
// under a temporary name and no working database.  The administrator's
// next login puts the newest such database back, says so, and removes the
// rest; it does not offer to create an empty database.
TEST_F(RestoreInterruptionTest, LoginPutsBackTheDatabaseAnOlderRestoreLeftAway)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString older = TemporaryName(now - 60000, "_old");
    const QString newest = TemporaryName(now, "_old");
    const QString restored = TemporaryName(now);
    TestServer::Admin("create database " + CDatabaseRestore::QuoteIdentifier(older) + " template tess_template");
    TestServer::Admin("create database " + CDatabaseRestore::QuoteIdentifier(restored) + " template tess_template");
    TestServer::Admin("alter database " + CDatabaseRestore::QuoteIdentifier(database.Name()) + " rename to " +
                      CDatabaseRestore::QuoteIdentifier(newest));
    ASSERT_FALSE(AppTest::DatabaseExists(database.Name()));

    CTessariumApp app;
    app.m_sServerName = "(local)";
    app.m_sDatabaseName = database.Name();
    Modal::Script script([](const Modal::Event& e, QString&) {
        if (auto* welcome = qobject_cast<CWelcomeDlg*>(e.dialog)) {
            welcome->UserEdit()->setText(QStringLiteral("sa"));
            welcome->PasswordEdit()->setText(TestServer::SaPassword());
            return int(QDialog::Accepted);
        }
        return int(QMessageBox::No);
    });
    ASSERT_TRUE(app.Login());
    app.m_db.Disconnect();
    EXPECT_EQ(script.Messages(), QStringList{CDatabaseRestore::PutBackMessage(database.Name())});
    EXPECT_EQ(Marker(), 2);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
}

// A temporary database whose restore still runs (in another program: its
// connection holds the name) stays; once that program is gone it goes.
TEST_F(RestoreInterruptionTest, ARestoreRunningElsewhereKeepsItsDatabase)
{
    const QString running = TemporaryName(QDateTime::currentMSecsSinceEpoch());
    CVekSqlOdbc other = Maintenance();
    BackupStore::HoldRestoreName(other, running);
    BackupStore::CreateDatabase(other, running);

    EXPECT_FALSE(NextStart());
    EXPECT_TRUE(AppTest::DatabaseExists(running));
    EXPECT_EQ(Marker(), 2);

    other.Disconnect();
    NextStart();
    EXPECT_FALSE(AppTest::DatabaseExists(running));
}

// A killed backup leaves its ".part" file; the next backup to that name
// removes the stale ones.  A fresh one (a backup running elsewhere right
// now) and other files stay.
TEST_F(RestoreInterruptionTest, BackupRemovesStalePartFiles)
{
    const QString file = dir.filePath("roomback.dat");
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    struct PartFile {
        const char* name;
        bool stale;
        bool stays;
    };
    const PartFile files[] = {
        {"roomback.dat.a1B2c3.part", true, false},
        {"roomback.dat.zzzzzz.part", false, true},
        {"other.dat.a1B2c3.part", true, true},
        {"roomback.dat.notes", true, true},
    };
    for (const PartFile& f : files) {
        QFile part(dir.filePath(f.name));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("partial");
        part.flush();
        if (f.stale) {
            ASSERT_TRUE(part.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        part.close();
    }
    restore.Backup(database.Name(), file);
    EXPECT_TRUE(QFile::exists(file));
    for (const PartFile& f : files)
        EXPECT_EQ(QFile::exists(dir.filePath(f.name)), f.stays) << f.name;
}

}  // namespace
