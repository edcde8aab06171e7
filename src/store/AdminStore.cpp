/*
 * Builds the statements the administration grids run and carries out the administration writes and
 * reads that run on their own. Statement builders only pair SQL text with bound values in
 * placeholder order; nothing runs until a grid executes them. A function that takes `db` either
 * queries with Store::Query and reads the result right away, or writes through RunCommitted.
 * SaveSemesterDates and TransferSemester instead open a CUnitOfWork and reach Commit only once
 * every step has succeeded, so an exception or early return leaves the unit uncommitted.
 */
#include "AdminStore.h"

#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace AdminStore {

namespace {

// Runs one write as a unit of its own (a savepoint inside an open unit).
void RunCommitted(CVekSqlOdbc& db, const StoreStatement& statement)
{
    Store::RunAll(db, {statement});
}

// True only for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO, so the end of the rows and any error code
// both end the fetch loop that calls it.
bool FetchedRow(CVekSqlOdbc& db)
{
    const short rc = db.Fetch();
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

}  // namespace

// ---- rooms --------------------------------------------------------------------

StoreStatement RoomsQuery()
{
    // The rows are sorted by the view's roomname column, which is not returned. The column order
    // is what the grid reads by position.
    return {QStringLiteral(
        "select louname,room,zws,zkrs,use_sm,roomid,room_building,use_xz from view_room_info order by roomname"), {}};
}

StoreStatement RoomUseOptions()
{
    // Use codes 0 to 999, code 0 included (UseTypesQuery starts at 1). Restriction codes from 1000
    // are left to RestrictionOptions.
    return {QStringLiteral("select bzsm,bzdm from room_bz where bzdm>-1 and bzdm<1000 order by bzdm "), {}};
}

StoreStatement RoomBuildingOptions()
{
    // Keeps every building, code 0 too, unlike BuildingsQuery. "order by 1" sorts by the name
    // column.
    return {QStringLiteral("select louname ,building from building  order by 1"), {}};
}

StoreStatement SaveRoom(int roomId, int buildingId, int useCode, const QString& room, int seats, int examSeats)
{
    // The values bind by position to room_update's six placeholders, so reordering the list
    // changes which column gets which value.
    return {QStringLiteral("{call room_update(?,?,?,?,?,?)}"), {roomId, buildingId, useCode, room, seats, examSeats}};
}

// ---- the rooms of a semester ---------------------------------------------------

StoreStatement SemesterRoomsQuery(int xueqi)
{
    // Sorted by the first column, the room name. Only rooms whose room_xueqi equals the bound
    // semester are returned.
    return {QStringLiteral("select roomname,zws,zkrs,use_sm,limit_sm,id,croomid,limit_xz  from view_tessarium where "
                           "room_xueqi=? order by 1"),
            {xueqi}};
}

StoreStatement RestrictionOptions()
{
    // No order by, so the options come in whatever order the server returns them.
    return {QStringLiteral("select bzsm,bzdm from room_bz where bzdm>999"), {}};
}

StoreStatement RoomNameOptions()
{
    return {QStringLiteral("select roomname ,roomid from view_room_info  order by 1"), {}};
}

StoreStatement SaveSemesterRoom(int state, int id, int roomId, int limitCode, int xueqi)
{
    return {QStringLiteral("{call roomxueqi_update(?,?,?,?,?)}"), {state, id, roomId, limitCode, xueqi}};
}

// Runs two queries one after the other on `db`. The counts are read in full before the second
// query replaces the result. Cells with an empty user or "禁用" are not arrangements. Example: user
// A on three cells and B on one gives cells 4, users 2.
RoomArrangements SemesterRoomArrangements(CVekSqlOdbc& db, int id, int firstFew)
{
    RoomArrangements found;
    Store::Query(db, {QStringLiteral("select count(*), count(distinct ap_user) from room_ap "
                                     "where ap_roomid=? and ap_user not in ('','禁用')"),
                      {id}});
    const QVector<QStringList> counts = Store::FetchRows(db, 2);
    // When no row comes back, the zero defaults stay.
    if (!counts.isEmpty()) {
        found.cells = counts[0].value(0).toInt();
        found.users = counts[0].value(1).toInt();
    }
    // Users are ordered by their earliest ap_dateid, with ties broken by name, and `firstFew` is
    // bound to the limit. With the default 3, at most three names come back.
    Store::Query(db, {QStringLiteral("select ap_user from room_ap where ap_roomid=? and ap_user not in ('','禁用') "
                                     "group by ap_user order by min(ap_dateid), ap_user limit ?"),
                      {id, firstFew}});
    found.firstUsers = Store::FetchTexts(db);
    return found;
}

void InitialiseSemester(CVekSqlOdbc& db, int xueqi)
{
    // Indexed by semester: semester 0 copies from room, and each later semester copies from the
    // one before it. The "not in" subquery adds only rooms still missing, so running the same
    // initialisation twice inserts nothing the second time.
    static const char* const kInsert[] = {
        "insert into room_xueqi(room_xueqi,croomid) select 0,roomid from room where roomid not in ( select croomid "
        "from room_xueqi where room_xueqi=0) ",
        "insert into room_xueqi(room_xueqi,croomid) select 1,croomid from room_xueqi where room_xueqi=0 and croomid "
        "not in ( select croomid from room_xueqi where room_xueqi=1)",
        "insert into room_xueqi(room_xueqi,croomid) select 2,croomid from room_xueqi where room_xueqi=1 and croomid "
        "not in ( select croomid from room_xueqi where room_xueqi=2)"};
    // Rejects out-of-range semesters before the array is indexed; nothing is written for them.
    if (xueqi < 0 || xueqi > 2)
        return;
    RunCommitted(db, {QString::fromUtf8(kInsert[xueqi]), {}});
}

void SetRoomLimit(CVekSqlOdbc& db, int roomId, int mode, int weekday, int startWeek, int endWeek,
                  const QString& periodIds)
{
    // The period ids go in as one bound text ("3,4,5"), not as separate parameters.
    RunCommitted(db, {QStringLiteral("{call room_limit(?,?,?,?,?,?)}"),
                      {roomId, mode, weekday, startWeek, endWeek, periodIds}});
}

// ---- buildings, use types, periods ---------------------------------------------

StoreStatement BuildingsQuery()
{
    // Code 0 is left out here, although RoomBuildingOptions offers it.
    return {QStringLiteral("select louname ,building from building where building>0 order by 1"), {}};
}

StoreStatement UseTypesQuery()
{
    // Codes 1 to 999, sorted by name, not by code.
    return {QStringLiteral("select bzsm ,bzdm from room_bz where bzdm>0 and bzdm<1000 order by 1"), {}};
}

StoreStatement SaveBuilding(int state, int code, const QString& name)
{
    return {QStringLiteral("{call building_update(?,?,?)}"), {state, code, name}};
}

StoreStatement SaveUseType(int state, int code, const QString& name)
{
    return {QStringLiteral("{call room_use_xz_update(?,?,?)}"), {state, code, name}};
}

StoreStatement PeriodsQuery()
{
    // The id is the last column, after the four shown ones.
    return {QStringLiteral("select jieci,showorder,jieci_bz,colwid ,jieciid from room_jieci order by showorder"), {}};
}

StoreStatement SavePeriod(int state, int id, const QString& name, int order, const QString& remark, int width)
{
    return {QStringLiteral("{call room_jieci_update(?,?,?,?,?,?)}"), {state, id, name, order, remark, width}};
}

StoreStatement PeriodsWithTimesQuery()
{
    // coalesce turns a missing time into the empty text, so an unset time reaches the grid as ""
    // rather than NULL. A set time reads like "08:05".
    return {QStringLiteral("select jieci, showorder, jieci_bz, colwid, coalesce(to_char(starttime, 'HH24:MI'), ''), "
                           "coalesce(to_char(endtime, 'HH24:MI'), ''), jieciid from room_jieci order by showorder"),
            {}};
}

// The first six values fill room_jieci_update, and the id it returns becomes the first argument of
// room_jieci_times. The last two values are its start and end.
StoreStatement SavePeriodWithTimes(int state, int id, const QString& name, int order, const QString& remark, int width,
                                   const QString& start, const QString& end)
{
    // room_jieci_update returns the period's id, a new period's too.
    return {QStringLiteral("select room_jieci_times(room_jieci_update(?, ?, ?, ?, ?, ?), ?, ?)"),
            {state, id, name, order, remark, width, start, end}};
}

// A period with only one of its two times set is left out, as is one with neither.
QVector<PeriodClock> PeriodClocks(CVekSqlOdbc& db)
{
    Store::Query(db, {QStringLiteral("select jieciid, to_char(starttime, 'HH24:MI'), to_char(endtime, 'HH24:MI') "
                                     "from room_jieci where starttime is not null and endtime is not null"),
                      {}});
    QVector<PeriodClock> clocks;
    for (const QStringList& r : Store::FetchRows(db, 3))
        clocks.append({r.value(0).toInt(), r.value(1), r.value(2)});
    return clocks;
}

// ---- users and passwords --------------------------------------------------------

StoreStatement RoleOptions()
{
    // The constant 0 gives the role options the same (text, code) shape as the other option
    // statements.
    return {QStringLiteral("select rolname::char(128), 0 from pg_roles "
                           "where rolname in (select rolname from tessarium_role) order by 1"),
            {}};
}

StoreStatement UsersQuery()
{
    // The rows come from joining login, membership and role. A login that is a member of two
    // application roles appears once for each.
    return {QStringLiteral(
                "select u.loginname::char(128), u.showname::char(128) as showname, r.rolname::char(128) as role, u.uid "
                "from tessarium_user u join pg_roles l on l.rolname = u.loginname "
                "join pg_auth_members m on m.member = l.oid join pg_roles r on r.oid = m.roleid "
                "where r.rolname in (select rolname from tessarium_role)"),
            {}};
}

StoreStatement DeleteUser(const QString& login, const QString& showName)
{
    // The leading 1 and 3 select the user_management action. The delete passes an empty literal in
    // the password slot.
    return {QStringLiteral("{call user_management (1,?,?,'')}"), {login, showName}};
}

StoreStatement AddUser(const QString& login, const QString& showName, const QString& role, const QString& password)
{
    return {QStringLiteral("{call user_management (3,?,?,?,?)}"), {login, showName, role, password}};
}

bool LoginExists(CVekSqlOdbc& db, const QString& login)
{
    Store::Query(db, {QStringLiteral("select dbo.fun_exist_login(?)"), {login}});
    // Any nonzero result from fun_exist_login counts as an existing login.
    return Store::FetchInt(db) != 0;
}

void ChangePassword(CVekSqlOdbc& db, const QString& login, const QString& password)
{
    // The password travels as a bound value: it appears in no statement
    // text, and the server reports a failure without it.
    RunCommitted(db, {QStringLiteral("{call sp_password(NULL,?,?)}"), {password, login}});
}

// ---- semester dates ----------------------------------------------------------------

QVector<SemesterDates> LoadSemesterDates(CVekSqlOdbc& db)
{
    // Runs without bound values and reads each row through GetLong and GetDate by 1-based column.
    db.ExecuteSql(QStringLiteral("select xueqi_weekcount,xueqi_startday from configer order by xueqi"));
    QVector<SemesterDates> dates;
    // The size test comes before the fetch, so no fourth row is ever fetched. Rows are placed by
    // position, so a missing semester row shifts the later semesters down one index.
    while (dates.size() < 3 && FetchedRow(db)) {
        qint32 weeks = 0;
        VekSystemTime day;
        db.GetLong(1, weeks);
        db.GetDate(2, day);
        dates.append({weeks, QDate(day.wYear, day.wMonth, day.wDay)});
    }
    return dates;
}

SemesterMove CheckSemesterMove(CVekSqlOdbc& db, int xueqi, const SemesterDates& dates)
{
    Store::Query(db, {QStringLiteral("select arrangements, weeks, outside, examples from semester_move_check(?,?,?)"),
                      {xueqi, dates.firstDay, dates.weeks}});
    SemesterMove move;
    // When no row comes back, the counts stay at zero and the examples empty.
    const QVector<QStringList> rows = Store::FetchRows(db, 4);
    if (!rows.isEmpty()) {
        move.arrangements = rows[0].value(0).toInt();
        move.weeks = rows[0].value(1).toInt();
        move.outside = rows[0].value(2).toInt();
        move.examples = rows[0].value(3);
    }
    return move;
}

void SaveSemesterDates(CVekSqlOdbc& db, const QVector<SemesterDates>& loaded, const QVector<SemesterDates>& dates)
{
    // The three semesters' dates are saved together or not at all.
    CUnitOfWork unit(db);
    for (int i = 0; i < dates.size(); ++i) {
        // value() gives a default SemesterDates (0 weeks, invalid date) when `loaded` is shorter.
        // That semester's dates then all count as changed and are written.
        const SemesterDates before = loaded.value(i);
        // The arrangements move first, against the dates still stored, so
        // that each stays on its calendar date.
        if (dates[i].weeks != before.weeks || dates[i].firstDay != before.firstDay)
            db.ExecuteSql(QStringLiteral("select semester_move(?,?,?)"), {i, dates[i].firstDay, dates[i].weeks});
        // Each column is written only when it changed. Example: 18 weeks become 20 with the same
        // first day, so the move runs and only xueqi_weekcount is updated.
        if (dates[i].weeks != before.weeks)
            db.ExecuteSql(QStringLiteral("update configer set xueqi_weekcount = ? where xueqi=? "),
                          {dates[i].weeks, i});
        if (dates[i].firstDay != before.firstDay)
            db.ExecuteSql(QStringLiteral("update configer set xueqi_startday =? where xueqi=? "),
                          {dates[i].firstDay, i});
    }
    // Reached only when every statement succeeded; an exception thrown inside the loop skips it.
    unit.Commit();
}

// ---- the semester transfer -----------------------------------------------------------

bool TransferSemester(CVekSqlOdbc& db, const QString& label, Transfer mode,
                      const std::function<bool(const StoreStatement&)>& run)
{
    CUnitOfWork unit(db);
    // The label is typed by the user: bound, not pasted into the call.
    if (!run({QStringLiteral("{call room_data_backup (?,?)} "), {label, int(mode)}}))
        return false;
    unit.Commit();
    return true;
}

}  // namespace AdminStore
