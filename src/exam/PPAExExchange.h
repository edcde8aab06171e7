#pragma once
// CPPAExExchange: page 3 of the exam wizard
// ("与考试时间有冲突的教室安排的初步调整").  Shows each displaced arrangement
// with its proposed target room; the user may change a proposal from the
// rooms free in that period.  Next runs the exchange and goes on to the
// history of the run.

#include "ExamPage.h"

class CExchangeGrid;

class CPPAExExchange : public CExamPage {
    Q_OBJECT
public:
    explicit CPPAExExchange(CPPSRoomExchange& sheet);

    int OnWizardNext() override;

    CExchangeGrid* Grid() const { return m_pGrid; }

private:
    CExchangeGrid* m_pGrid;
};
