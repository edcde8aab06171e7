// The lending view against the real database: choosing days, querying,
// lending, saving, the refusals, cancel and return, the save questions.

#include <QLabel>
#include <QMenu>

#include "DlgChooseXueqi.h"
#include "ErrorGuard.h"
#include "VEKDialogPrintDC.h"

#include <QRadioButton>
#include <QTemporaryDir>

#include "Calendar.h"
#include "LendingFixture.h"
#include "LendingSave.h"
#include "MainFrame.h"
#include "Statement.h"
#include "TimetableStore.h"
#include "UnitOfWork.h"

namespace {
// Day labels as the view stores them in a day record and writes them into history: the date, a
// line break, then week and weekday. Day 1 is week 1 Tuesday and day 2 is week 2 Wednesday,
// matching ClickDay(1, 2) and ClickDay(2, 3).
const QString kDay1Label = QStringLiteral("2026年09月08日\n第1周星期二");
const QString kDay2Label = QStringLiteral("2026年09月16日\n第2周星期三");
// The refusal shown when lent rows of week 1 Tuesday remain after that day was dropped from the
// chooser. Saving, direct print, preview and the save behind the close question all give it.
const QString kNoChosenDay1 =
    QStringLiteral("你有第1周星期2修改过的教室不在所选的日期中,请重新选择这一天后再保存!");
}  // namespace

TEST_F(LendingTest, CommandsNeedAChosenDay)
{
    CTessariumView& view = MakeView();
    // Each listed command needs a chosen day. The command's number is streamed into the failure
    // message so the failing command can be identified.
    for (Cmd cmd : {Cmd::Query, Cmd::Clear, Cmd::Lend, Cmd::CancelLend, Cmd::ReturnRoom, Cmd::Save, Cmd::Print})
        EXPECT_FALSE(view.IsCommandEnabled(cmd)) << int(cmd);
    // Showing a room's timetable does not depend on a chosen day.
    EXPECT_TRUE(view.IsCommandEnabled(Cmd::ShowRoom));
    ClickDay(1, 2, {1, 2});
    EXPECT_TRUE(view.IsCommandEnabled(Cmd::Query));
    EXPECT_TRUE(view.IsCommandEnabled(Cmd::Lend));
    // Choosing a day alone changes no row, so Save stays off until something is lent.
    EXPECT_FALSE(view.IsCommandEnabled(Cmd::Save));
}

TEST_F(LendingTest, ChooserKeepsOneRecordPerDayAndCancelRemovesIt)
{
    CTessariumView& view = MakeView();
    // ClickDay returns the modal events it caused. One event, the period chooser, means the click
    // was accepted; an empty list means the day was refused.
    const auto events = ClickDay(1, 2, {2, 1});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, QStringLiteral("借用节次对话框"));
    ASSERT_EQ(view.Doc().Days().size(), 1);
    const CRoom* day = view.Doc().Days()[0];
    // The periods were ticked as {2, 1} but are stored in ascending order, with their names and
    // count kept alongside.
    EXPECT_EQ(day->sJieciChoosed, QStringLiteral("1,2"));
    EXPECT_EQ(day->sJieciNames, QStringLiteral("第一节,第二节"));
    EXPECT_EQ(day->nJieciCount, 2);
    EXPECT_EQ(day->sDayLabel, kDay1Label);

    // A second click on the same day replaces its record instead of adding one, so the list still
    // holds a single day.
    ClickDay(1, 2, {3});
    ASSERT_EQ(view.Doc().Days().size(), 1);
    EXPECT_EQ(view.Doc().Days()[0]->sJieciChoosed, QStringLiteral("3"));

    // Confirming the chooser with no periods removes the day's record entirely.
    ClickDay(1, 2, {});
    EXPECT_TRUE(view.Doc().IsEmpty());
}

TEST_F(LendingTest, ChooserRefusesAnEmptyChoiceAndChecksTheDaysPeriods)
{
    CTessariumView& view = MakeView();
    ClickDay(2, 3, {2, 5});
    CDLGChooseJieci dlg(m_app);
    // The unknown id 99 is appended to show that ids with no matching period are ignored when the
    // list is ticked.
    dlg.m_sChoosedIds = view.Doc().Days()[0]->sJieciChoosed + QStringLiteral(",99");
    dlg.InitDialog();
    QStringList checked;
    for (int i = 0; i < dlg.PeriodList()->count(); ++i)
        if (dlg.PeriodList()->item(i)->checkState() == Qt::Checked)
            checked << dlg.PeriodList()->item(i)->text();
    // Only periods 2 and 5, the day's own choice, come back checked.
    EXPECT_EQ(checked, (QStringList{QStringLiteral("第二节"), QStringLiteral("第五节")}));

    for (int i = 0; i < dlg.PeriodList()->count(); ++i)
        dlg.PeriodList()->item(i)->setCheckState(Qt::Unchecked);
    // The script records the message box raised by OnOK instead of letting it block.
    Modal::Script script;
    dlg.OnOK();
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你必须至少在节次中选择一个")});
    // With nothing ticked the dialog is not accepted, so the day record is left as it was.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(LendingTest, PastDaysCannotBeChosen)
{
    MakeView();
    // Today is Wednesday of week 2.
    m_view->m_tNow = QDateTime(QDate(2026, 9, 16), QTime(12, 0));
    // FindTodayCell must be rerun after m_tNow changes, because the view judges past days by the
    // cell it finds.
    m_view->FindTodayCell();
    // Week 2 Tuesday and week 1 Sunday lie before today and open no chooser. Today itself (week 2
    // Wednesday) and later days (week 3 Monday) are accepted, which gives the two day records
    // checked below.
    EXPECT_TRUE(ClickDay(2, 2, {1}).empty());
    EXPECT_TRUE(ClickDay(1, 7, {1}).empty());
    EXPECT_EQ(ClickDay(2, 3, {1}).size(), 1u);
    EXPECT_EQ(ClickDay(3, 1, {1}).size(), 1u);
    EXPECT_EQ(m_view->Doc().Days().size(), 2);

    // After the semester's end no day can be chosen.
    m_view->m_tNow = QDateTime(QDate(2027, 2, 1), QTime(12, 0));
    m_view->FindTodayCell();
    // With today past the last week, the today column is expected to be 100, beyond any week's
    // column. Every day, including week 18 Sunday, then counts as past.
    EXPECT_EQ(m_view->m_nTodayCol, 100);
    EXPECT_TRUE(ClickDay(18, 7, {1}).empty());
}

TEST_F(LendingTest, HoverFramesTheCellAndShowsTheChosenPeriods)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1, 2});
    // Sends a synthetic mouse move at a view-relative point, with its global position computed
    // from it.
    auto move = [&](const QPoint& at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    const QPoint chosen = view.CellRect(2, 3).center();
    // The first move into the chosen day's cell only makes it the hot cell; the tip stays hidden.
    move(chosen);
    EXPECT_EQ(view.m_nHotCol, 2);
    EXPECT_EQ(view.m_nHotRow, 3);
    EXPECT_FALSE(view.m_tip->isVisible());
    // A further move inside the same hot cell shows the tip with the day's period names.
    move(chosen + QPoint(1, 1));
    EXPECT_TRUE(view.m_tip->isVisible());
    EXPECT_EQ(view.m_tip->text(), QStringLiteral("第一节,第二节"));
    // Moving onto the title row clears the hot cell (column -1) and hides the tip.
    move(QPoint(3, 3));  // the title row
    EXPECT_FALSE(view.m_tip->isVisible());
    EXPECT_EQ(view.m_nHotCol, -1);
}

