#pragma once
// The summaries: the arrangement summary of every room (live or from the
// backup tables), its period and building choices, its user list, the
// corrections saved from it, and the single-room view of one room's
// semester.
//
// The summary procedures return, for every room of the chosen buildings,
// 7 x n rows in weekday order and within a weekday in the order of the
// chosen periods: room name, seats, exam seats, use type, restriction,
// per-semester room id, usage string.  They run on the background worker,
// so the store hands out their statements and the grid reads the rows.
//
// Period and building lists are ids joined by ","; with every period the
// period list begins with a comma, with every building the building list
// is empty.

#include <QString>
#include <QStringList>
#include <QVector>

#include "Statement.h"

class CVekSqlOdbc;

namespace SummaryStore {

// A name with its id, as the choice lists show them.
struct NamedId {
    QString name;
    int id = 0;
};

// The labels of the semesters kept in the backup tables, in order.
QStringList BackedUpSemesters(CVekSqlOdbc& db);

// The buildings to choose from for the live summary.
QVector<NamedId> Buildings(CVekSqlOdbc& db);
// The buildings and the periods of a backed-up semester.
QVector<NamedId> BackupBuildings(CVekSqlOdbc& db, const QString& label);
QVector<NamedId> BackupPeriods(CVekSqlOdbc& db, const QString& label);

// The live summary of semester `xueqi` from week `firstWeek` on.
StoreStatement Summary(int firstWeek, int xueqi, const QString& periodIds, const QString& buildingIds);
// The summary of a backed-up semester.
StoreStatement BackupSummary(const QString& label, const QString& periodIds, const QString& buildingIds);

// Every user text of the semester (the filter's choices).
QStringList Users(CVekSqlOdbc& db, int xueqi);

// The statements of one correction of a summary cell: the room's weekday
// and period are emptied from week `firstWeek` on, then each usage entry
// (user text, expanded week list) is written back.
StoreStatement ClearCell(int roomId, int periodId, int weekday, int firstWeek);
StoreStatement WriteUsage(int roomId, int periodId, int weekday, const QString& user, const QString& weeks);

// The semester a per-semester room id belongs to and its week count.
struct RoomSemester {
    bool found = false;
    int xueqi = 0;
    int weekCount = 0;
};
RoomSemester SemesterOfRoom(CVekSqlOdbc& db, int roomId);

// One cell of a room's timetable.
struct RoomCell {
    int week = 0;
    int weekday = 0;
    int periodId = 0;
    QString user;
};
// Every cell of room `roomId` in semester `xueqi` up to week `weekCount`,
// by week, weekday and period order.
QVector<RoomCell> RoomCells(CVekSqlOdbc& db, int roomId, int xueqi, int weekCount);

}  // namespace SummaryStore
