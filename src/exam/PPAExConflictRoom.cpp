/*
 * Page 2 shows the arrangements the exam displaces, one row per conflicting room, next to a
 * checkable list of buildings to move them into. The conflicts grid is filled by the room-choice
 * page's Next before this page shows; here the user marks rows and checks buildings. Next copies
 * the marked rows into the exchange page's grid, loads each period's drop-down of free rooms with
 * LoadOptions, and pre-fills targets with ProposeTargets. The checked building numbers, the time
 * page's periods and the room page's m_sExamRoomIds feed every ExamStore query here.
 */
#include "PPAExConflictRoom.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "ExamGrids.h"
#include "ExamStore.h"
#include "Modal.h"
#include "PPAExChooseRoom.h"
#include "PPAExExchange.h"
#include "PPATestTime.h"
#include "PPSRoomExchange.h"
#include "VekSqlOdbc.h"

CPPAExConflictRoom::CPPAExConflictRoom(CPPSRoomExchange& sheet)
    : CExamPage(sheet, QStringLiteral("与考试发生冲突的安排")),
      m_pGrid(new CExamRoomGrid),
      m_pBuildings(new QListWidget),
      m_pTitle(new QLabel)
{
    m_pGrid->AddMarkIcons();
    // The single extra cell holds the room id, which OnWizardNext copies into the exchange grid's
    // extra cell 0.
    m_pGrid->SetExtraCells(1);
    m_pGrid->SetFixedColumn(1);
    m_pBuildings->setMaximumWidth(180);

    // Buildings are read from the database once, while the page is built. Each item keeps its
    // building number under Qt::UserRole and starts unchecked.
    for (const ExamStore::Building& building : ExamStore::Buildings(sheet.Db())) {
        auto* item = new QListWidgetItem(building.name, m_pBuildings);
        item->setData(Qt::UserRole, building.number);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    auto* note = new QLabel(QStringLiteral("你必须选择用来调换的教学楼，即使不做调换也需要选择一个。"));
    note->setWordWrap(true);
    note->setMaximumWidth(180);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pTitle, 0, 0, 1, 2);
    layout->addWidget(m_pGrid, 1, 0, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("选择教学楼")), 1, 1);
    layout->addWidget(m_pBuildings, 2, 1);
    layout->addWidget(note, 3, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);
}

void CPPAExConflictRoom::SetTitle(const QString& text)
{
    m_pTitle->setText(text);
}

QString CPPAExConflictRoom::Title() const
{
    return m_pTitle->text();
}

QString CPPAExConflictRoom::TargetBuildings() const
{
    QStringList numbers;
    // Only checked items count, in list order; for example, buildings 3 and 5 give "3,5".
    for (int i = 0; i < m_pBuildings->count(); ++i)
        if (m_pBuildings->item(i)->checkState() == Qt::Checked)
            numbers << QString::number(m_pBuildings->item(i)->data(Qt::UserRole).toInt());
    return numbers.join(QLatin1Char(','));
}

int CPPAExConflictRoom::OnWizardNext()
{
    const QString buildings = TargetBuildings();
    if (buildings.isEmpty()) {
        Modal::Info(this, QStringLiteral("必须选择哪一幢教学楼的教室可以用来调换!"));
        return -1;
    }
    const CPPATestTime* time = m_sheet.TestTimePage();
    const int n = time->m_nChosenJieci;

    CExchangeGrid* exchange = m_sheet.ExchangePage()->Grid();
    exchange->ClearRows();
    exchange->DeleteAllColumns();
    // LoadOptions adds a new block of options for each period on every Next, so the old blocks are
    // cleared first.
    exchange->ClearOptions();
    exchange->AddColumn(120, QStringLiteral("教室"), false);
    exchange->AddColumn(40, QStringLiteral("座位数"), false);
    for (const QString& name : time->m_saJieciName)
        exchange->AddColumn(120, name, true);
    // n + 1 extra cells: cell 0 for the room id, and cell k for period column k + 1.
    exchange->SetExtraCells(n + 1);

    for (int source = 0; source < m_pGrid->GetRowCount(); ++source) {
        // Only marked rows (state 2) are carried over.
        if (m_pGrid->GetRowStateAt(source) != 2)
            continue;
        const int row = exchange->AddRow(m_pGrid->GetItemTextAt(0, source), 0);
        exchange->SetExtraTextAt(0, row, m_pGrid->GetExtraTextAt(0, source));
        exchange->SetItemTextAt(1, row, m_pGrid->GetItemTextAt(1, source));
        for (int c = 2; c <= n + 1; ++c) {
            const QString text = m_pGrid->GetItemTextAt(c, source);
            exchange->SetItemTextAt(c, row, text);
            // An empty period cell has nothing to move ("-1"); an occupied one starts without a
            // target ("0"). With n = 2 and only the second period taken, extra cells 1 and 2 read
            // "-1" and "0".
            exchange->SetExtraTextAt(c - 1, row, text.isEmpty() ? QStringLiteral("-1") : QStringLiteral("0"));
        }
    }

    // When some conflict rows are unmarked the user is asked: Yes stays here to mark them, and No
    // goes on with only the marked rows.
    if (exchange->GetRowCount() < m_pGrid->GetRowCount() &&
        Modal::MessageBox(this, QStringLiteral("有些发生冲突的教室没有被选中！如果选择'否'将不进行调换。"),
                          Modal::Buttons::YesNo, Modal::Icon::Question) == QMessageBox::Yes)
        return -1;

    const QStringList widestOptions = LoadOptions(buildings);
    // The warning comes only when the grid has rows and none of them got a proposal; an empty grid
    // goes on silently.
    if (!ProposeTargets(buildings) && exchange->GetRowCount() > 0)
        Modal::Info(this, QStringLiteral("不知是倒霉呢还是高兴?没有完全适合的空教室用来调换.你要想别的办法"));
    exchange->WidenPeriodColumns(widestOptions);
    exchange->Redraw();
    return CPPSRoomExchange::kExchange;
}

