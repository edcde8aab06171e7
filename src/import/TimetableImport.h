#pragma once
// The timetable import without widgets, shared by the import dialog and
// the command tessarium-import:
//
//   CImportCampus campus;  campus.Load(db, xueqi);        // rooms, periods, weeks
//   CTimetablePreview preview;
//   preview.Build(table, columns, campus);                 // one row per meeting
//   preview.CheckDatabase(db);                     // conflicts
//   ImportResult r = RunImport(db, campus, preview, options, progress);
//
// Nothing is written before RunImport, which writes the ready rows (and the
// conflicts, when told to overwrite them) through the checked fill in one
// unit of work, with one lending-history entry for the whole import.  A
// ready row whose cells were taken after the preview is not written and
// becomes a conflict.
//
// Threading: user-interface thread (or the command's only thread); the
// session is used only while a call runs.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "ColumnMap.h"
#include "CsvFile.h"
#include "TimeText.h"

class CVekSqlOdbc;

// "本学期", "下学期", "假期" for semester 0, 1, 2.
QString SemesterCaption(int xueqi);

// The target semester of the last import the user started (`fallback`
// before the first one), and remembering it: the import dialog opens on
// it, since a new term's timetable is usually imported into "下学期"
// several times.  Only an import that is started is remembered, not a
// semester merely chosen to look at a preview.
int RememberedSemester(int fallback);
void RememberSemester(int xueqi);

// The rooms, periods and week count of the semester that receives the
// import.
struct CImportCampus {
    struct Room {
        int id = 0;  // per-semester id
        QString name;
        int limit = 1000;
    };
    int xueqi = 0;
    int weekCount = 0;
    QDate startDay;  // first day of the semester, invalid when not set
    PeriodList periods;
    // RoomKey(name) -> room.
    QHash<QString, Room> rooms;
    // RoomKey of every room of the campus, enabled in this semester or not.
    QSet<QString> known;
    // Keys that several rooms share ("a101" and "Ａ101"): a file naming one
    // of them cannot say which room it means.
    QSet<QString> ambiguous;

    // Loads everything from the database.  Raises CDBException.
    void Load(CVekSqlOdbc& db, int semester);
    // The room a file names, or nullptr (also when the name is ambiguous).
    const Room* FindRoom(const QString& text) const;
    // Period names of ids, joined by ",".
    QString PeriodNames(const QVector<int>& ids) const;
};

enum class ImportStatus { Ready = 0, Conflict, Duplicate, Error };
// "可导入", "冲突", "重复", "错误".
QString StatusCaption(ImportStatus status);

// One meeting of the file: where, when, who, and whether it can be written.
struct ImportRow {
    int record = -1;  // index of the CSV row it comes from
    int line = 0;     // line number in the file
    QString roomText;
    int roomId = 0;   // per-semester id, 0 when unknown
    QString roomName;
    QString timeText;
    int weekday = 0;
    QVector<int> periodIds;
    QVector<int> weeks;
    QString user;
    ImportStatus status = ImportStatus::Ready;
    QString reason;
    // Set by RunImport: the row was ready at the preview, but by the time of
    // writing another clerk or import had taken some of its cells, so it
    // was not written (status Conflict, not overwritten even when the user
    // chose to overwrite the conflicts he saw).
    bool takenAtWrite = false;
    // Ready, and every cell already holds its text: writing changes nothing.
    bool unchanged = false;
    // The last week the meeting names when its weeks lie beyond the
    // semester's week count (an error row), else 0.
    int beyondWeek = 0;
};

// An existing arrangement (a text in one room and weekday) that the
// conflicts, written over, take cells from: the cells it loses and the
// rest of its cells in that room and weekday.
struct DisplacedArrangement {
    int roomId = 0;
    QString roomName;
    int weekday = 0;
    QString user;
    QVector<QPair<int, int>> lost;  // (day id, period id)
    QVector<QPair<int, int>> rest;
};

class CTimetablePreview {
public:
    // Reads the rows of `table` under `columns` against the campus: every
    // meeting becomes a row, ready or an error with its reason; meetings
    // that claim a cell an earlier row of the file claims become
    // duplicates.  False with `FileError()` set when the file as a whole
    // cannot be imported (the map lacks columns).
    bool Build(const CsvTable& table, const CColumnMap& columns, const CImportCampus& campus);
    // Marks the ready rows whose cells the timetable already gives another
    // user text (or that are closed slots of a restricted room) as
    // conflicts, naming the text.  Raises CDBException.
    void CheckDatabase(CVekSqlOdbc& db);
    // Finds the arrangements that the conflicts would displace if
    // overwritten (asked for only before overwriting: it reads every cell
    // of those arrangements).  Raises CDBException.
    void FindDisplaced(CVekSqlOdbc& db);
    // The arrangements FindDisplaced found.
    const QVector<DisplacedArrangement>& Displaced() const { return m_displaced; }

    const QVector<ImportRow>& Rows() const { return m_rows; }
    QVector<ImportRow>& Rows() { return m_rows; }
    const CsvTable& Table() const { return m_table; }
    const QString& FileError() const { return m_sFileError; }
    int Count(ImportStatus status) const;

private:
    CsvTable m_table;
    QVector<ImportRow> m_rows;
    QVector<DisplacedArrangement> m_displaced;
    QString m_sFileError;
};

