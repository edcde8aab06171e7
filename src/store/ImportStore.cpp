#include "ImportStore.h"

#include <QStringList>

#include "HistoryStore.h"
#include "Statement.h"
#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace ImportStore {

namespace {

bool FetchRow(CVekSqlOdbc& db)
{
    const short rc = db.Fetch();
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

QString JoinInts(const QVector<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out.join(QLatin1Char(','));
}

}  // namespace

QVector<Room> Rooms(CVekSqlOdbc& db, int xueqi)
{
    QVector<Room> rooms;
    db.ExecuteSql(QStringLiteral("select roomname, id, limit_xz from view_tessarium where room_xueqi = ?"), {xueqi});
    while (FetchRow(db)) {
        Room room;
        qint32 id = 0, limit = 0;
        db.GetString(1, room.name);
        db.GetLong(2, id);
        db.GetLong(3, limit);
        room.id = id;
        room.limit = limit;
        rooms << room;
    }
    return rooms;
}

QStringList AllRoomNames(CVekSqlOdbc& db)
{
    Store::Query(db, {QStringLiteral("select (b.louname || r.room)::varchar(255) from room r "
                                     "join building b on b.building = r.building"),
                      {}});
    return Store::FetchTexts(db);
}

namespace {

// The meetings as the array parameters of the statements that take them:
// index, room, weekday, weeks, periods, user text.
QVariantList MeetingArrays(const QVector<Meeting>& meetings)
{
    QVector<int> index, room, day;
    QStringList weeks, periods, users;
    for (const Meeting& m : meetings) {
        index << m.index;
        room << m.roomId;
        day << m.weekday;
        weeks << JoinInts(m.weeks);
        periods << JoinInts(m.periods);
        users << m.user;
    }
    return {Store::IntArray(index), Store::IntArray(room), Store::IntArray(day),
            Store::TextArray(weeks), Store::TextArray(periods), Store::TextArray(users)};
}

// The target cells of the meetings bound by MeetingArrays (as t(i, r, d,
// w, j, u)) that pass `filter`, as x(ap_dateid, ap_jiecidm, ap_user).  The
// cells of each meeting are looked up under its room (the leading column of
// the timetable's key), so the statement reads only the cells the file
// names, however full the semester is.
QString MeetingCells(const QString& filter)
{
    return QStringLiteral(
               "from unnest(?::integer[], ?::integer[], ?::integer[], ?::varchar[], ?::varchar[], ?::varchar[]) "
               "as t(i, r, d, w, j, u) "
               "cross join lateral (select x.ap_dateid, x.ap_jiecidm, x.ap_user from room_ap x "
               "where x.ap_roomid = t.r "
               "and x.ap_dateid = any (array(select wk * 10 + t.d from unnest(string_to_array(t.w, ',')::integer[]) as wk)) "
               "and x.ap_jiecidm = any (string_to_array(t.j, ',')::integer[]) and ") +
           filter + QStringLiteral(") as x ");
}

}  // namespace

QVector<Taken> FindTaken(CVekSqlOdbc& db, const QVector<Meeting>& meetings)
{
    // Read from the kept usage of every room, weekday and period (each
    // text with the weeks it holds as bits), which the timetable's triggers
    // keep equal to the cells: one row per period of a meeting instead of
    // one cell per week and period, and rows that a large write just made
    // are read as fast as old ones.  The weeks a meeting shares with a
    // text are counted as cells.  Only the cells in use come back, counted
    // per meeting.
    const QString sql = QStringLiteral(
        "select t.i, "
        "coalesce(sum(bit_count((e.weeks & t.mask)::bit(64))) filter (where e.u <> t.u), 0)::integer, "
        "coalesce(min(case when e.u not in ('禁用', t.u) then e.u end), '')::varchar(255), "
        "coalesce(sum(bit_count((e.weeks & t.mask)::bit(64))) filter (where e.u = '禁用' and t.u <> '禁用'), 0)::integer, "
        "coalesce(sum(bit_count((e.weeks & t.mask)::bit(64))) filter (where e.u = t.u), 0)::integer "
        "from (select t.i, t.r, t.d, t.j, t.u, "
        "(select coalesce(bit_or(1::bigint << wk), 0) from unnest(string_to_array(t.w, ',')::integer[]) as wk "
        "where wk between 1 and 62) as mask "
        "from unnest(?::integer[], ?::integer[], ?::integer[], ?::varchar[], ?::varchar[], ?::varchar[]) "
        "as t(i, r, d, w, j, u)) t "
        "join room_ap_usage g on g.ap_roomid = t.r and g.ap_day = t.d "
        "and g.ap_jiecidm = any (string_to_array(t.j, ',')::integer[]) "
        "cross join unnest(g.users, g.weeks) as e(u, weeks) "
        "where e.weeks & t.mask <> 0 "
        "group by t.i");
    db.ExecuteSql(sql, MeetingArrays(meetings));
    QVector<Taken> taken;
    while (FetchRow(db)) {
        Taken t;
        qint32 i = 0, cells = 0, closed = 0, same = 0;
        db.GetLong(1, i);
        db.GetLong(2, cells);
        db.GetString(3, t.other);
        db.GetLong(4, closed);
        db.GetLong(5, same);
        t.index = i;
        t.cells = cells;
        t.closed = closed;
        t.same = same;
        taken << t;
    }
    return taken;
}

namespace {

QVector<DisplacedCell> FetchDisplaced(CVekSqlOdbc& db)
{
    QVector<DisplacedCell> cells;
    for (const QStringList& row : Store::FetchRows(db, 6))
        cells << DisplacedCell{row[0].toInt(), row[1].toInt(), row[2], row[3].toInt(), row[4].toInt(), row[5].toInt() != 0};
    return cells;
}

}  // namespace

QVector<DisplacedCell> FindDisplaced(CVekSqlOdbc& db, const QVector<Meeting>& meetings)
{
    // The cells the meetings take from another text, then every cell of
    // that text in the same room and weekday, reached through the room (the
    // leading column of the timetable's key).
    const QString sql = QStringLiteral(
        "with c as (select distinct t.r, x.ap_dateid, x.ap_jiecidm, x.ap_user ") +
        MeetingCells(QStringLiteral("x.ap_user not in ('', '禁用') and x.ap_user <> t.u")) + QStringLiteral("), "
        "g as (select distinct c.r, c.ap_dateid % 10 as d, c.ap_user as u from c) "
        "select g.r, g.d, g.u::varchar(255), a.ap_dateid, a.ap_jiecidm, (c.r is not null)::integer "
        "from g join room_ap a on a.ap_roomid = g.r and a.ap_user = g.u and a.ap_dateid % 10 = g.d "
        "left join c on c.r = a.ap_roomid and c.ap_dateid = a.ap_dateid and c.ap_jiecidm = a.ap_jiecidm "
        "order by 1, 2, 3, 4, 5");
    Store::Query(db, {sql, MeetingArrays(meetings)});
    return FetchDisplaced(db);
}

void LoadMeetings(CVekSqlOdbc& db, const QVector<Meeting>& meetings)
{
    QVector<int> overwrite;
    for (const Meeting& m : meetings)
        overwrite << (m.overwrite ? 2 : 0);
    QVariantList params = MeetingArrays(meetings);
    params << Store::IntArray(overwrite);
    CUnitOfWork unit(db);
    db.ExecuteSql(QStringLiteral("select tess_import_load(?::integer[], ?::integer[], ?::integer[], ?::varchar[], "
                                 "?::varchar[], ?::varchar[], ?::integer[])"),
                  params);
    Store::FetchInt(db);
    unit.Commit();
}

QVector<Written> Write(CVekSqlOdbc& db, int xueqi, bool removeDisplaced, QVector<DisplacedCell>& displaced)
{
    CUnitOfWork unit(db);
    db.ExecuteSql(QStringLiteral("select k, taken, changed from tess_import_write(?, ?::integer <> 0)"),
                  {xueqi, removeDisplaced ? 1 : 0});
    QVector<Written> written;
    while (FetchRow(db)) {
        Written w;
        qint32 k = 0, taken = 0, changed = 0;
        db.GetLong(1, k);
        db.GetLong(2, taken);
        db.GetLong(3, changed);
        w.index = k;
        w.taken = taken;
        w.changed = changed;
        written << w;
    }
    db.ExecuteSql(QStringLiteral("select roomid, day, usr, dateid, jiecidm, taken::integer "
                                 "from tess_import_displaced_list()"));
    displaced = FetchDisplaced(db);
    unit.Commit();
    return written;
}

void RefreshStatistics(CVekSqlOdbc& db)
{
    CUnitOfWork unit(db);
    db.ExecuteSql(QStringLiteral("select tess_import_analyze()"));
    unit.Commit();
}

void RecordImport(CVekSqlOdbc& db, const QString& fileName, int meetings, const QString& semesterCaption)
{
    CUnitOfWork unit(db);
    HistoryStore::Run(db, HistoryStore::Import(fileName.left(255), QStringLiteral("%1条课程安排").arg(meetings),
                                               semesterCaption + QStringLiteral("课表")));
    unit.Commit();
}

}  // namespace ImportStore
