// The single-room view on the real server: colours of closed, used and
// free cells, the status line and the tip when pointing at a cell, the
// thick lines between the weekdays.

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "Calendar.h"
#include "CalendarStore.h"
#include "DlgSingleRoomAP.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "SingleRoomAPHZ.h"
#include "SummaryScreens.h"
#include "TessariumApp.h"
#include "TestServer.h"

// One room (per-semester id 11) in an 18-week semester with six periods;
// week 3 Wednesday period 2 is used by "数学系", week 1 Monday period 1 is
// closed.
class SingleRoomTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CVekSqlOdbc& db = m_database.Db();
        for (const char* sql : {
                 "delete from room_jieci where jieciid > 6",
                 "update configer set xueqi_weekcount = 18 where xueqi = 0",
                 "insert into building (building, louname) values (1, '一教')",
                 "insert into room (roomid, building, room, zws, zkrs, use_xz) values (1, 1, '101', 60, 30, 0)",
                 "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (11, 0, 1, 1000)",
                 "select room_ap_makeup(0)",
                 "update room_ap set ap_user = '数学系' where ap_roomid = 11 and ap_dateid = 33 and ap_jiecidm = 2",
                 "update room_ap set ap_user = '禁用' where ap_roomid = 11 and ap_dateid = 11 and ap_jiecidm = 1",
             })
            db.ExecuteSql(QString::fromUtf8(sql));
        m_app.m_db = db;
        CalendarStore::LoadPeriods(db, m_app);
        CalendarStore::LoadSemester(db, m_app);
        m_dlg = std::make_unique<CDlgSingleRoomAP>(db, m_app);
        m_dlg->m_sRoomId = QStringLiteral("11");
        m_dlg->m_sCaption = SingleRoomCaption(QStringLiteral("一教101"), 0);
        m_dlg->resize(1300, 600);
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_dlg->OnInitDialog();
    }
    // The centre of a cell (display row, column) in grid coordinates.
    QPoint Cell(int column, int row) const
    {
        CSingleRoomAPHZ* grid = m_dlg->Grid();
        const int rh = grid->GetRowHeight();
        return QPoint(grid->GetColumnLeft(column) + grid->GetColumnWidth(column) / 2,
                      (row - grid->GetFirstVisibleRow() + 1) * rh + rh / 2);
    }

    TestDatabase m_database;
    CTessariumApp m_app;
    std::unique_ptr<CDlgSingleRoomAP> m_dlg;
};

TEST_F(SingleRoomTest, OneRowPerWeekAndCellsAtTheirWeekdayAndPeriod)
{
    CSingleRoomAPHZ* grid = m_dlg->Grid();
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("一教101本学期的整个教室安排情况"));
    ASSERT_EQ(grid->GetColumnCount(), 1 + 7 * 6);
    EXPECT_EQ(grid->GetColumnTitle(0), QStringLiteral("周"));
    EXPECT_EQ(grid->GetColumnTitle(1 + 2 * 6 + 1), QStringLiteral("第二节"));
    ASSERT_EQ(grid->GetRowCount(), 18);
    EXPECT_EQ(grid->GetItemText(0, 17), QStringLiteral("18"));
    EXPECT_EQ(grid->GetItemText(1 + 2 * 6 + 1, 2), QStringLiteral("数学系"));
    EXPECT_EQ(grid->GetItemText(1, 0), QStringLiteral("禁用"));
    EXPECT_EQ(m_dlg->StatusLine()->text(), QStringLiteral("在此显示周次和星期几。"));
}

// Missing cells (a timetable not completed yet) leave their places empty;
// the other cells keep theirs and every week keeps its row.
TEST_F(SingleRoomTest, MissingCellsLeaveGaps)
{
    CVekSqlOdbc& db = m_database.Db();
    db.ExecuteSql(QStringLiteral("delete from room_ap where ap_roomid = 11 and (ap_dateid = 33 and ap_jiecidm = 1 "
                                 "or ap_dateid / 10 = 5)"));
    CSingleRoomAPHZ* grid = m_dlg->Grid();
    grid->Load(db, 0, 18);
    ASSERT_EQ(grid->GetRowCount(), 18);
    EXPECT_EQ(grid->GetItemText(0, 4), QStringLiteral("5"));
    EXPECT_EQ(grid->GetItemText(1 + 2 * 6 + 1, 2), QStringLiteral("数学系"));
    EXPECT_EQ(grid->GetItemText(1 + 2 * 6, 2), QString());
    EXPECT_EQ(grid->GetItemText(1, 0), QStringLiteral("禁用"));
}

