// The single-room view with fourteen periods a day and nineteen weeks:
// week numbers whole, every period header legible.

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include "CalendarStore.h"
#include "DlgSingleRoomAP.h"
#include "SingleRoomAPHZ.h"
#include "TessariumApp.h"
#include "TestServer.h"

TEST(SingleRoomFourteenPeriods, WeekNumbersAndPeriodHeadersAreReadable)
{
    TestDatabase database;
    CVekSqlOdbc& db = database.Db();
    for (const char* sql : {
             "insert into room_jieci (jieciid, jieci, showorder, jieci_bz, colwid) values "
             "(12, '第十二节', 12, '晚上', 1), (13, '第十三节', 13, '晚上', 1), (14, '第十四节', 14, '晚上', 1)",
             "update configer set xueqi_weekcount = 19 where xueqi = 0",
             "insert into building (building, louname) values (1, '一教')",
             "insert into room (roomid, building, room, zws, zkrs, use_xz) values (1, 1, '101', 60, 30, 0)",
             "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (11, 0, 1, 1000)",
             "select room_ap_makeup(0)",
             "update room_ap set ap_user = '数学系' where ap_roomid = 11 and ap_dateid = 197 and ap_jiecidm = 14",
         })
        db.ExecuteSql(QString::fromUtf8(sql));
    CTessariumApp app;
    app.m_db = db;
    CalendarStore::LoadPeriods(db, app);
    CalendarStore::LoadSemester(db, app);
    ASSERT_EQ(app.m_nJieciCount, 14);

    // The sizes clerks' screens have.
    for (const int width : {1024, 1300, 1900}) {
        CDlgSingleRoomAP dlg(db, app);
        dlg.m_sRoomId = QStringLiteral("11");
        dlg.resize(width, 700);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.OnInitDialog();
        CSingleRoomAPHZ* grid = dlg.Grid();
        ASSERT_EQ(grid->GetViewRowCount(), 19);
        ASSERT_EQ(grid->GetColumnCount(), 1 + 7 * 14);
        // The last period of the last Sunday holds its user.
        EXPECT_EQ(grid->GetItemText(7 * 14, 18), QStringLiteral("数学系"));
        // Week numbers get the whole of their column (the grid draws from
        // 2 pixels in).
        const QFontMetrics cell(grid->GetCellFont());
        EXPECT_EQ(cell.elidedText(QStringLiteral("19"), Qt::ElideRight, grid->GetColumnWidth(0) - 2),
                  QStringLiteral("19"))
            << width;
        // Every period header fits its column at a legible size: the name
        // where it fits, else the period's place in the day.
        for (int c = 1; c < grid->GetColumnCount(); ++c) {
            QFont font;
            const QString title = grid->HeaderTitle(c, font);
            const int place = (c - 1) % 14 + 1;
            EXPECT_TRUE(title == app.m_sJieciName[place - 1] || title == QString::number(place)) << width << " " << c;
            EXPECT_GE(font.pixelSize(), CSingleRoomAPHZ::kSmallestHeader) << width << " " << c;
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(title), grid->GetColumnWidth(c) - 2) << width << " " << c;
        }
        // The periods still fill the window: no scrolling needed.
        int total = 0;
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            total += grid->GetColumnWidth(c);
        EXPECT_LE(total, grid->ClientWidth()) << width;
    }
}
