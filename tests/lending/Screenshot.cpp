// Makes a picture of the main window after a query: connects as "sa" to a
// database of the private server ($TESSARIUM_PGDATA, password in
// $TESSARIUM_SA_PASSWORD), chooses the next two open days with two periods
// each, queries, lends one room and saves the window as a PNG.
//
// Usage: lending_screenshot DATABASE OUTPUT.png   (run by scripts/screenshot.sh)

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "Calendar.h"
#include "ConditionBar.h"
#include "ConnectString.h"
#include "DBException.h"
#include "MainFrame.h"
#include "MainRoom.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "TessariumView.h"

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE OUTPUT.png\n", argv[0]);
        return 2;
    }
    CTessariumApp app;
    app.m_sSchoolName = QStringLiteral("示范大学");
    app.m_sUserName = QStringLiteral("教务处");
    // Questions (such as completing the timetable) are answered No; the
    // picture shows the window, not a message box.
    Modal::Script script([](const Modal::Event& e, QString&) {
        return e.kind == Modal::Event::Message ? int(QMessageBox::No) : int(QDialog::Rejected);
    });
    try {
        app.m_db.Connect(ConnectString::Build(QStringLiteral("(local)"), QStringLiteral("sa"),
                                              qEnvironmentVariable("TESSARIUM_SA_PASSWORD"),
                                              QString::fromLocal8Bit(argv[1])));
        CMainFrame frame;
        auto* view = new CTessariumView(frame.ConditionBar(), &frame);
        frame.SetView(view);
        frame.resize(1600, 1000);
        frame.show();
        view->OnInitialUpdate();
        frame.RefreshTitle();

        // The next two days that can still be chosen.
        int chosen = 0;
        for (int week = 1; week <= app.m_nWeekCount && chosen < 2; ++week) {
            for (int weekday = 1; weekday <= 7 && chosen < 2; ++weekday) {
                if (!view->IsOpenCell(week + 1, weekday + 1))
                    continue;
                auto* day = new CRoom(weekday, week);
                day->ChoosePeriods(app, chosen == 0 ? QVector<int>{0, 1} : QVector<int>{2, 3});
                day->sDayLabel = DayLabel(view->m_tStart, week, weekday);
                view->Doc().AddDay(day);
                ++chosen;
            }
        }
        view->OnQuery();
        // Lend the first room that is free on the first day.
        CMainRoom* grid = view->Grid();
        for (int row = 0; row < grid->GetViewRowCount(); ++row) {
            if (grid->GetItemText(CMainRoom::kFirstPeriod, row).isEmpty() &&
                grid->GetItemText(CMainRoom::kFirstPeriod + 1, row).isEmpty() &&
                grid->GetItemText(CMainRoom::kWeek, row).toInt() == view->Doc().Days().value(0)->nWeek &&
                grid->GetItemText(CMainRoom::kWeekday, row).toInt() == view->Doc().Days().value(0)->nDay) {
                grid->SetCurrentRow(row);
                view->Bar()->UserEdit()->setText(QStringLiteral("学生会活动"));
                view->OnLend();
                break;
            }
        }
        frame.UpdateCommandUI();
        QTimer::singleShot(500, &qapp, &QApplication::quit);
        qapp.exec();
        if (!frame.grab().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "could not write %s\n", argv[2]);
            return 1;
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
