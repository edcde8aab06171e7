#pragma once
// The fill family's writes: the fill page of the advanced options, the
// lend-by-week page and the timetable import write whole runs of weeks into
// one room, weekday and set of periods.  The preview a user saw may be stale
// by the time of writing (another clerk lent a cell in between, another
// import ran), so every write checks the cells where it writes them: in one
// statement, a fill writes only when every target cell is still acceptable
// to it (each cell is written only while it holds what was checked; a
// lending in progress on it is waited for), and otherwise writes nothing
// and reports the cells it found taken.  The room is locked against a
// semester transfer first: a room no longer in the semester is refused.

#include <QString>
#include <QVector>

class CVekSqlOdbc;

namespace FillStore {

// What a fill may write over.
enum class Overwrite {
    // Free cells only (and cells that already hold the same text).
    FreeOnly = 0,
    // Free cells and closed slots of a restricted room ("禁用"): the user
    // agreed to open them.
    FreeAndClosed = 1,
    // Every cell: the user saw the conflicts and chose to overwrite them
    // (an empty text returns the cells).
    Everything = 2,
};

// One fill: room (per-semester id), user text, weekday 1..7, weeks
// start..end (parity 0 all, 1 odd, 2 even), period ids joined by ",".
struct Target {
    int roomId = 0;
    QString user;
    int day = 0;
    int start = 0;
    int end = 0;
    QString periods;
    int parity = 0;
    Overwrite overwrite = Overwrite::FreeOnly;
    // Targets of FillMany sharing a group (>= 0) are written all or none
    // (the import's runs of weeks of one meeting); -1: a group of its own.
    int group = -1;
};

// Writes one fill in semester `xueqi` if its cells allow it; returns the
// number of target cells found taken (0: written).  Raises CDBException
// (a room no longer in the semester, a refused text, a lock timeout).
// Runs inside the caller's unit of work, or as a unit of its own.
int Fill(CVekSqlOdbc& db, int xueqi, const Target& target);

// The same for many fills in one statement (the import): one result per
// target, in order: the cells found taken in the target's group, so that
// every target of a group that was not written reports more than 0.  The
// targets of one call must not share cells.
QVector<int> FillMany(CVekSqlOdbc& db, int xueqi, const QVector<Target>& targets);

}  // namespace FillStore
