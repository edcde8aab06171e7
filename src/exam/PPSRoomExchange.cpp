/*
 * Runs the exam room exchange as a dialog that stacks five pages and drives them from its own
 * Back, Next, Finish and Cancel buttons. Each button calls the active page's handler inside
 * Guarded, and moves to the index that handler returns or allows. The pages reach each other and
 * the shared session through this object. FillStatements and ExchangeStatements read the pages'
 * public state and grids to build statement lists. Exchange runs both lists inside a unit of work
 * held in m_exchange. Finish commits that unit, while Cancel and the history page's Back roll it
 * back through UndoExchange.
 */
#include "PPSRoomExchange.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "ErrorGuard.h"
#include "ExamGrids.h"
#include "ExamHistoryPage.h"
#include "ExamStore.h"
#include "HistoryStore.h"
#include "PPAExChooseRoom.h"
#include "PPAExConflictRoom.h"
#include "PPAExExchange.h"
#include "PPATestTime.h"
#include "UnitOfWork.h"
#include "VEKStatic.h"
#include "VekSqlOdbc.h"

CPPSRoomExchange::CPPSRoomExchange(const WorkContext& work, QWidget* parent)
    : QDialog(parent),
      m_work(work),
      m_db(*work.db),
      m_state(*work.semester),
      m_pStack(new QStackedWidget),
      m_pBack(new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("< 上一步"))),
      m_pNext(new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("下一步 >"))),
      m_pFinish(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("完成"))),
      m_pCancel(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"))),
      m_pTitle(new CVEKStatic)
{
    setWindowTitle(QStringLiteral("考试教室调换Wizard"));
    // The conflicts and exchange pages (with their grids) exist before the
    // exam rooms page fills them.
    m_pages[kTestTime] = new CPPATestTime(*this);
    m_pages[kChooseRoom] = new CPPAExChooseRoom(*this);
    m_pages[kConflictRoom] = new CPPAExConflictRoom(*this);
    m_pages[kExchange] = new CPPAExExchange(*this);
    m_pages[kHistory] = new CExamHistoryPage(*this);
    // Pages are added in enum order, so the stack's current index equals the Page value.
    // GetActiveIndex and OnBack's index - 1 rely on this.
    for (CExamPage* page : m_pages)
        m_pStack->addWidget(page);

    m_pTitle->SetText(QStringLiteral("考试时间"));
    m_pTitle->SetMinChars(36);
    m_pBack->setAutoDefault(false);
    m_pNext->setAutoDefault(false);
    m_pFinish->setAutoDefault(false);
    m_pCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 0, 0);
    buttons->setSpacing(6);
    buttons->addWidget(m_pTitle, 1);
    buttons->addSpacing(14);
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pNext);
    buttons->addWidget(m_pFinish);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStack, 1);
    layout->addLayout(buttons);

    m_pBack->hide();
    m_pFinish->hide();
    // The title strip takes the buttons' height, and its font is sized from that height.
    m_pTitle->setMinimumHeight(m_pBack->sizeHint().height());
    connect(m_pBack, &QPushButton::clicked, this, &CPPSRoomExchange::OnBack);
    connect(m_pNext, &QPushButton::clicked, this, &CPPSRoomExchange::OnNext);
    connect(m_pFinish, &QPushButton::clicked, this, &CPPSRoomExchange::OnFinish);
    connect(m_pCancel, &QPushButton::clicked, this, &CPPSRoomExchange::OnCancel);
    resize(900, 600);
    // Opening the wizard goes through SetActivePage, so the first page also receives OnSetActive.
    SetActivePage(kTestTime);
}

CPPSRoomExchange::~CPPSRoomExchange() = default;

CExamPage* CPPSRoomExchange::GetPage(int index) const
{
    // Out-of-range indexes give nullptr, which SetActivePage treats as "stay where you are".
    return index >= 0 && index < kPageCount ? m_pages[index] : nullptr;
}

CPPATestTime* CPPSRoomExchange::TestTimePage() const
{
    return static_cast<CPPATestTime*>(m_pages[kTestTime]);
}

CPPAExChooseRoom* CPPSRoomExchange::ChooseRoomPage() const
{
    return static_cast<CPPAExChooseRoom*>(m_pages[kChooseRoom]);
}

CPPAExConflictRoom* CPPSRoomExchange::ConflictRoomPage() const
{
    return static_cast<CPPAExConflictRoom*>(m_pages[kConflictRoom]);
}

