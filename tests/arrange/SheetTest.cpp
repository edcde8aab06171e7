// The advanced options sheet opened from the main view: its pages, the
// close question, and the main view's commit or roll-back.

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "ArrangeScreens.h"
#include "DlgHelp.h"
#include "PPADlgOthers.h"
#include "PPARoomLendHistory.h"
#include "PPASearch.h"
#include "PPSHiOperator.h"
#include "ScreenRouter.h"
#include "WeekPagesFixture.h"

namespace {

const QString kQuestion = QStringLiteral("已经对内容进行了修改，要保存吗?");

class SheetTest : public ArrangeTest {
public:
    void SetUp() override
    {
        ArrangeTest::SetUp();
        RegisterArrangeScreens();
    }
    void TearDown() override { ScreenRouter::Register(Cmd::Advanced, {}); }
};

// Lends 一教102 on Monday of week 2 through the lend-by-week page.
void LendOnPage(CPPSHiOperator& sheet)
{
    CPPASearch* page = sheet.SearchPage();
    sheet.Tabs()->setCurrentWidget(page);
    Choose(page->Week(), 2, 2, 1, {1});
    page->ContinueBox()->setChecked(false);
    page->OnQuery();
    CVEKGrid* grid = page->Grid();
    for (int r = 0; r < grid->GetViewRowCount(); ++r)
        if (grid->GetItemText(CWeekSearchGrid::kRoom, r) == QStringLiteral("一教102"))
            grid->SetRowState(r, CVEKGrid::kModified);
    page->UserEdit()->setText(QStringLiteral("校庆"));
    page->OnLend();
}

}  // namespace

TEST_F(SheetTest, PagesInOrderWithTheirCaptions)
{
    CPPSHiOperator sheet;
    Modal::Script script;
    sheet.OnInitDialog();
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("教室管理高级选项框"));
    ASSERT_EQ(sheet.Tabs()->count(), 3);
    EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("借用历史记录"));
    EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("按周借教室"));
    EXPECT_EQ(sheet.Tabs()->tabText(2), QStringLiteral("填充"));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(sheet.Tabs()->tabIcon(i).isNull());

    // Returning to the history page reloads today's entries.
    sheet.Tabs()->setCurrentIndex(1);
    AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QString(), QStringLiteral("甲"));
    sheet.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(sheet.HistoryPage()->Grid()->GetRowCount(), 1);

    // Cancel without changes asks nothing.
    sheet.reject();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_TRUE(script.Messages().isEmpty());
}

TEST_F(SheetTest, HelpTextsOfBothPages)
{
    CPPSHiOperator sheet;
    QStringList titles;
    Modal::Script script([&](const Modal::Event& e, QString&) {
        if (auto* help = dynamic_cast<CDlgHelp*>(e.dialog))
            titles << help->Title() + QLatin1Char('|') + help->Text().left(13);
        return int(QDialog::Rejected);
    });
    sheet.SearchPage()->OnHelp();
    sheet.FillPage()->OnHelp();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("按周借教室使用帮助|\n当你想长期按周次借用教室"),
                                   QStringLiteral("教室填充使用帮助|\n如果你已经安排了教室，需")}));
    EXPECT_TRUE(CPPASearch::HelpText().endsWith(QStringLiteral("然后重复2、3步骤。")));
    EXPECT_TRUE(CPPADlgOthers::HelpText().endsWith(QStringLiteral("你可以打印退还单。")));
}

// After a lend the close question decides: No rolls the lend back, Yes and
// OK keep it; Cancel keeps the sheet open.
TEST_F(SheetTest, ClosingAfterALendCommitsOrRollsBack)
{
    const struct {
        const char* name;
        std::vector<int> answers;  // to the close question, in order
        bool pressOk;
        bool kept;
    } cases[] = {
        {"No", {QMessageBox::No}, false, false},
        {"Cancel then Yes", {QMessageBox::Cancel, QMessageBox::Yes}, false, true},
        {"OK", {}, true, true},
    };
    MakeView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(QStringLiteral("update room_ap set ap_user = '' where ap_roomid = 12 and ap_dateid = 21"));
        Sql(QStringLiteral("delete from tessarium_lend_history"));
        QStringList asked;
        bool stayedOpen = false;
        std::vector<int> answers = c.answers;
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* sheet = dynamic_cast<CPPSHiOperator*>(e.dialog)) {
                LendOnPage(*sheet);
                EXPECT_EQ(sheet->Modified(), 1);
                if (c.pressOk) {
                    sheet->accept();
                    return sheet->result();
                }
                sheet->setResult(-1);
                sheet->reject();
                if (sheet->result() == -1) {  // Cancel kept it open
                    stayedOpen = true;
                    sheet->reject();
                }
                return sheet->result();
            }
            if (e.kind == Modal::Event::Message && e.text == kQuestion) {
                asked << e.text;
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }
            ADD_FAILURE() << e.text.toStdString();
            return int(QMessageBox::Ok);
        });
        m_view->OpenScreen(Cmd::Advanced);
        EXPECT_EQ(asked.size(), c.answers.size());
        EXPECT_EQ(stayedOpen, c.answers.size() == 2);
        // The main view ended the transaction; another session sees the result.
        CVekSqlOdbc other = m_database.Connect();
        const QString user = SmallCampus::Cell(other, 12, 21, 1);
        other.Disconnect();
        EXPECT_EQ(user, c.kept ? QStringLiteral("校庆") : QString());
        EXPECT_EQ(History().size(), c.kept ? 1 : 0);
    }
}

// OK over a correction typed into the history and not saved asks the
// grid's save question: Yes saves it, No drops it, Cancel keeps the sheet.
TEST_F(SheetTest, OkAsksAboutUnsavedHistoryCorrections)
{
    const struct {
        int answer;
        bool accepted;
        const char* useTime;
    } cases[] = {{QMessageBox::Yes, true, "第5周星期3"},
                 {QMessageBox::No, true, "第1周星期1"},
                 {QMessageBox::Cancel, false, "第1周星期1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Sql(QStringLiteral("delete from tessarium_lend_history"));
        AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QString(), QStringLiteral("甲"));
        CPPSHiOperator sheet;
        sheet.OnInitDialog();
        CVEKGrid* grid = sheet.HistoryPage()->Grid();
        ASSERT_EQ(grid->GetRowCount(), 1);
        grid->SetItemText(CLendHistoryGrid::kUseTime, 0, QStringLiteral("第5周星期3"));
        grid->SetRowState(0, CVEKGrid::kModified);
        grid->SetModifiedFlag(true);

        Modal::Script script;
        script.Answer(c.answer);
        sheet.setResult(-1);
        sheet.accept();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你已经修改过数据，是否需要保存？")});
        EXPECT_EQ(sheet.result(), c.accepted ? int(QDialog::Accepted) : -1);
        EXPECT_EQ(History(), QStringList{QStringLiteral("一教101,|") + QString::fromUtf8(c.useTime) + QStringLiteral("||甲")});
    }
}
