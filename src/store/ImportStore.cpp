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

QVector<Taken> FindTaken(CVekSqlOdbc& db, const QVector<Meeting>& meetings)
{
    // Only the cells in use by another text come back, counted per
    // meeting.  The cells of each meeting are looked up under its room (the
    // leading column of the timetable's key), so the statement reads only
    // the cells the file names, however full the semester is.
    const QString sql = QStringLiteral(
        "select t.i, count(*)::integer, "
        "coalesce(min(case when a.ap_user <> '禁用' then a.ap_user end), '')::varchar(255), "
        "sum(case when a.ap_user = '禁用' then 1 else 0 end)::integer "
        "from unnest(?::integer[], ?::integer[], ?::integer[], ?::varchar[], ?::varchar[], ?::varchar[]) "
        "as t(i, r, d, w, j, u) "
        "cross join lateral (select x.ap_user from room_ap x "
        "where x.ap_roomid = t.r "
        "and x.ap_dateid = any (array(select wk * 10 + t.d from unnest(string_to_array(t.w, ',')::integer[]) as wk)) "
        "and x.ap_jiecidm = any (string_to_array(t.j, ',')::integer[]) "
        "and x.ap_user <> '' and x.ap_user <> t.u) as a "
        "group by t.i");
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
    db.ExecuteSql(sql, {Store::IntArray(index), Store::IntArray(room), Store::IntArray(day),
                        Store::TextArray(weeks), Store::TextArray(periods), Store::TextArray(users)});
    QVector<Taken> taken;
    while (FetchRow(db)) {
        Taken t;
        qint32 i = 0, cells = 0, closed = 0;
        db.GetLong(1, i);
        db.GetLong(2, cells);
        db.GetString(3, t.other);
        db.GetLong(4, closed);
        t.index = i;
        t.cells = cells;
        t.closed = closed;
        taken << t;
    }
    return taken;
}

void RecordImport(CVekSqlOdbc& db, const QString& fileName, int meetings, const QString& semesterCaption)
{
    CUnitOfWork unit(db);
    HistoryStore::Run(db, HistoryStore::Import(fileName.left(255), QStringLiteral("%1条课程安排").arg(meetings),
                                               semesterCaption + QStringLiteral("课表")));
    unit.Commit();
}

}  // namespace ImportStore