CPPAExExchange* CPPSRoomExchange::ExchangePage() const
{
    return static_cast<CPPAExExchange*>(m_pages[kExchange]);
}

CExamHistoryPage* CPPSRoomExchange::HistoryPage() const
{
    return static_cast<CExamHistoryPage*>(m_pages[kHistory]);
}

int CPPSRoomExchange::GetActiveIndex() const
{
    return m_pStack->currentIndex();
}

void CPPSRoomExchange::SetActivePage(int index)
{
    CExamPage* page = GetPage(index);
    if (!page)
        return;
    m_pStack->setCurrentWidget(page);
    // A database error raised by OnSetActive is reported by Guarded after the stack has already
    // switched to the new page.
    Guarded(this, [page] { page->OnSetActive(); });
}

void CPPSRoomExchange::OnBack()
{
    const int index = GetActiveIndex();
    // Back on the first page does nothing. Elsewhere the page's OnWizardBack may refuse, and when
    // it agrees the wizard always steps to index - 1.
    if (index <= kTestTime)
        return;
    Guarded(this, [&] {
        if (GetPage(index)->OnWizardBack())
            SetActivePage(index - 1);
    });
}

void CPPSRoomExchange::OnNext()
{
    CExamPage* page = GetPage(GetActiveIndex());
    Guarded(this, [&] {
        // A page returns -1 to stay or the index to show, so it can skip ahead; the exchange page,
        // for example, returns kHistory.
        const int next = page->OnWizardNext();
        if (next >= 0)
            SetActivePage(next);
    });
}

void CPPSRoomExchange::OnFinish()
{
    CExamPage* page = GetPage(GetActiveIndex());
    bool finished = false;
    Guarded(this, [&] {
        if (!page->OnWizardFinish())
            return;
        // The exchange is handed to the command's unit, which keeps it.  A
        // failed hand-over has undone the exchange: the wizard stays open.
        if (m_exchange) {
            // The unit is moved out of m_exchange before Commit. Whichever way Commit ends, the
            // wizard no longer holds it, and a later reject cannot roll it back.
            const std::unique_ptr<CUnitOfWork> exchange = std::move(m_exchange);
            exchange->Commit();
        }
        finished = true;
    });
    // The dialog closes only when the page accepted Finish and nothing in the handler threw.
    if (finished)
        accept();
}

void CPPSRoomExchange::OnCancel()
{
    reject();
}

void CPPSRoomExchange::reject()
{
    // Units end in the reverse order of their beginning: the exchange
    // before the command's own unit.
    UndoExchange();
    // QDialog routes Escape and the window's close through this override as well, so each way out
    // without Finish first rolls back a held exchange.
    QDialog::reject();
}

void CPPSRoomExchange::ExamFill()
{
    // Runs the fill statements on the session with no unit of its own.
    Store::RunAll(m_db, FillStatements());
}

void CPPSRoomExchange::Exchange()
{
    // The unit is opened before the statements run. m_exchange is set only after RunAll returned,
    // so an exception leaves nothing held, and HoldsExchange stays false.
    auto unit = std::make_unique<CUnitOfWork>(m_db);
    Store::RunAll(m_db, ExchangeStatements());
    m_exchange = std::move(unit);
}

void CPPSRoomExchange::UndoExchange()
{
    // Does nothing when no exchange is held, for example after Finish or before Exchange ran.
    if (!m_exchange)
        return;
    m_exchange->Rollback();
    m_exchange.reset();
}

QVector<StoreStatement> CPPSRoomExchange::FillStatements() const
{
    const CPPATestTime* time = TestTimePage();
    const CPPAExChooseRoom* rooms = ChooseRoomPage();
    // The fill statement comes first, followed by the history entries.
    QVector<StoreStatement> statements{
        ExamStore::Fill(rooms->m_sExamRoomIds, time->m_sJieciIds, time->m_sUser, time->Day())};

    // One history entry per run of marked rooms of one building.
    struct Group {
        QString building;
        QStringList rooms;
    };
    QVector<Group> groups;
    const CExamRoomGrid* grid = rooms->Grid();
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        // Only rows whose state, modulo 100, is 2 are taken.
        if (grid->GetRowStateAt(row) != 2)
            continue;
        const QString building = grid->GetExtraTextAt(CPPAExChooseRoom::kBuildingName, row);
        // Only adjacent rows share a group. Rows A101, A102, B201, A103 give three entries: A with
        // 101 and 102, B with 201, and A with 103.
        if (groups.isEmpty() || groups.last().building != building)
            groups.append({building, {}});
        groups.last().rooms << grid->GetExtraTextAt(CPPAExChooseRoom::kRoomNumber, row);
    }
    // The history text is the building name followed by the comma-joined room numbers. The time
    // text is the exam time followed by the period names.
    for (const Group& group : groups)
        statements << HistoryStore::LendingByWeek(group.building + group.rooms.join(QLatin1Char(',')),
                                                  time->m_sExamTime + time->m_sJieciNames, time->m_sUser);
    return statements;
}

