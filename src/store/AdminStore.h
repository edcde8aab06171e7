#pragma once
// The administration's reads and writes: rooms and the rooms of each
// semester, buildings, room use types, periods, restricted rooms, users and
// passwords, the semester dates of the settings sheet, and the semester
// transfer.
//
// The administration grids load and save through statements made here:
// a grid executes the query statement on Requery, fills its drop-downs from
// the option statements and queues one save statement per changed row,
// which the grid's save runs all-or-nothing as one unit of work.
//
// Every write below that runs by itself opens its own unit of work and
// commits it before it returns: an administration change is visible to
// every other session at once (inside an open unit it nests as a
// savepoint and the outer unit decides).  Reads open no unit.
//
// Values typed by users travel as bound parameters.  Raises CDBException.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "Statement.h"

namespace AdminStore {

// ---- rooms --------------------------------------------------------------------

// Every room: building, room number, seats, exam seats, use type, room id,
// building code, use code; in the order of the room names.
StoreStatement RoomsQuery();
// Options (text, code) of the rooms grid: use types 0 to 999, buildings.
StoreStatement RoomUseOptions();
StoreStatement RoomBuildingOptions();
// Adds (room id 0) or changes one room.
StoreStatement SaveRoom(int roomId, int buildingId, int useCode, const QString& room, int seats, int examSeats);

// ---- the rooms of a semester ---------------------------------------------------

// The rooms in use in semester `xueqi`: room name, seats, exam seats, use
// type, restriction, per-semester id, room id, restriction code.
StoreStatement SemesterRoomsQuery(int xueqi);
// Options (text, code): the restrictions (codes from 1000), every room.
StoreStatement RestrictionOptions();
StoreStatement RoomNameOptions();
// One row of the room-semester grid: its state (deleted, modified, new),
// per-semester id, room id and restriction code, in semester `xueqi`.
StoreStatement SaveSemesterRoom(int state, int id, int roomId, int limitCode, int xueqi);
// What removing a room from its semester takes with it: the arrangements
// (cells holding a user) of per-semester room `id`, how many different
// users (classes and lendings) hold them, and the first few users in the
// order of their first day.
struct RoomArrangements {
    int cells = 0;
    int users = 0;
    QStringList firstUsers;
};
RoomArrangements SemesterRoomArrangements(CVekSqlOdbc& db, int id, int firstFew = 3);
// "  初始化": puts into semester `xueqi` (0 to 2) the rooms that the
// semester before it (for 0: all rooms) uses and it does not.
void InitialiseSemester(CVekSqlOdbc& db, int xueqi);
// Opens (mode 1) or closes (mode 0) restricted room `roomId` (per-semester
// id) on `weekday`, weeks `startWeek` to `endWeek`, for the periods whose
// ids `periodIds` joins with ",".
void SetRoomLimit(CVekSqlOdbc& db, int roomId, int mode, int weekday, int startWeek, int endWeek,
                  const QString& periodIds);

// ---- buildings, use types, periods ---------------------------------------------

// Name and code of every building, of every use type 1 to 999.
StoreStatement BuildingsQuery();
StoreStatement UseTypesQuery();
// One row of the buildings or use types grid: state, code, name.
StoreStatement SaveBuilding(int state, int code, const QString& name);
StoreStatement SaveUseType(int state, int code, const QString& name);
// The periods: name, order, remark, column width, id; in display order.
StoreStatement PeriodsQuery();
StoreStatement SavePeriod(int state, int id, const QString& name, int order, const QString& remark, int width);
// The periods with their clock times: name, order, remark, column width,
// start, end ("HH:MM", empty when not set), id; in display order.
StoreStatement PeriodsWithTimesQuery();
// A changed (state 2) or new (state 3) period together with its clock times
// ("HH:MM"; both empty clear them), in one statement: the database refuses
// the row as a whole when the times are bad.  Deletions go through
// SavePeriod.
StoreStatement SavePeriodWithTimes(int state, int id, const QString& name, int order, const QString& remark, int width,
                                   const QString& start, const QString& end);
// The clock times of the periods that have them, by period id.
struct PeriodClock {
    int id = 0;
    QString start;  // "HH:MM"
    QString end;
};
QVector<PeriodClock> PeriodClocks(CVekSqlOdbc& db);

// ---- users and passwords --------------------------------------------------------

// The application's role names (text, 0).
StoreStatement RoleOptions();
// Every login of an application role: login, display name, role, user id.
StoreStatement UsersQuery();
// Removes a user; adds one (an empty password for a login that exists).
StoreStatement DeleteUser(const QString& login, const QString& showName);
StoreStatement AddUser(const QString& login, const QString& showName, const QString& role,
                       const QString& password);
// Whether the server has the login already.
bool LoginExists(CVekSqlOdbc& db, const QString& login);
// Sets the password of `login`.
void ChangePassword(CVekSqlOdbc& db, const QString& login, const QString& password);

// ---- semester dates ----------------------------------------------------------------

// The week count and first day of one semester (an invalid date when none).
struct SemesterDates {
    int weeks = 0;
    QDate firstDay;
};
// The dates of the semesters 0, 1, 2 in order (fewer when rows are missing).
QVector<SemesterDates> LoadSemesterDates(CVekSqlOdbc& db);
// What changing semester `xueqi`'s dates to `dates` would do to its
// arrangements: how many it holds, the whole weeks they move to stay on
// their calendar dates (positive: to later week numbers), how many would
// then fall outside the semester and up to three of those, described.
// Raises CDBException when the first day moves by days that are not whole
// weeks while the semester holds arrangements.
struct SemesterMove {
    int arrangements = 0;
    int weeks = 0;
    int outside = 0;
    QString examples;
};
SemesterMove CheckSemesterMove(CVekSqlOdbc& db, int xueqi, const SemesterDates& dates);
// Writes the changed dates together: for each semester index i, `dates[i]`
// where it differs from `loaded[i]`.  The arrangements of a semester whose
// dates change move with them (see CheckSemesterMove) in the same unit; a
// change that would push arrangements out of the semester is refused
// (CDBException) and nothing is written.
void SaveSemesterDates(CVekSqlOdbc& db, const QVector<SemesterDates>& loaded, const QVector<SemesterDates>& dates);

// ---- the semester transfer -----------------------------------------------------------

// The transfer's modes: roll the semesters over, or store and empty the
// vacation.
enum class Transfer { Rollover = 0, Vacation = 2 };
// Runs the transfer of the semester labelled `label` as one unit of work:
// `run` executes the statement it is handed on `db` (the wait dialog's
// worker) and returns false when it failed (and has told the user).  The
// unit is committed before this returns true; false undoes it.
bool TransferSemester(CVekSqlOdbc& db, const QString& label, Transfer mode,
                      const std::function<bool(const StoreStatement&)>& run);

}  // namespace AdminStore
