#pragma once
// "Tessarium配置框", the system settings sheet of the command "系统设置":
// the settings page, the semester dates page and the users page.  Settings
// and dates are applied by the command after OK (Apply); backup, restore,
// user and password changes act at once.
//
// Closing rules: OK warns about unsaved users (Yes keeps the sheet open);
// Cancel offers to keep changed dates or users (Yes closes with OK, Cancel
// stays); the close box (and Escape) warns about unsaved users, then asks
// about changed dates as Cancel does.
//
// Threading: user-interface thread only.

#include <QDialog>

class CPPAConfig;
class CPPASetDate;
class CPPAUsers;
class CTessariumApp;
struct LoginRights;
class QPushButton;
class QTabWidget;

class CPPSConfig : public QDialog {
    Q_OBJECT
public:
    // Loads the pages from `app` and its session.  Raises CDBException.
    explicit CPPSConfig(CTessariumApp& app, QWidget* parent = nullptr);

    // After OK: saves the changed dates on the session (committed at
    // once), the web pages' settings when they changed, then writes the
    // five settings and copies them into `app`.
    // The command then resets the main view.  Raises CDBException (nothing
    // written then).
    void Apply(CTessariumApp& app);
    // Whether the working database was restored while the sheet was open.
    bool Restored() const { return m_bRestored; }

    void OnOK();
    void OnCancel();
    // The window's close box and Escape.
    void reject() override;

    CPPAConfig* ConfigPage() const { return m_pConfig; }
    CPPASetDate* DatePage() const { return m_pDates; }
    CPPAUsers* UsersPage() const { return m_pUsers; }
    QTabWidget* Tabs() const { return m_pTabs; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    // Disables the parts that write what the login may not change, saying
    // why in their tooltips (null rights: nothing is disabled).
    void LimitToRights(const LoginRights* rights);
    // Takes the values of the settings page and the week count of the
    // dates page; false (the failing page shown) when one was refused.
    bool TakeValues();
    // Asks about unsaved users; true when the sheet should stay open.
    bool KeepOpenForUsers();
    // The question about changed dates (and, with `countUsers`, unsaved
    // users): Yes closes with OK, No with Cancel, Cancel keeps the sheet.
    void AskKeepChanges(bool countUsers);
    // Reloads what the pages show after a restore.
    void OnRestored();

    CPPAConfig* m_pConfig;
    CPPASetDate* m_pDates;
    CPPAUsers* m_pUsers;
    QTabWidget* m_pTabs;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    bool m_bRestored = false;
};
