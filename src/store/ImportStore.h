#pragma once
// The timetable import's statements: the rooms of the semester that
// receives the import, the preview's look-up of cells already in use, and
// the lending-history entry of a finished import.  The import's writing of
// cells goes through FillStore (the checked fill).

#include <QString>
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

// One meeting of the file as the preview looks it up: its row index, room,
// weekday, weeks, period ids and user text.
struct Meeting {
    int index = 0;
    int roomId = 0;
    int weekday = 0;
    QVector<int> weeks;
    QVector<int> periods;
    QString user;
};
// A meeting whose cells the timetable gives another text: how many cells,
// one of the other texts ('' when all of them are closed slots "禁用") and
// how many of the cells are closed.
struct Taken {
    int index = 0;
    int cells = 0;
    QString other;
    int closed = 0;
};
// The meetings among `meetings` with cells in use by another text or
// closed; the others are not listed.  Read-only.  Raises CDBException.
QVector<Taken> FindTaken(CVekSqlOdbc& db, const QVector<Meeting>& meetings);

// Records a finished import in the lending history: the file's name, the
// number of meetings written and the semester's caption.  A write: runs
// inside a unit of work of its own (nested in the import's).
void RecordImport(CVekSqlOdbc& db, const QString& fileName, int meetings, const QString& semesterCaption);

}  // namespace ImportStore
