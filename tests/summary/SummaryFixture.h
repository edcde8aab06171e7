#pragma once
// The summary dialog on the small campus (SmallCampus.h) in a fresh test
// database, its timetable completed: 二教202 (id 14) is closed ("禁用") in
// period 1 on Tuesday in weeks 1-18; 一教101 (id 11) is used by "数学系" in
// period 1 on Wednesday in weeks 1-9 and 12, and by "物理系" in week 10.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "Calendar.h"
#include "DlgHzJieci.h"
#include "DlgWait.h"
#include "DlgTessariumAPHZ.h"
#include "Modal.h"
#include "TessariumAPHZ.h"
#include "TessariumApp.h"
#include "SmallCampus.h"
#include "SummaryScript.h"
#include "TestServer.h"

class SummaryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CVekSqlOdbc& db = m_database.Db();
        SmallCampus::Create(db);
        const char* timetable[] = {
            "select room_ap_makeup(0)",
            "update room_ap set ap_user = '禁用' where ap_roomid = 14 and ap_dateid % 10 = 2 and ap_jiecidm = 1",
            "update room_ap set ap_user = '数学系' where ap_roomid = 11 and ap_dateid % 10 = 3 and ap_jiecidm = 1 "
            "and (ap_dateid / 10 <= 9 or ap_dateid / 10 = 12)",
            "update room_ap set ap_user = '物理系' where ap_roomid = 11 and ap_dateid = 103 and ap_jiecidm = 1",
        };
        for (const char* sql : timetable)
            db.ExecuteSql(QString::fromUtf8(sql));
        m_app.m_db = db;
        SmallCampus::SignIn(m_app);
        CDlgWait::SetTickPeriod(20);
        m_dialog = std::make_unique<CDlgTessariumAPHZ>(m_app.Work(), nullptr);
        m_dialog->show();
    }

    // "显示" with the given choice; returns the messages shown.
    QStringList Show(const QVector<int>& ids, const QVector<int>& buildings = {})
    {
        Modal::Script script(ChooseInSummary(ids, buildings));
        m_dialog->OnShow();
        return script.Messages();
    }

    CTessariumAPHZ& Grid() { return *m_dialog->Grid(); }

    // The display row of a room, or -1.
    int Row(const QString& room)
    {
        for (int r = 0; r < Grid().GetViewRowCount(); ++r)
            if (Grid().GetItemText(CTessariumAPHZ::kRoom, r) == room)
                return r;
        return -1;
    }

    // Types `text` into a cell with the grid's own editor; returns the
    // messages shown while committing.
    QStringList Edit(int column, int row, const QString& text)
    {
        CTessariumAPHZ& grid = Grid();
        // Every message from here on is scripted, also one from an editor
        // still open that the click commits.
        Modal::Script script;
        grid.ScrollToRow(0);
        grid.ScrollToColumn(column);
        const int h = grid.GetRowHeight();
        const QPoint at(grid.GetColumnLeft(column) + 5, (row + 1) * h + h / 2);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(&grid, Qt::LeftButton, Qt::NoModifier, at);
        if (!grid.IsEditorOpen())
            return {QStringLiteral("<no editor>")};
        grid.EditBox()->setText(text);
        grid.CommitEdit();
        return script.Messages();
    }

    QString Cell(int roomId, int dayId, int period) { return SmallCampus::Cell(m_database.Db(), roomId, dayId, period); }

    // The users of one room, weekday and period in weeks 1..18, "" for free.
    QStringList Weeks(int roomId, int weekday, int period)
    {
        QStringList users;
        for (int w = 1; w <= 18; ++w)
            users << Cell(roomId, w * 10 + weekday, period);
        return users;
    }

    QStringList History() { return SmallCampus::History(m_database.Db()); }

    TestDatabase m_database;
    CTessariumApp m_app;
    std::unique_ptr<CDlgTessariumAPHZ> m_dialog;
};
