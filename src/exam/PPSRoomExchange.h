#pragma once
// CPPSRoomExchange: the exam room exchange wizard ("考试教室调换Wizard").
//
// Five pages: the exam time, the exam rooms, the conflicting arrangements,
// the proposed exchange and the lending history of the run.  The wizard
// runs inside one transaction of the session it is given, begun by the
// command that opens it: Finish ends with Accepted (the command commits),
// Cancel with Rejected (the command rolls back), and Back on the last page
// rolls back the exchange at once, so that it can be done again.
//
// Threading: user-interface thread only; every statement runs on the
// session handed to the constructor.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class CExamPage;
class CPPATestTime;
class CPPAExChooseRoom;
class CPPAExConflictRoom;
class CPPAExExchange;
class CExamHistoryPage;
class CVEKStatic;
class CVekSqlOdbc;
struct CSemesterState;
class QPushButton;
class QStackedWidget;

class CPPSRoomExchange : public QDialog {
    Q_OBJECT
public:
    // The pages, by the index under which they find each other.
    enum Page { kTestTime = 0, kChooseRoom, kConflictRoom, kExchange, kHistory, kPageCount };

    CPPSRoomExchange(CVekSqlOdbc& db, const CSemesterState& state, QWidget* parent = nullptr);
    ~CPPSRoomExchange() override;

    CVekSqlOdbc& Db() const { return m_db; }
    const CSemesterState& State() const { return m_state; }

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

    // Puts the exam into its rooms and writes one history entry per run of
    // marked rooms of one building.
    bool ExamFill();
    // Moves or suspends the displaced arrangements, records the suspended
    // arrangements of rooms that were not marked, then runs ExamFill.
    bool Exchange();

    // The largest lending-history id before the exchange ran (0 on an empty
    // history); the last page lists the entries above it.
    int m_nLastHistoryId = 0;

private:
    CVekSqlOdbc& m_db;
    const CSemesterState& m_state;
    QStackedWidget* m_pStack = nullptr;
    std::array<CExamPage*, kPageCount> m_pages{};
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pFinish = nullptr;
    QPushButton* m_pCancel = nullptr;
    CVEKStatic* m_pTitle = nullptr;
};
