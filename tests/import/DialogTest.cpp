// The import dialog offscreen: preview with filter and sort, import through
// the button with its report, Cancel, a refused file, and the menu route.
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
    CDlgImportTimetable dlg(m_database.Db(), 0);
    dlg.show();
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    ASSERT_TRUE(dlg.OpenFile(path));
    QSortFilterProxyModel* proxy = dlg.Proxy();
    EXPECT_EQ(proxy->rowCount(), 13);
    const std::pair<int, int> filters[] = {{1, 3}, {2, 2}, {3, 2}, {4, 6}, {0, 13}};
    for (const auto& [filter, rows] : filters) {
        dlg.SetStatusFilter(filter);
        EXPECT_EQ(proxy->rowCount(), rows) << filter;
    }
    // Sorted by status, errors come last.
    dlg.Table()->sortByColumn(CImportPreviewModel::kStatus, Qt::AscendingOrder);
    EXPECT_EQ(proxy->index(0, CImportPreviewModel::kStatus).data().toString(), QStringLiteral("可导入"));
    EXPECT_EQ(proxy->index(12, CImportPreviewModel::kStatus).data().toString(), QStringLiteral("错误"));
    EXPECT_EQ(proxy->index(0, CImportPreviewModel::kPeriods).data().toString(), QStringLiteral("第一节,第二节"));

    ASSERT_TRUE(dlg.ImportButton()->isEnabled());
    Modal::Script script;
    QTest::mouseClick(dlg.ImportButton(), Qt::LeftButton);
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("写入3条课程安排；跳过冲突2条，重复2条，错误6条。")));
    EXPECT_TRUE(script.Messages()[0].contains(RejectedPath(path)));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '高等数学 数学2301'"), 32);
}

// The rejected rows cannot be saved (a folder has their file's name): the
// import stays written and its report says so without naming the file.
TEST_F(ImportTest, DialogReportsTheImportWhenTheRejectedRowsCannotBeSaved)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    const QString path = WriteFile(QStringLiteral("课表.csv"), EveryStatusFile());
    ASSERT_TRUE(QDir().mkdir(RejectedPath(path)));
    ASSERT_TRUE(dlg.OpenFile(path));
    Modal::Script script;
    EXPECT_EQ(dlg.Import().written, 3);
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
    dlg.SetOverwrite(true);
    dlg.m_fnProgress = [](int done, int) { return done == 0; };
    Modal::Script script;
    const ImportResult result = dlg.Import();
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("导入已取消，课表没有任何改动。")});
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user like '高等数学%'"), 0);
    EXPECT_EQ(Count("select count(*)::integer from room_ap where ap_user = '物理系'"), 36);
}

// Changed columns take effect only through a new preview.
TEST_F(ImportTest, DialogChangedColumnsNeedANewPreview)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("课表.csv"), EveryStatusFile())));
    CColumnMap map = dlg.Columns();
    EXPECT_EQ(map.user, (QVector<int>{0, 1}));
    map.user = {1};
    dlg.SetColumns(map);
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    Modal::Script script;
    EXPECT_EQ(dlg.Import().written, 0);
    EXPECT_TRUE(script.Messages().isEmpty());
    ASSERT_TRUE(dlg.Preview());
    EXPECT_TRUE(dlg.ImportButton()->isEnabled());
    EXPECT_EQ(dlg.PreviewData().Rows()[0].user, QStringLiteral("数学2301"));
    EXPECT_EQ(RememberedColumns(dlg.PreviewData().Table().header).user, (QVector<int>{1}));
}

// A file whose rows all meet the timetable has something to import only
// when the conflicts are to be overwritten.
TEST_F(ImportTest, DialogImportsConflictsOnlyWhenTheyAreOverwritten)
{
    CDlgImportTimetable dlg(m_database.Db(), 0);
    ASSERT_TRUE(dlg.OpenFile(WriteFile(QStringLiteral("c.csv"),
                                       QStringLiteral("课程名称,上课地点,上课时间\n线性代数,一教102,星期二第3-4节{1-8周}\n"))));
    ASSERT_EQ(dlg.PreviewData().Count(ImportStatus::Conflict), 1);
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
    EXPECT_FALSE(dlg.OpenFile(WriteFile(QStringLiteral("h.csv"), QStringLiteral("课程名称,上课地点,上课时间\n"))));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("不能导入这个文件：文件只有标题行，没有课程")});
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    EXPECT_FALSE(dlg.OpenFile(WriteFile(QStringLiteral("n.csv"), QStringLiteral("名称,备注\n高数,x\n"))));
    EXPECT_EQ(script.Messages().value(1), QStringLiteral("不能导入这个文件：没有指定“教室”列"));
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
}

TEST_F(ImportTest, MenuCommandOpensTheDialog)
{
    CTessariumApp app;
    app.m_db = m_database.Db();
    RegisterImportScreens();
    EXPECT_EQ(ScreenRouter::Caption(Cmd::ImportTimetable), QStringLiteral("导入课表…"));
    bool opened = false;
    Modal::Script script([&](const Modal::Event& e, QString&) {
        opened = dynamic_cast<CDlgImportTimetable*>(e.dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ScreenRouter::Open(Cmd::ImportTimetable, ScreenRequest{}), QDialog::Rejected);
    EXPECT_EQ(script.events.size(), 1u);
    EXPECT_TRUE(opened);
}

}  // namespace
