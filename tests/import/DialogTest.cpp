// The import dialog offscreen: preview with filter and sort, import through
// the button with its report, Cancel, a refused file, and the menu route.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include "DlgImportTimetable.h"
#include "ImportFixture.h"
#include "ImportScreens.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"

namespace {

TEST_F(ImportTest, DialogPreviewsFiltersSortsAndImports)
{
    // The second argument is the semester the dialog opens on: 0 shows 本学期 and 1 shows 下学期, as the
    // semester test below checks.
    CDlgImportTimetable dlg(m_database.Db(), 0);
    dlg.show();
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    ASSERT_TRUE(dlg.OpenFile(path));
    QSortFilterProxyModel* proxy = dlg.Proxy();
    // The 13 rows are every row of EveryStatusFile, whatever its status.
    EXPECT_EQ(proxy->rowCount(), 13);
    // Filters 1 to 4 give 3, 2, 2 and 6 rows, the same counts the report gives for ready rows,
    // conflicts, duplicates and errors. The last pair restores all 13 rows for the sort that
    // follows.
    const std::pair<int, int> filters[] = {{1, 3}, {2, 2}, {3, 2}, {4, 6}, {0, 13}};
    for (const auto& [filter, rows] : filters) {
        dlg.SetStatusFilter(filter);
        EXPECT_EQ(proxy->rowCount(), rows) << filter;
    }
    // Sorted by status, errors come last.
    dlg.Table()->sortByColumn(CImportPreviewModel::kStatus, Qt::AscendingOrder);
    EXPECT_EQ(proxy->index(0, CImportPreviewModel::kStatus).data().toString(), QStringLiteral("可导入"));
    EXPECT_EQ(proxy->index(12, CImportPreviewModel::kStatus).data().toString(), QStringLiteral("错误"));
    // The periods column lists the names of the periods, separated by commas.
    EXPECT_EQ(proxy->index(0, CImportPreviewModel::kPeriods).data().toString(), QStringLiteral("第一节,第二节"));

    ASSERT_TRUE(dlg.ImportButton()->isEnabled());
    Modal::Script script;
    // The click goes through the button's handler. Exactly one message box is expected, with the
    // report.
    QTest::mouseClick(dlg.ImportButton(), Qt::LeftButton);
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("写入3条课程安排；跳过冲突2条，重复2条，错误6条。")));
    // With 6 error rows rejected, the report names the file where they were saved.
    EXPECT_TRUE(script.Messages()[0].contains(RejectedPath(path)));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // 32 cells, the same count as the "rejected" command case on this file.
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学 数学2301'"), 32);
}

// The rejected rows cannot be saved (a folder has their file's name): the
// import stays written and its report says so without naming the file.
TEST_F(ImportTest, DialogReportsTheImportWhenTheRejectedRowsCannotBeSaved)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    // A folder with the rejected-rows file's name makes writing that file fail.
    ASSERT_TRUE(QDir().mkdir(RejectedPath(path)));
    ASSERT_TRUE(dlg.OpenFile(path));
    Modal::Script script;
    EXPECT_EQ(dlg.Import().written, 3);
    // The first message reports the failed write; the second is the plain report, which no longer
    // names the file.
    ASSERT_EQ(script.Messages().size(), 2);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("无法写入") + RejectedPath(path)));
    EXPECT_EQ(script.Messages()[1], QStringLiteral("写入3条课程安排；跳过冲突2条，重复2条，错误6条。"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学 数学2301'"), 32);
}

TEST_F(ImportTest, DialogCancelWritesNothing)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("课表.csv"), EveryStatusFile())));
    // Overwrite is on so that the cancel also has to leave untouched the arrangements the import
    // would have displaced.
    dlg.SetOverwrite(true);
    // The callback lets the call with done == 0 pass and returns false for every later call; as
    // result.cancelled shows, the import treats that as a cancel.
    dlg.m_fnProgress = [](int done, int) { return done == 0; };
    Modal::Script script;
    const ImportResult result = dlg.Import();
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("导入已取消，课表没有任何改动。")});
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user like '高等数学%'"), 0);
    // 物理系 keeps all 36 of its cells although overwrite was on.
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '物理系'"), 36);
}

