#pragma once
// CExamHistoryPage: page 4 of the exam wizard, the lending history page in
// its wizard mode, listing exactly the entries that the exchange wrote.
// Back rolls the exchange back and returns to the exchange page.

#include <functional>

#include "ExamPage.h"

class CVEKGrid;

// The lending history page as the wizard uses it.  Installed at start-up
// (RegisterExamScreens) by the library that builds the history page.
struct ExamHistoryView {
    // Creates the page widget.
    std::function<QWidget*()> create;
    // Lists the entries above the id and reloads.
    std::function<void(QWidget* page, int lastHistoryId)> show;
    // The page's grid.
    std::function<CVEKGrid*(QWidget* page)> grid;
};
void SetExamHistoryView(ExamHistoryView view);

class CExamHistoryPage : public CExamPage {
    Q_OBJECT
public:
    explicit CExamHistoryPage(CPPSRoomExchange& sheet);

    void OnSetActive() override;
    bool OnWizardBack() override;

    QWidget* History() const { return m_pHistory; }
    // The history grid (nullptr without a history page).
    CVEKGrid* Grid() const;

private:
    QWidget* m_pHistory = nullptr;
};
