// The picture of the main window on the demo campus: chooses the next two
// open days with two periods each, queries, lends one room and saves the
// window as main-window.png.  Questions (such as completing the timetable)
// are answered No, so the picture shows the window, not a message box.
//
// Usage: lending_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QLineEdit>

#include "Calendar.h"
#include "ConditionBar.h"
#include "MainFrame.h"
#include "MainRoom.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"
#include "TessariumView.h"

namespace {

bool Take(CTessariumApp& app, const QString& folder)
{
    CMainFrame frame;
    auto* view = new CTessariumView(app.Work(), frame.ConditionBar(), &frame);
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
    Screenshot::Settle(500);
    return Screenshot::Save(&frame, folder, QStringLiteral("main-window"));
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
