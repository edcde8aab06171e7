// The command tessarium-import: exit status, report and what it writes.
#include <QProcess>
#include <QTextStream>

#include "DlgImportTimetable.h"
#include "ImportCommand.h"
#include "ImportFixture.h"
#include "Modal.h"

namespace {

// One row of the table below. Each run writes the file chosen by `file`, builds the arguments,
// sets or clears the password variable, calls ImportCommand::Run, and then checks the status, the
// report, the cells written, the rejected-rows file and the history count.
struct CommandCase {
    const char* name;
    int file;             // 0 only ready rows, 1 every status, 2 header only, 3 file 0 titled next term
    const char* options;  // extra arguments, blank separated
    int password;         // 0 none, 1 the right one, 2 a wrong one
    int status;
    const char* output;   // part of stdout (status 0/1) or stderr
    // For the clean file this is 32 + 16. The first row covers periods 1-2 in weeks 1-16, giving 2
    // × 16 = 32 cells, and the second covers period 1 in weeks 1-16, giving 16.
    int written;          // cells of "高等数学 数学2301" afterwards
};

// An empty expected output is contained in any text, so the "no semester" case checks only its
// status. Dry runs expect 0 cells even when they report rows that could be written.
const CommandCase kCommands[] = {
    {"clean", 0, "", 1, ImportCommand::kAllWritten, "写入2条课程安排；跳过冲突0条，重复0条，错误0条。", 32 + 16},
    {"rejected", 1, "", 1, ImportCommand::kRowsRejected, "未导入的行及原因已保存到", 32},
    {"dry run", 1, "--dry-run", 1, ImportCommand::kRowsRejected, "试运行，没有写入任何数据。可写入3条", 0},
    {"overwrite", 1, "--overwrite", 1, ImportCommand::kRowsRejected, "(其中覆盖原有安排2条)", 32},
    {"header only", 2, "", 1, ImportCommand::kBadInput, "文件只有标题行，没有课程", 0},
    {"no semester", 0, "--semester", 1, ImportCommand::kBadInput, "", 0},
    {"other term", 3, "", 1, ImportCommand::kOtherTerm,
     "这个课表看来属于另一个学期：文件标明“2027-2028学年第一学期”(约2027年9月开学)，而本学期从2026年9月7日开始。"
     "没有写入任何数据。确实要导入到本学期时，请加上--force。",
     0},
    {"other term dry run", 3, "--dry-run", 1, ImportCommand::kOtherTerm, "请加上--force", 0},
    {"other term forced", 3, "--force", 1, ImportCommand::kAllWritten, "(已指定--force，仍然导入到本学期)", 32 + 16},
    {"no password", 0, "", 0, ImportCommand::kDatabaseFailed, "数据库错误，没有写入任何数据", 0},
    {"wrong password", 0, "", 2, ImportCommand::kDatabaseFailed, "数据库错误，没有写入任何数据", 0},
};

// Combines the database fixture (m_database, WriteFile, Count, RejectedPath) with the gtest
// parameter so that each table row runs as its own test.
class CommandTest : public ImportTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, ExitStatusAndReport)
{
    const CommandCase& c = GetParam();
    // The second row writes its weeks as "1-16周" without "第", so both spellings must parse for the
    // clean case to reach 48 cells.
    const QString clean = QStringLiteral("课程名称,教学班,上课地点,上课时间\n高等数学,数学2301,一教101,星期一第1-2节{第1-16周}\n"
                                         "高等数学,数学2301,二教201,星期三第1节{1-16周}\n");
    // The order must match the numbering of CommandCase::file, since that field indexes this
    // array.
    const QString files[] = {
        clean,
        EveryStatusFile(),
        QStringLiteral("课程名称,教学班,上课地点,上课时间\n"),
        QStringLiteral("2027-2028学年第一学期课表\n") + clean,
    };
    const QString path = WriteFile(QStringLiteral("课表.csv"), files[c.file]);
    QStringList args{QStringLiteral("tessarium-import"), path, QStringLiteral("--server"), QStringLiteral("(local)"),
                     QStringLiteral("--database"), m_database.Name()};
    const QString extra = QString::fromUtf8(c.options);
    // The option "--semester" in the table means the semester argument is left out entirely. Every
    // other option is appended after "--semester 0".
    if (extra == QStringLiteral("--semester")) {
        // no semester given
    } else {
        args << QStringLiteral("--semester") << QStringLiteral("0");
        if (!extra.isEmpty())
            args << extra;
    }
    // Cases 0 and 2 both pick the wrong string, but only case 2 sets it; case 0 clears the
    // variable. The quote and semicolon in the wrong password make the leak check below meaningful
    // even if the text were echoed back.
    const QString password = c.password == 1 ? TestServer::SaPassword() : QStringLiteral("Wr0ng'pass;word");
    if (c.password)
        qputenv("TESSARIUM_PASSWORD", password.toUtf8());
    else
        qunsetenv("TESSARIUM_PASSWORD");
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int status = ImportCommand::Run(args, out, err);
    // QTextStream buffers its writes, so both streams are flushed before the strings are read;
    // otherwise the report could be missing from outText or errText.
    out.flush();
    err.flush();
    // Cleared right after the run so that no later test inherits the password.
    qunsetenv("TESSARIUM_PASSWORD");
    EXPECT_EQ(status, c.status) << outText.toStdString() << errText.toStdString();
    const QString expected = QString::fromUtf8(c.output);
    EXPECT_TRUE((status <= 1 ? outText : errText).contains(expected)) << outText.toStdString() << errText.toStdString();
    // The password never shows, not even in the driver's refusal.
    EXPECT_FALSE((outText + errText).contains(password));
    // Counts only the cells of the one course and class that the files import.
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学 数学2301'"), c.written);
    // A dry run writes no file, not even the rejected rows.
    EXPECT_EQ(QFile::exists(RejectedPath(path)),
              status == ImportCommand::kRowsRejected && !extra.contains(QStringLiteral("dry")));
    // One history row per import that wrote anything. The other-term dry run writes nothing, so it
    // expects 0 either way.
    EXPECT_EQ(Count("select count(*)::integer from tessarium_lend_history"),
              c.written > 0 && !extra.contains(QStringLiteral("dry")) ? 1 : 0);
}

