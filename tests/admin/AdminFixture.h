#pragma once
// Room maintenance tests: a fresh copy of the initial database (periods and
// codes, no building, no room) and an application object connected to it,
// plus helpers that edit grid cells the way a user does.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "Calendar.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "SmallCampus.h"
#include "TestServer.h"
#include "VEKGrid.h"

class AdminTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_app.m_db = m_database.Db();
        SmallCampus::SignIn(m_app);
    }

    CVekSqlOdbc& Db() { return m_database.Db(); }

    // Three rooms of room maintenance's tests: 一教101, 一教102 and 二教201,
    // enabled in the current semester, with two weeks in each semester.
    void CreateThreeRooms()
    {
        for (const char* sql : {
                 "update configer set xueqi_weekcount = 2 where xueqi in (0, 1)",
                 "select building_update(3, 0, '一教'), building_update(3, 0, '二教')",
                 "select room_update(0, 1, 0, '101', 60, 30), room_update(0, 1, 1, '102', 80, 40), "
                 "room_update(0, 2, 0, '201', 100, 50)",
                 "insert into room_xueqi(room_xueqi,croomid) select 0,roomid from room",
             })
            Db().ExecuteSql(QString::fromUtf8(sql));
    }

    // The first column of every row of a query, as texts joined by "|"
    // per row.
    QStringList Rows(const QString& sql, int columns = 1)
    {
        return SmallCampus::Rows(Db(), sql, columns);
    }
    int Count(const QString& sql)
    {
        const QStringList rows = Rows(sql);
        return rows.isEmpty() ? -1 : rows.first().toInt();
    }

    // The centre of a cell of a grid (display row).
    static QPoint CellPoint(CVEKGrid* grid, int column, int displayRow)
    {
        grid->ScrollToRow(displayRow);
        const int rh = grid->GetRowHeight();
        const int x = grid->GetColumnLeft(column) + grid->GetColumnWidth(column) / 2;
        const int y = (displayRow - grid->GetFirstVisibleRow() + 1) * rh + rh / 2;
        return QPoint(x, y);
    }

    // Opens the cell's editor with clicks, enters `text` (typed, or chosen
    // from the drop-down) and presses Return.  False when no editor opened
    // or the drop-down does not offer the text.
    static bool EditCell(CVEKGrid* grid, int column, int displayRow, const QString& text)
    {
        const QPoint at = CellPoint(grid, column, displayRow);
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
        if (!grid->IsEditorOpen())
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
        if (!grid->IsEditorOpen())
            return false;
        if (!grid->DropDown()->isHidden()) {
            const int index = grid->DropDown()->findText(text, Qt::MatchExactly);
            if (index < 0)
                return false;
            grid->DropDown()->setCurrentIndex(index);
            QTest::keyClick(grid->DropDown(), Qt::Key_Return);
        } else {
            grid->EditBox()->setText(text);
            QTest::keyClick(grid->EditBox(), Qt::Key_Return);
        }
        return true;
    }
    // Double-clicks a row's icon (marks it for deletion, or undoes that).
    static void ToggleDelete(CVEKGrid* grid, int displayRow)
    {
        const QPoint at = CellPoint(grid, 0, displayRow);
        const QPoint icon(grid->GetRowHeight() / 2, at.y());
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, icon);
        QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, icon);
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, icon);
    }
    // The display row whose column `column` reads `text` (-1 none).
    static int FindRow(CVEKGrid* grid, int column, const QString& text)
    {
        for (int r = 0; r < grid->GetViewRowCount(); ++r)
            if (grid->GetItemText(column, r) == text)
                return r;
        return -1;
    }
    static void ShowAndWait(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    TestDatabase m_database;
    CTessariumApp m_app;
};
