#pragma once
// CPPAExChooseRoom: page 1 of the exam wizard ("选择用来考试的教室").  Lists
// every room of the semester in work; the user marks the exam rooms one by
// one (the row mark) or a building at a time.  Next asks the database which
// regular arrangements the exam displaces and fills the conflicts page;
// without a conflict the page offers Finish, which puts the exam into the
// rooms at once.

#include <QString>

#include "ExamPage.h"

class CExamRoomGrid;
class QComboBox;
class QPushButton;

class CPPAExChooseRoom : public CExamPage {
    Q_OBJECT
public:
    // Visible columns and extra cells of the room grid.
    enum Column { kRoomName = 0, kSeats, kExamSeats, kUse, kLimit };
    enum Extra { kId = 0, kBuilding, kBuildingName, kRoomNumber };

    explicit CPPAExChooseRoom(CPPSRoomExchange& sheet);

    void OnSetActive() override;
    int OnWizardNext() override;
    bool OnWizardBack() override;
    bool OnWizardFinish() override;

    // Loads the rooms and the building list (once, the first time the page
    // becomes active).
    void Load();
    // "全选中" (mark) and "全不选" (unmark) for the chosen building.
    void MarkBuilding(bool mark);
    // The per-semester ids of the marked rows in storage order, joined by ",".
    QString MarkedRoomIds() const;

    CExamRoomGrid* Grid() const { return m_pGrid; }
    QComboBox* BuildingList() const { return m_pBuilding; }
    QPushButton* MarkAllButton() const { return m_pMarkAll; }
    QPushButton* UnmarkAllButton() const { return m_pUnmarkAll; }

    // The exam rooms as the last Next found them.
    QString m_sExamRoomIds;

private:
    // The marks changed after Next found no conflict: the new rooms must be
    // checked again before the exam can go into them.
    void OnMarksChanged();

    CExamRoomGrid* m_pGrid;
    QComboBox* m_pBuilding;
    QPushButton* m_pMarkAll;
    QPushButton* m_pUnmarkAll;
    bool m_bLoaded = false;
};
