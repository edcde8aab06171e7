#pragma once
// What the main view and the screens work with besides their own widgets:
// the session, the semester in work with its period list, and the user's
// settings.  The application object owns all three; the program's main()
// and the screen registrations hand them in, so that the view and the
// screens never reach for the application object and tests hand in their
// own.

#include <QString>

class CVekSqlOdbc;
struct CSemesterState;
struct LoginRights;

// The settings that the view and the screens read (and the settings sheet
// changes): the names printed on notices and whether saving prints first.
struct CWorkSettings {
    // The office's name ("UserName" of the settings).
    QString m_sUserName;
    QString m_sSchoolName;
    int m_bPrintBeforeSave = 0;
};

struct WorkContext {
    CVekSqlOdbc* db = nullptr;
    // The semester in work, its start day, week count and period list.  The
    // view reloads it when the semester changes; screens read it.
    CSemesterState* semester = nullptr;
    CWorkSettings* settings = nullptr;
    // The first pane of the main window's status bar (none: not shown).
    QString* statusText = nullptr;
    // What the login may do (none: not read; everything is offered and the
    // database alone refuses).
    const LoginRights* rights = nullptr;
};