TEST_F(LendingTest, QueryFillsOneRowPerRoomAndDaySortedByRoom)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1, 2});
    ClickDay(1, 3, {1});
    view.OnQuery();
    CMainRoom* grid = view.Grid();
    // Four rooms on each of two chosen days give eight rows.
    ASSERT_EQ(grid->GetViewRowCount(), 8);
    // Sorted by room in the office's order; the two days' rows interleave.
    QStringList rooms;
    for (int r = 0; r < 8; ++r)
        rooms << grid->GetItemText(CMainRoom::kRoom, r);
    EXPECT_EQ(rooms, (QStringList{"二教201", "二教201", "二教202", "二教202", "一教101", "一教101", "一教102", "一教102"}));

    // Row finds the grid row of a room on a given week and weekday. It returns a negative value
    // when no row matches, hence the guard.
    const int r = Row(QStringLiteral("二教202"), 1, 2);
    ASSERT_GE(r, 0);
    // Seat and exam counts are visible columns. Building, room number and the two ids are kept as
    // extra cells of the row.
    EXPECT_EQ(grid->GetItemText(CMainRoom::kSeats, r), QStringLiteral("40"));
    EXPECT_EQ(grid->GetItemText(CMainRoom::kExam, r), QStringLiteral("20"));
    EXPECT_EQ(grid->GetExtraText(CMainRoom::kBuilding, r), QStringLiteral("二教"));
    EXPECT_EQ(grid->GetExtraText(CMainRoom::kRoomNumber, r), QStringLiteral("202"));
    EXPECT_EQ(grid->GetExtraText(CMainRoom::kRoomId, r), QStringLiteral("14"));
    EXPECT_EQ(grid->GetExtraText(CMainRoom::kSecondKey, r), QStringLiteral("12"));
    // Period columns are indexed by period number: period 1 is kFirstPeriod and period 3 is
    // kFirstPeriod + 2. Period 3 was not chosen for week 1 Tuesday, so its cell is empty, while
    // this room's period 1 is disabled.
    EXPECT_EQ(grid->GetItemText(CMainRoom::kFirstPeriod, r), QStringLiteral("禁用"));
    EXPECT_EQ(grid->GetItemText(CMainRoom::kFirstPeriod + 2, r), QString());
    // On week 1 Wednesday, 一教101's first period is already used by 数学系.
    EXPECT_EQ(grid->GetItemText(CMainRoom::kFirstPeriod, Row(QStringLiteral("一教101"), 1, 3)), QStringLiteral("数学系"));
}

// Head counts are free text: whatever is typed reaches the search as a
// value and never as statement text.
TEST_F(LendingTest, HeadCountsTypedAsTextDoNotBreakTheSearch)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 3, {1});
    struct Case {
        const char* min;
        const char* max;
        int rows;
    } cases[] = {
        {"", "", 4},            // no bound: every room
        {"50", "", 2},          // lendable rooms with at least 50 seats (一教101 is in use)
        {"abc", "", 3},         // no number: no bound, lendable rooms only
        {"1'); drop table room; --", "", 3},
        {"", "100", 2},         // at most 100 seats and free
        {"５０", "", 2},        // full-width digits as an input method types them
        {"", "　１００", 2},
    };
    for (const Case& c : cases) {
        view.Bar()->MinBox()->setEditText(QString::fromUtf8(c.min));
        view.Bar()->MaxBox()->setEditText(QString::fromUtf8(c.max));
        // A fresh script per case, so any message raised by a query is caught and the case fails
        // on it.
        Modal::Script script;
        // Guarded is expected to report success here, meaning no case may make the query itself
        // fail.
        EXPECT_TRUE(Guarded(nullptr, [&] { view.OnQuery(); })) << c.min;
        EXPECT_EQ(view.Grid()->GetViewRowCount(), c.rows) << c.min << " / " << c.max;
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join(QLatin1Char('\n')).toStdString();
    }
}

