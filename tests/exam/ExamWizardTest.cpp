// The exam room exchange wizard against the test server: the checks of the
// exam time page, the whole run with moved, suspended and unmarked
// arrangements, Back on the last page, a failed exchange, the path without
// conflicts, the command that opens the wizard as one unit of work, and a
// second clerk meeting the wizard's open exchange.

#include <QElapsedTimer>
#include <QListWidget>

#include "ExamFixture.h"
#include "ExamHistoryPage.h"
#include "ExamScreens.h"
#include "PPARoomLendHistory.h"
#include "PPAExChooseRoom.h"
#include "PPAExConflictRoom.h"
#include "PPAExExchange.h"
#include "PPATestTime.h"
#include "ScreenRouter.h"
#include "SummaryStore.h"
#include "TessariumAPHZ.h"
#include "VEKStatic.h"

namespace {

const QString kForbidden = QStringLiteral("使用者中不能输入如下字符: ',|()即眼号,分割号,逗号或者括号 ");

struct TimeCase {
    QVector<int> periods;
    int weekday;
    int week;
    const char* user;
    QString message;
};

// All cells of a grid row, extra cells included, joined by "|".
QString RowText(const CVEKGrid* grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->GetColumnCount(true); ++c)
        cells << grid->GetItemTextAt(c, row);
    return cells.join(QLatin1Char('|'));
}

QStringList ComboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

}  // namespace

TEST_F(ExamTest, TimePageRefusesInputInOrderOfPrecedence)
{
    const TimeCase cases[] = {
        {{}, 0, 0, "", QStringLiteral("请至少在节次中选择一个!")},
        {{1}, 0, 0, "", QStringLiteral("请填入使用者!")},
        // The weekday is missed before the bracket is seen.
        {{1}, 0, 0, "期中(考试)", QStringLiteral("请选择一个Day!")},
        {{1}, 2, 0, "期中(考试)", QStringLiteral("请选择一个周次!")},
        {{1}, 2, 3, "期中(考试)", kForbidden},
        {{1}, 2, 3, "期中,考试", kForbidden},
        {{1}, 2, 3, "期中'考试", kForbidden},
    };
    Open();
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.user);
        EnterTime(c.periods, c.weekday, c.week, QString::fromUtf8(c.user));
        EXPECT_EQ(Press(m_sheet->NextButton()), QStringList{c.message});
        EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kTestTime);
        EXPECT_TRUE(m_sheet->BackButton()->isHidden());
        if (c.message == kForbidden) {
            EXPECT_EQ(m_sheet->TestTimePage()->UserEdit()->selectionStart(), 0);
            EXPECT_EQ(m_sheet->TestTimePage()->UserEdit()->selectedText().size(), 1);
        }
    }
}

TEST_F(ExamTest, TimePageConfirmsTheExamTimeAndKeepsListOrder)
{
    Open();
    EnterTime({}, 2, 3, QStringLiteral("高数期中考试"));
    // Period 5 checked before period 2: the ids still follow the list.
    QListWidget* periods = m_sheet->TestTimePage()->PeriodList();
    periods->item(4)->setCheckState(Qt::Checked);
    periods->item(1)->setCheckState(Qt::Checked);

    const QString time = QStringLiteral("第3周星期2,  2026年09月22日");
    EXPECT_EQ(Press(m_sheet->NextButton(), {QMessageBox::No}), QStringList{QStringLiteral("考试时间：\n") + time});
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kTestTime);
    EXPECT_TRUE(m_sheet->BackButton()->isHidden());

    Press(m_sheet->NextButton(), {QMessageBox::Yes});
    const CPPATestTime* page = m_sheet->TestTimePage();
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kChooseRoom);
    EXPECT_FALSE(m_sheet->BackButton()->isHidden());
    EXPECT_EQ(page->m_sJieciIds, QStringLiteral("2,5"));
    EXPECT_EQ(page->m_sJieciNames, QStringLiteral("第二节,第五节"));
    EXPECT_EQ(page->m_nChosenJieci, 2);
    EXPECT_EQ(page->m_sDayArgs, QStringLiteral("'2','3','0'"));
    EXPECT_EQ(page->m_sExamTime, time);
    EXPECT_EQ(m_sheet->TitleStrip()->Text(), QStringLiteral("考试时间：") + time);

    // Back on page 1 hides back again.
    Press(m_sheet->BackButton());
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kTestTime);
    EXPECT_TRUE(m_sheet->BackButton()->isHidden());
    EXPECT_FALSE(m_sheet->NextButton()->isHidden());
}

