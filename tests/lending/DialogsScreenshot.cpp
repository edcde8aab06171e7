// Pictures of the small dialogs of the main window and the application
// shell on the demo campus: the period chooser of a chosen day, the
// semester chooser, the help window, the server-name dialog and the wait
// dialog of a background statement, and the warning of a lost connection.
//
// Usage: dialogs_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QAbstractButton>
#include <QListWidget>

#include "Calendar.h"
#include "DBException.h"
#include "DLGChooseJieci.h"
#include "DlgChooseXueqi.h"
#include "DlgHelp.h"
#include "DlgSetServeName.h"
#include "DlgWait.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"

namespace {

bool Take(CTessariumApp& app, const QString& folder)
{
    bool ok = true;
    const auto picture = [&](QWidget& dialog, const char* name) {
        dialog.show();
        Screenshot::Settle();
        ok = Screenshot::Save(&dialog, folder, QString::fromLatin1(name)) && ok;
        dialog.hide();
    };

    // Week 3, Wednesday, with the first two periods already chosen, as the
    // main view opens it for a calendar click.
    CDLGChooseJieci periods(app);
    periods.SetPeriodClocks(AdminStore::PeriodClocks(app.m_db));
    periods.m_sTitle = DayLabel(app.m_tStartDay, 3, 3);
    periods.m_sMax = QStringLiteral("120");
    periods.m_sMin = QStringLiteral("无限制");
    periods.m_sChoosedIds = QString::number(app.m_nJieciId[0]) + QLatin1Char(',') + QString::number(app.m_nJieciId[1]);
    periods.InitDialog();
    picture(periods, "period-chooser");

    CDlgChooseXueqi semester(1);
    picture(semester, "semester-chooser");

    CDlgHelp help(QStringLiteral("教室借用帮助"), CDLGChooseJieci::HelpText());
    picture(help, "help-window");

    app.m_sServerName = QStringLiteral("(local)");
    CDlgSetServeName server(app);
    picture(server, "server-name");

    // A statement still running after three ticks.
    app.m_bThreadDone = false;
    CDlgWait::SetTickPeriod(100);
    CDlgWait wait;
    wait.show();
    Screenshot::Settle(350);
    ok = Screenshot::Save(&wait, folder, QStringLiteral("wait-dialog")) && ok;
    app.m_bThreadDone = true;
    Screenshot::Settle(250);

    // A save cut by the server restarting: one Chinese sentence, the
    // driver's text behind the details button.
    const CDBException lost(-1, QStringLiteral("server closed the connection unexpectedly\n"
                                               "\tThis probably means the server terminated abnormally\n"
                                               "\tbefore or while processing the request."),
                            QStringLiteral("08S01"));
    const auto box = Modal::NewMessageBox(nullptr, UserMessage(lost), Modal::Buttons::Ok, Modal::Icon::Warning,
                                          QMessageBox::NoButton, {}, lost.m_strError);
    box->show();
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::ActionRole)
            b->click();
    picture(*box, "connection-lost");
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