// The whole lending: two days, two rooms of one building and one of
// another on each, saved with the notices printed first.
TEST_F(LendingTest, SaveWritesCellsHistoryAndNotices)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1, 2});
    ClickDay(2, 3, {3});
    view.OnQuery();
    QVector<int> rows;
    // Three rooms on each of the two days: two in the first building and one in the second.
    for (const auto& [room, week, weekday] :
         {std::tuple{"一教101", 1, 2}, std::tuple{"一教102", 1, 2}, std::tuple{"二教201", 1, 2},
          std::tuple{"一教101", 2, 3}, std::tuple{"一教102", 2, 3}, std::tuple{"二教201", 2, 3}})
        rows << Row(QString::fromUtf8(room), week, weekday);
    // Lend returns the messages it raised; an empty list means all six rows were lent without
    // refusal.
    EXPECT_TRUE(Lend(QStringLiteral("数学系开会"), rows).isEmpty());
    EXPECT_TRUE(view.m_bModified);
    EXPECT_TRUE(view.IsCommandEnabled(Cmd::Save));
    const int lent = Row(QStringLiteral("一教102"), 1, 2);
    // A lent row is marked modified in the grid until it is saved.
    EXPECT_EQ(view.Grid()->GetRowState(lent), CVEKGrid::kModified);
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod + 1, lent), QStringLiteral("数学系开会"));
    // Day 1 chose periods 1 and 2, so only their columns take the user, and the period 3 column
    // stays empty.
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod + 2, lent), QString());

    // Print before save: the notices go to a PDF (no printer here).
    const QString pdf = QDir::temp().filePath(QStringLiteral("tess-lending-%1.pdf").arg(QCoreApplication::applicationPid()));
    // With print-before-save on, SaveLendings prints the notices first. AnswerFile supplies the
    // PDF name for the file dialog that the print path raises.
    m_app.m_bPrintBeforeSave = 1;
    Modal::Script script;
    script.AnswerFile(pdf);
    EXPECT_TRUE(view.SaveLendings());
    // No modal went unanswered during the print and save.
    EXPECT_EQ(script.unexpected, 0);
    // One notice per day and building: two days times two buildings gives 4, matching the four
    // history entries below.
    EXPECT_EQ(view.m_nNoticeCount, 4);
    EXPECT_FALSE(view.m_bModified);
    // After a successful save the lent rows return to the unchanged state.
    EXPECT_EQ(view.Grid()->GetRowState(lent), CVEKGrid::kUnchanged);
    EXPECT_TRUE(QFile::exists(pdf));
    QFile::remove(pdf);

    // Cell reads a stored timetable cell by room, date id and period. Across these tests the date
    // id is week times ten plus weekday, so 12 is week 1 Tuesday and 23 is week 2 Wednesday.
    EXPECT_EQ(Cell(11, 12, 1), QStringLiteral("数学系开会"));
    EXPECT_EQ(Cell(12, 12, 2), QStringLiteral("数学系开会"));
    EXPECT_EQ(Cell(13, 23, 3), QStringLiteral("数学系开会"));
    // Period 3 of week 1 Tuesday and the unlent room (id 14, 二教202) stay empty, so only the lent
    // cells were written.
    EXPECT_EQ(Cell(11, 12, 3), QString());
    EXPECT_EQ(Cell(14, 12, 3), QString());
    // One entry per day and building, days first; rooms of a building in
    // one group, the latest first after the building's name.
    const QString names1 = QStringLiteral("第一节,第二节");
    const QString names2 = QStringLiteral("第三节");
    // The second building is listed first, in the same office order as the grid. Within a building
    // the rooms run latest first, as in "102,101,", each followed by a comma.
    EXPECT_EQ(History(), (QStringList{
                             "二教201,|" + kDay1Label + "|" + names1 + "|数学系开会",
                             "一教102,101,|" + kDay1Label + "|" + names1 + "|数学系开会",
                             "二教201,|" + kDay2Label + "|" + names2 + "|数学系开会",
                             "一教102,101,|" + kDay2Label + "|" + names2 + "|数学系开会",
                         }));

    // Nothing new to save: every chosen day lacks a changed row.
    Modal::Script again;
    // Print-before-save is turned off again so that the second save goes straight to its checks.
    m_app.m_bPrintBeforeSave = 0;
    EXPECT_FALSE(view.SaveLendings());
    // The first chosen day is reported first, because every row was already saved and none is
    // changed any more.
    EXPECT_EQ(again.Messages(), QStringList{QStringLiteral("你有第1周星期2的教室没有安排")});
}

TEST_F(LendingTest, NextSemesterEntriesCarryThePrefix)
{
    // Gives semester 1 a start day and a week count so that its days can be chosen.
    m_database.Db().ExecuteSql(QStringLiteral(
        "update configer set xueqi_weekcount = 18, xueqi_startday = date '2027-03-01' where xueqi = 1"));
    m_database.Db().ExecuteSql(
        QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (21, 1, 1, 1000)"));
    // room_ap_makeup is run after the insert so the new semester-1 room has cells to lend. The
    // hundred-room test does the same for semester 0.
    m_database.Db().ExecuteSql(QStringLiteral("select room_ap_makeup(1)"));
    m_app.m_nXueqi = 1;
    CTessariumView& view = MakeView();
    ClickDay(1, 1, {4});
    view.OnQuery();
    ASSERT_EQ(view.Grid()->GetViewRowCount(), 1);
    // Row 0 is the only row: the single room of semester 1 on the chosen day.
    Lend(QStringLiteral("外语学院"), {0});
    Modal::Script script;
    EXPECT_TRUE(view.SaveLendings());
    // Entries of the next semester carry the 下学期 prefix before the date in the day label.
    EXPECT_EQ(History(), QStringList{QStringLiteral("一教101,|下学期2027年03月01日\n第1周星期一|第四节|外语学院")});
    // Cell's first argument is the room_xueqi id (21 here), not the room id.
    EXPECT_EQ(Cell(21, 11, 4), QStringLiteral("外语学院"));
}

TEST_F(LendingTest, LendRefusesUsedAndDisabledCells)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1, 2});
    ClickDay(1, 3, {1});
    view.OnQuery();
    const int closed = Row(QStringLiteral("二教202"), 1, 2);
    const int used = Row(QStringLiteral("一教101"), 1, 3);
    const int free = Row(QStringLiteral("一教102"), 1, 3);
    // A mix of one disabled room, one used cell and one free room in a single lend.
    const QStringList messages = Lend(QStringLiteral("物理系"), {closed, used, free});
    // The refusal lists every refused cell: 二教202 once for each of the two chosen periods, then
    // the used 一教101 cell. The free row is still lent.
    EXPECT_EQ(messages, QStringList{QStringLiteral("以下教室因为如下原因你不能借用!\n"
                                                   "第1周星期2二教202被禁用\n第1周星期2二教202被禁用\n"
                                                   "第1周星期3一教101被借用\n")});
    EXPECT_EQ(view.Grid()->GetRowState(closed), CVEKGrid::kUnchanged);
    EXPECT_EQ(view.Grid()->GetRowState(used), CVEKGrid::kUnchanged);
    // The used cell keeps its current user; a refused lend leaves it as it was.
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod, used), QStringLiteral("数学系"));
    // The free row is lent all the same.
    EXPECT_EQ(view.Grid()->GetRowState(free), CVEKGrid::kModified);
    EXPECT_TRUE(view.m_bModified);
}