// gtest parameter names may hold only letters, digits and underscores. The case names contain
// spaces, so the index is used instead.
INSTANTIATE_TEST_SUITE_P(Cases, CommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::to_string(info.index); });

// A dry run, even one that would overwrite, replaces no file beside the
// original: it says where the files would go.
TEST_F(ImportTest, DryRunLeavesEveryFileUntouched)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    // Both files beside the original are filled with this text beforehand, and must still hold it
    // byte for byte after the dry run.
    const QString old = QStringLiteral("旧文件\n");
    // Only the file name is passed, so each file lands in the same folder WriteFile used for path.
    for (const QString& beside : {RejectedPath(path), DisplacedPath(path)})
        WriteFile(QFileInfo(beside).fileName(), old);
    qputenv("TESSARIUM_PASSWORD", TestServer::SaPassword().toUtf8());
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Passing --overwrite together with --dry-run shows that even the displaced-arrangements file
    // is only announced, not written.
    const int status = ImportCommand::Run({QStringLiteral("tessarium-import"), path, QStringLiteral("--server"),
                                           QStringLiteral("(local)"), QStringLiteral("--database"), m_database.Name(),
                                           QStringLiteral("--semester"), QStringLiteral("0"),
                                           QStringLiteral("--overwrite"), QStringLiteral("--dry-run")},
                                          out, err);
    out.flush();
    qunsetenv("TESSARIUM_PASSWORD");
    EXPECT_EQ(status, ImportCommand::kRowsRejected) << errText.toStdString();
    EXPECT_TRUE(outText.contains(QStringLiteral("试运行：未导入的行会保存到") + RejectedPath(path))) << outText.toStdString();
    EXPECT_TRUE(outText.contains(QStringLiteral("试运行：被覆盖的原有安排会保存到") + DisplacedPath(path)))
        << outText.toStdString();
    // ASSERT, because a missing file would mean the dry run deleted it.
    for (const QString& beside : {RejectedPath(path), DisplacedPath(path)}) {
        QFile file(beside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), old) << beside.toStdString();
    }
}