// Goes through pages 0 to 3 on the campus: exam in the three rooms of 一教
// in periods 1 and 2 of week 3 Tuesday, 一教101 and 一教102 marked for
// moving, 二教 as target building.
static void RunToExchangePage(ExamTest& t)
{
    CPPSRoomExchange& sheet = *t.m_sheet;
    t.EnterTime({1, 2}, 2, 3, QStringLiteral("高数期中考试"));
    t.Press(sheet.NextButton(), {QMessageBox::Yes});

    CPPAExChooseRoom* rooms = sheet.ChooseRoomPage();
    ASSERT_EQ(rooms->Grid()->GetRowCount(), 6);
    EXPECT_EQ(t.Press(rooms->MarkAllButton()), QStringList{QStringLiteral("你必须选择一个教学楼！")});
    // "全选中" and "全不选" touch only the rows of the chosen building.
    struct MarkStep {
        const char* building;
        QPushButton* button;
        const char* marked;
    } steps[] = {
        {"一教", rooms->MarkAllButton(), "11,12,13"},
        {"二教", rooms->MarkAllButton(), "21,22,23,11,12,13"},
        {"二教", rooms->UnmarkAllButton(), "11,12,13"},
    };
    for (const MarkStep& step : steps) {
        rooms->BuildingList()->setCurrentIndex(rooms->BuildingList()->findText(QString::fromUtf8(step.building)));
        t.Press(step.button);
        EXPECT_EQ(rooms->MarkedRoomIds(), QString::fromUtf8(step.marked)) << step.building;
    }

    t.Press(sheet.NextButton());
    ASSERT_EQ(sheet.GetActiveIndex(), CPPSRoomExchange::kConflictRoom);
    CExamRoomGrid* conflicts = sheet.ConflictRoomPage()->Grid();
    ASSERT_EQ(conflicts->GetRowCount(), 3);
    EXPECT_EQ(RowText(conflicts, 0), QStringLiteral("一教101|120|物理系上课|化学系上课|11"));
    EXPECT_EQ(RowText(conflicts, 1), QStringLiteral("一教102|60|数学系上课|数学系上课|12"));
    EXPECT_EQ(RowText(conflicts, 2), QStringLiteral("一教103|50||英语系上课|13"));
    EXPECT_EQ(sheet.ConflictRoomPage()->Title(),
              QStringLiteral("第3周星期2,  2026年09月22日,下面是与考试发生冲突的安排"));

    ExamTest::ClickMark(conflicts, 0);
    ExamTest::ClickMark(conflicts, 1);
    EXPECT_EQ(t.Press(sheet.NextButton()), QStringList{QStringLiteral("必须选择哪一幢教学楼的教室可以用来调换!")});
    QListWidget* buildings = sheet.ConflictRoomPage()->BuildingList();
    buildings->findItems(QStringLiteral("二教"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    // Yes keeps the page to mark more rooms; No goes on.
    const QString unmarked = QStringLiteral("有些发生冲突的教室没有被选中！如果选择'否'将不进行调换。");
    EXPECT_EQ(t.Press(sheet.NextButton(), {QMessageBox::Yes}), QStringList{unmarked});
    EXPECT_EQ(sheet.GetActiveIndex(), CPPSRoomExchange::kConflictRoom);
    EXPECT_EQ(t.Press(sheet.NextButton(), {QMessageBox::No}), QStringList{unmarked});
    ASSERT_EQ(sheet.GetActiveIndex(), CPPSRoomExchange::kExchange);
}

TEST_F(ExamTest, WholeWizardMovesTheDisplacedArrangementsAndFinishCommits)
{
    // An earlier entry, which the last page must leave out.
    m_app.m_db.ExecuteSql(QStringLiteral("{call tessarium_lend_history_update (3,'一教101,','第1周星期1','第一节','数学系开会')}"));
    Open();
    RunToExchangePage(*this);
    CExchangeGrid* grid = m_sheet->ExchangePage()->Grid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    // Free in both periods only 二教201 (100 seats): it passes over the
    // 120-seat row and goes to the 60-seat row, which keeps "0" targets.
    EXPECT_EQ(RowText(grid, 0), QStringLiteral("一教101|120|物理系上课|化学系上课|11|0|0"));
    EXPECT_EQ(RowText(grid, 1),
              QStringLiteral("一教102|60|数学系上课|->二教201|100|数学系上课|->二教201|100|12|21|21"));

    // Period 1 of 一教101: 二教201 is taken in that period and the empty
    // option waits while an arrangement there has no target.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 0));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 0));
    QComboBox* list = grid->DropDown();
    ASSERT_TRUE(grid->IsEditorOpen());
    EXPECT_EQ(ComboTexts(list), (QStringList{QStringLiteral("二教202|150"), QStringLiteral("二教203|30")}));
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(RowText(grid, 0), QStringLiteral("一教101|120|物理系上课|->二教202|150|化学系上课|11|22|0"));

    // 一教102 in period 1: now both 二教201 and 二教202 are taken; the
    // empty option is back, as no arrangement of period 1 lacks a target.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 1));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 1));
    EXPECT_EQ(ComboTexts(list), (QStringList{QString(), QStringLiteral("二教203|30")}));
    // The empty option drops the proposal; 二教201 is then free again.
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(RowText(grid, 1), QStringLiteral("一教102|60|数学系上课|数学系上课|->二教201|100|12|0|21"));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 1));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 2, 1));
    EXPECT_EQ(ComboTexts(list), (QStringList{QStringLiteral("二教201|100"), QStringLiteral("二教203|30")}));
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(RowText(grid, 1),
              QStringLiteral("一教102|60|数学系上课|->二教201|100|数学系上课|->二教201|100|12|21|21"));
    // Period 2 of 一教101 offers what is free then and not yet taken.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 3, 0));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellPoint(grid, 3, 0));
    EXPECT_EQ(ComboTexts(list), QStringList{QStringLiteral("二教203|30")});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(grid->IsEditorOpen());
    EXPECT_EQ(RowText(grid, 0), QStringLiteral("一教101|120|物理系上课|->二教202|150|化学系上课|11|22|0"));

    // 化学系上课 still has no target: No keeps the page, Yes goes on.
    const QString unassigned = QStringLiteral("您有一些教室未做调换。\n如果要忽略它，按'是'；如果要修正它，按'否'");
    EXPECT_EQ(Press(m_sheet->NextButton(), {QMessageBox::No}), QStringList{unassigned});
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kExchange);
    const QStringList before = History();
    EXPECT_EQ(Press(m_sheet->NextButton(), {QMessageBox::Yes}), QStringList{unassigned});
    ASSERT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kHistory);
    EXPECT_TRUE(m_sheet->NextButton()->isHidden());
    EXPECT_FALSE(m_sheet->FinishButton()->isHidden());
    // The last page lists exactly the run's entries, newest first.
    const CVEKGrid* page = m_sheet->HistoryPage()->History()->Grid();
    ASSERT_EQ(page->GetRowCount(), 5);
    EXPECT_EQ(page->GetItemTextAt(0, 0), QStringLiteral("一教101,102,103"));
    EXPECT_EQ(page->GetItemTextAt(0, 4), QStringLiteral("物理系上课|一教101->二教202"));

    Press(m_sheet->FinishButton());
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    Close();

    // Moved arrangements in their targets, the exam in its rooms.
    EXPECT_EQ(Cell(21, 32, 1), QStringLiteral("数学系上课"));
    EXPECT_EQ(Cell(21, 32, 2), QStringLiteral("数学系上课"));
    EXPECT_EQ(Cell(22, 32, 1), QStringLiteral("物理系上课"));
    EXPECT_EQ(Cell(22, 32, 2), QStringLiteral("外语学院讲座"));
    for (int room : {11, 12, 13})
        for (int period : {1, 2})
            EXPECT_EQ(Cell(room, 32, period), QStringLiteral("高数期中考试")) << room << " " << period;
    EXPECT_EQ(Cell(11, 32, 3), QString());

    const QString day = QStringLiteral("第3周星期2,  2026年09月22日");
    const QStringList written = History().mid(before.size());
    EXPECT_EQ(written, (QStringList{
                           QStringLiteral("物理系上课|一教101->二教202|%1|第一节|调课").arg(day),
                           QStringLiteral("化学系上课|一教101|%1|第二节|停课").arg(day),
                           QStringLiteral("数学系上课|一教102->二教201|%1|第一节,第二节|调课").arg(day),
                           QStringLiteral("英语系上课|一教103|%1|第二节|停课").arg(day),
                           QStringLiteral("一教101,102,103|%1第一节,第二节||高数期中考试").arg(day),
                       }));
}

