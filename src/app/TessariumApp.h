#pragma once
// The application object: start-up, settings, login and the state that the
// whole program reads.  There is one instance per run (see App()); tests
// create their own.

#include <QIcon>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "RightsStore.h"
#include "SemesterState.h"
#include "VekSqlOdbc.h"
#include "WorkContext.h"

class QWidget;
class CDatabaseRestore;
struct ScreenRequest;

class CTessariumApp : public CSemesterState, public CWorkSettings {
public:
    CTessariumApp();
    virtual ~CTessariumApp();
    CTessariumApp(const CTessariumApp&) = delete;
    CTessariumApp& operator=(const CTessariumApp&) = delete;

    // The start-up sequence: settings, login, icons, main window.  False
    // ends the program.
    bool InitInstance();
    // Reads the five settings (writing the defaults when none exist yet).
    void ReadSettings();
    // Writes the five settings from the application fields.
    void WriteSettings() const;
    // Writes only ServerName (the server-name dialog).
    static void WriteServerName(const QString& serverName);
    // Shows the login dialog until the session is connected to the working
    // database (true) or the user gives up or the backup file is missing
    // (false).
    bool Login();

    // The 16 x 16 icons of the shared image list, drawn by the program.
    static QList<QIcon> MakeImageList();
    // Main window title: school name, office name (nothing while it is the
    // default "UserName"), "Tessarium", then the login and its role.
    QString MainTitle() const;
    // Reads what the logged-in login may do (after Login).  A failed read
    // leaves every command offered; the database still refuses.
    void ReadRights();
    // The login's rights, or null when they were not read.
    const LoginRights* Rights() const { return m_bRightsRead ? &m_rights : nullptr; }
    // The session, semester state, settings, status text and rights, as
    // handed to the main view and the screens.
    WorkContext Work() { return WorkContext{&m_db, this, this, &m_sStatusText, Rights()}; }

    // Loads the toolkit's own Chinese translation (standard dialogs and
    // buttons) into the running application; false when it was not found.
    static bool InstallTranslations();

    // Database creation, backup and restore with the credentials of the
    // current login (on the server of m_sServerName).
    CDatabaseRestore DatabaseRestore() const;

    // Shared 16 x 16 icons; main() installs them as the grids' icon set
    // (CVEKGrid::SetStandardIconSet) before the main window is made.
    QList<QIcon> m_imageList;
    CVekSqlOdbc m_db;
    // Background worker hand-over (see ThreadRunSQL).
    std::atomic<bool> m_bThreadDone{false};
    QString m_sThreadSQL;
    QVariantList m_threadParams;
    // Error text of a failed background statement; empty on success.
    QString m_sThreadError;
    // First pane of the main window's status bar.
    QString m_sStatusText;
    QString m_sLoginName;
    QString m_sServerName;
    QString m_sDatabaseName;
    QString m_sMasterConnect;
    QString m_sConnect;

    // Creates the main window; installed by the program's main().  Without
    // one, start-up shows a plain placeholder window.
    std::function<QWidget*()> m_createMainWindow;
    // The main window created by InitInstance (owned here).
    QWidget* MainWindow() const { return m_pMainWnd.get(); }

private:
    LoginRights m_rights;
    bool m_bRightsRead = false;
    // One login attempt's credentials, kept for the database tools (backup
    // and restore pass them to pg_dump/pg_restore through the environment).
    QString m_sLoginPassword;
    std::unique_ptr<QWidget> m_pMainWnd;
};

// The running application object.
CTessariumApp& App();
// Whether an application object exists (false in tests that make none).
bool HasApp();
// What a screen works with: the session, semester state and settings of the
// request, the running application's where the request has none.
WorkContext WorkOf(const ScreenRequest& request);