QVector<StoreStatement> CPPSRoomExchange::ExchangeStatements() const
{
    QVector<StoreStatement> statements;
    const CPPATestTime* time = TestTimePage();
    const int n = time->m_nChosenJieci;

    // One displaced arrangement in one or more periods, with its target.
    struct Record {
        QString arrangement;
        QString targetId;
        QString periodIds;
        QString periodNames;
        bool merged = false;
        QString targetName;
    };
    // Joins the records of the same arrangement (and target) into the first.
    auto merge = [](QVector<Record>& records, bool byTarget) {
        for (int l = 0; l < records.size(); ++l) {
            if (records[l].merged)
                continue;
            for (int m = l + 1; m < records.size(); ++m) {
                Record& later = records[m];
                if (later.merged || later.arrangement != records[l].arrangement ||
                    (byTarget && later.targetId != records[l].targetId))
                    continue;
                if (byTarget)
                    records[l].periodIds += QLatin1Char(',') + later.periodIds;
                records[l].periodNames += QLatin1Char(',') + later.periodNames;
                later.merged = true;
            }
        }
    };

    const CExchangeGrid* exchange = ExchangePage()->Grid();
    for (int row = 0; row < exchange->GetRowCount(); ++row) {
        QVector<Record> records;
        // Extra cell k holds the target id chosen for period k. "-1" skips the period, and "0" is
        // written as a suspension below.
        for (int k = 1; k <= n; ++k) {
            const QString target = exchange->GetExtraTextAt(k, row);
            if (target == QLatin1String("-1"))
                continue;
            // Item column k + 1 holds the arrangement text of period k. The grid helpers split it
            // into the arrangement and the target's name.
            const QString cell = exchange->GetItemTextAt(k + 1, row);
            // QStringList::value returns an empty string when k - 1 lies beyond the chosen
            // periods.
            records.append({CExchangeGrid::Arrangement(cell), target, time->m_saJieciId.value(k - 1),
                            time->m_saJieciName.value(k - 1), false, CExchangeGrid::TargetName(cell)});
        }
        // Records are merged per row only, so the same arrangement in two rows gives two
        // statements.
        merge(records, true);
        const QString room = exchange->GetItemTextAt(0, row);
        for (const Record& record : records) {
            if (record.merged)
                continue;
            // A target id of "0" passes "停课" in place of the period ids, together with target id
            // 0.
            const bool suspended = record.targetId == QLatin1String("0");
            statements << ExamStore::Exchange(room, record.arrangement, record.targetName,
                                              suspended ? QStringLiteral("停课") : record.periodIds,
                                              record.periodNames, time->Day(), record.targetId.toInt());
        }
    }

    // The arrangements of conflicting rooms left unmarked are suspended:
    // written as an exchange without a target, so that the history entry
    // (and the notice printed from it) carries the exam day like every
    // other suspension.
    const CExamRoomGrid* conflicts = ConflictRoomPage()->Grid();
    for (int row = 0; row < conflicts->GetRowCount(); ++row) {
        // Only rows left at state 0 are taken; these are the conflicting rooms the user did not
        // mark.
        if (conflicts->GetRowStateAt(row) != 0)
            continue;
        QVector<Record> records;
        // Columns 2 to n + 1 hold one arrangement per chosen period. An empty cell means the room
        // is free in that period.
        for (int c = 2; c <= n + 1; ++c) {
            const QString text = conflicts->GetItemTextAt(c, row);
            if (!text.isEmpty())
                records.append({text, {}, {}, time->m_saJieciName.value(c - 2), false, {}});
        }
        // Merging by arrangement alone joins the period names; the ids stay empty because these
        // statements carry "停课".
        merge(records, false);
        const QString room = conflicts->GetItemTextAt(0, row);
        for (const Record& record : records)
            if (!record.merged)
                statements << ExamStore::Exchange(room, record.arrangement, QString(), QStringLiteral("停课"),
                                                  record.periodNames, time->Day(), 0);
    }

    // The exchange statements come before the fill statements in one list, which Exchange runs
    // inside its unit.
    return statements + FillStatements();
}