TEST_F(LendingTest, LendNeedsAnAcceptableUserText)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {3});
    view.OnQuery();
    const int row = Row(QStringLiteral("一教101"), 1, 2);
    const struct {
        const char* user;
        const char* message;
    } cases[] = {
        {"", "您得先在工具栏中填入使用者!"},
        {"退还", "“退还”和“禁用”字符串是系统保留字符串，你不能在此使用！"},
        {"a,b", "使用者中不能输入如下字符: ',|()即眼号,分割号,逗号或者括号 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lend(QString::fromUtf8(c.user), {row}), QStringList{QString::fromUtf8(c.message)}) << c.user;
        // Each refused lend leaves the row unchanged, so the next case starts from the same state.
        EXPECT_EQ(view.Grid()->GetRowState(row), CVEKGrid::kUnchanged);
    }
}

// Every way a save is refused before anything is written.
TEST_F(LendingTest, SaveRefusals)
{
    struct Case {
        const char* name;
        std::function<void(LendingTest&, CTessariumView&)> act;
        const char* message;
    };
    const Case cases[] = {
        {"two user texts",
         [](LendingTest& t, CTessariumView&) {
             // Two different user texts in one save: 甲 and 乙.
             t.Lend(QStringLiteral("甲"), {t.Row(QStringLiteral("一教102"), 1, 2)});
             t.Lend(QStringLiteral("乙"), {t.Row(QStringLiteral("二教201"), 1, 2)});
             t.Lend(QStringLiteral("甲"), {t.Row(QStringLiteral("一教102"), 2, 3)});
         },
         "你输入的使用者前后不一致!"},
        {"lend and return together",
         [](LendingTest& t, CTessariumView& v) {
             t.Lend(QStringLiteral("甲"), {t.Row(QStringLiteral("一教102"), 1, 2)});
             t.Lend(QStringLiteral("甲"), {t.Row(QStringLiteral("一教102"), 2, 3)});
             // Returning a room writes 退还 into its cells. In one save that counts as a second user
             // text beside 甲.
             t.Select({t.Row(QStringLiteral("二教201"), 2, 3)});
             v.OnReturn();
         },
         "你输入的使用者前后不一致!"},
        {"a day without lendings",
         [](LendingTest& t, CTessariumView&) { t.Lend(QStringLiteral("甲"), {t.Row(QStringLiteral("一教102"), 1, 2)}); },
         "你有第2周星期3的教室没有安排"},
        {"a period added after lending",
         [](LendingTest& t, CTessariumView&) {
             t.Lend(QStringLiteral("甲"), {t.Row(QStringLiteral("一教102"), 1, 2), t.Row(QStringLiteral("一教102"), 2, 3)});
             // Period 4 is added to the day after its rows were lent, so the lent cells no longer
             // line up with the day's periods.
             t.ClickDay(1, 2, {1, 2, 4});
         },
         "你输入的节次位置不对!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new view, so the previous view is dropped before MakeView builds
        // another.
        m_view.reset();
        CTessariumView& view = MakeView();
        ClickDay(1, 2, {1, 2});
        ClickDay(2, 3, {3});
        view.OnQuery();
        c.act(*this, view);
        Modal::Script script;
        // Every refusal comes back as false with exactly one message. The view stays modified, and
        // neither the cell nor the history is written.
        EXPECT_FALSE(view.SaveLendings());
        EXPECT_EQ(script.Messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(view.m_bModified);
        EXPECT_EQ(Cell(12, 12, 1), QString());
        EXPECT_TRUE(History().isEmpty());
    }
}

// Lent rows whose day is no longer chosen: saving and printing stop
// without writing anything, and say why.
TEST_F(LendingTest, RowsOfNoChosenDayStopTheSaveWithAReason)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    view.OnQuery();
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 1, 2)});
    // Removing the day keeps its lent row in the grid, so the view is still modified.
    ClickDay(1, 2, {});  // the day goes, its lent row stays
    ASSERT_TRUE(view.m_bModified);
    // Saving, direct printing and preview share the same check on lent rows of days no longer
    // chosen.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"save", [&] { EXPECT_FALSE(view.SaveLendings()); }},
        {"direct print", [&] { view.OnDirectPrint(); }},
        {"preview", [&] { view.OnPrintPreview(); }},
    };
    for (const auto& [name, run] : commands) {
        Modal::Script script;
        run();
        EXPECT_EQ(script.Messages(), QStringList{kNoChosenDay1}) << name;
    }
    // None of the three commands wrote a cell or a history entry.
    EXPECT_EQ(Cell(12, 12, 1), QString());
    EXPECT_TRUE(History().isEmpty());
    EXPECT_TRUE(view.m_bModified);
}

