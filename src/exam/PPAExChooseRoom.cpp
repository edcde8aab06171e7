/*
 * Builds page 1's room list and building chooser, lets the user mark rooms, and on Next turns the
 * marked rooms into the conflicts page. Load fills the room grid from ExamStore::Rooms for the
 * sheet's semester and fills the combo box with the building names, once, on first activation.
 * Marks come from row clicks or from MarkBuilding, and both end in OnMarksChanged, which withdraws
 * an offered Finish. OnWizardNext stores the marked ids in m_sExamRoomIds, which the conflicts
 * page reads later, and rebuilds the conflicts grid from ExamStore::Conflicts. With no conflict
 * the page stays and shows Finish, whose ExamFill writes the exam.
 */
#include "PPAExChooseRoom.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "ExamGrids.h"
#include "Modal.h"
#include "ExamStore.h"
#include "PPAExConflictRoom.h"
#include "PPATestTime.h"
#include "PPSRoomExchange.h"
#include "SemesterState.h"
#include "VekSqlOdbc.h"

CPPAExChooseRoom::CPPAExChooseRoom(CPPSRoomExchange& sheet)
    : CExamPage(sheet, QStringLiteral("选择用来考试的教室")),
      m_pGrid(new CExamRoomGrid),
      m_pBuilding(new QComboBox),
      m_pMarkAll(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("全选中"))),
      m_pUnmarkAll(new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("全不选")))
{
    m_pGrid->AddMarkIcons();
    m_pBuilding->setMinimumWidth(140);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pGrid, 0, 0, 6, 1);
    layout->addWidget(new QLabel(QStringLiteral("按教学楼群选")), 0, 1);
    layout->addWidget(m_pBuilding, 1, 1);
    layout->addWidget(m_pMarkAll, 2, 1);
    layout->addWidget(m_pUnmarkAll, 3, 1);
    auto* note = new QLabel(QStringLiteral("说明：\n如果选中了受限的教室，那么系统会自动解限。"));
    note->setWordWrap(true);
    layout->addWidget(note, 4, 1);
    // Row 5 takes the spare height, so the controls on the right stay at the top while the grid
    // spans all six rows.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(0, 1);

    connect(m_pMarkAll, &QPushButton::clicked, this, [this] { MarkBuilding(true); });
    connect(m_pUnmarkAll, &QPushButton::clicked, this, [this] { MarkBuilding(false); });
    connect(m_pGrid, &CExamRoomGrid::marksChanged, this, &CPPAExChooseRoom::OnMarksChanged);
}

void CPPAExChooseRoom::OnSetActive()
{
    if (!m_bLoaded)
        Load();
}

void CPPAExChooseRoom::Load()
{
    // Columns, extra cells and the query are set up only on the first load; a later Load just runs
    // the query again.
    if (m_pGrid->GetColumnCount() == 0) {
        // Width weights 3, 1, 1, 2, 2 of a ninth of the grid's area.
        const int unit = std::max(30, (std::max(m_pGrid->width(), 560) - 18) / 9);
        m_pGrid->AddColumn(3 * unit, QStringLiteral("教室"), false);
        m_pGrid->AddColumn(unit, QStringLiteral("座位数"), false);
        m_pGrid->AddColumn(unit, QStringLiteral("考试数"), false);
        m_pGrid->AddColumn(2 * unit, QStringLiteral("使用性质"), false);
        m_pGrid->AddColumn(2 * unit, QStringLiteral("受限状态"), false);
        // Four extra cells per row, in the order of Extra: room id, building, building name and
        // room number.
        m_pGrid->SetExtraCells(4);
        const StoreStatement rooms = ExamStore::Rooms(m_sheet.State().m_nXueqi);
        m_pGrid->m_sQuery = rooms.sql;
        m_pGrid->m_queryParams = rooms.params;
    }
    // The copy shares the sheet's link, so the requery runs on the wizard's session.
    CVekSqlOdbc db = m_sheet.Db();
    m_pGrid->Requery(db);

    m_pBuilding->clear();
    m_pBuilding->addItems(ExamStore::BuildingNames(db));
    // No building is preselected, so the mark buttons ask for a choice until the user picks one.
    m_pBuilding->setCurrentIndex(-1);
    m_bLoaded = true;
}

