// The summary dialog against the real database: columns, rows, corrections
// and their save, refusals, history, filter and the closing question.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DlgFilter.h"
#include "DlgHelp.h"
#include "ErrorGuard.h"
#include "ScreenRouter.h"
#include "UnitOfWork.h"
#include "SummaryFixture.h"

namespace {
// Period columns come in weekday blocks of n, one per chosen period. With periods {1, 2},
// Tuesday's first period is kMon + 2 and Wednesday's is kMon + 2 * 2.
const int kMon = CTessariumAPHZ::kFirstPeriod;  // Monday, first shown period
}

// Each case sets the "from this week" box, chooses periods and buildings, then checks the
// procedure call with its four parameters and the resulting grid.
TEST_F(SummaryTest, ShowBuildsColumnsAndStatementForTheChoice)
{
    struct Case {
        QVector<int> periods;
        QVector<int> buildings;
        bool fromThisWeek;
        QVariantList params;  // first week, semester, period ids, building ids
        QStringList firstTitles;  // titles of the first period columns
    };
    // An empty period choice sends every period id with a leading comma and an empty building
    // list. The chosen buildings {1, 2} are sent as "2,1".
    const Case cases[] = {
        {{}, {}, false, {1, 0, QStringLiteral(",1,2,3,4,5,6,7,8,9,10,11"), QString()},
         {QStringLiteral("星期一第一节"), QStringLiteral("星期一第二节")}},
        {{1, 3}, {2}, false, {1, 0, QStringLiteral("1,3"), QStringLiteral("2")},
         {QStringLiteral("星期一第一节"), QStringLiteral("星期一第三节"), QStringLiteral("星期二第一节")}},
        // 2026-10-06 is in week 5.
        {{2}, {1, 2}, true, {5, 0, QStringLiteral("2"), QStringLiteral("2,1")},
         {QStringLiteral("星期一第二节"), QStringLiteral("星期二第二节")}},
    };
    // A fixed clock puts the third case's first week at 5; the cases with the box unchecked send
    // week 1.
    m_dialog->m_tNow = QDateTime(QDate(2026, 10, 6), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params[2].toString().toStdString());
        // The box is clicked only when its state differs, so each case starts from the state it
        // needs whatever the previous case left.
        if (m_dialog->FromThisWeekBox()->isChecked() != c.fromThisWeek)
            m_dialog->FromThisWeekBox()->click();
        EXPECT_TRUE(Show(c.periods, c.buildings).isEmpty());
        EXPECT_EQ(m_dialog->LastStatement().sql, QStringLiteral("{call room_ap_hz (?,?,?,?)}"));
        EXPECT_EQ(m_dialog->LastStatement().params, c.params);
        // An empty choice shows all 11 periods. With periods {1, 3}, n is 2 and the grid has 5 +
        // 14 = 19 columns.
        const int n = c.periods.isEmpty() ? 11 : c.periods.size();
        ASSERT_EQ(Grid().GetColumnCount(), 5 + 7 * n);
        EXPECT_EQ(Grid().GetColumnTitle(0), QStringLiteral("教室"));
        EXPECT_EQ(Grid().GetColumnTitle(4), QStringLiteral("受限"));
        // With periods {1, 3} the third title is already Tuesday's first period, which shows the
        // block width of n.
        for (int i = 0; i < c.firstTitles.size(); ++i)
            EXPECT_EQ(Grid().GetColumnTitle(kMon + i), c.firstTitles[i]);
        EXPECT_EQ(Grid().GetColumnTitle(5 + 7 * n - 1), QStringLiteral("星期日") + m_dialog->PrintedPeriodNames().last());
        EXPECT_EQ(Grid().GetColumnWidth(kMon), 120);
        EXPECT_TRUE(m_dialog->windowTitle().startsWith(QStringLiteral("教室汇总情况表[本次运算共耗时")));
        // Building 2 alone holds two rooms; every other choice here shows all four rooms of the
        // campus.
        EXPECT_EQ(Grid().GetRowCount(), c.buildings == QVector<int>{2} ? 2 : 4);
    }
}

