#pragma once
// The timetable import's statements: the rooms of the semester that
// receives the import, the preview's look-up of cells already in use, and
// the lending-history entry of a finished import.  The import's writing of
// cells goes through FillStore (the checked fill).

#include <QString>
#include <QStringList>
#include <QVector>

class CVekSqlOdbc;

namespace ImportStore {

// One room enabled in the semester.
struct Room {
    QString name;
    int id = 0;  // per-semester id
    int limit = 1000;
};
// The rooms of semester `xueqi`.  Raises CDBException.
QVector<Room> Rooms(CVekSqlOdbc& db, int xueqi);
// The names of every room of the campus, enabled in a semester or not.
// Raises CDBException.
QStringList AllRoomNames(CVekSqlOdbc& db);

// One meeting of the file as the preview looks it up: its row index, room,
// weekday, weeks, period ids and user text.
struct Meeting {
    int index = 0;
    int roomId = 0;
    int weekday = 0;
    QVector<int> weeks;
    QVector<int> periods;
    QString user;
    // Written over every cell (the user chose to overwrite the conflicts),
    // else over free cells only.
    bool overwrite = false;
};
// A meeting with cells in use: how many cells another text holds, one of
// the other texts ('' when all of them are closed slots "禁用"), how many
// of the cells are closed, and how many already hold the meeting's text.
struct Taken {
    int index = 0;
    int cells = 0;
    QString other;
    int closed = 0;
    int same = 0;
};
// The meetings among `meetings` with cells in use by another text, closed,
// or holding their own text; the others are not listed.  Read-only.
// Raises CDBException.
QVector<Taken> FindTaken(CVekSqlOdbc& db, const QVector<Meeting>& meetings);

// One cell of an arrangement that an import displaces: room (per-semester
// id), weekday and text of the arrangement, the cell's day id and period,
// and whether a meeting of the import takes the cell (else it is the rest
// of the arrangement in that room and weekday).
struct DisplacedCell {
    int roomId = 0;
    int weekday = 0;
    QString user;
    int dayId = 0;
    int period = 0;
    bool taken = true;
};
// The arrangements that `meetings`, written over every cell, would
// displace: every cell of each (see DisplacedCell), ordered by room,
// weekday, text, day and period.  Read-only.  Raises CDBException.
QVector<DisplacedCell> FindDisplaced(CVekSqlOdbc& db, const QVector<Meeting>& meetings);

// The import's write, inside the caller's unit of work: LoadMeetings in
// batches, then Write once.
void LoadMeetings(CVekSqlOdbc& db, const QVector<Meeting>& meetings);
// What Write did with one meeting: the cells found taken (0: written) and
// the cells it changed (0 with nothing taken: the timetable held it already).
struct Written {
    int index = 0;
    int taken = 0;
    int changed = 0;
};
// Writes the loaded meetings into semester `xueqi`, each whole or not at
// all: a meeting not told to overwrite is written only while its cells are
// free or hold its text.  With `removeDisplaced` the arrangements that lose
// cells are removed whole (their other cells in the same room and weekday
// are emptied).  `displaced` receives the cells the arrangements lost (the
// rest of them too, when removed).  Raises CDBException (a room no longer
// in the semester, a lock timeout).
QVector<Written> Write(CVekSqlOdbc& db, int xueqi, bool removeDisplaced, QVector<DisplacedCell>& displaced);
// Refreshes the database's statistics of the timetable after a large
// write, so that the next preview is planned for the timetable as it is.
void RefreshStatistics(CVekSqlOdbc& db);

// Records a finished import in the lending history: the file's name, the
// number of meetings written and the semester's caption.  A write: runs
// inside a unit of work of its own (nested in the import's).
void RecordImport(CVekSqlOdbc& db, const QString& fileName, int meetings, const QString& semesterCaption);

}  // namespace ImportStore