TEST_F(ExamTest, BackOnTheLastPageAndCancelLeaveTheDatabaseAsBefore)
{
    const QStringList before = Snapshot();
    Open();
    RunToExchangePage(*this);
    Press(m_sheet->NextButton(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kHistory);
    EXPECT_NE(Snapshot(), before);

    // An entry corrected on the last page is undone with the exchange: the
    // correction is not offered for saving when the page shows the next run.
    CVEKGrid* page = m_sheet->HistoryPage()->History()->Grid();
    page->SetItemTextAt(3, 0, QStringLiteral("改过的使用人"));
    page->SetRowStateAt(0, 2);
    page->SetModifiedFlag(true);

    // Back undoes the exchange at once.
    Press(m_sheet->BackButton());
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kExchange);
    EXPECT_FALSE(m_sheet->NextButton()->isHidden());
    EXPECT_TRUE(m_sheet->FinishButton()->isHidden());
    EXPECT_EQ(Snapshot(), before);

    // The exchange done again still belongs to the wizard's transaction.
    Press(m_sheet->NextButton(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kHistory);
    EXPECT_EQ(page->GetRowCount(), 5);
    for (int row = 0; row < page->GetRowCount(); ++row)
        EXPECT_NE(page->GetItemTextAt(3, row), QStringLiteral("改过的使用人"));
    Press(m_sheet->CancelButton());
    EXPECT_EQ(m_sheet->result(), QDialog::Rejected);
    Close();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ExamTest, AFailedExchangeWritesNothingAndCanBeRepeated)
{
    Open();
    RunToExchangePage(*this);
    // 二教201 is taken in period 2 after the proposal was made.
    m_app.m_db.ExecuteSql(QStringLiteral(
        "update room_ap set ap_user = '校庆彩排' where ap_roomid = 21 and ap_dateid = 32 and ap_jiecidm = 2"));
    const QStringList before = Snapshot();

    // The suspensions of 一教101 go through before the move of 一教102
    // fails; they are undone with it.
    const QStringList shown = Press(m_sheet->NextButton(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[2].contains(QStringLiteral("二教201"))) << shown[2].toStdString();
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kExchange);
    EXPECT_EQ(Snapshot(), before);

    // Once the room is free again the exchange is written exactly once.
    m_app.m_db.ExecuteSql(QStringLiteral(
        "update room_ap set ap_user = '' where ap_roomid = 21 and ap_dateid = 32 and ap_jiecidm = 2"));
    const int history = History().size();
    Press(m_sheet->NextButton(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kHistory);
    QStringList lenders;
    for (const QString& entry : History().mid(history))
        lenders << entry.section(QLatin1Char('|'), 0, 0) + QLatin1Char('/') + entry.section(QLatin1Char('|'), -1);
    EXPECT_EQ(lenders, (QStringList{QStringLiteral("物理系上课/停课"), QStringLiteral("化学系上课/停课"),
                                    QStringLiteral("数学系上课/调课"), QStringLiteral("英语系上课/停课"),
                                    QStringLiteral("一教101,102,103/高数期中考试")}));
    Press(m_sheet->CancelButton());
    Close();
}

TEST(ExchangeGridText, ArrangementAndTargetNameOfACell)
{
    struct Case {
        const char* cell;
        const char* arrangement;
        const char* target;
    } cases[] = {
        {"数学系上课|->二教201|100", "数学系上课", "二教201"},
        // Without "|" after the name the rest of the text is the name.
        {"数学系上课|->二教201", "数学系上课", "二教201"},
        {"数学系上课", "数学系上课", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString cell = QString::fromUtf8(c.cell);
        EXPECT_EQ(CExchangeGrid::Arrangement(cell), QString::fromUtf8(c.arrangement)) << c.cell;
        EXPECT_EQ(CExchangeGrid::TargetName(cell), QString::fromUtf8(c.target)) << c.cell;
    }
}

TEST_F(ExamTest, WithoutConflictFinishOnTheRoomsPageFillsTheExam)
{
    Open();
    EnterTime({3, 4}, 2, 3, QStringLiteral("英语四级考试"));
    Press(m_sheet->NextButton(), {QMessageBox::Yes});
    CPPAExChooseRoom* rooms = m_sheet->ChooseRoomPage();
    EXPECT_EQ(Press(m_sheet->NextButton()), QStringList{QStringLiteral("必须至少要选择一个用来考试的教室!")});
    // The rows follow the names in pinyin order: 二教 before 一教.
    CExamRoomGrid* grid = rooms->Grid();
    auto row = [grid](const char* name) {
        for (int r = 0; r < grid->GetViewRowCount(); ++r)
            if (grid->GetItemText(0, r) == QString::fromUtf8(name))
                return r;
        return -1;
    };
    ASSERT_EQ(row("二教201"), 0);
    ClickMark(grid, row("一教103"));
    ClickMark(grid, row("二教203"));
    ClickMark(grid, row("二教201"));
    ClickMark(grid, row("二教202"));
    ClickMark(grid, row("二教202"));
    EXPECT_EQ(rooms->MarkedRoomIds(), QStringLiteral("21,23,13"));
    EXPECT_EQ(Press(m_sheet->NextButton()), QStringList{QStringLiteral("恭喜! 您考试时没有教室冲突!")});
    EXPECT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kChooseRoom);
    EXPECT_TRUE(m_sheet->NextButton()->isHidden());
    // Changing the marks asks for Next again before the exam goes in.
    ClickMark(grid, row("一教101"));
    EXPECT_TRUE(m_sheet->FinishButton()->isHidden());
    ClickMark(grid, row("一教101"));
    Press(m_sheet->NextButton());

    const int history = History().size();
    Press(m_sheet->FinishButton());
    EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
    Close();
    for (int room : {13, 21, 23})
        EXPECT_EQ(Cell(room, 32, 3), QStringLiteral("英语四级考试"));
    EXPECT_EQ(Cell(22, 32, 3), QString());
    // One entry per run of marked rooms of one building.
    EXPECT_EQ(History().mid(history),
              (QStringList{QStringLiteral("二教201,203|第3周星期2,  2026年09月22日第三节,第四节||英语四级考试"),
                           QStringLiteral("一教103|第3周星期2,  2026年09月22日第三节,第四节||英语四级考试")}));
}

TEST_F(ExamTest, ExamHistoryHasOneEntryPerRunOfRoomsOfOneBuilding)
{
    // Building 一教1 with room 015 loads between 一教101 and 一教102, so the
    // marked rooms run 一教, 一教1, 一教, 一教: the second run of 一教 gets an
    // entry of its own.
    for (const char* sql : {"insert into building (building, louname) values (3, '一教1')",
                            "insert into room (roomid, building, room, zws, zkrs, use_xz) values (7, 3, '015', 40, 20, 0)",
                            "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (31, 0, 7, 1000)",
                            "select room_ap_makeup(0)"})
        m_app.m_db.ExecuteSql(QString::fromUtf8(sql));
    Open();
    EnterTime({3}, 2, 3, QStringLiteral("期中考试"));
    Press(m_sheet->NextButton(), {QMessageBox::Yes});
    CExamRoomGrid* grid = m_sheet->ChooseRoomPage()->Grid();
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (grid->GetItemTextAt(0, row).startsWith(QStringLiteral("一教")))
            grid->SetRowStateAt(row, 2);
    EXPECT_EQ(Press(m_sheet->NextButton()), QStringList{QStringLiteral("恭喜! 您考试时没有教室冲突!")});
    EXPECT_EQ(m_sheet->ChooseRoomPage()->m_sExamRoomIds, QStringLiteral("11,31,12,13"));
    const int history = History().size();
    Press(m_sheet->FinishButton());
    Close();
    const QString time = QStringLiteral("|第3周星期2,  2026年09月22日第三节||期中考试");
    EXPECT_EQ(History().mid(history),
              (QStringList{QStringLiteral("一教101") + time, QStringLiteral("一教1015") + time,
                           QStringLiteral("一教102,103") + time}));
}

TEST_F(ExamTest, TheCommandOpensTheWizard)
{
    RegisterExamScreens();
    EXPECT_TRUE(ScreenRouter::Has(Cmd::ExamExchange));
    Modal::Script script([](const Modal::Event& e, QString&) {
        auto* sheet = dynamic_cast<CPPSRoomExchange*>(e.dialog);
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("考试教室调换Wizard"));
        }
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ScreenRouter::Open(Cmd::ExamExchange, ScreenRequest{}), QDialog::Rejected);
    EXPECT_EQ(script.events.size(), 1u);
}

TEST_F(ExamTest, TheCommandEndsCancelledWhenTheWizardCannotBeBuilt)
{
    // The conflicts page reads the building list while the wizard is built.
    // The failure is shown and the command ends as cancelled, so the main
    // view rolls its transaction back instead of leaving it open.
    m_app.m_db.ExecuteSql(QStringLiteral("alter table building rename to building_gone"));
    RegisterExamScreens();
    Modal::Script script;
    EXPECT_EQ(ScreenRouter::Open(Cmd::ExamExchange, ScreenRequest{}), QDialog::Rejected);
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].icon, Modal::Icon::Warning);
    EXPECT_TRUE(script.events[0].text.contains(QStringLiteral("building"))) << script.events[0].text.toStdString();
}