// Changed columns take effect only through a new preview.
TEST_F(ImportTest, DialogChangedColumnsNeedANewPreview)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("课表.csv"), EveryStatusFile())));
    // The guessed map takes course name and class (columns 0 and 1) as the user.
    CColumnMap map = dlg.Columns();
    EXPECT_EQ(map.user, (QVector<int>{0, 1}));
    map.user = {1};
    // Changing the columns disables the import until a new preview is made.
    dlg.SetColumns(map);
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    Modal::Script script;
    // Importing with the stale preview writes nothing and shows no message.
    EXPECT_EQ(dlg.Import().written, 0);
    EXPECT_TRUE(script.Messages().isEmpty());
    ASSERT_TRUE(dlg.Preview());
    EXPECT_TRUE(dlg.ImportButton()->isEnabled());
    // After the new preview the user is the class alone.
    EXPECT_EQ(dlg.PreviewData().Rows()[0].user, QStringLiteral("数学2301"));
    // The changed columns are remembered for files with this header.
    EXPECT_EQ(RememberedColumns(dlg.PreviewData().Table().header).user, (QVector<int>{1}));
}

// A file whose rows all meet the timetable has something to import only
// when the conflicts are to be overwritten.
TEST_F(ImportTest, DialogImportsConflictsOnlyWhenTheyAreOverwritten)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    // 一教102 on Tuesday, period 3-4, weeks 1-8 falls on 物理系's cells, so the only row is a conflict.
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("c.csv"),
                                       QStringLiteral("课程名称,上课地点,上课时间\n线性代数,一教102,星期二第3-4节{1-8周}\n"))));
    ASSERT_EQ(dlg.PreviewData().Count(ImportStatus::Conflict), 1);
    // A preview holding only conflicts has nothing to write unless overwrite is on.
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    dlg.SetOverwrite(true);
    EXPECT_TRUE(dlg.ImportButton()->isEnabled());
    dlg.SetOverwrite(false);
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
}

TEST_F(ImportTest, DialogRefusesAFileAsAWhole)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    Modal::Script script;
    // A header-only file is refused as a whole, and the import button stays disabled.
    EXPECT_FALSE(dlg.OpenFile(WriteFile(QStringLiteral("h.csv"), QStringLiteral("课程名称,上课地点,上课时间\n"))));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("不能导入这个文件：文件只有标题行，没有课程")});
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    // A file with no column recognised as the room is refused as well.
    EXPECT_FALSE(dlg.OpenFile(WriteFile(QStringLiteral("n.csv"), QStringLiteral("名称,备注\n高数,x\n"))));
    EXPECT_EQ(script.Messages().value(1), QStringLiteral("不能导入这个文件：没有指定“教室”列"));
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
}