// A save with rows of a chosen day and a row of a day no longer chosen
// writes the first, keeps the other changed and says so; the close
// question then keeps the window open.  Choosing the day again saves it.
TEST_F(LendingTest, SaveKeepsTheRowsItDidNotWrite)
{
    // The view lives in a real frame so that closing the frame runs the save question.
    CMainFrame frame;
    MakeViewInFrame(frame);
    ClickDay(2, 3, {1});
    ClickDay(1, 2, {1});
    m_view->OnQuery();
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 2, 3), Row(QStringLiteral("一教101"), 1, 2),
                                 Row(QStringLiteral("一教102"), 1, 2)});
    // After this only week 2 Wednesday is chosen, while week 1 still holds two lent rows.
    ClickDay(1, 2, {});  // week 1 goes, its two lent rows stay
    {
        Modal::Script script;
        // Yes to the close question starts a save. The save writes the chosen day, then refuses
        // the rows of the dropped day, so the frame stays open.
        script.Answer(QMessageBox::Yes);
        EXPECT_FALSE(frame.close());
        EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("你是否保存刚才对教室安排的修改?"), kNoChosenDay1}));
    }
    // Only the chosen day's lending (room 12 on date 23) was written, and it made one history
    // entry.
    EXPECT_EQ(Cell(12, 23, 1), QStringLiteral("甲"));
    EXPECT_EQ(Cell(11, 12, 1), QString());
    EXPECT_EQ(Cell(12, 12, 1), QString());
    EXPECT_EQ(History().size(), 1);
    CMainRoom* grid = m_view->Grid();
    EXPECT_EQ(grid->GetRowState(Row(QStringLiteral("一教102"), 2, 3)), CVEKGrid::kUnchanged);
    // The rows that were not written stay modified and keep their user text, so a later save can
    // still write them.
    EXPECT_EQ(grid->GetRowState(Row(QStringLiteral("一教101"), 1, 2)), CVEKGrid::kModified);
    EXPECT_EQ(grid->GetRowState(Row(QStringLiteral("一教102"), 1, 2)), CVEKGrid::kModified);
    EXPECT_EQ(grid->GetItemText(CMainRoom::kFirstPeriod, Row(QStringLiteral("一教101"), 1, 2)), QStringLiteral("甲"));
    EXPECT_TRUE(m_view->m_bModified);
    EXPECT_TRUE(m_view->IsCommandEnabled(Cmd::Save));

    // Week 2 Wednesday is dropped because its row is already saved. Kept chosen without a changed
    // row, it would stop the save with the "no lendings" refusal.
    ClickDay(2, 3, {});
    ClickDay(1, 2, {1});
    {
        Modal::Script script;
        EXPECT_TRUE(m_view->SaveLendings());
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('|').toStdString();
    }
    EXPECT_EQ(Cell(11, 12, 1), QStringLiteral("甲"));
    EXPECT_EQ(Cell(12, 12, 1), QStringLiteral("甲"));
    // The new entry comes second, after the one written by the close question.
    EXPECT_EQ(History().value(1), QStringLiteral("一教102,101,|") + kDay1Label + QStringLiteral("|第一节|甲"));
    EXPECT_FALSE(m_view->m_bModified);
    // With nothing left unsaved, the close now succeeds without a question.
    EXPECT_TRUE(frame.close());
    // The frame deletes the view, so the fixture's pointer gives it up without deleting it.
    m_view.release();  // owned by the frame
}

// A lending of a hundred rooms of one building on one day saves: its
// history entry lists every room, and the history grid reads it back whole.
TEST_F(LendingTest, HundredRoomsOfOneBuildingSaveAndReadBackWhole)
{
    CVekSqlOdbc& db = m_database.Db();
    // Adds rooms 103 to 200 (room ids 103 to 200) in building 1, so with its two existing rooms
    // building 1 has 100 rooms.
    db.ExecuteSql(QStringLiteral("insert into room (roomid, building, room, zws, zkrs, use_xz) "
                                 "select 100 + n, 1, (100 + n)::varchar, 60, 30, 0 from generate_series(3, 100) n"));
    // Each new room gets a semester-0 room_xueqi id of 1000 + n, so the last is 1100.
    db.ExecuteSql(QStringLiteral("insert into room_xueqi (id, room_xueqi, croomid, limit_xz) "
                                 "select 1000 + n, 0, 100 + n, 1000 from generate_series(3, 100) n"));
    db.ExecuteSql(QStringLiteral("select room_ap_makeup(0)"));
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1, 2});
    view.OnQuery();
    // Lent as "借用" lends a selection: the day's period cells take the user.
    CMainRoom* grid = view.Grid();
    const QString user = QStringLiteral("数学系期中考试");
    int lent = 0;
    // Only rows of building 1 (一教) are lent. Both chosen periods take the user and the row is
    // marked modified by hand.
    for (int row = 0; row < grid->GetViewRowCount(); ++row) {
        if (!grid->GetItemText(CMainRoom::kRoom, row).startsWith(QStringLiteral("一教")))
            continue;
        grid->SetItemText(CMainRoom::kFirstPeriod, row, user);
        grid->SetItemText(CMainRoom::kFirstPeriod + 1, row, user);
        grid->SetRowState(row, CVEKGrid::kModified);
        ++lent;
    }
    ASSERT_EQ(lent, 100);
    // The view's modified flag is set by hand, as Lend sets it after lending in the other tests.
    view.m_bModified = true;
    {
        Modal::Script script;
        ASSERT_TRUE(view.SaveLendings()) << script.Messages().join('|').toStdString();
    }
    // The day record keeps the room list written into the history entry.
    const QString rooms = view.Doc().Days()[0]->sRooms;
    // One comma after each of the 100 room numbers. The list is longer than 255 characters and
    // must still be stored whole.
    ASSERT_EQ(rooms.count(QLatin1Char(',')), 100);
    ASSERT_GT(rooms.size(), 255);
    // Room_xueqi id 1100 is the last added room, checked on period 2 of week 1 Tuesday.
    EXPECT_EQ(Cell(1100, 12, 2), user);

    // The history page's statement into a grid of six columns and the id.
    CVEKGrid history;
    for (int c = 0; c < 6; ++c)
        history.AddColumn(80, QString::number(c), false);
    // One extra cell after the six visible columns takes the entry's id.
    history.SetExtraCells(1);
    Store::Query(db, TimetableStore::HistorySince(0));
    // The history entry read back matches the day record column by column: rooms, day label,
    // period names, user.
    ASSERT_EQ(history.FillFromResultSet(db), 0);
    EXPECT_EQ(history.GetItemTextAt(0, 0), rooms);
    EXPECT_EQ(history.GetItemTextAt(1, 0), kDay1Label);
    EXPECT_EQ(history.GetItemTextAt(2, 0), QStringLiteral("第一节,第二节"));
    EXPECT_EQ(history.GetItemTextAt(3, 0), user);
}

