#pragma once
// What the public web pages read (free rooms of a day, a room's week, the
// calendar feed), through the web read functions of the database, which
// are all the web service's login may call; and the published settings the
// settings sheet writes.
//
// Reads run outside any unit of work and return their rows; they raise
// CDBException.

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

#include "Statement.h"

namespace WebStore {

// What the office publishes: the school name and whether used cells show
// their user text (false: "已占用").
struct Published {
    QString school;
    bool showUser = false;
};
Published ReadPublished(CVekSqlOdbc& db);
// Writes the published settings in a unit of work of its own.
void SavePublished(CVekSqlOdbc& db, const Published& published);

struct Semester {
    int xueqi = 0;
    QDate start;
    int weeks = 0;
};
QVector<Semester> Semesters(CVekSqlOdbc& db);

// A period in display order with its clock times ("HH:MM", empty when not
// set).
struct Period {
    int id = 0;
    QString name;
    QString start;
    QString end;
};
QVector<Period> Periods(CVekSqlOdbc& db);

struct Named {
    int id = 0;
    QString name;
};
QVector<Named> Buildings(CVekSqlOdbc& db);
// Room use types by code; code 0 has an empty name.
QVector<Named> UseTypes(CVekSqlOdbc& db);

struct Room {
    int id = 0;  // per-semester room id
    int xueqi = 0;
    int building = 0;
    QString buildingName;
    QString room;
    int seats = 0;
    int examSeats = 0;
    bool restricted = false;
};

// The rooms free in every period of `periods` on day (week, weekday) of
// semester `xueqi`, as the program's day search lends them, sorted by
// building and room.  useType -2 and building -1 mean any; minSeats 0
// means no bound.
QVector<Room> FreeRooms(CVekSqlOdbc& db, int xueqi, int week, int weekday, const QVector<int>& periods, int useType,
                        int building, int minSeats);

// A room of a semester by its per-semester id.
std::optional<Room> RoomOf(CVekSqlOdbc& db, int id);

// One cell of a room's timetable: '' free, "禁用" closed, otherwise used
// (the user text or "已占用", as published).
struct Cell {
    int week = 0;
    int weekday = 0;
    int period = 0;
    QString state;
};
// The cells of room `id` in weeks first..last, by week, weekday and period
// display order.
QVector<Cell> Cells(CVekSqlOdbc& db, int id, int first, int last);

// A room's week as one read: the room, its semester's first day and week
// count, the week shown and the periods with the states of their seven
// cells.
struct RoomWeek {
    Room room;
    QDate start;
    int weeks = 0;
    int week = 0;
    QVector<Period> periods;
    QVector<QStringList> states;  // per period, weekdays 1..7
};
// Room `id`'s week `week`, or (week 0) the week of `today` when it lies in
// the room's semester, else week 1.  nullopt when there is no such room.
std::optional<RoomWeek> ReadRoomWeek(CVekSqlOdbc& db, int id, int week, const QDate& today);

}  // namespace WebStore
