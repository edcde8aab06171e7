#pragma once
// "用户管理", the third page of the settings sheet: the users grid, "保存"
// (enabled while the grid holds unsaved changes), "帮助" and a note.
// Saving acts at once; the sheet's OK and Cancel do not save users.
//
// Threading: user-interface thread only.

#include <QTimer>
#include <QWidget>

class CUserGrid;
class CVekSqlOdbc;
class QPushButton;

class CPPAUsers : public QWidget {
    Q_OBJECT
public:
    CPPAUsers(CVekSqlOdbc& db, const QString& loginName, QWidget* parent = nullptr);

    // Sets the grid up and loads the users.  Raises CDBException.
    void Load();
    // "保存": saves the users' changes; true when saved.
    bool OnSave();
    // "帮助": the help text on managing users.
    void OnHelp();
    // Whether the grid holds unsaved changes (an open editor is committed
    // first).
    bool IsModified();
    // Enables "保存" while the grid holds unsaved changes.
    void UpdateSaveButton();

    CUserGrid* Grid() const { return m_pGrid; }
    QPushButton* SaveButton() const { return m_pSave; }

    static QString HelpText();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Spreads the three visible columns over the grid's width.
    void FitColumns();

    CUserGrid* m_pGrid;
    QPushButton* m_pSave;
    QPushButton* m_pHelp;
    // Refreshes the enabled state of "保存" while the page is shown.
    QTimer m_refresh;
};
