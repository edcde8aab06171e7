#pragma once
// CExamHistoryPage: page 4 of the exam wizard, the lending history page in
// its wizard mode, listing exactly the entries that the exchange wrote.
// Back undoes the exchange and returns to the exchange page.

#include "ExamPage.h"

class CPPARoomLendHistory;

class CExamHistoryPage : public CExamPage {
    Q_OBJECT
public:
    explicit CExamHistoryPage(CPPSRoomExchange& sheet);

    void OnSetActive() override;
    bool OnWizardBack() override;

    CPPARoomLendHistory* History() const { return m_pHistory; }

private:
    CPPARoomLendHistory* m_pHistory;
};
