// A new office sets itself up from the program alone, on a fresh database
// (periods and codes, no building, no room): two buildings and a use type,
// a renamed period, two rooms, the current semester initialised, one room
// restricted and its Tuesday mornings opened, the single-room view, and a
// lending of that room in the main view.  The database is checked after
// every step.

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "AdminFixture.h"
#include "CalendarStore.h"
#include "ConditionBar.h"
#include "DLGChooseJieci.h"
#include "DlgBuilding.h"
#include "DlgJieci.h"
#include "DlgRoomMain.h"
#include "DlgSingleRoomAP.h"
#include "DlgUseRoom.h"
#include "MainRoom.h"
#include "RoomGrid.h"
#include "ScreenRouter.h"
#include "SingleRoomAPHZ.h"
#include "SummaryScreens.h"
#include "TessariumView.h"

// Every step builds on the previous ones. Rooms need the buildings and use type, restriction needs
// the semester initialised, and lending needs the opened cells. The main dialog stays open across
// all the steps.
TEST_F(AdminTest, NewUserSetsUpTheOfficeFromTheProgram)
{
    RegisterSummaryScreens();
    CDlgRoomMain main(Db(), m_app);
    ShowAndWait(&main);
    // On a fresh database the room grid shows nothing but the row for typing a new room.
    ASSERT_EQ(main.RoomGrid()->GetRowCount(), 1);  // only the trailing new row

    // 1. Two buildings and a use type.
    {
        // OnBuildings opens the building dialog modally. Other boxes get Ok, and any such box is
        // caught by the empty Messages check.
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDlgBuilding*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            ShowAndWait(dlg);
            EXPECT_TRUE(EditCell(dlg->BuildingGrid(), 0, 0, QStringLiteral("一教")));
            // Typing the first building adds a new row carrying the placeholder name. Editing that
            // row adds the second building.
            EXPECT_EQ(dlg->BuildingGrid()->GetItemText(0, 1), QStringLiteral("新教学楼"));
            EXPECT_TRUE(EditCell(dlg->BuildingGrid(), 0, 1, QStringLiteral("二教")));
            // The use type is typed over the placeholder row of the use grid.
            const int use = FindRow(dlg->UseGrid(), 0, QStringLiteral("新性质"));
            EXPECT_TRUE(EditCell(dlg->UseGrid(), 0, use, QStringLiteral("报告厅")));
            dlg->OnOK();
            return dlg->result();
        });
        main.OnBuildings();
        EXPECT_EQ(script.Messages(), QStringList());
    }
    // The building > 0 filter keeps only the rows typed here.
    EXPECT_EQ(Rows(QStringLiteral("select louname from building where building > 0 order by building")),
              (QStringList{"一教", "二教"}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room_bz where bzsm = '报告厅' and bzdm between 1 and 999")), 1);

    // 2. The first period gets another name.
    {
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDlgJieci*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            ShowAndWait(dlg);
            // EditCell takes the column first and then the row, so this renames period row 0.
            EXPECT_TRUE(EditCell(dlg->Grid(), CJieciGrid::kName, 0, QStringLiteral("早一节")));
            dlg->OnOK();
            return dlg->result();
        });
        main.OnPeriods();
        EXPECT_EQ(script.Messages(), QStringList());
    }
    EXPECT_EQ(Rows(QStringLiteral("select jieci from room_jieci where jieciid = 1")), QStringList{"早一节"});
    // Later dialogs read periods from m_app, so they would show the old name without this reload.
    CalendarStore::LoadPeriods(Db(), m_app);  // as the next start of the program does

    // 3. Two rooms, typed into the trailing new rows.
    CRoomGrid* rooms = main.RoomGrid();
    // Each tuple holds building, room number, seats, exam seats and use type. The second room
    // leaves its use empty, which shows as a trailing "|" in the check below.
    for (const auto& [building, number, seats, exam, use] :
         {std::tuple{"一教", "101", "60", "30", "报告厅"}, std::tuple{"二教", "201", "100", "50", ""}}) {
        // Completing a row appends a new trailing row, so the last row is always the one to type
        // into.
        const int row = rooms->GetRowCount() - 1;
        ASSERT_TRUE(EditCell(rooms, CRoomGrid::kBuilding, row, QString::fromUtf8(building)));
        ASSERT_TRUE(EditCell(rooms, CRoomGrid::kRoom, row, QString::fromUtf8(number)));
        ASSERT_TRUE(EditCell(rooms, CRoomGrid::kSeats, row, QString::fromUtf8(seats)));
        ASSERT_TRUE(EditCell(rooms, CRoomGrid::kExamSeats, row, QString::fromUtf8(exam)));
        ASSERT_TRUE(EditCell(rooms, CRoomGrid::kUse, row, QString::fromUtf8(use)));
    }
    // The save button's state is refreshed only here, not by the edits themselves.
    main.UpdateCommandUI();
    EXPECT_TRUE(main.SaveButton()->isEnabled());
    main.OnSave();
    EXPECT_FALSE(main.SaveButton()->isEnabled());
    // The second argument is the column count. Columns are joined with "|", one string per row.
    EXPECT_EQ(Rows(QStringLiteral("select roomname, zws, zkrs, use_sm from view_room_info order by roomid"), 4),
              (QStringList{"一教101|60|30|报告厅", "二教201|100|50|"}));
    // Reloaded: the saved rooms show their ids.
    ASSERT_EQ(rooms->GetRowCount(), 3);
    EXPECT_NE(rooms->GetExtraTextAt(CRoomGrid::kRoomId, 0).toInt(), 0);

    // 4. "  初始化" of the current semester.
    main.SemesterList()->setCurrentIndex(1);
    {
        Modal::Script script;
        script.Answer(QMessageBox::Yes);
        main.OnInitialise();
        EXPECT_EQ(script.Messages(), QStringList{"系统将在本学期启用所有未被启用的教室,你确定吗？"});
    }
    EXPECT_EQ(Rows(QStringLiteral("select roomname, limit_xz from view_tessarium where room_xueqi = 0 order by croomid"), 2),
              (QStringList{"一教101|1000", "二教201|1000"}));
    CRoomXueqiGrid* enabled = main.XueqiGrid();
    // Two enabled rooms plus the trailing row.
    ASSERT_EQ(enabled->GetRowCount(), 3);

    // 5. 二教201 is restricted.
    const int restricted = FindRow(enabled, CRoomXueqiGrid::kRoomName, QStringLiteral("二教201"));
    // Choosing this limit text is stored as code 1001, while the initialised rooms got 1000.
    ASSERT_TRUE(EditCell(enabled, CRoomXueqiGrid::kLimit, restricted, QStringLiteral("限制借用")));
    main.OnSave();
    EXPECT_EQ(Rows(QStringLiteral("select limit_xz from view_tessarium where roomname = '二教201'")), QStringList{"1001"});
    // This is the room's per-semester id, which room_ap uses as ap_roomid.
    const int id = Rows(QStringLiteral("select id from view_tessarium where roomname = '二教201'")).value(0).toInt();

    // 6. Its Tuesday mornings of weeks 1 to 18 are opened.
    const int row = FindRow(enabled, CRoomXueqiGrid::kRoomName, QStringLiteral("二教201"));
    enabled->SetCurrentRow(row);
    // The menu for a selected row offers the room's arrangement and the open and close actions.
    EXPECT_EQ(main.ContextMenuItems(), (QStringList{"显示此教室具体安排", "启用受限教室", "禁用受限教室"}));
    {
        // OnUseRoom(1) opens the dialog in enable mode. Weekday index 1 is Tuesday, the weeks run
        // 1 to 18, and the first four periods are checked. Clicking the action shows the
        // completion box, and the dialog is then closed as if by its close box.
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDlgUseRoom*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("二教201受限教室的启用和禁用设置"));
            EXPECT_TRUE(dlg->EnableRadio()->isChecked());
            dlg->WeekdayList()->setCurrentIndex(1);
            dlg->EndSlider()->setValue(18);
            dlg->StartSlider()->setValue(1);
            for (int i = 0; i < 4; ++i)
                dlg->PeriodList()->item(i)->setCheckState(Qt::Checked);
            QTest::mouseClick(dlg->ActionButton(), Qt::LeftButton);
            return int(QDialog::Rejected);  // closed with its close box
        });
        main.OnUseRoom(1);
        EXPECT_EQ(script.Messages(), QStringList{"启用完毕！"});
    }
    // The SQL modulo is written as %% and turned back into a single % after arg() fills %1. A
    // remainder of 2 selects Tuesdays, which gives 18 weeks × 4 periods = 72 open cells.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room_ap where ap_roomid = %1 and ap_dateid %% 10 = 2 "
                                   "and ap_jiecidm between 1 and 4 and ap_user = ''")
                        .arg(id)
                        .replace(QStringLiteral("%%"), QStringLiteral("%"))),
              18 * 4);

    // 7. The main view starts: it completes the semester's timetable.
    CTessariumView view(m_app.Work(), nullptr);
    view.resize(1400, 900);
    // A fixed current time keeps the view's placement independent of when the test runs.
    view.m_tNow = QDateTime(QDate(2026, 9, 1), QTime(8, 0));
    view.show();
    {
        Modal::Script script;
        // Yes accepts completing the semester's timetable.
        script.Answer(QMessageBox::Yes);
        view.OnInitialUpdate();
    }
    // The check function is expected to report zero.
    EXPECT_EQ(Count(QStringLiteral("select room_ap_check(0)")), 0);
    // Every cell of the restricted room that was not opened is now closed. With 11 periods that is
    // 18 × 7 × 11 − 72 = 1314.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room_ap where ap_roomid = %1 and ap_user = '禁用'").arg(id)),
              18 * 7 * m_app.m_nJieciCount - 18 * 4);

    // 8. The main view lends 二教201 on Tuesday of week 1, periods 1 and 2.
    {
        Modal::Script script([&](const Modal::Event& e, QString&) {
            // Only periods whose item data is 1 or 2 stay checked, whatever the list's display
            // order.
            auto* dlg = dynamic_cast<CDLGChooseJieci*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            for (int i = 0; i < dlg->PeriodList()->count(); ++i) {
                QListWidgetItem* item = dlg->PeriodList()->item(i);
                const int period = item->data(Qt::UserRole).toInt();
                item->setCheckState(period == 1 || period == 2 ? Qt::Checked : Qt::Unchecked);
            }
            dlg->OnOK();
            return dlg->result();
        });
        // The click on this cell opens the period chooser scripted above.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.CellRect(1 + 1, 2 + 1).center());
    }
    // After the query, the row of 二教201 must show an empty first period, meaning the cell is free
    // to lend.
    view.OnQuery();
    CMainRoom* grid = view.Grid();
    int lend = -1;
    for (int r = 0; r < grid->GetViewRowCount(); ++r)
        if (grid->GetItemText(CMainRoom::kRoom, r) == QStringLiteral("二教201"))
            lend = r;
    ASSERT_GE(lend, 0);
    EXPECT_EQ(grid->GetItemText(CMainRoom::kFirstPeriod, lend), QString());
    grid->SetCurrentRow(lend);
    // The borrower name is read from the condition bar when lending.
    view.Bar()->UserEdit()->setText(QStringLiteral("学生会"));
    {
        Modal::Script script;
        view.OnLend();
        EXPECT_TRUE(view.SaveLendings());
    }
    // Date id 12 is Tuesday of week 1. Both periods carry the borrower.
    EXPECT_EQ(Rows(QStringLiteral("select ap_user from room_ap where ap_roomid = %1 and ap_dateid = 12 and ap_jiecidm "
                                  "in (1, 2)")
                       .arg(id)),
              (QStringList{"学生会", "学生会"}));

    // 9. The single-room view from room maintenance: pink closed cells,
    // yellow used ones, plain open ones.
    {
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDlgSingleRoomAP*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("二教201本学期的整个教室安排情况"));
            ShowAndWait(dlg);
            CSingleRoomAPHZ* hz = dlg->Grid();
            // One row per week.
            EXPECT_EQ(hz->GetRowCount(), 18);
            const int n = m_app.m_nJieciCount;
            // Columns begin at 1 with Monday's periods, n per day. Tuesday's first period is
            // therefore at 1 + n, and tuesday1 + 2 is Tuesday's third period, opened but not lent.
            const int tuesday1 = 1 + n;  // Tuesday, first period
            EXPECT_EQ(hz->GetItemText(tuesday1, 0), QStringLiteral("学生会"));
            EXPECT_EQ(hz->GetItemText(tuesday1 + 2, 0), QString());
            EXPECT_EQ(hz->GetItemText(1, 0), QStringLiteral("禁用"));
            hz->ScrollToColumn(1);
            const QImage image = hz->grab().toImage();
            const int rh = hz->GetRowHeight();
            // The sample is taken at the middle of a column, halfway down the band one row height
            // below the top.
            auto colour = [&](int column) {
                return QColor(image.pixel(hz->GetColumnLeft(column) + hz->GetColumnWidth(column) / 2, rh + rh / 2 + 1));
            };
            EXPECT_EQ(colour(1), CSingleRoomAPHZ::ClosedColour());
            // The Tuesday columns may not be on screen after scrolling to column 1, so their
            // colours are checked only when drawn.
            if (hz->IsColumnDrawn(tuesday1 + 2)) {
                EXPECT_EQ(colour(tuesday1), CSingleRoomAPHZ::UsedColour());
                EXPECT_NE(colour(tuesday1 + 2), CSingleRoomAPHZ::UsedColour());
                EXPECT_NE(colour(tuesday1 + 2), CSingleRoomAPHZ::ClosedColour());
            }
            return int(QDialog::Rejected);
        });
        main.OnShowRoomArrangement();
        // The single-room dialog is the only box, so nothing else asked a question.
        EXPECT_EQ(script.events.size(), 1u);
    }

    // Closing room maintenance with nothing changed asks nothing.
    Modal::Script closing;
    main.reject();
    EXPECT_TRUE(closing.events.empty());
}