// A cell that another session took after the query: the database refuses
// the save, which writes nothing, and the grid keeps its lendings.
TEST_F(LendingTest, SaveIsAllOrNothing)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    view.OnQuery();
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教101"), 1, 2), Row(QStringLiteral("一教102"), 1, 2)});
    CVekSqlOdbc other = m_database.Connect();
    // A second connection takes room 12's period 1 on week 1 Tuesday, which is the 一教102 cell lent
    // below. The view's grid does not see this change.
    other.ExecuteSql(QStringLiteral("update room_ap set ap_user = '乙' where ap_roomid = 12 and ap_dateid = 12 and ap_jiecidm = 1"));
    other.Disconnect();

    Modal::Script script;
    // Guarded is expected to report failure, since the database refuses the save.
    EXPECT_FALSE(Guarded(nullptr, [&] { view.SaveLendings(); }));
    ASSERT_EQ(script.Messages().size(), 1);
    // The message names the clashing cell by room, day label and period.
    EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("一教102 第1周星期二 第一节"))) << script.Messages()[0].toStdString();
    // The free 一教101 cell was not written either, so the save wrote nothing.
    EXPECT_EQ(Cell(11, 12, 1), QString());
    EXPECT_TRUE(History().isEmpty());
    EXPECT_TRUE(view.m_bModified);
    EXPECT_EQ(view.Grid()->GetRowState(Row(QStringLiteral("一教101"), 1, 2)), CVEKGrid::kModified);
}

// A save is its own unit: kept at once (another session sees it) and the
// session is back in auto-commit, also after an earlier command's unit.
TEST_F(LendingTest, SaveIsCommittedAtOnceAndLeavesAutoCommit)
{
    CTessariumView& view = MakeView();
    {
        // An earlier unit of work, committed before the lending, to show that the save still runs
        // in a unit of its own afterwards.
        CUnitOfWork earlier(m_app.m_db);
        m_app.m_db.ExecuteSql(QStringLiteral("update room_ap set ap_user = '乙' where ap_roomid = 11 and ap_dateid = 12 and ap_jiecidm = 1"));
        earlier.Commit();
    }
    ClickDay(1, 2, {1});
    view.OnQuery();
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 1, 2)});
    Modal::Script script;
    EXPECT_TRUE(view.SaveLendings());
    // After the save the session must be back in auto-commit.
    EXPECT_TRUE(m_app.m_db.IsAutoCommit());
    CVekSqlOdbc other = m_database.Connect();
    // The cell and the history are read through a second connection, so they are visible only if
    // the save was committed.
    const QString text = SmallCampus::Cell(other, 12, 12, 1);
    const QStringList history = SmallCampus::History(other);
    other.Disconnect();
    EXPECT_EQ(text, QStringLiteral("甲"));
    EXPECT_EQ(history.size(), 1);
}

TEST_F(LendingTest, CancelAndReturn)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1, 2});
    ClickDay(1, 3, {1});
    view.OnQuery();
    const int row = Row(QStringLiteral("一教102"), 1, 2);
    Lend(QStringLiteral("甲"), {row});
    EXPECT_TRUE(view.IsCommandEnabled(Cmd::CancelLend));
    // Cancelling the only lent row restores it and clears its cell. With no changed row left the
    // view is no longer modified.
    view.OnCancelLend();
    EXPECT_EQ(view.Grid()->GetRowState(row), CVEKGrid::kUnchanged);
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod, row), QString());
    EXPECT_FALSE(view.m_bModified);

    // Cancel leaves closed cells alone.
    const int closed = Row(QStringLiteral("二教202"), 1, 2);
    Select({closed});
    // Cancelling a disabled cell changes nothing; it keeps 禁用.
    view.OnCancelLend();
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod, closed), QStringLiteral("禁用"));

    // Returning the room used by "数学系" frees it and records a return.
    const int used = Row(QStringLiteral("一教101"), 1, 3);
    Select({used});
    // Returning the used cell writes 退还 into it and marks the view modified.
    view.OnReturn();
    EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod, used), QStringLiteral("退还"));
    EXPECT_TRUE(view.m_bModified);
    // Week 1 Tuesday is dropped because, with no changed row, it would stop the save.
    ClickDay(1, 2, {});  // the other day has nothing to save
    Modal::Script script;
    EXPECT_TRUE(view.SaveLendings());
    // A saved return leaves the stored cell empty, while its history entry records 退还 as the user.
    EXPECT_EQ(Cell(11, 13, 1), QString());
    EXPECT_EQ(History(), QStringList{QStringLiteral("一教101,|2026年09月09日\n第1周星期三|第一节|退还")});
}

