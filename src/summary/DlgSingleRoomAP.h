#pragma once
// CDlgSingleRoomAP ("单个教室安排情况"): the whole semester of one room at a
// glance, in a CSingleRoomAPHZ, with a status line and a legend below it.
// It only reads.
//
// Threading: user-interface thread only.

#include <QDialog>

#include "VekSqlOdbc.h"

struct CSemesterState;
class CSingleRoomAPHZ;
class QLabel;

class CDlgSingleRoomAP : public QDialog {
    Q_OBJECT
public:
    // `state` gives the semester in work, its week count and its periods;
    // it must outlive the dialog.
    CDlgSingleRoomAP(const CVekSqlOdbc& db, const CSemesterState& state, QWidget* parent = nullptr);

    // Set by the caller before OnInitDialog.
    QString m_sCaption;
    QString m_sRoomId;

    // Sets the caption, lays out the columns and loads the room's
    // semester: the semester the per-semester id belongs to (the semester
    // in work when the id is unknown).  Raises CDBException.
    void OnInitDialog();

    CSingleRoomAPHZ* Grid() const { return m_pGrid; }
    QLabel* StatusLine() const { return m_pStatus; }
    // The semester and week count that were loaded.
    int Xueqi() const { return m_nXueqi; }
    int WeekCount() const { return m_nWeekCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceGrid();

    CVekSqlOdbc m_db;
    const CSemesterState& m_state;
    CSingleRoomAPHZ* m_pGrid = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pLegend = nullptr;
    int m_nXueqi = 0;
    int m_nWeekCount = 0;
};
