#pragma once
// CDlgTessariumAPHZ ("教室汇总情况表"): the arrangement summary of every room
// for the semester in work, or of a semester kept in the backup tables
// (read-only).  The user chooses periods and buildings, filters the rows by
// a text, corrects arrangements in the grid and saves them, prints the
// summary in landscape and exports it to XLSX or CSV.  The summary
// procedures run on the background worker behind the wait dialog.  Every
// save is its own unit of work, committed when it succeeds.
//
// Works on the session it is given, which the worker borrows, for the
// semester in work of the semester state it is given.  Threading:
// user-interface thread only.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include "Statement.h"
#include "WorkContext.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class CTessariumAPHZ;

class CDlgTessariumAPHZ : public QDialog {
    Q_OBJECT
public:
    // `work` gives the session, the semester state and the settings (the
    // names printed on the summary); it must outlive the dialog.
    explicit CDlgTessariumAPHZ(const WorkContext& work, QWidget* parent = nullptr);

    // The button handlers.
    void OnShow();         // "显示"
    void OnShowHistory();  // "显示历史"
    void OnFilter();       // "筛选"
    void OnSave();         // "保存"
    void OnPrint();        // "打印"
    void OnExport();       // "导出"
    void OnHelp();         // "帮助"
    void OnClose();        // "关闭": asks about unsaved corrections

    // The help text of "帮助".
    static QString HelpText();

    // The week the summary starts at with "只显示本周后的": whole weeks
    // from the first day of the semester to now, plus one.
    int CurrentWeek() const;
    // The summary statement for the chosen lists.
    StoreStatement SummaryStatement(const QString& jieciList, const QString& louList) const;

    // Export of what the grid shows into `fileName` (XLSX or CSV by type).
    bool ExportTo(const QString& fileName);

    CTessariumAPHZ* Grid() const { return m_grid; }
    QCheckBox* FromThisWeekBox() const { return m_checkThisWeek; }
    QComboBox* SemesterList() const { return m_comboXueqi; }
    QPushButton* SaveButton() const { return m_btnSave; }
    const QStringList& PrintedPeriodNames() const { return m_sPrintJieciName; }
    const QStringList& UserList() const { return m_users; }

    // The clock; the current time when not set (tests set it).
    QDateTime m_tNow;
    // The last summary statement sent to the worker.
    const StoreStatement& LastStatement() const { return m_lastStatement; }

    void reject() override;

private:
    void UpdateButtons();
    CVekSqlOdbc& Db() const { return *m_work.db; }
    const CSemesterState& State() const { return *m_work.semester; }
    // Runs a summary statement behind the wait dialog and loads its rows.
    bool RunSummary(const StoreStatement& statement, int n, QString* resultText);

    WorkContext m_work;
    CTessariumAPHZ* m_grid;
    QCheckBox* m_checkThisWeek;
    QComboBox* m_comboXueqi;
    QPushButton* m_btnSave;
    bool m_bFromThisWeek = false;
    bool m_bUsersLoaded = false;
    QStringList m_users;
    QStringList m_sPrintJieciName;
    StoreStatement m_lastStatement;
};
