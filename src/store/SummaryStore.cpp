/*
 * Serves the summary screens. The choice lists and the single-room reads run at once through
 * Store::Query and the Fetch helpers. The summary procedures and the cell corrections come back as
 * StoreStatement values for the caller to run. ReadNamedIds turns rows of name and id into NamedId
 * items. A cell correction is ClearCell first, then one WriteUsage per usage entry.
 */
#include "SummaryStore.h"

#include "VekSqlOdbc.h"

namespace SummaryStore {

namespace {

QVector<NamedId> ReadNamedIds(CVekSqlOdbc& db, const StoreStatement& statement)
{
    Store::Query(db, statement);
    QVector<NamedId> items;
    // The id column is read as text and converted, so a value that is not a number gives id 0.
    for (const QStringList& row : Store::FetchRows(db, 2))
        items.append({row[0], row[1].toInt()});
    return items;
}

}  // namespace

QStringList BackedUpSemesters(CVekSqlOdbc& db)
{
    Store::Query(db, {QStringLiteral(" select distinct xueqi from room_backup order by xueqi"), {}});
    return Store::FetchTexts(db);
}

QVector<NamedId> Buildings(CVekSqlOdbc& db)
{
    return ReadNamedIds(
        db, {QStringLiteral("select  louname ,building from building where building>0 order by louname"), {}});
}

QVector<NamedId> BackupBuildings(CVekSqlOdbc& db, const QString& label)
{
    return ReadNamedIds(
        db, {QStringLiteral("select distinct louname,building from room_backup where xueqi=? order by 1"), {label}});
}

QVector<NamedId> BackupPeriods(CVekSqlOdbc& db, const QString& label)
{
    return ReadNamedIds(
        db, {QStringLiteral("select jieci,jieciid from room_jieci_backup where jb_xueqi=? order by showorder"),
             {label}});
}

StoreStatement Summary(int firstWeek, int xueqi, const QString& periodIds, const QString& buildingIds)
{
    return {QStringLiteral("{call room_ap_hz (?,?,?,?)}"), {firstWeek, xueqi, periodIds, buildingIds}};
}

StoreStatement BackupSummary(const QString& label, const QString& periodIds, const QString& buildingIds)
{
    return {QStringLiteral("{call room_ap_hz_from_backup (?,?,?)}"), {label, periodIds, buildingIds}};
}

QStringList Users(CVekSqlOdbc& db, int xueqi)
{
    Store::Query(db, {QStringLiteral("select ap_user from view_user where xueqi=?"), {xueqi}});
    return Store::FetchTexts(db);
}

StoreStatement ClearCell(int roomId, int periodId, int weekday, int firstWeek)
{
    StoreStatement clear{
        QStringLiteral("update room_ap set ap_user='' where ap_roomid =? and ap_jiecidm=? and ap_dateid%10=?"),
        {roomId, periodId, weekday}};
    // The weeks before the first one shown were not corrected: they stay.
    if (firstWeek > 1) {
        // The weekday test takes ap_dateid modulo 10, and the lower bound is firstWeek*10. For
        // firstWeek 3 the bound is 30, so rows whose ap_dateid is below 30 are not cleared. With
        // firstWeek 1 no bound is added and every week of that weekday and period is emptied.
        clear.sql += QStringLiteral(" and ap_dateid>=?");
        clear.params << firstWeek * 10;
    }
    return clear;
}

StoreStatement WriteUsage(int roomId, int periodId, int weekday, const QString& user, const QString& weeks)
{
    return {QStringLiteral("{call UpdateRoomFromHz (?,?,?,?,?)}"), {roomId, periodId, weekday, user, weeks}};
}

RoomSemester SemesterOfRoom(CVekSqlOdbc& db, int roomId)
{
    Store::Query(db, {QStringLiteral("select x.room_xueqi, c.xueqi_weekcount from room_xueqi x join configer c on "
                                     "c.xueqi = x.room_xueqi where x.id = ?"),
                      {roomId}});
    const QVector<QStringList> rows = Store::FetchRows(db, 2);
    // A room id with no semester row returns found false and zero counts.
    if (rows.isEmpty())
        return {};
    // Only the first row is used.
    return {true, rows[0][0].toInt(), rows[0][1].toInt()};
}

QVector<RoomCell> RoomCells(CVekSqlOdbc& db, int roomId, int xueqi, int weekCount)
{
    Store::Query(db, {QStringLiteral("select week,ap_user,day,ap_jiecidm from view_room_ap where ap_roomid=? and "
                                     "xueqi=? and week <=? order by week,day,showorder"),
                      {roomId, xueqi, weekCount}});
    QVector<RoomCell> cells;
    for (const QStringList& row : Store::FetchRows(db, 4))
        cells.append({row[0].toInt(), row[2].toInt(), row[3].toInt(), row[1]});
    return cells;
}

}  // namespace SummaryStore
