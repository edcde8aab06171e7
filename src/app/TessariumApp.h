#pragma once
// The application object: start-up, settings, login and the state that the
// whole program reads.  There is one instance per run (see App()); tests
// create their own.

#include <QIcon>
#include <QList>
#include <QString>

#include <atomic>

#include "SemesterState.h"
#include "VekSqlOdbc.h"

class CTessariumApp : public CSemesterState {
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
    // Shows the login dialog until the session is connected to the working
    // database (true) or the user gives up (false).
    bool Login();

    // Shared 16 x 16 icons; the grids take entries 1 to 4 as row markers.
    QList<QIcon> m_imageList;
    QString m_sUserName;
    QString m_sSchoolName;
    CVekSqlOdbc m_db;
    // Background worker hand-over (see ThreadRunSQL).
    std::atomic<bool> m_bThreadDone{false};
    QString m_sThreadSQL;
    // Error text of a failed background statement; empty on success.
    QString m_sThreadError;
    // First pane of the main window's status bar.
    QString m_sStatusText;
    QString m_sLoginName;
    QString m_sServerName;
    QString m_sDatabaseName;
    int m_bPrintBeforeSave = 0;
    QString m_sMasterConnect;
    QString m_sConnect;
};

// The running application object.
CTessariumApp& App();
// Whether an application object exists (false in tests that make none).
bool HasApp();
