#pragma once
// CPPARoomLendHistory ("借用历史记录"): the lending history page of the
// advanced options sheet and the last step of the exam wizard.
//
// It lists history entries newest first (today's on every activation, or
// those CDlgSpecialLendHistory chooses), lets the operator correct an
// entry's room, use time and period names ("保存" sends one correction per
// edited row), and prints notices for the chosen entries four to a sheet.
// In wizard mode it lists exactly the entries the wizard wrote: those
// newer than the history id the wizard started from.
//
// Statements run on a copy of the application session; they belong to the
// transaction open on it, which the sheet's or the wizard's caller ends.

#include <QWidget>

#include "DlgSpecialLendHistory.h"
#include "VEKGrid.h"
#include "WorkContext.h"

class QPushButton;

// The history grid: corrections become kind-2 history updates.
class CLendHistoryGrid : public CVEKGrid {
    Q_OBJECT
public:
    enum Column { kRoom, kUseTime, kJieci, kLender, kLendDay, kDoUser };
    // Extra cell: the entry id.
    enum Extra { kId };

    explicit CLendHistoryGrid(QWidget* parent = nullptr);
    bool BuildSaveSql() override;
    void OnItemChanged() override;
    void OnAfterSave() override;

signals:
    // A committed edit changed a cell.
    void edited();
    // The corrections were saved ("保存", or Yes to the save question of a
    // reload).
    void saved();
};

class CPPARoomLendHistory : public QWidget {
    Q_OBJECT
public:
    // `work` gives the session, the semester in work with its periods and
    // the settings; it must outlive the page.
    CPPARoomLendHistory(const WorkContext& work, QWidget* parent = nullptr);

    // Wizard mode: lists exactly the entries with an id above
    // `lastHistoryId`, newest first; conditions are not used.
    void SetWizardMode(int lastHistoryId);
    bool IsWizardMode() const { return m_bWizardMode; }

    // Reloads today's entries (or the wizard's) and takes the focus; runs on
    // every activation of the page.  A database error is shown.
    void OnSetActive();
    // Loads the entries of the history query `query` (the wizard's in
    // wizard mode).  Raises CDBException.
    void LoadHistory(const StoreStatement& query);

    // "保存": saves the corrections; true when they were saved.
    bool OnSave();
    // "指定显示": asks for a condition and loads its entries.
    void OnSpecial();
    // "打印通知单": prints notices for the selected rows in selection order.
    void OnPrintNotice();

    CVEKGrid* Grid() const { return m_grid; }
    QPushButton* SaveButton() const { return m_btnSave; }

signals:
    // The page changed the database (a saved correction).
    void modified();

protected:
    // The columns share the grid's width by fixed weights.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkContext m_work;
    void UpdateButtons();
    // Splits the grid's width among the columns.
    void SizeColumns();

    CLendHistoryGrid* m_grid;
    QPushButton* m_btnSave;
    QPushButton* m_btnSpecial;
    QPushButton* m_btnPrint;
    bool m_bWizardMode = false;
    int m_nLastHistoryId = 0;
};
