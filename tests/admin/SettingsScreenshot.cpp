// Pictures of the system settings sheet's three pages, the password dialog
// and the two semester transfer dialogs on the demo campus.
//
// Usage: settings_screenshot DATABASE OUTPUT_FOLDER   (run by scripts/screenshot.sh)

#include <QApplication>
#include <QTabWidget>

#include <cstdio>

#include "DBException.h"
#include "DlgPassword.h"
#include "DlgTransXueqi.h"
#include "DlgXueqiDataTransfer.h"
#include "Modal.h"
#include "PPAUsers.h"
#include "PPSConfig.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"
#include "UserGrid.h"

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    CTessariumApp app;
    Modal::Script script([](const Modal::Event& e, QString&) {
        return e.kind == Modal::Event::Message ? int(QMessageBox::No) : int(QDialog::Rejected);
    });
    bool ok = true;
    try {
        Screenshot::Connect(app, QString::fromLocal8Bit(argv[1]));
        app.m_sServerName = QStringLiteral("(local)");
        CPPSConfig sheet(app);
        sheet.resize(640, 480);
        sheet.show();
        // A user being entered in the trailing new row.
        CUserGrid* grid = sheet.UsersPage()->Grid();
        const int row = grid->GetRowCount() - 1;
        grid->SetItemTextAt(CUserGrid::kLogin, row, QStringLiteral("zs"));
        grid->SetItemTextAt(CUserGrid::kShowName, row, QStringLiteral("张三"));
        grid->SetItemTextAt(CUserGrid::kRole, row, QStringLiteral("管理"));
        grid->AppendNewRow();
        const char* const pages[] = {"settings_sheet_config", "settings_sheet_dates", "settings_sheet_users"};
        for (int i = 0; i < 3; ++i) {
            sheet.Tabs()->setCurrentIndex(i);
            sheet.UsersPage()->UpdateSaveButton();
            Screenshot::Settle();
            ok = Screenshot::Save(&sheet, folder, QString::fromLatin1(pages[i])) && ok;
        }

        CDlgPassword password(app.m_db, QStringLiteral("zs"), false);
        password.show();
        Screenshot::Settle();
        ok = Screenshot::Save(&password, folder, QStringLiteral("settings_password_dialog")) && ok;

        CDlgXueqiDataTransfer transfer(app.m_tStartDay.date());
        transfer.show();
        Screenshot::Settle();
        ok = Screenshot::Save(&transfer, folder, QStringLiteral("transfer_dialog")) && ok;

        CDlgTransXueqi chooser(app.m_tStartDay.date());
        chooser.show();
        Screenshot::Settle();
        ok = Screenshot::Save(&chooser, folder, QStringLiteral("transfer_semester_chooser")) && ok;
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
        return 1;
    }
    return ok ? 0 : 1;
}
