#include "ExamHistoryPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "PPSRoomExchange.h"
#include "VekSqlOdbc.h"

namespace {
ExamHistoryView& View()
{
    static ExamHistoryView view;
    return view;
}
}  // namespace

void SetExamHistoryView(ExamHistoryView view)
{
    View() = std::move(view);
}

CExamHistoryPage::CExamHistoryPage(CPPSRoomExchange& sheet) : CExamPage(sheet, QStringLiteral("借用历史记录"))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (View().create) {
        m_pHistory = View().create();
        layout->addWidget(m_pHistory);
    }
}

CVEKGrid* CExamHistoryPage::Grid() const
{
    return m_pHistory && View().grid ? View().grid(m_pHistory) : nullptr;
}

void CExamHistoryPage::OnSetActive()
{
    if (m_pHistory && View().show)
        View().show(m_pHistory, m_sheet.m_nLastHistoryId);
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
    return true;
}
