#pragma once
// The summary dialog on a small campus in a fresh test database.
//
// Campus (semester 0, 18 weeks from 2026-09-07, the base periods 1..11
// "第一节".."第十一节"):
//   一教101 (60 seats), 一教102 (120), 二教201 (100), 二教202 (40)
// with per-semester ids 11..14.  二教202 is closed ("禁用") in period 1 on
// Tuesday in weeks 1-18; 一教101 is used by "数学系" in period 1 on Wednesday
// in weeks 1-9 and 12, and by "物理系" in week 10.

#include <QCheckBox>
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
#include "TestServer.h"

class SummaryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CVekSqlOdbc& db = m_database.Db();
        const char* campus[] = {
            "update configer set xueqi_weekcount = 18, xueqi_startday = date '2026-09-07' where xueqi = 0",
            "insert into building (building, louname) values (1, '一教'), (2, '二教')",
            "insert into room (roomid, building, room, zws, zkrs, use_xz) values "
            "(1, 1, '101', 60, 30, 0), (2, 1, '102', 120, 60, 0), (3, 2, '201', 100, 50, 1), (4, 2, '202', 40, 20, 0)",
            "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values "
            "(11, 0, 1, 1000), (12, 0, 2, 1000), (13, 0, 3, 1000), (14, 0, 4, 1000)",
            "select room_ap_makeup(0)",
            "update room_ap set ap_user = '禁用' where ap_roomid = 14 and ap_dateid % 10 = 2 and ap_jiecidm = 1",
            "update room_ap set ap_user = '数学系' where ap_roomid = 11 and ap_dateid % 10 = 3 and ap_jiecidm = 1 "
            "and (ap_dateid / 10 <= 9 or ap_dateid / 10 = 12)",
            "update room_ap set ap_user = '物理系' where ap_roomid = 11 and ap_dateid = 103 and ap_jiecidm = 1",
        };
        for (const char* sql : campus)
            db.ExecuteSql(QString::fromUtf8(sql));
        m_app.m_db = db;
        m_app.m_sSchoolName = QStringLiteral("示范大学");
        m_app.m_sUserName = QStringLiteral("教务处");
        LoadPeriods(db, m_app);
        LoadSemester(db, m_app);
        CDlgWait::SetTickPeriod(20);
        m_dialog = std::make_unique<CDlgTessariumAPHZ>(nullptr);
        m_dialog->show();
    }

    // Answers the period chooser: ticks the periods `ids` (all with an
    // empty list) and the buildings `buildings` (all with an empty list).
    static Modal::Handler Choose(const QVector<int>& ids, const QVector<int>& buildings = {})
    {
        return [=](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDlgHzJieci*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            dlg->AllPeriods()->setChecked(ids.isEmpty());
            dlg->AllBuildings()->setChecked(buildings.isEmpty());
            auto tick = [](QListWidget* list, const QVector<int>& chosen) {
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setCheckState(chosen.contains(list->item(i)->data(Qt::UserRole).toInt())
                                                     ? Qt::Checked
                                                     : Qt::Unchecked);
            };
            tick(dlg->PeriodList(), ids);
            tick(dlg->BuildingList(), buildings);
            dlg->OnOK();
            return dlg->result();
        };
    }

    // "显示" with the given choice; returns the messages shown.
    QStringList Show(const QVector<int>& ids, const QVector<int>& buildings = {})
    {
        Modal::Script script(Choose(ids, buildings));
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
        grid.ScrollToRow(0);
        grid.ScrollToColumn(column);
        const int h = grid.GetRowHeight();
        const QPoint at(grid.GetColumnLeft(column) + 5, (row + 1) * h + h / 2);
        QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(&grid, Qt::LeftButton, Qt::NoModifier, at);
        if (!grid.IsEditorOpen())
            return {QStringLiteral("<no editor>")};
        Modal::Script script;
        grid.EditBox()->setText(text);
        grid.CommitEdit();
        return script.Messages();
    }

    // The text of one timetable cell.
    QString Cell(int roomId, int dayId, int period)
    {
        CVekSqlOdbc& db = m_database.Db();
        db.ExecuteSql(QStringLiteral("select ap_user from room_ap where ap_roomid = ? and ap_dateid = ? and ap_jiecidm = ?"),
                      {roomId, dayId, period});
        QString text = QStringLiteral("<none>");
        if (db.Fetch() == 0)
            db.GetString(1, text);
        return text;
    }

    // The users of one room, weekday and period in weeks 1..18, "" for free.
    QStringList Weeks(int roomId, int weekday, int period)
    {
        QStringList users;
        for (int w = 1; w <= 18; ++w)
            users << Cell(roomId, w * 10 + weekday, period);
        return users;
    }

    // The history entries as "room|use time|periods|lender", oldest first.
    QStringList History()
    {
        CVekSqlOdbc& db = m_database.Db();
        db.ExecuteSql(QStringLiteral("select room, use_date, jieci, lender from tessarium_lend_history order by lhid"));
        QStringList entries;
        for (short rc = db.Fetch(); rc == 0 || rc == 1; rc = db.Fetch()) {
            QString a, b, c, d;
            db.GetString(1, a);
            db.GetString(2, b);
            db.GetString(3, c);
            db.GetString(4, d);
            entries << a + QLatin1Char('|') + b + QLatin1Char('|') + c + QLatin1Char('|') + d;
        }
        return entries;
    }

    TestDatabase m_database;
    CTessariumApp m_app;
    std::unique_ptr<CDlgTessariumAPHZ> m_dialog;
};