QStringList CPPAExConflictRoom::LoadOptions(const QString& buildings)
{
    QStringList widest;
    const CPPATestTime* time = m_sheet.TestTimePage();
    const QString examRooms = m_sheet.ChooseRoomPage()->m_sExamRoomIds;
    CExchangeGrid* exchange = m_sheet.ExchangePage()->Grid();
    // For each period k, the rooms the store finds free in that period for the checked buildings
    // become the options of visible column k + 1.
    for (int k = 1; k <= time->m_nChosenJieci; ++k) {
        const QVector<ExamStore::FreeRoom> free = ExamStore::FreeInPeriod(
            m_sheet.Db(), time->m_saJieciId.value(k - 1).toInt(), time->Day(), buildings, examRooms);
        // Each block starts with an empty option of value 0, the "no target" choice that matches
        // the "0" extra of an untargeted row.
        const int first = exchange->AddOption(QString(), 0);
        int last = first;
        // There is one widest entry per period, empty when the period has no free room, so the
        // list lines up with the period columns.
        widest << QString();
        int widestWidth = 0;
        for (const ExamStore::FreeRoom& room : free) {
            last = exchange->AddOption(room.name, room.id);
            const int width = CellTextWidth(*exchange, room.name);
            if (width > widestWidth) {
                widest.last() = room.name;
                widestWidth = width;
            }
        }
        exchange->SetColumnOptions(k + 1, first, last);
    }
    return widest;
}

bool CPPAExConflictRoom::ProposeTargets(const QString& buildings)
{
    const CPPATestTime* time = m_sheet.TestTimePage();
    CExchangeGrid* exchange = m_sheet.ExchangePage()->Grid();
    const int n = time->m_nChosenJieci;
    int start = 0;
    bool proposed = false;
    // Rooms free in every chosen period are handed out in the order the query returns them: each
    // room goes to the first row, counting from start, whose seat count fits.
    for (const ExamStore::FreeRoom& room :
         ExamStore::FreeInAllPeriods(m_sheet.Db(), n, m_sheet.ChooseRoomPage()->m_sExamRoomIds, time->m_sJieciIds,
                                     buildings, time->Day())) {
        // Rows with more seats than the room are passed over for good.
        for (int row = start; row < exchange->GetRowCount(); ++row) {
            if (exchange->GetItemTextAt(1, row).toInt() > room.seats)
                continue;
            for (int c = 2; c <= n + 1; ++c) {
                const QString cell = exchange->GetItemTextAt(c, row);
                if (cell.isEmpty())
                    continue;
                // The room becomes the target of all the row's occupied periods at once; empty
                // cells keep "-1".
                exchange->SetItemTextAt(c, row, cell + CExchangeGrid::Marker() + room.name);
                exchange->SetExtraTextAt(c - 1, row, QString::number(room.id));
            }
            // start moves past the row that was served, so each row gets at most one room and each
            // room at most one row. For example, with rows of 80 and 40 seats and rooms of 50 then
            // 100 seats: the 50 skips the first row and takes the second, start becomes 2, and the
            // 100 finds no row left, so the 80-seat row stays without a target.
            start = row + 1;
            proposed = true;
            break;
        }
    }
    // True when at least one row got a proposal.
    return proposed;
}
