#pragma once
// CPPAExConflictRoom: page 2 of the exam wizard ("与考试发生冲突的安排").
// Lists the exam rooms that hold regular arrangements at the exam time,
// one column per exam period.  The user marks the rooms whose arrangements
// are to be moved and checks the buildings where replacement rooms may be
// taken.  Next builds the exchange page with a proposed target per row.

#include <QString>
#include <QStringList>

#include "ExamPage.h"

class CExamRoomGrid;
class QLabel;
class QListWidget;

class CPPAExConflictRoom : public CExamPage {
    Q_OBJECT
public:
    explicit CPPAExConflictRoom(CPPSRoomExchange& sheet);

    int OnWizardNext() override;

    // The line above the grid: the exam time and what the list shows.
    void SetTitle(const QString& text);
    QString Title() const;
    // The checked buildings' numbers in list order, joined by ",".
    QString TargetBuildings() const;

    CExamRoomGrid* Grid() const { return m_pGrid; }
    QListWidget* BuildingList() const { return m_pBuildings; }

private:
    // Fills the option lists of the exchange grid: per period the empty
    // option and the rooms free in that period.  Returns per period the
    // widest of its option texts.
    QStringList LoadOptions(const QString& buildings);
    // Proposes the rooms free in every exam period, largest first, to the
    // exchange rows; returns whether any row received one.
    bool ProposeTargets(const QString& buildings);

    CExamRoomGrid* m_pGrid;
    QListWidget* m_pBuildings;
    QLabel* m_pTitle;
};
