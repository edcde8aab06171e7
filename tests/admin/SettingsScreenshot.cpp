// Pictures of the system settings sheet's three pages, the password dialog
// and the two semester transfer dialogs on the demo campus.
//
// Usage: settings_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QTabWidget>

#include <utility>

#include "DlgPassword.h"
#include "DlgTransXueqi.h"
#include "DlgXueqiDataTransfer.h"
#include "PPAConfig.h"
#include "PPASetDate.h"
#include "PPAUsers.h"
#include "PPSConfig.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"
#include "UserGrid.h"

namespace {

bool Take(CTessariumApp& app, const QString& folder)
{
    bool ok = true;
    app.m_sServerName = QStringLiteral("(local)");
    CPPSConfig sheet(app);
    sheet.resize(640, 480);
    sheet.show();
    // A user being entered in the trailing new row.
    CPPAUsers* users = sheet.UsersPage();
    CUserGrid* grid = users->Grid();
    const int row = grid->GetRowCount() - 1;
    grid->SetItemTextAt(CUserGrid::kLogin, row, QStringLiteral("zs"));
    grid->SetItemTextAt(CUserGrid::kShowName, row, QStringLiteral("张三"));
    grid->SetItemTextAt(CUserGrid::kRole, row, QStringLiteral("管理"));
    grid->AppendNewRow();
    users->UpdateSaveButton();
    // Each page as the sheet shows it.
    CPPAConfig* config = sheet.ConfigPage();
    CPPASetDate* dates = sheet.DatePage();
    const std::pair<QWidget*, const char*> pages[] = {
        {config, "settings_sheet_config"},
        {dates, "settings_sheet_dates"},
        {users, "settings_sheet_users"},
    };
    for (const auto& [page, name] : pages) {
        sheet.Tabs()->setCurrentWidget(page);
        Screenshot::Settle();
        ok = Screenshot::Save(&sheet, folder, QString::fromLatin1(name)) && ok;
    }

    CDlgPassword password(app.m_db, QStringLiteral("zs"), false);
    password.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&password, folder, QStringLiteral("settings_password_dialog")) && ok;

    CDlgXueqiDataTransfer transfer(app.m_db, app.m_tStartDay.date());
    transfer.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&transfer, folder, QStringLiteral("transfer_dialog")) && ok;

    CDlgTransXueqi chooser(app.m_tStartDay.date());
    chooser.show();
    Screenshot::Settle();
    ok = Screenshot::Save(&chooser, folder, QStringLiteral("transfer_semester_chooser")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
