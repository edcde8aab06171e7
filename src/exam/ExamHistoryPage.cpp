#include "ExamHistoryPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "PPARoomLendHistory.h"
#include "PPSRoomExchange.h"
#include "VEKGrid.h"

CExamHistoryPage::CExamHistoryPage(CPPSRoomExchange& sheet)
    : CExamPage(sheet, QStringLiteral("借用历史记录")), m_pHistory(new CPPARoomLendHistory(sheet.Work()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pHistory);
}

void CExamHistoryPage::OnSetActive()
{
    m_pHistory->SetWizardMode(m_sheet.m_nLastHistoryId);
    m_pHistory->OnSetActive();
}

bool CExamHistoryPage::OnWizardBack()
{
    m_sheet.NextButton()->show();
    m_sheet.FinishButton()->hide();
    // Undo exactly the exchange; whatever the wizard wrote before it stays
    // for Finish to keep or Cancel to undo.
    m_sheet.UndoExchange();
    // The entries listed (and any correction made to them here) were undone
    // with it: nothing is left to offer for saving when the page shows the
    // next run.
    CVEKGrid* grid = m_pHistory->Grid();
    grid->ClearRows();
    grid->SetModifiedFlag(false);
    return true;
}