TEST_F(SummaryTest, ChooserRefusesAnEmptyChoice)
{
    // Period 99 leaves no period chosen and building 99 leaves no building chosen. Each gives
    // exactly one message and an empty grid.
    for (const auto& [periods, buildings, message] :
         {std::tuple{QVector<int>{99}, QVector<int>{}, QStringLiteral("你必须至少在节次中选择一个")},
          std::tuple{QVector<int>{1}, QVector<int>{99}, QStringLiteral("必须选择哪一幢教学楼的教室可以显示汇总情况！")}}) {
        Modal::Script script(ChooseInSummary(periods, buildings));
        m_dialog->OnShow();
        EXPECT_EQ(script.Messages(), QStringList{message});
        EXPECT_EQ(Grid().GetRowCount(), 0);
    }
}

TEST_F(SummaryTest, RowsOfTheCampusMatchTheTimetable)
{
    // Two periods are chosen, so each weekday block is two columns wide.
    Show({1, 2});
    ASSERT_EQ(Grid().GetRowCount(), 4);
    // GBK order: 二 (B6FE) before 一 (D2BB).
    const QStringList rooms{QStringLiteral("二教201"), QStringLiteral("二教202"), QStringLiteral("一教101"),
                            QStringLiteral("一教102")};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Grid().GetItemText(0, r), rooms[r]);
    // Rows are looked up by name because their order comes from the database sort.
    const int r101 = Row(QStringLiteral("一教101"));
    EXPECT_EQ(Grid().GetItemText(1, r101), QStringLiteral("60"));
    EXPECT_EQ(Grid().GetItemText(2, r101), QStringLiteral("30"));
    // The hidden extra text of the room column holds the per-semester room id.
    EXPECT_EQ(Grid().GetExtraText(0, r101), QStringLiteral("11"));
    // Wednesday = weekday index 2, period 1 = index 0.
    EXPECT_EQ(Grid().GetItemText(kMon + 2 * 2, r101), QStringLiteral("数学系(1-9,12)物理系(10)"));
    // Wednesday's second period of 一教101 is free in every week, so its cell stays empty.
    EXPECT_EQ(Grid().GetItemText(kMon + 2 * 2 + 1, r101), QString());
    EXPECT_EQ(Grid().GetItemText(kMon + 1 * 2, Row(QStringLiteral("二教202"))), QStringLiteral("禁用(1-18)"));
    // Only Wednesday's first period (kMon + 4 with two periods) holds text for 一教101.
    for (int c = kMon; c < Grid().GetColumnCount(); ++c) {
        if (c != kMon + 4) {
            EXPECT_EQ(Grid().GetItemText(c, r101), QString()) << c;
        }
    }
}

TEST_F(SummaryTest, EditOfTwoEntriesClearsRewritesAndRecordsOnce)
{
    Show({1, 2});
    const int row = Row(QStringLiteral("一教102"));
    // Monday first period, then Tuesday second period of the same room.
    EXPECT_TRUE(Edit(kMon, row, QStringLiteral("张三(1-3)李四(5,7)")).isEmpty());
    // One record is kept per edited cell. The room id, period and weekday come from the cell's row
    // and column.
    ASSERT_EQ(Grid().ChangeCount(), 1);
    const CTessariumAPHZ::ChangeRecord& rec = Grid().Changes()[0];
    EXPECT_EQ(rec.roomId, QStringLiteral("12"));
    EXPECT_EQ(rec.periodId, QStringLiteral("1"));
    EXPECT_EQ(rec.description, QStringLiteral("星期一第一节"));
    EXPECT_EQ(rec.weekday, QStringLiteral("1"));
    EXPECT_EQ(rec.oldText, QString());
    EXPECT_TRUE(m_dialog->SaveButton()->isEnabled());

    // BuildSaveSql, reached through the base grid, only builds the statements, so they can be
    // inspected before OnSave runs them.
    static_cast<CVEKGrid&>(Grid()).BuildSaveSql();
    const auto statements = Grid().GetStatements();
    // The statements are the clearing update, the history call and one statement per user group in
    // the typed text.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_TRUE(statements[0].sql.startsWith(QStringLiteral("update room_ap set ap_user='' where ap_roomid =?")));
    EXPECT_TRUE(statements[0].sql.endsWith(QStringLiteral("ap_dateid%10=?")));
    // The clearing update selects the weekday by the last digit of the day id, which is week * 10
    // + weekday.
    EXPECT_EQ(statements[0].params, (QVariantList{12, 1, 1}));
    EXPECT_TRUE(statements[1].sql.startsWith(QStringLiteral("{call tessarium_lend_history_update (3,")));
    // Each user group sends its week list expanded, so "1-3" becomes "1,2,3".
    EXPECT_EQ(statements[2].params, (QVariantList{12, 1, 1, QStringLiteral("张三"), QStringLiteral("1,2,3")}));
    EXPECT_EQ(statements[3].params, (QVariantList{12, 1, 1, QStringLiteral("李四"), QStringLiteral("5,7")}));

    m_dialog->OnSave();
    EXPECT_FALSE(m_dialog->SaveButton()->isEnabled());
    const QString z = QStringLiteral("张三"), l = QStringLiteral("李四");
    // Weeks 1-3 belong to 张三 and weeks 5 and 7 to 李四; every other week of that Monday period is
    // free.
    EXPECT_EQ(Weeks(12, 1, 1), (QStringList{z, z, z, "", l, "", l, "", "", "", "", "", "", "", "", "", "", ""}));
    // A history line holds the room, the cell's description, the old and new text, and two
    // trailing fields that are empty here.
    EXPECT_EQ(History(),
              QStringList{QStringLiteral("一教102|原来星期一第一节“”改为“张三(1-3)李四(5,7)”||")});
    // The summary reads the correction back as typed.
    Show({1, 2});
    // Reloading regroups the stored weeks into the same text the user typed.
    EXPECT_EQ(Grid().GetItemText(kMon, Row(QStringLiteral("一教102"))), QStringLiteral("张三(1-3)李四(5,7)"));
}

