#pragma once
// CPPSHiOperator ("教室管理高级选项框"): the advanced options sheet with the
// pages "借用历史记录", "按周借教室" and "填充".
//
// The pages raise the sheet's modified flag after they change the
// database.  Closing the sheet with changes asks whether to keep them.  The
// sheet is one unit of work, opened by whoever runs it: ending with OK
// keeps what the pages wrote, ending with Cancel undoes it.

#include <QDialog>

#include "WorkContext.h"

class QTabWidget;
class CPPADlgOthers;
class CPPARoomLendHistory;
class CPPASearch;

class CPPSHiOperator : public QDialog {
    Q_OBJECT
public:
    // `work` gives the session, the semester in work with its periods and
    // the settings to every page; it must outlive the sheet.
    explicit CPPSHiOperator(const WorkContext& work, QWidget* parent = nullptr);

    // Fills the pages from the database and activates the first one.  A
    // database error is shown.
    void OnInitDialog();

    // Cancel and the close box: without changes the sheet ends with
    // Cancel; with changes it asks, and Yes ends with OK, No with Cancel,
    // Cancel keeps it open.
    void reject() override;
    // OK: corrections typed into the history page and not yet saved are
    // asked about first (the grid's save question); Cancel keeps the sheet
    // open.
    void accept() override;

    int Modified() const { return m_nModified; }
    void SetModified() { m_nModified = 1; }

    QTabWidget* Tabs() const { return m_tabs; }
    CPPADlgOthers* FillPage() const { return m_pageFill; }
    CPPASearch* SearchPage() const { return m_pageSearch; }
    CPPARoomLendHistory* HistoryPage() const { return m_pageHistory; }

private:
    void OnTabChanged(int index);

    WorkContext m_work;
    CPPADlgOthers* m_pageFill;
    CPPASearch* m_pageSearch;
    CPPARoomLendHistory* m_pageHistory;
    QTabWidget* m_tabs;
    int m_nModified = 0;
};
