#pragma once
// "配置对话框", the first page of the settings sheet: the five settings
// (applied by the sheet's OK) and the buttons that back up and restore the
// whole database at once.
//
// Threading: user-interface thread only.

#include <QWidget>

class CTessariumApp;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CPPAConfig : public QWidget {
    Q_OBJECT
public:
    explicit CPPAConfig(CTessariumApp& app, QWidget* parent = nullptr);

    // Fills the controls from the application's fields.
    void Load();
    // Takes the controls' values; a text longer than its limit is refused
    // with the toolkit's message and its box gets the focus (false).
    bool TakeValues();

    // The values taken by TakeValues.
    QString m_sUserName;
    QString m_sSchoolName;
    QString m_sServerName;
    QString m_sDatabaseName;
    bool m_bPrintBeforeSave = false;
    // The web pages' display of used cells: the user text (true) or
    // "已占用"; kept in the database, read when the page loads.
    bool m_bWebShowUser = false;
    // What the database held when the page loaded (the sheet writes the
    // web settings only when they changed).
    bool m_bWebShowUserLoaded = false;

    // "备份": writes an archive of the working database to a chosen file.
    // True when the backup was written.
    bool OnBackup();
    // "还原" (only for "sa"): replaces the working database with a chosen
    // archive and connects the session to it again.  True when restored.
    bool OnRestore();

    QLineEdit* UserEdit() const { return m_pUser; }
    QLineEdit* SchoolEdit() const { return m_pSchool; }
    QLineEdit* ServerEdit() const { return m_pServer; }
    QLineEdit* DatabaseEdit() const { return m_pDatabase; }
    QCheckBox* PrintCheck() const { return m_pPrint; }
    QCheckBox* WebUserCheck() const { return m_pWebUser; }
    QPushButton* BackupButton() const { return m_pBackup; }
    QPushButton* RestoreButton() const { return m_pRestore; }

    // Limits in bytes of GBK width (the database name has none of its own;
    // the settings store keeps 99).
    static constexpr int kUserLimit = 8;
    static constexpr int kSchoolLimit = 20;
    static constexpr int kServerLimit = 20;

signals:
    // The working database was replaced: what other pages show is stale.
    void restored();

private:
    // The database the session works on.
    QString WorkingDatabase();

    CTessariumApp& m_app;
    QLineEdit* m_pUser;
    QLineEdit* m_pSchool;
    QLineEdit* m_pServer;
    QLineEdit* m_pDatabase;
    QCheckBox* m_pPrint;
    QCheckBox* m_pWebUser;
    QPushButton* m_pBackup;
    QPushButton* m_pRestore;
};
