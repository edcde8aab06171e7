#include "PPAExExchange.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ExamGrids.h"
#include "Modal.h"
#include "PPATestTime.h"
#include "PPSRoomExchange.h"
#include "HistoryStore.h"
#include "VekSqlOdbc.h"

CPPAExExchange::CPPAExExchange(CPPSRoomExchange& sheet)
    : CExamPage(sheet, QStringLiteral("与考试时间有冲突的教室安排的初步调整")), m_pGrid(new CExchangeGrid)
{
    m_pGrid->SetRoomIcons();
    m_pGrid->SetFixedColumn(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGrid);
}

int CPPAExExchange::OnWizardNext()
{
    const int n = m_sheet.TestTimePage()->m_nChosenJieci;
    for (int row = 0; row < m_pGrid->GetRowCount(); ++row)
        for (int b = 1; b <= n; ++b)
            if (m_pGrid->GetExtraTextAt(b, row) == QLatin1String("0") &&
                Modal::MessageBox(this,
                                  QStringLiteral("您有一些教室未做调换。\n如果要忽略它，按'是'；如果要修正它，按'否'"),
                                  Modal::Buttons::YesNo, Modal::Icon::Question, QMessageBox::NoButton,
                                  QStringLiteral("教室调整")) != QMessageBox::Yes)
                return -1;

    m_sheet.m_nLastHistoryId = HistoryStore::LastId(m_sheet.Db());
    // All or nothing: a failure part way leaves nothing behind that a
    // second Next would write twice.  The exchange stays open until Finish
    // keeps it or Back on the history page undoes it.
    m_sheet.Exchange();

    m_sheet.NextButton()->hide();
    m_sheet.FinishButton()->show();
    return CPPSRoomExchange::kHistory;
}