// Files beside the original left by an earlier import of the same file
// (rows rejected then, arrangements displaced then) are removed by an
// import that has nothing to put in them, whether it ran in the dialog or
// as the command: they would describe another import.
TEST_F(ImportTest, OldFilesBesideTheOriginalGoWhenTheImportHasNothingForThem)
{
    // %1 receives a different room for each way. Each run therefore writes its own single row
    // (periods 1-2, weeks 1-16) without meeting the other's.
    const QString file = QStringLiteral("课程名称,上课地点,上课时间\n高等数学,%1,星期一第1-2节{1-16周}\n");
    const struct {
        const char* way;
        const char* name;
        const char* room;
    } ways[] = {{"dialog", "甲.csv", "一教101"}, {"command", "乙.csv", "二教201"}};
    for (const auto& w : ways) {
        // Separate file names give each way its own pair of files beside the original.
        const QString path = WriteFile(QString::fromUtf8(w.name), file.arg(QString::fromUtf8(w.room)));
        // Stale files are put in place to look like the leftovers of an earlier import of this
        // file.
        for (const QString& beside : {RejectedPath(path), DisplacedPath(path)})
            WriteFile(QFileInfo(beside).fileName(), QStringLiteral("旧文件\n"));
        if (QByteArray(w.way) == "dialog") {
            CDlgImportTimetable dlg(m_database.Db(), 0);
            ASSERT_TRUE(dlg.OpenFile(path));
            Modal::Script script;
            EXPECT_EQ(dlg.Import().written, 1);
            // A clean report that names no file beside the original.
            EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("写入1条课程安排；跳过冲突0条，重复0条，错误0条。")});
        } else {
            qputenv("TESSARIUM_PASSWORD", TestServer::SaPassword().toUtf8());
            QString outText, errText;
            QTextStream out(&outText), err(&errText);
            EXPECT_EQ(ImportCommand::Run({QStringLiteral("tessarium-import"), path, QStringLiteral("--server"),
                                          QStringLiteral("(local)"), QStringLiteral("--database"), m_database.Name(),
                                          QStringLiteral("--semester"), QStringLiteral("0")},
                                         out, err),
                      ImportCommand::kAllWritten);
            qunsetenv("TESSARIUM_PASSWORD");
        }
        // After a clean import both leftovers must be gone, whichever way ran.
        EXPECT_FALSE(QFile::exists(RejectedPath(path))) << w.way;
        EXPECT_FALSE(QFile::exists(DisplacedPath(path))) << w.way;
    }
}

// The built program itself: the status reaches the shell.
TEST_F(ImportTest, ProgramExitsNonZeroWhenRowsWereRejected)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process reads the password from its own environment, so it is set there instead of
    // through qputenv.
    env.insert(QStringLiteral("TESSARIUM_PASSWORD"), TestServer::SaPassword());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TESS_IMPORT_TOOL),
                  {path, QStringLiteral("--semester"), QStringLiteral("0"), QStringLiteral("--server"),
                   QStringLiteral("(local)"), QStringLiteral("--database"), m_database.Name()});
    // With a 60-second limit, a hung program fails the test instead of stalling the suite.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // 3 + 2 + 2 + 6 = 13, the same 13 rows that the dialog preview of this file lists.
    EXPECT_TRUE(out.contains(QStringLiteral("预览(本学期)：可导入3条，冲突2条，重复2条，错误6条"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("写入3条课程安排"))) << out.toStdString();
}

}  // namespace