void CPPAExChooseRoom::MarkBuilding(bool mark)
{
    if (m_pBuilding->currentIndex() < 0) {
        Modal::Info(this, QStringLiteral("你必须选择一个教学楼！"));
        return;
    }
    const QString building = m_pBuilding->currentText();
    for (int row = 0; row < m_pGrid->GetRowCount(); ++row)
        if (m_pGrid->GetExtraTextAt(kBuildingName, row) == building)
            m_pGrid->SetRowStateAt(row, mark ? 2 : 0);
    m_pGrid->Redraw();
    // Setting states directly emits no marksChanged, so the Finish check is run here by hand.
    OnMarksChanged();
}

QString CPPAExChooseRoom::MarkedRoomIds() const
{
    QStringList ids;
    for (int row = 0; row < m_pGrid->GetRowCount(); ++row)
        if (m_pGrid->GetRowStateAt(row) == 2)
            ids << m_pGrid->GetExtraTextAt(kId, row);
    return ids.join(QLatin1Char(','));
}

void CPPAExChooseRoom::OnMarksChanged()
{
    // Finish is visible only after a Next that found no conflict, so any change of marks sends the
    // user through Next again.
    if (!m_sheet.FinishButton()->isHidden()) {
        m_sheet.FinishButton()->hide();
        m_sheet.NextButton()->show();
    }
}

bool CPPAExChooseRoom::OnWizardBack()
{
    m_sheet.BackButton()->hide();
    m_sheet.FinishButton()->hide();
    m_sheet.NextButton()->show();
    return true;
}

int CPPAExChooseRoom::OnWizardNext()
{
    m_sExamRoomIds = MarkedRoomIds();
    if (m_sExamRoomIds.isEmpty()) {
        Modal::Info(this, QStringLiteral("必须至少要选择一个用来考试的教室!"));
        return -1;
    }
    const CPPATestTime* time = m_sheet.TestTimePage();
    CPPAExConflictRoom* conflicts = m_sheet.ConflictRoomPage();
    conflicts->SetTitle(time->m_sExamTime + QStringLiteral(",下面是与考试发生冲突的安排"));

    CExamRoomGrid* grid = conflicts->Grid();
    // The conflicts grid is rebuilt from scratch every time, because its period columns follow the
    // periods chosen on the time page.
    grid->ClearRows();
    grid->DeleteAllColumns();
    grid->AddColumn(120, QStringLiteral("教室"), false);
    grid->AddColumn(40, QStringLiteral("座位数"), false);
    for (const QString& name : time->m_saJieciName)
        grid->AddColumn(120, name, false);

    // Conflicts yields n cells per room, one room after another. i counts the period within the
    // room, and a new row starts whenever i is 0. With n = 3, cells 0 to 2 fill columns 2 to 4 of
    // the first room, and cell 3 opens the second room's row.
    const int n = time->m_nChosenJieci;
    int i = 0;
    int row = -1;
    for (const ExamStore::ConflictCell& cell :
         ExamStore::Conflicts(m_sheet.Db(), m_sExamRoomIds, time->m_sJieciIds, time->Day())) {
        if (i == 0) {
            row = grid->AddRow(cell.room, 0);
            grid->SetItemTextAt(1, row, QString::number(cell.seats));
            // Extra cell 0 keeps the room's id, which the conflicts page copies into the exchange
            // grid.
            grid->SetExtraTextAt(0, row, QString::number(cell.id));
        }
        grid->SetItemTextAt(i + 2, row, cell.user);
        if (++i == n)
            i = 0;
    }

    if (grid->GetRowCount() > 0) {
        // Only the n period columns, 2 to n + 1, are fitted to their cells.
        WidenColumnsToCells(*grid, 2, n + 1);
        grid->Redraw();
        return CPPSRoomExchange::kConflictRoom;
    }
    // Without a conflict the page stays (-1) and swaps Next for Finish, so the exam can go
    // straight into the rooms.
    Modal::Info(this, QStringLiteral("恭喜! 您考试时没有教室冲突!"));
    m_sheet.NextButton()->hide();
    m_sheet.FinishButton()->show();
    return -1;
}

bool CPPAExChooseRoom::OnWizardFinish()
{
    // All or nothing: a failed fill leaves nothing behind that a second
    // Finish would write twice.
    m_sheet.ExamFill();
    // Returning true lets Finish close the wizard.
    return true;
}
