#pragma once
// The lending view on a small campus in a fresh test database.
//
// Campus (semester 0, 18 weeks from 2026-09-07, the base periods 1..11):
//   一教101 (60 seats), 一教102 (120), 二教201 (100), 二教202 (40)
// with per-semester ids 11..14.  In week 1 二教202 is closed ("禁用") in
// periods 1 and 2 on Tuesday, and 一教101 is used by "数学系" in period 1
// on Wednesday.  The view's clock is set before the semester begins, so
// every day can be chosen.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ConditionBar.h"
#include "DLGChooseJieci.h"
#include "MainFrame.h"
#include "MainRoom.h"
#include "Modal.h"
#include "SmallCampus.h"
#include "TessariumApp.h"
#include "TessariumView.h"
#include "TestServer.h"

class LendingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CVekSqlOdbc& db = m_database.Db();
        SmallCampus::Create(db);
        if (m_bCompleteTimetable) {
            db.ExecuteSql(QStringLiteral("select room_ap_makeup(0)"));
            db.ExecuteSql(QStringLiteral(
                "update room_ap set ap_user = '禁用' where ap_roomid = 14 and ap_dateid = 12 and ap_jiecidm in (1, 2)"));
            db.ExecuteSql(QStringLiteral(
                "update room_ap set ap_user = '数学系' where ap_roomid = 11 and ap_dateid = 13 and ap_jiecidm = 1"));
        }
        m_app.m_db = db;
        SmallCampus::SignIn(m_app);
    }

    // Creates the view (with its own condition bar) and runs its first update.
    CTessariumView& MakeView()
    {
        m_view = std::make_unique<CTessariumView>(m_app.Work(), nullptr);
        m_view->resize(1400, 900);
        m_view->m_tNow = QDateTime(QDate(2026, 9, 1), QTime(8, 0));
        m_view->show();
        m_view->OnInitialUpdate();
        return *m_view;
    }

    // Creates the view inside `frame` (with the frame's condition bar),
    // shows the frame and runs the view's first update.  The frame owns the
    // view: release m_view before the frame goes.
    CTessariumView& MakeViewInFrame(CMainFrame& frame)
    {
        m_view.reset(new CTessariumView(m_app.Work(), frame.ConditionBar(), &frame));
        frame.SetView(m_view.get());
        frame.resize(1400, 1000);
        m_view->m_tNow = QDateTime(QDate(2026, 9, 1), QTime(8, 0));
        frame.show();
        m_view->OnInitialUpdate();
        return *m_view;
    }

    // Clicks the calendar cell of (week, weekday) and answers the period
    // chooser: checks the periods `ids` and presses OK, or cancels when
    // `ids` is empty.  Returns the script's events.
    std::vector<Modal::Event> ClickDay(int week, int weekday, const QVector<int>& ids)
    {
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDLGChooseJieci*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            if (ids.isEmpty())
                return int(QDialog::Rejected);
            for (int i = 0; i < dlg->PeriodList()->count(); ++i) {
                QListWidgetItem* item = dlg->PeriodList()->item(i);
                item->setCheckState(ids.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
            }
            dlg->OnOK();
            return dlg->result();
        });
        const QRect cell = m_view->CellRect(week + 1, weekday + 1);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, cell.center());
        return script.events;
    }

    // The display row of a room on a day, or -1.
    int Row(const QString& room, int week, int weekday) const
    {
        CMainRoom* grid = m_view->Grid();
        for (int r = 0; r < grid->GetViewRowCount(); ++r)
            if (grid->GetItemText(CMainRoom::kRoom, r) == room &&
                grid->GetItemText(CMainRoom::kWeek, r) == QString::number(week) &&
                grid->GetItemText(CMainRoom::kWeekday, r) == QString::number(weekday))
                return r;
        return -1;
    }

    // Selects rows with real clicks (Ctrl+click adds to the selection).
    void Select(const QVector<int>& displayRows)
    {
        CMainRoom* grid = m_view->Grid();
        grid->ScrollToRow(0);
        bool first = true;
        for (int row : displayRows) {
            const int h = grid->GetRowHeight();
            const QPoint at(grid->GetColumnLeft(CMainRoom::kSeats) + 3, (row + 1) * h + h / 2);
            QTest::mouseClick(grid, Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, at);
            first = false;
        }
    }

    // Types a user text into the condition bar.
    void SetUser(const QString& text) { m_view->Bar()->UserEdit()->setText(text); }

    // Lends the rows to `user`; returns the messages shown.
    QStringList Lend(const QString& user, const QVector<int>& rows)
    {
        SetUser(user);
        Select(rows);
        Modal::Script script;
        m_view->OnLend();
        return script.Messages();
    }

    // The text of one timetable cell.
    QString Cell(int roomId, int dayId, int period) { return SmallCampus::Cell(m_database.Db(), roomId, dayId, period); }

    // The history entries as "room|use time|periods|lender", oldest first.
    QStringList History() { return SmallCampus::History(m_database.Db()); }

    bool m_bCompleteTimetable = true;
    TestDatabase m_database;
    CTessariumApp m_app;
    std::unique_ptr<CTessariumView> m_view;
};