TEST_F(SummaryTest, EmptiedCellReturnsEveryWeek)
{
    Show({1});
    const int row = Row(QStringLiteral("一教101"));
    // With one period chosen, kMon + 2 is Wednesday's first period.
    EXPECT_TRUE(Edit(kMon + 2, row, QString()).isEmpty());
    m_dialog->OnSave();
    // Emptying the cell frees all 18 weeks. History then records "全部退还" with the marker 退还 in the
    // last field.
    EXPECT_EQ(Weeks(11, 3, 1), QStringList(QVector<QString>(18, QString()).toList()));
    EXPECT_EQ(History(),
              QStringList{QStringLiteral("一教101|原来星期三第一节“数学系(1-9,12)物理系(10)”改为“全部退还”||退还")});
}

TEST_F(SummaryTest, RecordsFollowEditsAndASecondSaveSendsOnlyNewOnes)
{
    Show({1, 2});
    const int row = Row(QStringLiteral("二教201"));
    Edit(kMon, row, QStringLiteral("甲(1)"));
    Edit(kMon, row, QStringLiteral("乙(2)"));        // same cell: one record, first old text kept
    Edit(kMon + 2, row, QStringLiteral("丙(3)"));    // Tuesday, same period: a second record
    Edit(kMon + 1, row, QStringLiteral("丁(4)"));
    Edit(kMon + 1, row, QString());                  // changed back: sends nothing
    // The cell that was changed back keeps its record. The save below writes history only for the
    // two records whose text changed.
    ASSERT_EQ(Grid().ChangeCount(), 3);
    EXPECT_EQ(Grid().Changes()[0].oldText, QString());
    EXPECT_EQ(Grid().Changes()[0].newText, QStringLiteral("乙(2)"));
    // The second record is the Tuesday cell, so its weekday is "2".
    EXPECT_EQ(Grid().Changes()[1].weekday, QStringLiteral("2"));
    m_dialog->OnSave();
    EXPECT_EQ(History().size(), 2);
    // A successful save empties the record list, so the next save sends only later edits.
    EXPECT_EQ(Grid().ChangeCount(), 0);

    Edit(kMon + 4, row, QStringLiteral("戊(5)"));
    m_dialog->OnSave();
    const QStringList history = History();
    ASSERT_EQ(history.size(), 3);
    EXPECT_TRUE(history[2].contains(QStringLiteral("戊(5)")));
    // Day 21 is week 2 Monday in room 13, the edited row, where 乙(2) went. Day 52, week 5 Tuesday,
    // was named by no saved edit.
    EXPECT_EQ(Cell(13, 21, 1), QStringLiteral("乙"));
    EXPECT_EQ(Cell(13, 52, 1), QString());
}

