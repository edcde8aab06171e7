#pragma once
// The calendar's loads: the period list and the dates of the semester in
// work (into the model's CSemesterState), and the choices of the main
// view's condition bar.  Reads only: no unit of work.  Raises CDBException.

#include <QString>
#include <QVector>

#include "SemesterState.h"

class CVekSqlOdbc;

namespace CalendarStore {

// Loads the period list in display order into `state` (names, ids and
// count, at most kMaxJieci periods).  When `columnWidths` is given it
// receives the column width weight of each loaded period.  Returns false
// when the table held more than kMaxJieci periods: the first kMaxJieci are
// loaded and the rest ignored; the caller tells the user once.
bool LoadPeriods(CVekSqlOdbc& db, CSemesterState& state, QVector<int>* columnWidths = nullptr);

// Loads the week count and the first day of the semester `state.m_nXueqi`.
// With no row for that semester both keep their values.
void LoadSemester(CVekSqlOdbc& db, CSemesterState& state);

// The distinct seat counts of the rooms in use in semester `xueqi`,
// ascending.
QVector<int> SeatCounts(CVekSqlOdbc& db, int xueqi);

// A room use type: its name and code.
struct UseType {
    QString name;
    int code = 0;
};
// The use types below 1000 (the restrictions start there), by code.
QVector<UseType> UseTypes(CVekSqlOdbc& db);

}  // namespace CalendarStore
