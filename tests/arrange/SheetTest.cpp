// The advanced options sheet opened from the main view: its pages, the
// close question, and the sheet's unit of work kept or undone.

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
    CPPSHiOperator sheet(m_app.Work());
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
    CPPSHiOperator sheet(m_app.Work());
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
        // The sheet's unit ended; another session sees the result at once.
        EXPECT_TRUE(m_app.m_db.IsAutoCommit());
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
        CPPSHiOperator sheet(m_app.Work());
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

namespace {

// Fills 一教101 with "开会" on Thursday of week 3, third period, through the
// fill page.
void FillOnPage(CPPSHiOperator& sheet)
{
    CPPADlgOthers* page = sheet.FillPage();
    sheet.Tabs()->setCurrentWidget(page);
    Choose(page->Week(), 3, 3, 4, {3});
    EXPECT_GE(page->SelectRoom(QStringLiteral("一教101")), 0);
    page->UserEdit()->setText(QStringLiteral("开会"));
    EXPECT_TRUE(page->OnFill());
}

}  // namespace

// The sheet is one unit: "确定" keeps what its pages wrote, "取消" + "否"
// undoes exactly that, whether the session is fresh, an earlier sheet lent
// by week and was closed with "确定", or the same sheet lent before the
// fill.  Afterwards the session is back in auto-commit and another session
// sees what was kept at once.
TEST_F(SheetTest, SheetKeepsOrUndoesItsFillsAndLendings)
{
    const struct {
        const char* name;
        bool lendInEarlierSheet;
        bool lendBeforeFill;
        bool ok;
        bool fillKept;
        bool lendKept;
    } cases[] = {
        {"fill, cancel, no", false, false, false, false, false},
        {"fill, ok", false, false, true, true, false},
        {"earlier sheet lent, then fill, cancel, no", true, false, false, false, true},
        {"lend and fill, cancel, no", false, true, false, false, false},
        {"lend and fill, ok", false, true, true, true, true},
    };
    MakeView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(QStringLiteral("update room_ap set ap_user = '' where (ap_roomid = 12 and ap_dateid = 21) or "
                           "(ap_roomid = 11 and ap_dateid = 34)"));
        Sql(QStringLiteral("delete from tessarium_lend_history"));
        enum class Step { EarlierLend, Work } step = Step::EarlierLend;
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* sheet = dynamic_cast<CPPSHiOperator*>(e.dialog)) {
                if (step == Step::EarlierLend) {
                    LendOnPage(*sheet);
                    sheet->accept();
                    return sheet->result();
                }
                if (c.lendBeforeFill)
                    LendOnPage(*sheet);
                FillOnPage(*sheet);
                if (c.ok)
                    sheet->accept();
                else
                    sheet->reject();
                return sheet->result();
            }
            if (e.kind == Modal::Event::Message && e.text == kQuestion)
                return int(QMessageBox::No);
            ADD_FAILURE() << e.text.toStdString();
            return int(QMessageBox::Ok);
        });
        if (c.lendInEarlierSheet) {
            m_view->OpenScreen(Cmd::Advanced);
            EXPECT_TRUE(m_app.m_db.IsAutoCommit());
        }
        step = Step::Work;
        m_view->OpenScreen(Cmd::Advanced);
        EXPECT_TRUE(m_app.m_db.IsAutoCommit());

        CVekSqlOdbc other = m_database.Connect();
        const QString filled = SmallCampus::Cell(other, 11, 34, 3);
        const QString lent = SmallCampus::Cell(other, 12, 21, 1);
        const int entries = SmallCampus::History(other).size();
        other.Disconnect();
        EXPECT_EQ(filled, c.fillKept ? QStringLiteral("开会") : QString());
        EXPECT_EQ(lent, c.lendKept ? QStringLiteral("校庆") : QString());
        EXPECT_EQ(entries, c.lendKept ? 1 : 0);
    }
}
