#pragma once
// The exam wizard on a small campus in a fresh test database.
//
// Campus (semester 0, 18 weeks from 2026-09-07, the base periods 1..11):
//   一教101 (120 seats), 一教102 (60), 一教103 (50)          ids 11..13
//   二教201 (100), 二教202 (150), 二教203 (30)               ids 21..23
// On the exam day, week 3 Tuesday (day id 32), periods 1 and 2:
//   一教101: "物理系上课" in period 1, "化学系上课" in period 2
//   一教102: "数学系上课" in periods 1 and 2
//   一教103: "英语系上课" in period 2
//   二教202: "外语学院讲座" in period 2 (so it is free in period 1 only)
// Everything else is free.

#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ExamGrids.h"
#include "Modal.h"
#include "PPATestTime.h"
#include "PPSRoomExchange.h"
#include "TessariumApp.h"
#include "Calendar.h"
#include "SmallCampus.h"
#include "TestServer.h"
#include "UnitOfWork.h"

class ExamTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CVekSqlOdbc& db = m_database.Db();
        const char* campus[] = {
            "update configer set xueqi_weekcount = 18, xueqi_startday = date '2026-09-07' where xueqi = 0",
            "insert into building (building, louname) values (1, '一教'), (2, '二教')",
            "insert into room (roomid, building, room, zws, zkrs, use_xz) values "
            "(1, 1, '101', 120, 60, 0), (2, 1, '102', 60, 30, 0), (3, 1, '103', 50, 25, 0), "
            "(4, 2, '201', 100, 50, 0), (5, 2, '202', 150, 75, 0), (6, 2, '203', 30, 15, 0)",
            "insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values "
            "(11, 0, 1, 1000), (12, 0, 2, 1000), (13, 0, 3, 1000), (21, 0, 4, 1000), (22, 0, 5, 1000), (23, 0, 6, 1000)",
            "select room_ap_makeup(0)",
            "update room_ap set ap_user = '物理系上课' where ap_roomid = 11 and ap_dateid = 32 and ap_jiecidm = 1",
            "update room_ap set ap_user = '化学系上课' where ap_roomid = 11 and ap_dateid = 32 and ap_jiecidm = 2",
            "update room_ap set ap_user = '数学系上课' where ap_roomid = 12 and ap_dateid = 32 and ap_jiecidm in (1, 2)",
            "update room_ap set ap_user = '英语系上课' where ap_roomid = 13 and ap_dateid = 32 and ap_jiecidm = 2",
            "update room_ap set ap_user = '外语学院讲座' where ap_roomid = 22 and ap_dateid = 32 and ap_jiecidm = 2",
        };
        for (const char* sql : campus)
            db.ExecuteSql(QString::fromUtf8(sql));
        m_app.m_db = db;
        SmallCampus::SignIn(m_app);
    }

    // Opens the wizard as the router does: inside a unit of work that
    // begins at the wizard's first write.
    CPPSRoomExchange& Open()
    {
        m_unit = std::make_unique<CUnitOfWork>(m_app.m_db, CUnitOfWork::Start::AtFirstWrite);
        m_sheet = std::make_unique<CPPSRoomExchange>(m_app.Work());
        m_sheet->show();
        return *m_sheet;
    }
    // Ends the command as the router does: keep on Finish, else undo.
    void Close()
    {
        const bool accepted = m_sheet->result() == QDialog::Accepted;
        m_sheet.reset();
        if (accepted)
            m_unit->Commit();
        else
            m_unit->Rollback();
        m_unit.reset();
    }

    // Fills page 0: periods by id, weekday and week (0 = none chosen).
    void EnterTime(const QVector<int>& periods, int weekday, int week, const QString& user)
    {
        CPPATestTime* page = m_sheet->TestTimePage();
        for (int i = 0; i < page->PeriodList()->count(); ++i) {
            QListWidgetItem* item = page->PeriodList()->item(i);
            item->setCheckState(periods.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
        page->DayList()->setCurrentIndex(weekday - 1);
        page->WeekList()->setCurrentIndex(week - 1);
        page->UserEdit()->setText(user);
    }

    // Presses a wizard button, answering the questions in order; returns
    // the texts shown.
    QStringList Press(QPushButton* button, const QList<int>& answers = {})
    {
        Modal::Script script;
        for (int a : answers)
            script.Answer(a);
        EXPECT_FALSE(button->isHidden()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(script.unexpected, 0);
        return script.Messages();
    }

    // Clicks the mark of a grid row.
    static void ClickMark(CVEKGrid* grid, int displayRow)
    {
        const int rh = grid->GetRowHeight();
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                          QPoint(rh / 2, (displayRow - grid->GetFirstVisibleRow() + 1) * rh + rh / 2));
    }
    // The centre of a cell.
    static QPoint CellPoint(CVEKGrid* grid, int column, int displayRow)
    {
        const int rh = grid->GetRowHeight();
        return QPoint(grid->GetColumnLeft(column) + grid->GetColumnWidth(column) / 2,
                      (displayRow - grid->GetFirstVisibleRow() + 1) * rh + rh / 2);
    }

    // The text of one timetable cell.
    QString Cell(int roomId, int dayId, int period) { return SmallCampus::Cell(m_app.m_db, roomId, dayId, period); }

    // Rows of a query as "a|b|c" texts.
    QStringList Rows(const QString& sql, int columns)
    {
        return SmallCampus::Rows(m_app.m_db, sql, columns);
    }
    // The history entries as "room|use time|periods|lender", oldest first.
    QStringList History() { return SmallCampus::History(m_app.m_db); }
    // Everything the wizard can change: every timetable cell and every
    // history entry.
    QStringList Snapshot()
    {
        return Rows(QStringLiteral("select ap_roomid::varchar, ap_dateid::varchar, ap_jiecidm::varchar, ap_user "
                                   "from room_ap order by 1, 2, 3"),
                    4) +
               Rows(QStringLiteral("select lhid::varchar, room, use_date, jieci, lender from tessarium_lend_history "
                                   "order by lhid"),
                    5);
    }

    TestDatabase m_database;
    CTessariumApp m_app;
    std::unique_ptr<CUnitOfWork> m_unit;
    std::unique_ptr<CPPSRoomExchange> m_sheet;
};