struct ImportOptions {
    bool overwrite = false;  // write the conflicts over the timetable too
    // With overwrite: remove the displaced arrangements whole (every cell of
    // their text in that room and weekday), not only the cells overlapped.
    bool removeDisplaced = false;
    bool dryRun = false;     // check everything, write nothing
    QString fileName;        // recorded in the lending history
};

struct ImportResult {
    int written = 0;         // rows (meetings) written that changed cells
    int unchanged = 0;       // ready rows the timetable already held as they are
    int overwritten = 0;     // of them, conflicts written over the timetable
    int skipped = 0;         // conflicts left alone (also rows taken after the preview)
    int takenSincePreview = 0;  // of them, rows ready at the preview but taken before the write
    int duplicates = 0;
    int errors = 0;
    bool cancelled = false;  // the progress callback said stop: nothing kept
    // The arrangements that lost cells (the rest of each too, when removed whole).
    QVector<DisplacedArrangement> displaced;
    int Rejected() const { return skipped + duplicates + errors; }
};

// Why the file seems to be another term's timetable than the one of the
// semester it is previewed against, as one or two Chinese sentences; empty
// when nothing says so.  Deliberately cautious, so that it is never cried
// wolf: either most of the meetings whose time was read (at least two) use
// weeks beyond the semester's week count, or the file's title lines or its
// term column (学年学期, 开课学期 ...) name exactly one term, such as
// "2027-2028学年第一学期", "2027-2028-1" or "2027年春季", that begins more
// than two months away from the semester's first day (a first term begins
// around the 1st of September, a second around the 1st of March).
QString OtherTermWarning(const CTimetablePreview& preview, const CImportCampus& campus);

// Progress: rows done and rows to do; returning false cancels the import.
using ImportProgress = std::function<bool(int done, int total)>;

// Writes the rows to write in one unit of work; Cancel (the progress
// callback returning false) or any failure leaves the timetable as it was.
// Rows ready at the preview whose cells were taken since are not written:
// they become conflicts (takenAtWrite) in `preview` and in the result, and
// so in the rejected rows.  Raises CDBException after rolling back (a lock
// timeout when another session holds the cells too long).  The rows of
// `preview` change only once the import is committed: after a failure or
// Cancel they are as the preview left them.
ImportResult RunImport(CVekSqlOdbc& db, const CImportCampus& campus, CTimetablePreview& preview,
                       const ImportOptions& options, const ImportProgress& progress = {});

// The records with rows that were not written (all but the ready ones,
// and the conflicts unless they were overwritten), as CSV in UTF-8 with
// byte-order mark: the file's header plus the columns RejectedColumns()
// (the reasons, the meetings not written, the line in the file), one line
// per record with its fields unchanged.  Read again, the added columns are
// left out, and the record's meetings already written come out unchanged.
QString RejectedCsv(const CTimetablePreview& preview, bool overwrite);
// Where the rejected rows of `path` go: beside it, "课表.csv" gives
// "课表.未导入.csv".
QString RejectedPath(const QString& path);
// Writes RejectedCsv to RejectedPath(path); false with `error` set when it
// could not be written.  Nothing is written (and an old file is removed)
// when no row was rejected.
bool SaveRejected(const CTimetablePreview& preview, bool overwrite, const QString& path, QString& error);

// One line per displaced arrangement: "一教102 星期二 物理系：第1-8周 第三节(8个时间段)",
// with the rest of the arrangement when it was removed too.
QStringList DescribeDisplaced(const QVector<DisplacedArrangement>& displaced, const CImportCampus& campus);
// Where the displaced arrangements of `path` are listed: "课表.被覆盖.csv".
QString DisplacedPath(const QString& path);
// Writes the displaced arrangements to DisplacedPath(path) (UTF-8 with
// byte-order mark: 教室, 星期, 原有安排, 被覆盖的时间, 时间段数, 其余被删除的时间段数);
// nothing (and an old file removed) when there are none.
bool SaveDisplaced(const ImportResult& result, const CImportCampus& campus, const QString& path, QString& error);

// The files an import leaves beside the original and what became of them.
struct ImportFiles {
    QString rejected;   // RejectedPath when it was written, else empty
    QString displaced;  // DisplacedPath when it was written, else empty
    QStringList errors; // "无法写入…", one per file that could not be written
};
// After an import (the dialog's and the command's alike): the file of the
// rejected rows and the file of the displaced arrangements are written
// when the import has something to put in them, and an old one (left by an
// earlier import of the same file) is removed when it has not, so that
// neither ever describes another import.  A dry run, a cancelled import
// and one without a file name touch no file.
ImportFiles SaveImportFiles(const CTimetablePreview& preview, const ImportResult& result, const CImportCampus& campus,
                            const ImportOptions& options);

// The report shown after an import (and printed by the command).
QString ImportReport(const ImportResult& result, const QString& rejectedPath, const QString& displacedPath = {});
