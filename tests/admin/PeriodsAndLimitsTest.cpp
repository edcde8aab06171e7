// The periods dialog's checks and the restricted-room dialog's messages,
// against the real server.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "AdminFixture.h"
#include "DlgJieci.h"
#include "DlgUseRoom.h"
#include "ErrorGuard.h"

// Two periods with the same display order cannot be saved; changing one
// lets the save through.
TEST_F(AdminTest, PeriodsWithTheSameOrderAreNotSaved)
{
    // Row 1 gets order 3. The expected refusal shows that another period already holds that order.
    // The name change on row 0 shows that the refusal saves nothing at all.
    CDlgJieci dlg(Db());
    ShowAndWait(&dlg);
    CJieciGrid* grid = dlg.Grid();
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kOrder, 1, QStringLiteral("3")));
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kName, 0, QStringLiteral("早读")));
    {
        Modal::Script script;
        dlg.OnOK();
        EXPECT_EQ(script.Messages(), QStringList{"你输入的显示顺序有相同的，无法保存，必须更改！"});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Rows(QStringLiteral("select jieci from room_jieci where jieciid = 1")), QStringList{"第一节"});
    }
    // Order 40 is unique, so the save goes through silently and the row 0 name is written with it.
    ASSERT_TRUE(EditCell(grid, CJieciGrid::kOrder, 1, QStringLiteral("40")));
    Modal::Script script;
    EXPECT_TRUE(dlg.OnSave());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("select jieci, showorder from room_jieci where jieciid in (1, 2) order by jieciid"), 2),
              (QStringList{"早读|1", "第二节|40"}));
    // Reloaded in display order: the moved period is now last.
    EXPECT_EQ(grid->GetItemText(CJieciGrid::kName, grid->GetRowCount() - 2), QStringLiteral("第二节"));
}

// Deleting a period asks first; No saves nothing at all, Yes removes the
// period and every one of its cells.
TEST_F(AdminTest, DeletingAPeriodAsksAndTakesItsCells)
{
    // One building and one room give period 11 cells of its own, one per day of each week.
    Db().ExecuteSql(QStringLiteral("select building_update(3, 0, '一教')"));
    Db().ExecuteSql(QStringLiteral("select roomxueqi_update(3, 0, room_update(0, 1, 0, '101', 60, 30), 1000, 0)"));
    const int cells = Count(QStringLiteral("select count(*) from room_ap where ap_jiecidm = 11"));
    ASSERT_EQ(cells, 7 * m_app.m_nWeekCount);
    const QString question =
        QStringLiteral("你进行了节次的删除操作，这一操作将同时引发对教室数据库的删除，请再审查，并且这一操作是比较耗时的，你确定要删除吗？");
    // No runs first. Because it saves nothing, the Yes pass starts from the same data on a new
    // dialog.
    for (int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        SCOPED_TRACE(answer);
        CDlgJieci dlg(Db());
        ShowAndWait(&dlg);
        CJieciGrid* grid = dlg.Grid();
        // The remark edit shows that No also drops unrelated changes, and Yes saves them with the
        // deletion.
        ASSERT_TRUE(EditCell(grid, CJieciGrid::kRemark, 0, QStringLiteral("早上")));
        ToggleDelete(grid, FindRow(grid, CJieciGrid::kName, QStringLiteral("第十一节")));
        Modal::Script script;
        script.Answer(answer);
        dlg.OnOK();
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_EQ(script.events[0].text, question);
        EXPECT_EQ(script.events[0].defaultButton, QMessageBox::No);
        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(dlg.result() == QDialog::Accepted, yes);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from room_jieci where jieciid = 11")), yes ? 0 : 1);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from room_ap where ap_jiecidm = 11")), yes ? 0 : cells);
        EXPECT_EQ(Rows(QStringLiteral("select jieci_bz from room_jieci where jieciid = 1")),
                  QStringList{yes ? "早上" : "上午"});
        // After No the dialog stays open with its changes, so closing it asks whether to leave
        // without saving.
        if (!yes) {
            Modal::Script closing;
            closing.Answer(QMessageBox::Yes);
            dlg.reject();
            EXPECT_EQ(closing.Messages(), QStringList{"已经对内容进行了修改，你仍然要退出吗？按“是”将不作保存。"});
        }
    }
}

// Orders and widths are numbers; a width is at least 1.
TEST_F(AdminTest, PeriodNumbersAreChecked)
{
    CDlgJieci dlg(Db());
    ShowAndWait(&dlg);
    // Each bad entry must raise its message. The original text is then typed back through the edit
    // box and committed with Return, so at the end the grid reports no change.
    const struct {
        int column;
        const char* text;
        const char* message;
    } cases[] = {
        {CJieciGrid::kOrder, "二", "显示顺序必须是整数！"},
        {CJieciGrid::kWidth, "0", "宽度必须是大于0的整数！"},
        {CJieciGrid::kWidth, "x", "宽度必须是大于0的整数！"},
    };
    for (const auto& c : cases) {
        Modal::Script script;
        EditCell(dlg.Grid(), c.column, 0, QString::fromUtf8(c.text));
        EXPECT_EQ(script.Messages(), QStringList{QString::fromUtf8(c.message)}) << c.text;
        QTest::mouseClick(dlg.Grid()->EditBox(), Qt::LeftButton);
        dlg.Grid()->EditBox()->setText(dlg.Grid()->GetItemText(c.column, 0));
        QTest::keyClick(dlg.Grid()->EditBox(), Qt::Key_Return);
    }
    EXPECT_FALSE(dlg.Grid()->IsModified());
}