// A second clerk lends 二教201 in period 1 of the exam day, free until the
// exchange moves 数学系上课 there.
static const StoreStatement kOtherLending{QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                                          {QStringLiteral("物理系开会"), 21, 32, QStringLiteral("1")}};

TEST_F(ExamTest, AnotherClerkMeetingTheOpenExchangeGetsALockTimeoutAndCanRetryAfterIt)
{
    Open();
    RunToExchangePage(*this);
    Press(m_sheet->NextButton(), {QMessageBox::Yes, QMessageBox::Yes});
    ASSERT_EQ(m_sheet->GetActiveIndex(), CPPSRoomExchange::kHistory);
    ASSERT_TRUE(m_sheet->HoldsExchange());

    // The exchange's rows stay locked until the wizard ends: the other
    // clerk is told so within the session's lock timeout instead of waiting.
    CVekSqlOdbc other = m_database.Connect();
    QElapsedTimer clock;
    clock.start();
    bool lockTimeout = false;
    try {
        other.ExecuteSql(kOtherLending.sql, kOtherLending.params);
        ADD_FAILURE() << "the lending went through a row the wizard holds";
    } catch (const CDBException& e) {
        lockTimeout = e.IsLockTimeout();
    }
    EXPECT_TRUE(lockTimeout);
    EXPECT_LT(clock.elapsed(), 5500);
    // The wizard's own work is untouched by the other clerk's attempt.
    EXPECT_EQ(Cell(21, 32, 1), QStringLiteral("数学系上课"));
    EXPECT_EQ(SmallCampus::Cell(other, 21, 32, 1), QString());

    Press(m_sheet->CancelButton());
    Close();
    // Nothing of theirs is lost: once the wizard ended they lend again.
    other.ExecuteSql(kOtherLending.sql, kOtherLending.params);
    EXPECT_EQ(SmallCampus::Cell(other, 21, 32, 1), QStringLiteral("物理系开会"));
    other.Disconnect();
}

