/*
 * Reads and writes the web pages' data through the web_* database functions. Each read runs one
 * query and turns the text rows into value structs, and SavePublished writes inside its own unit
 * of work. IsTrue reads the boolean forms 1, t and true. RoomFrom maps the eight leading room
 * columns shared by FreeRooms, RoomOf and ReadRoomWeek. ReadRoomWeek folds rows of period and
 * weekday into a period list with a parallel seven-day state list.
 */
#include "WebStore.h"

#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace WebStore {

namespace {

QVector<QStringList> Rows(CVekSqlOdbc& db, const StoreStatement& statement, int columns)
{
    Store::Query(db, statement);
    return Store::FetchRows(db, columns);
}

bool IsTrue(const QString& text)
{
    // Anything else, including the empty text of a missing column, is false.
    return text == QLatin1String("1") || text.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

Room RoomFrom(const QStringList& r)
{
    Room room;
    // value() gives an empty text for a short row, so missing columns become 0 or empty.
    room.id = r.value(0).toInt();
    room.xueqi = r.value(1).toInt();
    room.building = r.value(2).toInt();
    room.buildingName = r.value(3);
    room.room = r.value(4);
    room.seats = r.value(5).toInt();
    room.examSeats = r.value(6).toInt();
    room.restricted = IsTrue(r.value(7));
    return room;
}

}  // namespace

Published ReadPublished(CVekSqlOdbc& db)
{
    const auto rows = Rows(db, {QStringLiteral("select school, case when show_user then 1 else 0 end from web_info()"), {}}, 2);
    Published p;
    // With no row, the defaults of Published are returned.
    if (!rows.isEmpty()) {
        p.school = rows[0].value(0);
        p.showUser = IsTrue(rows[0].value(1));
    }
    return p;
}

void SavePublished(CVekSqlOdbc& db, const Published& published)
{
    CUnitOfWork unit(db);
    // The flag is bound as an integer and turned back into a boolean by the comparison with 0.
    db.ExecuteSql(QStringLiteral("select web_setting_update(?, ?::integer <> 0)"),
                  {published.school, published.showUser ? 1 : 0});
    unit.Commit();
}

QVector<Semester> Semesters(CVekSqlOdbc& db)
{
    QVector<Semester> out;
    for (const QStringList& r :
         Rows(db, {QStringLiteral("select xueqi, to_char(startday, 'YYYY-MM-DD'), weekcount from web_semesters()"), {}}, 3))
        out.append({r.value(0).toInt(), QDate::fromString(r.value(1), Qt::ISODate), r.value(2).toInt()});
    return out;
}

QVector<Period> Periods(CVekSqlOdbc& db)
{
    QVector<Period> out;
    for (const QStringList& r :
         Rows(db, {QStringLiteral("select jieciid, jieci, starttime, endtime from web_periods()"), {}}, 4))
        out.append({r.value(0).toInt(), r.value(1), r.value(2), r.value(3)});
    return out;
}

QVector<Named> Buildings(CVekSqlOdbc& db)
{
    QVector<Named> out;
    for (const QStringList& r : Rows(db, {QStringLiteral("select building, louname from web_buildings()"), {}}, 2))
        out.append({r.value(0).toInt(), r.value(1)});
    return out;
}

QVector<Named> UseTypes(CVekSqlOdbc& db)
{
    QVector<Named> out;
    for (const QStringList& r : Rows(db, {QStringLiteral("select bzdm, bzsm from web_use_types()"), {}}, 2))
        out.append({r.value(0).toInt(), r.value(1)});
    return out;
}

QVector<Room> FreeRooms(CVekSqlOdbc& db, int xueqi, int week, int weekday, const QVector<int>& periods, int useType,
                        int building, int minSeats)
{
    // The period ids travel as one text, so {1,2,5} becomes "1,2,5".
    QStringList ids;
    for (int p : periods)
        ids << QString::number(p);
    // The building is bound as text and turned into NULL when "any".
    const StoreStatement s{
        QStringLiteral("select id, ?, building, louname, room, zws, zkrs, 0 "
                       "from web_free_rooms(?, ?, ?, ?, ?, nullif(?, -1), ?)"),
        {xueqi, xueqi, week, weekday, ids.join(QLatin1Char(',')), useType, building, minSeats}};
    // Each row carries the bound semester as its second column and a constant 0 as its eighth. As
    // a result, RoomFrom fills xueqi and marks every free room as not restricted. A building of -1
    // reaches the function as NULL through nullif.
    QVector<Room> out;
    for (const QStringList& r : Rows(db, s, 8))
        out.append(RoomFrom(r));
    return out;
}

std::optional<Room> RoomOf(CVekSqlOdbc& db, int id)
{
    const auto rows = Rows(db,
                           {QStringLiteral("select id, xueqi, building, louname, room, zws, zkrs, "
                                           "case when restricted then 1 else 0 end from web_room(?)"),
                            {id}},
                           8);
    if (rows.isEmpty())
        return std::nullopt;
    return RoomFrom(rows[0]);
}

QVector<Cell> Cells(CVekSqlOdbc& db, int id, int first, int last)
{
    QVector<Cell> out;
    for (const QStringList& r :
         Rows(db, {QStringLiteral("select week, day, jieciid, state from web_room_cells(?, ?, ?)"), {id, first, last}},
              4))
        out.append({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3)});
    return out;
}

std::optional<RoomWeek> ReadRoomWeek(CVekSqlOdbc& db, int id, int week, const QDate& today)
{
    // The week travels as text so that 0 ("the week of today") becomes NULL.
    const auto rows = Rows(db,
                           {QStringLiteral("select id, xueqi, building, louname, room, zws, zkrs, "
                                           "case when restricted then 1 else 0 end, "
                                           "coalesce(to_char(startday, 'YYYY-MM-DD'), ''), weekcount, week, "
                                           "coalesce(jieciid, 0), coalesce(jieci, ''), coalesce(starttime, ''), "
                                           "coalesce(endtime, ''), coalesce(day, 0), state "
                                           "from web_room_week(?, nullif(?, 0), ?::date)"),
                            {id, week, today.toString(Qt::ISODate)}},
                           17);
    // A room without periods still yields rows, with period 0 from coalesce. Those rows fill the
    // room and week data but add no period.
    if (rows.isEmpty())
        return std::nullopt;
    RoomWeek out;
    out.room = RoomFrom(rows[0]);
    // The room, start day, week count and week are read from the first row only.
    out.start = QDate::fromString(rows[0].value(8), Qt::ISODate);
    out.weeks = rows[0].value(9).toInt();
    out.week = rows[0].value(10).toInt();
    for (const QStringList& r : rows) {
        const int period = r.value(11).toInt();
        const int day = r.value(15).toInt();
        if (period == 0 || day < 1 || day > 7)
            continue;  // the room without periods
        // A new period starts when the id differs from the previous row's, so rows must arrive
        // grouped by period. Example: rows (1,Mon), (1,Tue), (2,Mon) give two periods, the first
        // with two states set.
        if (out.periods.isEmpty() || out.periods.last().id != period) {
            out.periods.append({period, r.value(12), r.value(13), r.value(14)});
            out.states.append(QStringList(7, QString()));
        }
        // Day 1..7 maps to index 0..6, and a day without a row keeps the empty text.
        out.states.last()[day - 1] = r.value(16);
    }
    return out;
}

}  // namespace WebStore