// One building and one room restricted with code 1001. m_id holds the room's per-semester id as
// text.
class UseRoomTest : public AdminTest {
public:
    void SetUp() override
    {
        AdminTest::SetUp();
        Db().ExecuteSql(QStringLiteral("select building_update(3, 0, '一教')"));
        Db().ExecuteSql(QStringLiteral("select roomxueqi_update(3, 0, room_update(0, 1, 0, '101', 60, 30), 1001, 0)"));
        m_id = Rows(QStringLiteral("select id from room_xueqi")).value(0);
    }
    // Mode, id and name are set before OnInitDialog, which builds the title and the radio state
    // from them.
    std::unique_ptr<CDlgUseRoom> Open(int mode)
    {
        auto dlg = std::make_unique<CDlgUseRoom>(Db(), m_app);
        dlg->m_nMode = mode;
        dlg->m_sRoomId = m_id;
        dlg->m_sRoomName = QStringLiteral("一教101");
        dlg->OnInitDialog();
        return dlg;
    }
    QString m_id;
};

// The three input messages come in their order of precedence and send
// nothing; a complete choice calls room_limit and reports completion.
TEST_F(UseRoomTest, MessagesInTheirOrder)
{
    // Weekday is checked first, then the weeks, then the periods. Only the last case passes all
    // three, so only Wednesday of week 2 (date id 23) is opened.
    const struct {
        bool weekday, moved, period;
        const char* message;
    } cases[] = {
        {false, false, false, "你必须在星期几中选择一个！"},
        {false, true, true, "你必须在星期几中选择一个！"},
        {true, false, true, "起始周必须不大于结束周！"},  // not moved: start is the last week, end 0
        {true, false, false, "起始周必须不大于结束周！"},
        {true, true, false, "必须在节次中选择一个！"},
        {true, true, true, "启用完毕！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto dlg = Open(1);
        if (c.weekday)
            dlg->WeekdayList()->setCurrentIndex(2);
        if (c.moved) {
            dlg->EndSlider()->setValue(2);
            dlg->StartSlider()->setValue(2);
        }
        if (c.period)
            dlg->PeriodList()->item(0)->setCheckState(Qt::Checked);
        Modal::Script script;
        Guarded(dlg.get(), [&] { dlg->OnAction(); });
        EXPECT_EQ(script.Messages(), QStringList{QString::fromUtf8(c.message)});
    }
    // The single open cell proves that none of the five refused cases sent anything.
    EXPECT_EQ(Rows(QStringLiteral("select ap_dateid from room_ap where ap_roomid = %1 and ap_user = ''").arg(m_id)),
              QStringList{"23"});
}

// The mode follows the radio buttons; equal start and end weeks are sent
// as they are; periods go in list order whatever order they were checked.
TEST_F(UseRoomTest, ModeWeeksAndPeriods)
{
    // Mode 0 starts with the disable radio and button. The start week shows the last week of the
    // semester.
    auto dlg = Open(0);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("一教101受限教室的启用和禁用设置"));
    EXPECT_TRUE(dlg->DisableRadio()->isChecked());
    EXPECT_EQ(dlg->ActionButton()->text(), QStringLiteral("禁用"));
    EXPECT_EQ(dlg->StartText()->text(), QStringLiteral("第%1周").arg(m_app.m_nWeekCount));
    EXPECT_EQ(dlg->PeriodList()->count(), m_app.m_nJieciCount);
    dlg->EnableRadio()->click();
    EXPECT_EQ(dlg->m_nMode, 1);
    EXPECT_EQ(dlg->ActionButton()->text(), QStringLiteral("启用"));

    // Weekday index 0 with week 3 gives date id 31. Periods 3 and 1 are checked, in that order.
    dlg->WeekdayList()->setCurrentIndex(0);
    dlg->EndSlider()->setValue(3);
    dlg->StartSlider()->setValue(3);
    EXPECT_EQ(dlg->EndText()->text(), QStringLiteral("第3周"));
    dlg->PeriodList()->item(2)->setCheckState(Qt::Checked);
    dlg->PeriodList()->item(0)->setCheckState(Qt::Checked);
    Modal::Script script;
    dlg->OnAction();
    EXPECT_EQ(script.Messages(), QStringList{"启用完毕！"});
    EXPECT_EQ(Rows(QStringLiteral("select ap_dateid, ap_jiecidm from room_ap where ap_roomid = %1 and ap_user = '' "
                                  "order by 2")
                       .arg(m_id),
                   2),
              (QStringList{"31|1", "31|3"}));

    // Closing them again.
    dlg->DisableRadio()->click();
    dlg->OnAction();
    EXPECT_EQ(script.Messages().last(), QStringLiteral("禁用完毕！"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room_ap where ap_roomid = %1 and ap_user = ''").arg(m_id)), 0);
}