TEST_F(ExamTest, TheCommandKeepsTheExchangeOnFinishUndoesItOnCancelAndLaterSavesCommitAtOnce)
{
    RegisterExamScreens();
    const QStringList before = Snapshot();
    const struct {
        bool finish;
        const char* summaryUser;  // a correction saved on the summary afterwards
    } cases[] = {{false, "补课"}, {true, "答疑"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finish ? "finish" : "cancel");
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* sheet = dynamic_cast<CPPSRoomExchange*>(e.dialog);
            if (!sheet)
                return int(QMessageBox::Cancel);
            sheet->show();
            m_sheet.reset(sheet);
            RunToExchangePage(*this);
            Press(sheet->NextButton(), {QMessageBox::Yes, QMessageBox::Yes});
            EXPECT_EQ(sheet->GetActiveIndex(), CPPSRoomExchange::kHistory);
            Press(c.finish ? sheet->FinishButton() : sheet->CancelButton());
            m_sheet.release();
            return sheet->result();
        });
        ScreenRequest request;
        request.db = &m_app.m_db;
        EXPECT_EQ(ScreenRouter::Open(Cmd::ExamExchange, request), c.finish ? QDialog::Accepted : QDialog::Rejected);

        CVekSqlOdbc other = m_database.Connect();
        EXPECT_EQ(SmallCampus::Cell(other, 21, 32, 1), c.finish ? QStringLiteral("数学系上课") : QString());
        if (!c.finish) {
            EXPECT_EQ(Snapshot(), before);
        }

        // The session is back to committing each save as it succeeds: a
        // correction saved on the summary grid is seen by the other clerk.
        const QString user = QString::fromUtf8(c.summaryUser);
        CTessariumAPHZ grid;
        for (const StoreStatement& s :
             {SummaryStore::ClearCell(23, 3, 2, 1), SummaryStore::WriteUsage(23, 3, 2, user, QStringLiteral("3"))})
            grid.AddSql(s.sql, s.params);
        EXPECT_TRUE(grid.Save(m_app.m_db, true));
        EXPECT_EQ(SmallCampus::Cell(other, 23, 32, 3), user);
        other.Disconnect();
    }
}
