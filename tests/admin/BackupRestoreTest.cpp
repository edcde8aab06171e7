// "备份" and "还原" on the settings sheet against the test server: a backup
// taken, the data changed, the backup restored through the main view's
// command, and the program working on at once; a damaged file, another
// connected copy and a login other than "sa" change nothing.
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DatabaseRestore.h"
#include "PPAConfig.h"
#include "PPSConfig.h"
#include "SettingsFixture.h"
#include "WelcomeDlg.h"

class BackupRestoreTest : public SettingsTest {
public:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The program logs in as "sa" with its own connection; the
        // fixture's session leaves, so the program is the only one
        // connected to the database.
        ASSERT_TRUE(LoginAsSa());
        m_database.Db().Disconnect();
    }
    void TearDown() override
    {
        m_view.reset();
        if (m_app.m_db.IsConnected())
            m_app.m_db.Disconnect();
        SettingsTest::TearDown();
    }

    // A cell's text, read on a connection of its own.
    QString CellNow(int roomId, int dayId, int period)
    {
        CVekSqlOdbc db = m_database.Connect();
        db.ExecuteSql(QStringLiteral("select ap_user from room_ap where ap_roomid = ? and ap_dateid = ? and ap_jiecidm = ?"),
                      {roomId, dayId, period});
        QString text;
        if (db.Fetch() == SQL_SUCCESS)
            db.GetString(1, text);
        db.Disconnect();
        return text;
    }

    // Lends `room` on Tuesday of week 1, period 3, to `user` and saves.
    void LendAndSave(CTessariumView& view, const QString& user, const QString& room = QStringLiteral("一教102"))
    {
        ClickDay(1, 2, {3});
        view.OnQuery();
        Lend(user, {Row(room, 1, 2)});
        Modal::Script script;
        ASSERT_TRUE(view.SaveLendings());
        view.OnClear();
    }

    QStringList FilesInDir() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
};

TEST_F(BackupRestoreTest, BackupChangeRestoreAndWorkOn)
{
    CTessariumView& view = MakeView();
    LendAndSave(view, QStringLiteral("甲"));
    const QString archive = m_dir.filePath(QStringLiteral("roomback.dat"));
    {
        CPPSConfig sheet(m_app);
        Modal::Script script;
        script.AnswerFile(m_dir.filePath(QStringLiteral("roomback")));  // takes the extension
        EXPECT_TRUE(sheet.ConfigPage()->OnBackup());
        EXPECT_EQ(script.Messages(),
                  QStringList{QStringLiteral("备份操作完成，更复杂的数据库备份操作请在PostgreSQL的pgAdmin中完成。")});
        EXPECT_EQ(script.events.front().kind, Modal::Event::SaveFile);
    }
    EXPECT_EQ(FilesInDir(), QStringList{QStringLiteral("roomback.dat")});

    // The data changes after the backup.
    LendAndSave(view, QStringLiteral("乙"), QStringLiteral("一教101"));
    ASSERT_EQ(CellNow(11, 12, 3), QStringLiteral("乙"));

    // "还原" from the main view's "系统设置", then the sheet is cancelled.
    QStringList asked;
    Modal::Script script([&](const Modal::Event& e, QString& file) {
        if (auto* sheet = dynamic_cast<CPPSConfig*>(e.dialog)) {
            EXPECT_TRUE(sheet->ConfigPage()->OnRestore());
            sheet->OnCancel();
            return sheet->result();
        }
        if (e.kind == Modal::Event::OpenFile) {
            EXPECT_EQ(e.text, QStringLiteral("选择用来恢复数据库的文件"));
            file = archive;
            return 0;
        }
        asked << e.text;
        return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
    });
    view.OnCommand(Cmd::SystemSettings);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("你所选择用来恢复数据库的文件有效期截至")));
    EXPECT_TRUE(asked[0].contains(QFileInfo(archive).lastModified().toString(QStringLiteral("yyyy年MM月dd日HH点mm分"))));
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("，是否要恢复，注意此时数据库当前数据将全部被清除！")));
    EXPECT_EQ(asked[1], QStringLiteral("恢复操作完成，更复杂的数据库恢复操作请在PostgreSQL的pgAdmin中完成。"));

    // The data of the backup is back, and the program works on the restored
    // database without a new start.
    EXPECT_EQ(CellNow(12, 12, 3), QStringLiteral("甲"));
    EXPECT_EQ(CellNow(11, 12, 3), QString());
    EXPECT_TRUE(m_app.m_db.IsConnected());
    EXPECT_TRUE(view.Doc().IsEmpty());
    ClickDay(1, 2, {3});
    view.OnQuery();
    const int row = Row(QStringLiteral("一教102"), 1, 2);
    ASSERT_GE(row, 0);
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod + 2, row), QStringLiteral("甲"));
    view.OnClear();
    LendAndSave(view, QStringLiteral("丙"), QStringLiteral("二教201"));
    EXPECT_EQ(CellNow(13, 12, 3), QStringLiteral("丙"));
    EXPECT_EQ(FilesInDir(), QStringList{QStringLiteral("roomback.dat")});
}

