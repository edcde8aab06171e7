#pragma once
// CPPSRoomExchange: the exam room exchange wizard ("考试教室调换Wizard").
//
// Five pages: the exam time, the exam rooms, the conflicting arrangements,
// the proposed exchange and the lending history of the run.  The command
// that opens the wizard runs it as one unit of work on the session it is
// given: Finish ends with Accepted (the command commits), Cancel with
// Rejected (the command undoes everything).  The exchange is a unit of its
// own inside it, held until Finish keeps it or until Back on the last page
// (or Cancel) undoes exactly it, so that it can be done again.
//
// Threading: user-interface thread only; every statement runs on the
// session handed to the constructor.

#include <QDialog>
#include <QString>

#include <QVector>

#include <array>
#include <functional>
#include <memory>

#include "Statement.h"
#include "WorkContext.h"

class CExamPage;
class CPPATestTime;
class CPPAExChooseRoom;
class CPPAExConflictRoom;
class CPPAExExchange;
class CExamHistoryPage;
class CVEKStatic;
class CVekSqlOdbc;
class CUnitOfWork;
struct CSemesterState;
class QPushButton;
class QStackedWidget;

class CPPSRoomExchange : public QDialog {
    Q_OBJECT
public:
    // The pages, by the index under which they find each other.
    enum Page { kTestTime = 0, kChooseRoom, kConflictRoom, kExchange, kHistory, kPageCount };

    // `work` gives the session, the semester in work with its periods and
    // the settings (the history page prints); it must outlive the wizard.
    explicit CPPSRoomExchange(const WorkContext& work, QWidget* parent = nullptr);
    ~CPPSRoomExchange() override;

    CVekSqlOdbc& Db() const { return m_db; }
    const CSemesterState& State() const { return m_state; }
    const WorkContext& Work() const { return m_work; }

    CExamPage* GetPage(int index) const;
    CPPATestTime* TestTimePage() const;
    CPPAExChooseRoom* ChooseRoomPage() const;
    CPPAExConflictRoom* ConflictRoomPage() const;
    CPPAExExchange* ExchangePage() const;
    CExamHistoryPage* HistoryPage() const;
    int GetActiveIndex() const;
    // Shows a page and tells it that it became active.
    void SetActivePage(int index);

    QPushButton* BackButton() const { return m_pBack; }
    QPushButton* NextButton() const { return m_pNext; }
    QPushButton* FinishButton() const { return m_pFinish; }
    QPushButton* CancelButton() const { return m_pCancel; }
    CVEKStatic* TitleStrip() const { return m_pTitle; }

    // The wizard's buttons.  A database error stops the handler, shows the
    // driver's message and keeps the page.
    void OnBack();
    void OnNext();
    void OnFinish();
    void OnCancel();
    void reject() override;

    // Puts the exam into its rooms and writes one history entry per run of
    // marked rooms of one building, as one unit of work.
    void ExamFill();
    // Moves or suspends the displaced arrangements, records the suspended
    // arrangements of rooms that were not marked, then fills the exam: all
    // in one unit of work that the wizard holds open (see UndoExchange).
    void Exchange();
    // Whether an exchange is held, neither kept by Finish nor undone.
    bool HoldsExchange() const { return m_exchange != nullptr; }
    // Undoes the held exchange, and nothing else the wizard wrote.
    void UndoExchange();

    // The largest lending-history id before the exchange ran (0 on an empty
    // history); the last page lists the entries above it.
    int m_nLastHistoryId = 0;

private:
    WorkContext m_work;
    CVekSqlOdbc& m_db;
    const CSemesterState& m_state;
    QStackedWidget* m_pStack = nullptr;
    std::array<CExamPage*, kPageCount> m_pages{};
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pFinish = nullptr;
    QPushButton* m_pCancel = nullptr;
    CVEKStatic* m_pTitle = nullptr;
    // The unit of the exchange, open from Exchange until Finish or Back.
    std::unique_ptr<CUnitOfWork> m_exchange;

    QVector<StoreStatement> FillStatements() const;
    QVector<StoreStatement> ExchangeStatements() const;
};