// Unsaved lendings are about to be dropped by a new query or by a change of
// semester: the view asks to save them first.  Yes saves, No drops them,
// Cancel keeps them and does nothing.  A change of semester also drops the
// rows of the old query (saving them later would write the old semester's
// cells under the new semester's days).
TEST_F(LendingTest, UnsavedLendingsAreOfferedForSavingFirst)
{
    enum Action { kQuery, kChangeSemester };
    const struct {
        Action action;
        int answer;
        bool saved;
        bool done;
    } cases[] = {
        {kQuery, QMessageBox::Yes, true, true},
        {kQuery, QMessageBox::No, false, true},
        {kQuery, QMessageBox::Cancel, false, false},
        {kChangeSemester, QMessageBox::Yes, true, true},
        {kChangeSemester, QMessageBox::No, false, true},
        {kChangeSemester, QMessageBox::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", answer " << c.answer);
        // Each case starts clean: cells lent to 甲 by an earlier case are emptied, the semester is
        // set back to 0 and the view is rebuilt.
        m_database.Db().ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_user = '甲'"));
        m_app.m_nXueqi = 0;
        m_view.reset();
        CTessariumView& view = MakeView();
        ClickDay(1, 2, {3});
        view.OnQuery();
        Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 1, 2)});

        // The chooser dialog, when raised, is answered by picking semester 1. Every other modal
        // gets the case's answer.
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (auto* dlg = dynamic_cast<CDlgChooseXueqi*>(e.dialog)) {
                dlg->Button(1)->setChecked(true);
                dlg->OnOK();
                return dlg->result();
            }
            return c.answer;
        });
        if (c.action == kQuery)
            view.OnQuery();
        else
            view.OnChooseXueqi();

        // Exactly one message, the save question, and it offers Yes, No and Cancel.
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("您是否要保存刚才对教室安排所做的修改!")});
        EXPECT_EQ(script.events.back().buttons, Modal::Buttons::YesNoCancel);
        EXPECT_EQ(Cell(12, 12, 3), c.saved ? QStringLiteral("甲") : QString());
        // Yes and No both let the action go on and leave nothing unsaved. Cancel keeps the view
        // modified.
        EXPECT_EQ(view.m_bModified, !c.done);
        if (c.action == kQuery) {
            const int again = Row(QStringLiteral("一教102"), 1, 2);
            EXPECT_EQ(view.Grid()->GetRowState(again), c.done ? CVEKGrid::kUnchanged : CVEKGrid::kModified);
            // After the query the row shows 甲 if it was saved and read back, or if Cancel kept the
            // old rows. After No the query reloads an empty cell.
            EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod + 2, again),
                      c.saved || !c.done ? QStringLiteral("甲") : QString());
        } else {
            EXPECT_EQ(m_app.m_nXueqi, c.done ? 1 : 0);
            // A completed semester change empties the grid, while Cancel keeps the old rows and
            // the old semester.
            EXPECT_EQ(view.Grid()->GetRowCount() == 0, c.done);
        }
    }
    // Semester 0 is restored for the tests that follow.
    m_app.m_nXueqi = 0;
}

TEST_F(LendingTest, ClearRemovesTheDaysButKeepsTheRows)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    view.OnQuery();
    // Row 0 is lent so that the clear has a changed row to deal with.
    Lend(QStringLiteral("甲"), {0});
    view.OnClear();
    EXPECT_TRUE(view.Doc().IsEmpty());
    // Clear empties the day list and the modified flag, yet the four queried rows stay in the
    // grid.
    EXPECT_FALSE(view.m_bModified);
    EXPECT_EQ(view.Grid()->GetViewRowCount(), 4);
    // Query is disabled again, since no day is chosen.
    EXPECT_FALSE(view.IsCommandEnabled(Cmd::Query));
}

TEST_F(LendingTest, ContextMenuFollowsTheEnablingRules)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {3});
    view.OnQuery();
    Select({0});
    auto enabled = [&] {
        std::unique_ptr<QMenu> menu(view.BuildContextMenu());
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text() + (a->isEnabled() ? "+" : "-");
        return items;
    };
    // Cancel is enabled only while a lent row exists.
    EXPECT_EQ(enabled(), (QStringList{"借用+", "撤销借用-", "显示此教室安排+", "退还教室+"}));
    Lend(QStringLiteral("甲"), {0});
    EXPECT_EQ(enabled(), (QStringList{"借用+", "撤销借用+", "显示此教室安排+", "退还教室+"}));
    view.OnClear();
    // After Clear, lending and returning are disabled; showing a room stays enabled.
    EXPECT_EQ(enabled(), (QStringList{"借用-", "撤销借用-", "显示此教室安排+", "退还教室-"}));
}

TEST_F(LendingTest, StatusTextNamesTheCellUnderTheMouse)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    view.OnQuery();
    const int row = Row(QStringLiteral("二教202"), 1, 2);
    // On a period column the status text adds the period's name and its current user.
    EXPECT_EQ(view.Grid()->StatusText(row, CMainRoom::kFirstPeriod),
              QStringLiteral("你现在指向的是教室：二教202;第1周;星期2;节次：第一节;此节次使用者：禁用"));
    // On any other column it names only the room, the week and the weekday.
    EXPECT_EQ(view.Grid()->StatusText(row, CMainRoom::kSeats), QStringLiteral("你现在指向的是教室：二教202;第1周;星期2"));
}

TEST_F(LendingTest, CloseAsksToSaveUnsavedLendings)
{
    const struct {
        int answer;
        bool failSave;
        bool closed;
        bool saved;
    } cases[] = {
        {QMessageBox::Cancel, false, false, false},
        {QMessageBox::No, false, true, false},
        {QMessageBox::Yes, true, false, false},
        {QMessageBox::Yes, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " fail " << c.failSave);
        // Each case empties cells lent to 甲 before, so its saved check sees only its own lending.
        m_database.Db().ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_user = '甲'"));
        CMainFrame frame;
        MakeViewInFrame(frame);
        ClickDay(1, 2, {1});
        if (c.failSave)
            ClickDay(1, 3, {1});  // a day without lendings makes the save fail
        m_view->OnQuery();
        Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教102"), 1, 2)});
        {
            Modal::Script script;
            script.Answer(c.answer);
            // Cancel and a failed save keep the frame open. No closes it without saving, and Yes
            // closes it after a good save.
            EXPECT_EQ(frame.close(), c.closed);
            EXPECT_EQ(script.Messages().value(0), QStringLiteral("你是否保存刚才对教室安排的修改?"));
        }
        EXPECT_EQ(Cell(12, 12, 1), c.saved ? QStringLiteral("甲") : QString());
        // The frame deletes the view, so the fixture's pointer gives it up without deleting it.
        m_view.release();  // owned by the frame
    }
}