// Closed cells pink, used ones yellow, free ones plain; the week column
// shows its number.
TEST_F(SingleRoomTest, Colours)
{
    CSingleRoomAPHZ* grid = m_dlg->Grid();
    const QImage image = grid->grab().toImage();
    auto colour = [&](int column, int row) { return QColor(image.pixel(Cell(column, row) + QPoint(0, 1))); };
    EXPECT_EQ(colour(1, 0), CSingleRoomAPHZ::ClosedColour());
    EXPECT_EQ(colour(1 + 2 * 6 + 1, 2), CSingleRoomAPHZ::UsedColour());
    const QColor free = colour(2, 0);
    EXPECT_NE(free, CSingleRoomAPHZ::ClosedColour());
    EXPECT_NE(free, CSingleRoomAPHZ::UsedColour());
}

// Pointing at week 3, Wednesday, second period names it in the status line
// and shows the user in the tip, once while the mouse stays in the cell.
TEST_F(SingleRoomTest, StatusLineAndTip)
{
    CSingleRoomAPHZ* grid = m_dlg->Grid();
    const QPoint used = Cell(1 + 2 * 6 + 1, 2);
    QTest::mouseMove(grid, used);
    EXPECT_EQ(m_dlg->StatusLine()->text(), QStringLiteral("您现在指向的是第3周星期3，第二节"));
    EXPECT_EQ(grid->TipText(), QStringLiteral("数学系"));
    EXPECT_EQ(grid->TipShows(), 1);
    QTest::mouseMove(grid, used + QPoint(2, 1));
    EXPECT_EQ(grid->TipShows(), 1);

    QTest::mouseMove(grid, Cell(2, 0));
    EXPECT_EQ(m_dlg->StatusLine()->text(), QStringLiteral("您现在指向的是第1周星期1，第二节"));
    EXPECT_EQ(grid->TipText(), QString());
    QTest::mouseMove(grid, used);
    EXPECT_EQ(grid->TipShows(), 2);

    // The week column changes nothing.
    QTest::mouseMove(grid, Cell(0, 5));
    EXPECT_EQ(m_dlg->StatusLine()->text(), QStringLiteral("您现在指向的是第3周星期3，第二节"));
}

// Thick black lines stand after the week column and after each weekday's
// last period.
TEST_F(SingleRoomTest, WeekdayLines)
{
    CSingleRoomAPHZ* grid = m_dlg->Grid();
    const QImage image = grid->grab().toImage();
    const int y = grid->GetRowHeight() * 15 + 2;  // below the weekday names
    for (int column : {0, 6, 12}) {
        const int x = grid->GetColumnLeft(column) + grid->GetColumnWidth(column);
        EXPECT_EQ(QColor(image.pixel(x, y)), QColor(Qt::black)) << column;
    }
    const int between = grid->GetColumnLeft(3) + grid->GetColumnWidth(3);
    EXPECT_NE(QColor(image.pixel(between, y)), QColor(Qt::black));
}

// Through the router, as the main view and room maintenance open it.
// Room maintenance shows the rooms of every semester: a room of the
// current semester, opened while the next one is in work, still shows its
// own semester's timetable.
TEST_F(SingleRoomTest, OpensThroughTheRouter)
{
    RegisterSummaryScreens();
    m_app.m_nXueqi = 1;
    Modal::Script script([](const Modal::Event& e, QString&) {
        auto* dlg = dynamic_cast<CDlgSingleRoomAP*>(e.dialog);
        EXPECT_TRUE(dlg);
        if (dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("一教101下学期的整个教室安排情况"));
            EXPECT_EQ(dlg->Grid()->GetItemText(1 + 2 * 6 + 1, 2), QStringLiteral("数学系"));
        }
        return int(QDialog::Rejected);
    });
    ScreenRequest request;
    request.roomId = QStringLiteral("11");
    request.caption = SingleRoomCaption(QStringLiteral("一教101"), 1);
    EXPECT_EQ(ScreenRouter::Open(Cmd::ShowRoom, request), int(QDialog::Rejected));
    EXPECT_EQ(script.events.size(), 1u);
}