TEST_F(SummaryTest, CorrectionFromThisWeekKeepsTheEarlierWeeks)
{
    // With the box checked on this date, the summary and its corrections start at week 5.
    m_dialog->m_tNow = QDateTime(QDate(2026, 10, 6), QTime(10, 0));  // week 5
    m_dialog->FromThisWeekBox()->click();
    Show({1});
    const int row = Row(QStringLiteral("一教101"));
    ASSERT_EQ(Grid().GetItemText(kMon + 2, row), QStringLiteral("数学系(5-9,12)物理系(10)"));
    Edit(kMon + 2, row, QStringLiteral("化学系(6)"));
    static_cast<CVEKGrid&>(Grid()).BuildSaveSql();
    // The clearing update gets a fourth parameter, 50 (week 5 times 10), and below weeks 1 to 4
    // keep 数学系.
    EXPECT_EQ(Grid().GetStatements().value(0).params, (QVariantList{11, 1, 3, 50}));
    m_dialog->OnSave();
    const QString m = QStringLiteral("数学系"), c = QStringLiteral("化学系");
    // Week 5 and every later week of the old text are cleared; only week 6 is written again.
    EXPECT_EQ(Weeks(11, 3, 1), (QStringList{m, m, m, m, "", c, "", "", "", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(SummaryTest, FailedSaveWritesNothingAndKeepsTheCorrection)
{
    Show({1});
    const int row = Row(QStringLiteral("一教101"));
    // A user text wider than a cell holds: the database refuses it after
    // the clearing update has run.
    Edit(kMon + 2, row, QString(130, QChar(0x7532)) + QStringLiteral("(1)"));
    Modal::Script script;
    // Guarded returns false because OnSave ends in an error, and the error is shown as the single
    // scripted message.
    EXPECT_FALSE(Guarded(m_dialog.get(), [&] { m_dialog->OnSave(); }));
    ASSERT_EQ(script.Messages().size(), 1);
    // Week 1 Wednesday still holds 数学系, so the clearing update that ran before the refused write
    // was undone.
    EXPECT_EQ(Cell(11, 13, 1), QStringLiteral("数学系"));
    EXPECT_TRUE(History().isEmpty());
    // The record and the enabled Save button stay, so the same correction can be saved again.
    EXPECT_EQ(Grid().ChangeCount(), 1);
    EXPECT_TRUE(m_dialog->SaveButton()->isEnabled());
}

TEST_F(SummaryTest, SaveAfterAnEarlierWholeScreenIsVisibleToAnotherClerkAtOnce)
{
    // An earlier screen that ran as one unit and ended, once kept and once
    // undone (its write is gone either way), leaves nothing open: each
    // save of the summary is committed when it succeeds.
    const struct {
        bool keep;
        int room;  // the cell the earlier screen writes, in week 2 on Monday
        const char* text;
    } cases[] = {{true, 13, "讲座(2)"}, {false, 12, "报告(2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The handler writes week 2 Monday period 1 of c.room in its own unit of work, commits,
        // then reports kept or undone.
        ScreenRouter::Register(Cmd::Advanced, [&](const ScreenRequest& request) {
            CUnitOfWork write(*request.db);
            request.db->ExecuteSql(QStringLiteral("update room_ap set ap_user = '彩排' where ap_roomid = ? and "
                                                  "ap_dateid = 21 and ap_jiecidm = 1"),
                                   {c.room});
            write.Commit();
            return int(c.keep ? QDialog::Accepted : QDialog::Rejected);
        });
        ScreenRequest request;
        request.db = &m_app.m_db;
        ScreenRouter::Open(Cmd::Advanced, request);
        // Registering an empty function replaces the handler, which holds the loop's case by
        // reference.
        ScreenRouter::Register(Cmd::Advanced, {});

        Show({1});
        Edit(kMon, Row(QStringLiteral("一教101")), QString::fromUtf8(c.text));
        m_dialog->OnSave();
        EXPECT_FALSE(m_dialog->SaveButton()->isEnabled());
        // A second connection sees only committed data, so these reads prove that the summary's
        // save was committed.
        CVekSqlOdbc other = m_database.Connect();
        // Day 21 is week 2 Monday. The first two characters of the typed text are the user written
        // for week 2.
        EXPECT_EQ(SmallCampus::Cell(other, 11, 21, 1), QString::fromUtf8(c.text).left(2));
        EXPECT_EQ(SmallCampus::Cell(other, c.room, 21, 1), c.keep ? QStringLiteral("彩排") : QString());
        other.Disconnect();
    }
}

TEST_F(SummaryTest, MalformedUsageStringIsRefused)
{
    // Empty text and text of blanks count as valid, as do several user groups in a row.
    const QString ok[] = {QString(), QStringLiteral("  "), QStringLiteral("张三(1-9,12)"), QStringLiteral("a(1)b(2-3)"),
                          QStringLiteral("禁用(1-18)")};
    // Each bad text breaks one rule: no brackets, an unclosed bracket, a non-digit, no user, a
    // reversed range, week 0, a week past 18, an empty item, trailing text, or nested brackets.
    const QString bad[] = {QStringLiteral("张三"), QStringLiteral("张三(1-9"), QStringLiteral("张三(1-x)"),
                           QStringLiteral("(1-3)"), QStringLiteral("张三(9-1)"), QStringLiteral("张三(0)"),
                           QStringLiteral("张三(1-19)"), QStringLiteral("张三(1,,2)"), QStringLiteral("张三(1)尾巴"),
                           QStringLiteral("张三((1))")};
    for (const QString& text : ok)
        EXPECT_TRUE(CTessariumAPHZ::CheckUsageString(text, 18).isEmpty()) << text.toStdString();
    for (const QString& text : bad)
        EXPECT_FALSE(CTessariumAPHZ::CheckUsageString(text, 18).isEmpty()) << text.toStdString();

    Show({1});
    const int row = Row(QStringLiteral("一教101"));
    // The letter l stands where the digit 1 belongs, so the grammar refuses the text.
    const QStringList messages = Edit(kMon + 2, row, QStringLiteral("数学系(1-9,l2)"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("教室安排的格式不对")));
    // The refused commit leaves the cell's old text, adds no record and sets no modified flag.
    EXPECT_EQ(Grid().GetItemText(kMon + 2, row), QStringLiteral("数学系(1-9,12)物理系(10)"));
    EXPECT_EQ(Grid().ChangeCount(), 0);
    EXPECT_FALSE(Grid().GetModifiedFlag());
    // The refused text stays in the open editor; the user puts it right.
    ASSERT_TRUE(Grid().IsEditorOpen());
    Grid().EditBox()->setText(QStringLiteral("数学系(1-9,12)物理系(10)"));
    // The corrected text equals the stored one, so the commit succeeds.
    EXPECT_TRUE(Grid().CommitEdit());
    // A stored text the grammar would refuse may still be left unchanged.
    Grid().SetItemText(kMon + 2, row, QStringLiteral("(旧数据"));
    // Text equal to the stored text is accepted without a grammar check.
    EXPECT_TRUE(Edit(kMon + 2, row, QStringLiteral("(旧数据")).isEmpty());
}

TEST_F(SummaryTest, HistoryShowsABackedUpSemesterReadOnly)
{
    {
        // No semester is backed up yet, so the history view refuses with a message.
        Modal::Script script;
        m_dialog->OnShowHistory();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你必须选择一个学期！")});
    }
    m_database.Db().ExecuteSql(QStringLiteral("select room_data_backup('2025-2026.2', 0)"));
    // A fresh dialog is opened so it lists the backup just made.
    m_dialog = std::make_unique<CDlgTessariumAPHZ>(m_app.Work(), nullptr);
    m_dialog->show();
    ASSERT_EQ(m_dialog->SemesterList()->count(), 1);
    m_dialog->SemesterList()->setCurrentIndex(m_dialog->SemesterList()->findText(QStringLiteral("2025-2026.2")));
    const QString title = m_dialog->windowTitle();
    Modal::Script script(ChooseInSummary({1}));
    m_dialog->OnShowHistory();
    EXPECT_TRUE(script.Messages().isEmpty());
    // The backup procedure takes the semester name, the period ids and an empty building list.
    EXPECT_EQ(m_dialog->LastStatement().sql, QStringLiteral("{call room_ap_hz_from_backup (?,?,?)}"));
    EXPECT_EQ(m_dialog->LastStatement().params,
              (QVariantList{QStringLiteral("2025-2026.2"), QStringLiteral("1"), QString()}));
    ASSERT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Grid().GetItemText(kMon + 2, Row(QStringLiteral("一教101"))), QStringLiteral("数学系(1-9,12)物理系(10)"));
    // Edit mode 0 and an editor that never opens show the history grid is read-only; the window
    // title stays as it was.
    EXPECT_EQ(Grid().GetEditMode(), 0);
    EXPECT_EQ(m_dialog->windowTitle(), title);
    EXPECT_EQ(Edit(kMon + 2, Row(QStringLiteral("一教101")), QStringLiteral("x(1)")),
              QStringList{QStringLiteral("<no editor>")});
}

TEST_F(SummaryTest, FilterKeepsMatchingRowsAndCancelShowsAll)
{
    Show({1});
    int round = 0;
    // The first filter round types 物理 and accepts; the second cancels. Any other dialog is
    // answered Ok.
    Modal::Script script([&](const Modal::Event& e, QString&) {
        auto* dlg = dynamic_cast<CDlgFilter*>(e.dialog);
        if (!dlg)
            return int(QMessageBox::Ok);
        if (round++ == 0) {
            EXPECT_NE(dlg->Field()->findText(QStringLiteral("数学系")), -1);
            dlg->Field()->setEditText(QStringLiteral("物理"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    m_dialog->OnFilter();
    // Only 一教101 holds 物理系, so it is the only row left in view.
    ASSERT_EQ(Grid().GetViewRowCount(), 1);
    EXPECT_EQ(Grid().GetItemText(0, 0), QStringLiteral("一教101"));
    m_dialog->OnFilter();
    // Cancelling turns the filter off and shows all four rows again.
    EXPECT_EQ(Grid().GetViewRowCount(), 4);
    EXPECT_FALSE(Grid().IsFilterOn());
    // The user list holds 数学系 once, although the summary shows it in several weeks.
    EXPECT_EQ(m_dialog->UserList().count(QStringLiteral("数学系")), 1);
}

TEST_F(SummaryTest, CloseAsksAboutUnsavedCorrections)
{
    struct Case {
        int answer;
        bool closed;
        QString saved;
    };
    // Cancel keeps the dialog open without saving, No closes without saving, and Yes saves, then
    // closes.
    const Case cases[] = {{QMessageBox::Cancel, false, QString()},
                          {QMessageBox::No, true, QString()},
                          {QMessageBox::Yes, true, QStringLiteral("晚会")}};
    for (const Case& c : cases) {
        // Each case gets a fresh dialog so no earlier edit or answer carries over.
        m_dialog = std::make_unique<CDlgTessariumAPHZ>(m_app.Work(), nullptr);
        m_dialog->show();
        Show({1});
        Edit(kMon, Row(QStringLiteral("二教202")), QStringLiteral("晚会(3)"));
        Modal::Script script;
        script.Answer(c.answer);
        m_dialog->OnClose();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否保存对刚才教室汇总表的修改?")});
        EXPECT_EQ(m_dialog->isVisible(), !c.closed) << c.answer;
        // Day 31 is week 3 Monday of room 14, where 晚会(3) is written only when the answer is Yes.
        EXPECT_EQ(Cell(14, 31, 1), c.saved) << c.answer;
    }
    // Nothing edited: no question.
    m_dialog = std::make_unique<CDlgTessariumAPHZ>(m_app.Work(), nullptr);
    m_dialog->show();
    Modal::Script script;
    m_dialog->OnClose();
    EXPECT_TRUE(script.events.empty());
    EXPECT_FALSE(m_dialog->isVisible());
}

// Help opens a dialog and sends no message, so only the refusals of the print and the export with
// an empty grid are counted.
TEST_F(SummaryTest, HelpAndEmptyPrintout)
{
    Modal::Script script([](const Modal::Event& e, QString&) {
        if (auto* help = dynamic_cast<CDlgHelp*>(e.dialog)) {
            EXPECT_EQ(help->Title(), QStringLiteral("教室汇总表帮助"));
            EXPECT_TRUE(help->Text().startsWith(QStringLiteral("需要注意的有关事项：\n1：")));
            EXPECT_TRUE(help->Text().contains(QStringLiteral("\n2：打印时你可以选择纸张的大小，最大可以是A3。")));
        }
        return int(QMessageBox::Ok);
    });
    m_dialog->OnHelp();
    m_dialog->OnPrint();
    m_dialog->OnExport();
    EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("没有数据，所以你不能打印！"),
                                              QStringLiteral("没有数据，所以你不能导出！")}));
}