TEST_F(ImportTest, MenuCommandOpensTheDialog)
{
    CTessariumApp app;
    app.m_db = m_database.Db();
    // Registering makes the import command known to the router, for both its caption and opening
    // it.
    RegisterImportScreens();
    EXPECT_EQ(ScreenRouter::Caption(Cmd::ImportTimetable), QStringLiteral("导入课表…"));
    bool opened = false;
    // The callback answers every dialog with Rejected and records whether the dialog was the
    // import dialog.
    Modal::Script script([&](const Modal::Event& e, QString&) {
        opened = dynamic_cast<CDlgImportTimetable*>(e.dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    // Open returns what the scripted callback answered.
    EXPECT_EQ(ScreenRouter::Open(Cmd::ImportTimetable, ScreenRequest{}), QDialog::Rejected);
    EXPECT_EQ(script.events.size(), 1u);
    EXPECT_TRUE(opened);
}

}  // namespace

namespace {

// The two ways of overwriting as the dialog offers them: the arrangements
// that would lose cells are listed before, and the choice decides whether
// the rest of each stays (a fragment) or goes.  物理系 has 一教102 on
// Tuesdays, periods 3-4; 化学系 gets 二教201 on Thursdays, periods 1-2.
TEST_F(ImportTest, DialogOverwritesOnlyTheOverlapOrTheDisplacedArrangementsWhole)
{
    // The update hands a group of cells to 化学系, giving the second case an owner of its own. The
    // expected 0 left shows it holds 8 overlapping cells plus 28 more, 36 in all.
    m_database.Db().ExecuteSql(QStringLiteral(
        "update room_ap set ap_user = '化学系' where ap_roomid = 13 and ap_dateid % 10 = 4 and ap_jiecidm in (1, 2)"));
    const struct {
        int choice;
        const char* row;
        const char* listed;  // first line of the displaced list
        const char* report;  // part of the report
        const char* owner;
        int left;            // cells the owner keeps
    } cases[] = {
        {0, "线性代数,一教102,星期二第3节{1-8周}", "一教102 星期二 物理系：第1-8周 第三节(8个时间段)",
         "1项原有安排被覆盖：\n  一教102 星期二 物理系(8个时间段)", "物理系", 36 - 8},
        {1, "线性代数,二教201,星期四第1节{1-8周}", "二教201 星期四 化学系：第1-8周 第一节(8个时间段)",
         "1项原有安排被覆盖(已删除它们其余的28个时间段)", "化学系", 0},
    };
    // Choice 0 cuts only the overlap: 1 period × 8 weeks = 8 cells, leaving 物理系 36 − 8 = 28.
    // Choice 1 also deletes the other 28 cells of 化学系's arrangement, leaving 0.
    for (const auto& c : cases) {
        const QString path = WriteFile(QStringLiteral("覆盖%1.csv").arg(c.choice),
                                       QStringLiteral("课程名称,上课地点,上课时间\n") + QString::fromUtf8(c.row));
        CDlgImportTimetable dlg(m_database.Db(), 0);
        ASSERT_TRUE(dlg.OpenFile(path));
        // Until overwrite is on, the choice is disabled and no displaced list is shown.
        EXPECT_FALSE(dlg.OverwriteChoice()->isEnabled());
        EXPECT_TRUE(dlg.DisplacedList()->isHidden());
        dlg.SetOverwrite(true);
        QComboBox* choice = dlg.OverwriteChoice();
        ASSERT_TRUE(choice->isEnabled());
        EXPECT_EQ(choice->itemText(0), QStringLiteral("只覆盖重叠的时间段"));
        EXPECT_EQ(choice->itemText(1), QStringLiteral("删除被覆盖安排的全部时间段"));
        // Picking a choice shows the list of arrangements that would lose cells.
        choice->setCurrentIndex(c.choice);
        EXPECT_FALSE(dlg.DisplacedList()->isHidden());
        const QStringList listed = dlg.DisplacedList()->toPlainText().split(QLatin1Char('\n'));
        // One heading line plus one line for the single displaced arrangement.
        ASSERT_EQ(listed.size(), 2);
        EXPECT_EQ(listed[0], QStringLiteral("覆盖后以下1项原有安排会失去时间段："));
        EXPECT_TRUE(listed[1].startsWith(QString::fromUtf8(c.listed))) << listed[1].toStdString();

        Modal::Script script;
        EXPECT_EQ(dlg.Import().overwritten, 1);
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("写入1条课程安排(其中覆盖原有安排1条)")));
        EXPECT_TRUE(script.Messages()[0].contains(QString::fromUtf8(c.report))) << script.Messages()[0].toStdString();
        // The displaced arrangements are saved beside the original, and the report names that
        // file.
        EXPECT_TRUE(script.Messages()[0].contains(DisplacedPath(path)));
        EXPECT_TRUE(QFile::exists(DisplacedPath(path)));
        // Count takes a const char*, hence the conversion of the built query.
        EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from room_ap where ap_user = '%1'")
                            .arg(QString::fromUtf8(c.owner))
                            .toUtf8()
                            .constData()),
                  c.left)
            << c.owner;
    }
}

