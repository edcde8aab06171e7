#include "ExamHistoryPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "PPARoomLendHistory.h"
#include "PPSRoomExchange.h"
#include "VEKGrid.h"
#include "VekSqlOdbc.h"

CExamHistoryPage::CExamHistoryPage(CPPSRoomExchange& sheet)
    : CExamPage(sheet, QStringLiteral("借用历史记录")), m_pHistory(new CPPARoomLendHistory)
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
    // Undo the exchange.  The session stays in manual-commit mode, so what
    // the wizard sends next belongs to a transaction that Finish commits
    // and Cancel rolls back; BeginTrans makes that explicit.
    m_sheet.Db().RollbackTrans();
    m_sheet.Db().BeginTrans();
    // The entries listed (and any correction made to them here) were undone
    // with it: nothing is left to offer for saving when the page shows the
    // next run.
    CVEKGrid* grid = m_pHistory->Grid();
    grid->ClearRows();
    grid->SetModifiedFlag(false);
    return true;
}
