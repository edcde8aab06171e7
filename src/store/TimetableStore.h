#pragma once
// The timetable as the lending screens read and write it: the main view's
// day search and lendings, the completeness check, the advanced options'
// fill page and lend-by-week page, the lending history page's lists and the
// notices' building names.
//
// Reads run outside any unit of work; a read that leaves its rows on the
// session says so (the caller fetches them, as the grids do).  Writes run
// inside a unit of work of their own, which nests as a savepoint when a
// screen's unit is open.

#include <QDate>
#include <QString>
#include <QVector>

#include "FillStore.h"
#include "Statement.h"

namespace TimetableStore {

// ---- main view -------------------------------------------------------------

// The number of missing timetable cells of semester `xueqi` (0 when the
// check returns nothing).
int MissingCells(CVekSqlOdbc& db, int xueqi);
// The statement that adds the missing cells (it runs long, in the
// background).
StoreStatement MakeUp(int xueqi);

// The rooms free on one day: period count and period ids chosen, weekday,
// week, semester, use type code, head count bounds as the user typed them.
// Leaves rows of room, head counts, keys and one cell text per period on the
// session.
void SearchDay(CVekSqlOdbc& db, int periodCount, int day, int week, int xueqi, int useType, const QString& periods,
               const QString& minSeats, const QString& maxSeats);

// The lending of one row of the main view: user text, per-semester room id
// and day key as the row holds them, period ids "1,2".
StoreStatement Lend(const QString& user, const QString& roomId, const QString& dayKey, const QString& periods);

// ---- fill page -------------------------------------------------------------

// An entry of a chooser: its name (without the blanks that pad it) and id.
struct Choice {
    QString name;
    int id = 0;
};
// The rooms the fill page offers in semester `xueqi`, by name; the id is
// the per-semester one, negative for a restricted room.
QVector<Choice> FillRooms(CVekSqlOdbc& db, int xueqi);

// The fill of `user` into room `roomId` (per-semester id) on weekday `day`,
// weeks start..end (parity 0 all, 1 odd, 2 even), period ids "1,2".  It may
// write free cells only; the empty text returns the cells, whatever they
// hold.
FillStore::Target FillTarget(int roomId, const QString& user, int day, int start, int end, const QString& periods,
                             int parity);

// The number of target cells of `target` that are closed slots of a
// restricted room.
int ClosedSlots(CVekSqlOdbc& db, int xueqi, const FillStore::Target& target);
// The target days already in use: rows of week, weekday and one cell text,
// one row per period of the day in display order.
QVector<QStringList> Conflicts(CVekSqlOdbc& db, int xueqi, const FillStore::Target& target);

// Writes the fills (FillStore::FillMany) and then the history entries as
// one unit.  Returns the number of target cells found taken since the
// preview: when it is not 0 nothing at all was written.
int Fill(CVekSqlOdbc& db, int xueqi, const QVector<FillStore::Target>& targets,
         const QVector<StoreStatement>& history);

// ---- lend-by-week page -----------------------------------------------------

// The room use types a search may ask for, by code (the id).
QVector<Choice> UseTypes(CVekSqlOdbc& db);

// The rooms free in every target day of a week search: weekday, weeks,
// period ids, parity, use type (-2 all), semester, period count.  Its rows
// are room name, head count, per-semester id, building, room number and
// room id.
StoreStatement SearchByWeek(int weekday, int startWeek, int endWeek, const QString& periods, int parity, int useType,
                            int xueqi, int periodCount);

// ---- lending history page --------------------------------------------------

// The entries of one day.
StoreStatement HistoryOfDay(const QDate& day);
// The entries from `start` to `end` (unless `allDates`) that contain `text`
// in any of their texts, any case (unless it is empty).
StoreStatement HistoryFiltered(bool allDates, const QDate& start, const QDate& end, const QString& text);
// The entries after entry `lastId`.
StoreStatement HistorySince(int lastId);

// ---- notices ---------------------------------------------------------------

// The building of the room named `room` (empty when there is none).
QString BuildingOf(CVekSqlOdbc& db, const QString& room);

}  // namespace TimetableStore
