// The file choosers of "备份" and "还原": they open in the user's documents
// folder, then where the last backup or restore file was; the program's own
// folder is never proposed, and its seed file roomback.dat is refused as a
// backup target.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "SettingsFixture.h"
#include "PPAConfig.h"
#include "PPSConfig.h"

namespace {

QString DocumentsOrHome()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

TEST_F(SettingsTest, BackupChoosersStartInTheDocumentsAndRememberTheLastFolder)
{
    // The program's own login as "sa": the backup runs with its password.
    ASSERT_TRUE(LoginAsSa());
    QTemporaryDir chosen;
    CPPSConfig sheet(m_app);
    CPPAConfig& page = *sheet.ConfigPage();
    const QString programFolder = QCoreApplication::applicationDirPath();

    {
        Modal::Script script;
        script.AnswerFile(chosen.filePath(QStringLiteral("week1.dat")));
        EXPECT_TRUE(page.OnBackup()) << script.Messages().join('|').toStdString();
        ASSERT_FALSE(script.events.empty());
        const QFileInfo proposed(script.events[0].dir);
        EXPECT_EQ(proposed.absolutePath(), DocumentsOrHome());
        EXPECT_NE(proposed.fileName(), QStringLiteral("roomback.dat"));
        EXPECT_TRUE(QFile::exists(chosen.filePath(QStringLiteral("week1.dat"))));
    }
    const struct {
        const char* what;
        std::function<bool()> open;
    } choosers[] = {{"backup", [&] { return page.OnBackup(); }}, {"restore", [&] { return page.OnRestore(); }}};
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.what);
        Modal::Script script;
        script.AnswerFile(QString());
        EXPECT_FALSE(c.open());
        ASSERT_EQ(script.events.size(), 1u);
        const QFileInfo proposed(script.events[0].dir);
        EXPECT_EQ(proposed.isDir() ? proposed.absoluteFilePath() : proposed.absolutePath(), chosen.path());
    }

    // The seed file beside the program is no backup target.
    const QString seed = QDir(programFolder).filePath(QStringLiteral("roomback.dat"));
    const bool seedExisted = QFile::exists(seed);
    const qint64 seedSize = QFileInfo(seed).size();
    {
        Modal::Script script;
        script.AnswerFile(seed);
        EXPECT_FALSE(page.OnBackup());
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("是程序用来创建数据库的文件，不能用作备份文件")));
        EXPECT_EQ(QFile::exists(seed), seedExisted);
        EXPECT_EQ(QFileInfo(seed).size(), seedSize);
    }

    // A remembered folder that is the program's own is not proposed again.
    QSettings(QStringLiteral("VEK"), QStringLiteral("Tessarium"))
        .setValue(QStringLiteral("BackupFolder"), programFolder);
    {
        Modal::Script script;
        script.AnswerFile(QString());
        EXPECT_FALSE(page.OnRestore());
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_EQ(QFileInfo(script.events[0].dir).absoluteFilePath(), DocumentsOrHome());
    }
    m_app.m_db.Disconnect();
}