TEST_F(LendingTest, FrameTitleAndStatusPane)
{
    CMainFrame frame;
    // The view gets the frame's condition bar and the frame as its parent, and is handed to the
    // frame.
    auto* view = new CTessariumView(m_app.Work(), frame.ConditionBar(), &frame);
    frame.SetView(view);
    frame.RefreshTitle();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("示范大学教务处Tessarium"));
    // The school name is changed after the first title is set. The title must follow once the
    // frame is shown and repainted.
    m_app.m_sSchoolName = QStringLiteral("新校名");
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("新校名教务处Tessarium"));
    m_app.m_sStatusText = QStringLiteral("你现在指向的是教室：一教101");
    // A mouse move over the frame copies the application's status text into the message pane.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &move);
    EXPECT_EQ(frame.MessagePane()->text(), m_app.m_sStatusText);
}

class IncompleteTimetableTest : public LendingTest {
protected:
    // The flag is set before the fixture's setup runs, so that it builds a timetable that is not
    // complete.
    IncompleteTimetableTest() { m_bCompleteTimetable = false; }
};

TEST_F(IncompleteTimetableTest, FirstUpdateOffersToCompleteTheTimetable)
{
    for (int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        Modal::Script script;
        // No is answered first, then Yes, each time against a newly built view.
        script.Answer(answer);
        m_view.reset();
        MakeView();
        ASSERT_FALSE(script.Messages().isEmpty());
        EXPECT_EQ(script.Messages()[0],
                  QStringLiteral("该学期的教室安排缺乏完整性，你是否要使其完整？此项操作不会影响现有数据"));
        EXPECT_EQ(Cell(11, 11, 1), answer == QMessageBox::Yes ? QString() : QStringLiteral("<none>"));
    }
}

TEST_F(LendingTest, ConditionBarListsUseTypesAndSeatCounts)
{
    CTessariumView& view = MakeView();
    CConditionBar* bar = view.Bar();
    QStringList types;
    for (int i = 0; i < bar->UseTypeBox()->count(); ++i)
        types << bar->UseTypeBox()->itemText(i) + QLatin1Char('=') + bar->UseTypeBox()->itemData(i).toString();
    // Each use type is listed as its text and its data. "全部" carries -2, and the others carry
    // their type codes.
    EXPECT_EQ(types, (QStringList{"全部=-2", "普通=0", "多媒体=1", "考试=2", "实验室=3", "语音室=4"}));
    EXPECT_EQ(bar->UseTypeBox()->currentIndex(), 0);
    for (QComboBox* box : {bar->MaxBox(), bar->MinBox()}) {
        QStringList seats;
        for (int i = 0; i < box->count(); ++i)
            seats << box->itemText(i);
        EXPECT_EQ(seats, (QStringList{"40", "60", "100", "120"}));
        // Both seat boxes list the same counts but start empty, so no bound is applied at first.
        EXPECT_EQ(box->currentText(), QString());
    }
    bar->UseTypeBox()->setCurrentIndex(2);
    bar->GetValues();
    // GetValues reads the chosen item's data: index 2 (多媒体) gives "1".
    EXPECT_EQ(bar->m_sUseType, QStringLiteral("1"));
}

TEST_F(LendingTest, ChoosingAnotherSemesterResetsTheView)
{
    // Gives semester 1 its own start day so the reset can be checked against it.
    m_database.Db().ExecuteSql(QStringLiteral(
        "update configer set xueqi_weekcount = 18, xueqi_startday = date '2027-03-01' where xueqi = 1"));
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    Modal::Script script([](const Modal::Event& e, QString&) {
        auto* dlg = dynamic_cast<CDlgChooseXueqi*>(e.dialog);
        // Any modal other than the semester chooser is answered No.
        if (!dlg)
            return int(QMessageBox::No);
        // The chooser opens with the current semester, 0, already checked.
        EXPECT_TRUE(dlg->Button(0)->isChecked());
        dlg->Button(1)->setChecked(true);
        dlg->OnOK();
        return dlg->result();
    });
    view.OnChooseXueqi();
    EXPECT_EQ(m_app.m_nXueqi, 1);
    EXPECT_TRUE(view.Doc().IsEmpty());
    // The view now starts its calendar at semester 1's first day and has no chosen day.
    EXPECT_EQ(view.m_tStart.date(), QDate(2027, 3, 1));
}

// The screens of later versions say plainly that they are not there yet.
TEST_F(LendingTest, LaterScreensAreAnnounced)
{
    CTessariumView& view = MakeView();
    const std::pair<Cmd, const char*> commands[] = {
        {Cmd::Advanced, "高级选项"},       {Cmd::Summary, "显示教室汇总情况"}, {Cmd::ExamExchange, "考试调换教室"},
        {Cmd::DataTransfer, "数据转换"},   {Cmd::RoomConfig, "教室和节次配置"}, {Cmd::SystemSettings, "系统设置"},
    };
    for (const auto& [cmd, caption] : commands) {
        Modal::Script script;
        EXPECT_TRUE(view.IsCommandEnabled(cmd));
        // Each later command is enabled and answers with one message that names its screen.
        view.OnCommand(cmd);
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].contains(QString::fromUtf8(caption)));
        EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("还不能使用")));
    }
}

// "打印" runs the print dialog first; with no printer the notices go to
// the PDF file the user names.
TEST_F(LendingTest, PrintDialogThenNoticesToPdf)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    view.OnQuery();
    Lend(QStringLiteral("甲"), {Row(QStringLiteral("一教101"), 1, 2), Row(QStringLiteral("二教201"), 1, 2)});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    Modal::Script script([&](const Modal::Event& e, QString& file) {
        // The file dialog gets the PDF name; every modal, including the print dialog, is accepted.
        if (e.kind == Modal::Event::SaveFile)
            file = pdf;
        return int(QDialog::Accepted);
    });
    view.OnPrint();
    // One day and two buildings (一教 and 二教) give two notices.
    EXPECT_EQ(view.m_nNoticeCount, 2);
    EXPECT_TRUE(QFile::exists(pdf));
    // The PDF name is cleared from the default printer, since the temporary directory goes away
    // when the test ends.
    DefaultPrinter().setOutputFileName(QString());
    EXPECT_TRUE(view.m_bModified);  // printing saves nothing
    // The printed lending was not written to the database.
    EXPECT_EQ(Cell(11, 12, 1), QString());
}