// The target semester is remembered when an import is started, not when
// it is merely chosen; the dialog opens on it and names it on its button.
TEST_F(ImportTest, DialogOpensOnTheSemesterOfTheLastImport)
{
    const QString path = WriteFile(QStringLiteral("课表.csv"),
                                   QStringLiteral("课程名称,上课地点,上课时间\n高等数学,一教101,星期一第1-2节{1-16周}\n"));
    {
        CDlgImportTimetable dlg(m_database.Db(), 0);
        // Semester 0 names 本学期 on the button; SetSemester changes the text but remembers nothing.
        EXPECT_EQ(dlg.ImportButton()->text(), QStringLiteral("导入到本学期"));
        dlg.SetSemester(1);
        EXPECT_EQ(dlg.ImportButton()->text(), QStringLiteral("导入到下学期"));
    }
    {
        CDlgImportTimetable dlg(m_database.Db(), 0);
        // The second dialog still opens on 本学期, because choosing 下学期 above started no import.
        EXPECT_EQ(dlg.SemesterBox()->currentText(), QStringLiteral("本学期"));
        ASSERT_TRUE(dlg.OpenFile(path));
        Modal::Script script;
        // Starting this import remembers semester 0.
        EXPECT_EQ(dlg.Import().written, 1);
    }
    // Opened from 下学期, the dialog still proposes the semester imported into.
    CDlgImportTimetable again(m_database.Db(), 1);
    // Opened with 1, the dialog still proposes the semester last imported into.
    EXPECT_EQ(again.SemesterBox()->currentText(), QStringLiteral("本学期"));
    EXPECT_EQ(again.ImportButton()->text(), QStringLiteral("导入到本学期"));
}

// A file titled for next year's first term, previewed against the running
// semester (begun 7 September 2026): a warning under the preview, and a
// question whose default is No before anything is written.
TEST_F(ImportTest, DialogAsksBeforeImportingAnotherTermsTimetable)
{
    const QString rows = QStringLiteral("课程名称,上课地点,上课时间\n高等数学,一教101,星期一第1-2节{1-16周}\n");
    CDlgImportTimetable dlg(m_database.Db(), 0);
    // A title matching the running academic year raises no warning.
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("本学期.csv"), QStringLiteral("2026-2027学年第一学期课表\n") + rows)));
    EXPECT_TRUE(dlg.OtherTermLine()->isHidden());
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("下学年.csv"), QStringLiteral("2027-2028学年第一学期课表\n") + rows)));
    const QString warning = QStringLiteral(
        "这个课表看来属于另一个学期：文件标明“2027-2028学年第一学期”(约2027年9月开学)，而本学期从2026年9月7日开始。");
    EXPECT_FALSE(dlg.OtherTermLine()->isHidden());
    EXPECT_TRUE(dlg.OtherTermLine()->text().startsWith(warning));
    // The warning does not disable the import; the question comes only when importing.
    EXPECT_TRUE(dlg.ImportButton()->isEnabled());

    // No comes first on the same dialog. Because it writes nothing, the later Yes still finds
    // every row importable.
    for (const int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        Modal::Script script;
        script.Answer(answer);
        const ImportResult result = dlg.Import();
        ASSERT_FALSE(script.events.empty());
        const Modal::Event& asked = script.events.front();
        EXPECT_EQ(asked.text, warning + QStringLiteral("\n仍然导入到本学期吗？"));
        EXPECT_EQ(asked.buttons, Modal::Buttons::YesNo);
        EXPECT_EQ(asked.defaultButton, QMessageBox::No);
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(result.cancelled);
            EXPECT_EQ(script.events.size(), 1u);
            EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学'"), 0);
            // The remembered value reads 2 after No and 0 after Yes, so declining the question
            // does not count as starting an import.
            EXPECT_EQ(RememberedSemester(2), 2);
        } else {
            EXPECT_EQ(result.written, 1);
            // Message 0 is the question, so the report is message 1.
            EXPECT_EQ(script.Messages().value(1), QStringLiteral("写入1条课程安排；跳过冲突0条，重复0条，错误0条。"));
            // 32 cells: periods 1-2 in each of weeks 1-16.
            EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学'"), 32);
            EXPECT_EQ(RememberedSemester(2), 0);
        }
    }
}

}  // namespace
