#pragma once
// Saving the lendings of the main room grid, in small steps that work
// without a window:
//
//   PrepareSave      checks the changed rows against the chosen days, groups
//                    the lent rooms by building (for the notices and the
//                    history) and fills the grid's statement list;
//   HistoryEntries   one lending-history entry per chosen day and building;
//   WriteLendings    runs the timetable updates and the history entries as
//                    one unit and commits it.
//
// One save carries exactly one user text: every lent or returned cell of
// every changed row must hold the same text, and every chosen day must have
// a changed row, unless an earlier save already wrote lendings of that day
// and other rows are to be written.

#include <QString>
#include <QVector>

#include "VEKGrid.h"

class CMainRoom;
class CRoom;
class CTessariumDoc;
class CVekSqlOdbc;
struct CSemesterState;

// The grid column of a period id (-1 when the period is not in the list).
int PeriodColumn(const CSemesterState& state, int periodId);

// The chosen day of a storage row of the main room grid (by its week and
// weekday cells), or nullptr when that day is not chosen.
CRoom* DayOfRow(const CVEKGrid& grid, const CTessariumDoc& doc, int storageRow);
// The storage rows that a save writes, in display order: changed rows in
// view whose day is among the chosen days.  Every other changed row keeps
// its changes after the save.
QVector<int> RowsToWrite(const CVEKGrid& grid, const CTessariumDoc& doc);
// The message for changed rows whose day is no longer chosen, naming the
// first such day; empty when there are none.  A save cannot write them.
QString NoChosenDayMessage(const CVEKGrid& grid, const CTessariumDoc& doc);

// Checks the changed rows and prepares the save.  Returns the number of
// lending notices, or 0 with `message` set when the save cannot go on.
int PrepareSave(CVEKGrid& grid, CTessariumDoc& doc, const CSemesterState& state, QString& message);

// The history entries of the prepared save, days in list order, then
// buildings in order.
QVector<GridStatement> HistoryEntries(const CTessariumDoc& doc, int xueqi);

// Runs the grid's statement list and then the history entries, all or
// nothing, and commits them; afterwards the written rows are unchanged
// again, and changed rows that were not written keep their changes.
// The days of the written rows count as saved (CRoom::bLendingSaved).
// A failing statement raises CDBException: nothing is written and the
// grid keeps its changes.
void WriteLendings(CVekSqlOdbc& db, CVEKGrid& grid, const CTessariumDoc& doc, int xueqi);
