/*
 * Builds the exam room exchange on the ex_room_* procedures. The reads run at once through
 * Store::Query and turn each fetched row into a struct. Rooms, Fill and Exchange only return a
 * StoreStatement for the caller to run. Every procedure call gets the exam day through DayParams.
 */
#include "ExamStore.h"

#include "VekSqlOdbc.h"

namespace ExamStore {

namespace {

// Weekday, week, semester in this order: the procedures below take these three as consecutive
// placeholders after their list arguments.
QVariantList DayParams(const ExamDay& day)
{
    return {day.weekday, day.week, day.xueqi};
}

}  // namespace

// Not run here: the semester is the one bound parameter, and the nine columns come back in the
// order the header lists.
StoreStatement Rooms(int xueqi)
{
    return {QStringLiteral("select roomname,zws,zkrs,use_sm ,limit_sm,id,building,louname,room  from view_tessarium "
                           "where room_xueqi=? order by roomname"),
            {xueqi}};
}

QStringList BuildingNames(CVekSqlOdbc& db)
{
    Store::Query(db, {QStringLiteral("select distinct  louname from  building where building>0 order by louname"), {}});
    return Store::FetchTexts(db);
}

QVector<Building> Buildings(CVekSqlOdbc& db)
{
    Store::Query(db,
                 {QStringLiteral("select  louname ,building from building where building>0 order by louname"), {}});
    QVector<Building> buildings;
    for (const QStringList& row : Store::FetchRows(db, 2))
        buildings.append({row[0], row[1].toInt()});
    return buildings;
}

QVector<ConflictCell> Conflicts(CVekSqlOdbc& db, const QString& examRoomIds, const QString& periodIds,
                                const ExamDay& day)
{
    // Five placeholders: the exam room ids and period ids, then the three day values.
    Store::Query(db, {QStringLiteral(" { call ex_room_conflict (?,?,?,?,?)}"),
                      QVariantList{examRoomIds, periodIds} + DayParams(day)});
    QVector<ConflictCell> cells;
    // The columns are room, seats, id, user; seats and id arrive as text and go through toInt,
    // which gives 0 for a non-number.
    for (const QStringList& row : Store::FetchRows(db, 4))
        cells.append({row[0], row[1].toInt(), row[2].toInt(), row[3]});
    return cells;
}

QVector<FreeRoom> FreeInPeriod(CVekSqlOdbc& db, int periodId, const ExamDay& day, const QString& buildings,
                               const QString& examRoomIds)
{
    Store::Query(db, {QStringLiteral("{call ex_room_single_free (?,?,?,?,?,?)}"),
                      QVariantList{periodId} + DayParams(day) + QVariantList{buildings, examRoomIds}});
    QVector<FreeRoom> rooms;
    // This procedure returns only name and id, so seats stay 0.
    for (const QStringList& row : Store::FetchRows(db, 2))
        rooms.append({row[0], row[1].toInt(), 0});
    return rooms;
}

QVector<FreeRoom> FreeInAllPeriods(CVekSqlOdbc& db, int count, const QString& examRoomIds, const QString& periodIds,
                                   const QString& buildings, const ExamDay& day)
{
    Store::Query(db, {QStringLiteral("{call ex_room_free (?,?,?,?,?,?,?)}"),
                      QVariantList{count, examRoomIds, periodIds, buildings} + DayParams(day)});
    QVector<FreeRoom> rooms;
    // Here the first column is the seat count, so name and id come from the second and third
    // columns.
    for (const QStringList& row : Store::FetchRows(db, 3))
        rooms.append({row[1], row[2].toInt(), row[0].toInt()});
    return rooms;
}

StoreStatement Fill(const QString& examRoomIds, const QString& periodIds, const QString& user, const ExamDay& day)
{
    return {QStringLiteral("{call ex_room_fill (?,?,?,?,?,?)}"),
            QVariantList{examRoomIds, periodIds, user} + DayParams(day)};
}

StoreStatement Exchange(const QString& room, const QString& arrangement, const QString& target,
                        const QString& periodIds, const QString& periodNames, const ExamDay& day, int targetId)
{
    // Nine placeholders: the five texts, the three day values, then the target id after the day.
    return {QStringLiteral("{call ex_room_exchange (?,?,?,?,?,?,?,?,?)}"),
            QVariantList{room, arrangement, target, periodIds, periodNames} + DayParams(day) +
                QVariantList{targetId}};
}

}  // namespace ExamStore