// A file name typed without its extension gets ".dat"; an older backup
// under the completed name is replaced only when the user says so.
TEST_F(BackupRestoreTest, BackupAsksBeforeReplacingAnOlderFileUnderTheCompletedName)
{
    const QString file = m_dir.filePath(QStringLiteral("roomback.dat"));
    for (int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        SCOPED_TRACE(answer);
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly | QIODevice::Truncate));
        older.write("older backup");
        older.close();
        CPPSConfig sheet(m_app);
        Modal::Script script;
        script.AnswerFile(m_dir.filePath(QStringLiteral("roomback")));
        script.Answer(answer);
        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(sheet.ConfigPage()->OnBackup(), yes);
        ASSERT_GE(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("roomback.dat 已经存在。")));
        EXPECT_EQ(script.Messages().size(), yes ? 2 : 1);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.read(5), yes ? QByteArray("PGDMP") : QByteArray("older"));
        older.close();
        EXPECT_EQ(FilesInDir(), QStringList{QStringLiteral("roomback.dat")});
    }
}

// Refusals before anything is touched: the database keeps its data and the
// program keeps its very connection.
TEST_F(BackupRestoreTest, RefusedRestoresChangeNothing)
{
    const QString archive = m_dir.filePath(QStringLiteral("good.dat"));
    m_app.DatabaseRestore().Backup(m_database.Name(), archive);
    CTessariumView& view = MakeView();
    LendAndSave(view, QStringLiteral("乙"));

    QFile damaged(m_dir.filePath(QStringLiteral("damaged.dat")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("PGDMP") + QByteArray(4000, '\x17'));
    damaged.close();
    QFile foreign(m_dir.filePath(QStringLiteral("foreign.dat")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("select 1;\n");
    foreign.close();

    // A sound archive of another database.
    const QString otherDatabase = m_dir.filePath(QStringLiteral("other.dat"));
    m_app.DatabaseRestore().Backup(QStringLiteral("postgres"), otherDatabase);

    const struct {
        const char* name;
        QString file;
        bool otherCopy;
        const char* message;
    } cases[] = {
        {"another database's archive", otherDatabase, false, "所选文件不是本系统的数据库备份文件：其中没有表“configer”。"},
        {"damaged", damaged.fileName(), false, "所选文件不是完好的数据库备份文件"},
        {"foreign", foreign.fileName(), false, "所选文件不是完好的数据库备份文件"},
        {"another copy connected", archive, true, "其他连接正在使用数据库"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVekSqlOdbc other;
        if (c.otherCopy)
            other.Connect(m_database.ConnectString());
        const SQLHDBC before = m_app.m_db.ConnectionHandle();
        CPPSConfig sheet(m_app);
        Modal::Script script([&](const Modal::Event& e, QString& file) {
            if (e.kind == Modal::Event::OpenFile)
                file = c.file;
            return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
        });
        EXPECT_FALSE(sheet.ConfigPage()->OnRestore());
        ASSERT_EQ(script.Messages().size(), 2);
        EXPECT_TRUE(script.Messages()[1].contains(QString::fromUtf8(c.message))) << script.Messages()[1].toStdString();
        if (c.otherCopy)
            other.Disconnect();
        EXPECT_EQ(m_app.m_db.ConnectionHandle(), before);
        EXPECT_TRUE(m_app.m_db.IsConnected());
        EXPECT_EQ(CellNow(12, 12, 3), QStringLiteral("乙"));
        view.OnQuery();  // the program works on
    }

    // An archive cut short passes the look at its contents but fails in the
    // restore itself: the database stays as it was, no half-restored copy
    // is left, and the program is connected to the database again.
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.dat"));
    ASSERT_TRUE(QFile::copy(archive, truncated));
    ASSERT_TRUE(QFile::resize(truncated, QFileInfo(archive).size() - 64));
    {
        CPPSConfig sheet(m_app);
        Modal::Script script([&](const Modal::Event& e, QString& file) {
            if (e.kind == Modal::Event::OpenFile)
                file = truncated;
            return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
        });
        EXPECT_FALSE(sheet.ConfigPage()->OnRestore());
        ASSERT_EQ(script.Messages().size(), 2);
        // The clerk reads one sentence; pg_restore's own text is behind the
        // details button.
        EXPECT_TRUE(script.Messages()[1].contains(QString::fromUtf8("所选文件不是完好的数据库备份文件")))
            << script.Messages()[1].toStdString();
        const auto shown = std::find_if(script.events.rbegin(), script.events.rend(),
                                        [](const Modal::Event& e) { return e.kind == Modal::Event::Message; });
        ASSERT_NE(shown, script.events.rend());
        EXPECT_TRUE(shown->details.contains(QStringLiteral("pg_restore"))) << shown->details.toStdString();
        EXPECT_TRUE(m_app.m_db.IsConnected());
        EXPECT_EQ(CellNow(12, 12, 3), QStringLiteral("乙"));
        EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from pg_database where starts_with(datname, ?)"),
                        {QStringLiteral("tessarium_restore_%1_").arg(QCoreApplication::applicationPid())}),
                  0);
        ClickDay(1, 2, {3});
        view.OnQuery();
        const int row = Row(QStringLiteral("一教102"), 1, 2);
        ASSERT_GE(row, 0);
        EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod + 2, row), QStringLiteral("乙"));
    }

    // Only "sa" restores; no file is even asked for.
    m_app.m_sLoginName = QStringLiteral("zs");
    CPPSConfig sheet(m_app);
    Modal::Script script;
    EXPECT_FALSE(sheet.ConfigPage()->OnRestore());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你不是以sa用户登录的，所以没有权限执行此操作！")});
    EXPECT_EQ(script.events.size(), 1u);
    m_app.m_sLoginName = QStringLiteral("sa");
}
