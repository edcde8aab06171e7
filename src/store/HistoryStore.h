#pragma once
// The lending history (tessarium_lend_history): this is its only writer.
// Every screen that lends, returns, fills, corrects, imports or moves an
// exam records it through these statements, run inside the unit of work of
// the write it records, so that an entry exists exactly when its cells were
// written.
//
// Rooms are "一教101,102|二教201" groups as the screens build them; the use
// time is "第3周星期二" (with a semester prefix) or a range of weeks.

#include "Statement.h"

namespace HistoryStore {

// A lending saved on the main view: rooms, use time, period names, user.
StoreStatement Lending(const QString& rooms, const QString& useTime, const QString& periods, const QString& user);
// A lending without period names of its own (lend by week, the exam's
// rooms): rooms, use time (which names the periods), user.
StoreStatement LendingByWeek(const QString& rooms, const QString& useTime, const QString& user);
// A fill with an empty text: the cells were given back.
StoreStatement FillReturn(const QString& room, const QString& useTime, const QString& periods);
// A summary correction: "原来…“old”改为“new”" (Returned: "…改为“全部退还”").
StoreStatement SummaryCorrection(const QString& room, const QString& change);
StoreStatement SummaryReturn(const QString& room, const QString& change);
// An import: file name, count text, semester timetable caption.
StoreStatement Import(const QString& fileName, const QString& count, const QString& what);
// A correction of entry `id` (the history page's edited row).
StoreStatement Correct(int id, const QString& rooms, const QString& useTime, const QString& periods,
                       const QString& user);

// Runs one of the statements above (inside the caller's unit of work).
void Run(CVekSqlOdbc& db, const StoreStatement& statement);

// The id of the newest entry (0 when the history is empty).
int LastId(CVekSqlOdbc& db);

}  // namespace HistoryStore
