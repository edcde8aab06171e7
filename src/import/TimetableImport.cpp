/*
 * Turns a parsed CSV timetable into preview rows, checks them against the timetable in the
 * database, writes them, and reports what happened. CImportCampus::Load reads the semester's
 * periods, week count, first day and rooms. CTimetablePreview::Build makes one ImportRow per
 * meeting of each record, giving each row its error or marking it as a duplicate within the file.
 * CheckDatabase then marks Ready rows that clash with stored cells as conflicts. It clears the
 * displaced list, so FindDisplaced has to run after it. RunImport writes inside one unit of work
 * and updates the rows only after the commit. RejectedCsv, SaveDisplaced, ImportReport and
 * OtherTermWarning turn rows and results into files and messages.
 */
#include "TimetableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

#include "Calendar.h"
#include "CalendarStore.h"
#include "GbkText.h"
#include "ImportStore.h"
#include "ProgramSettings.h"
#include "Semester.h"
#include "SemesterState.h"
#include "UnitOfWork.h"
#include "UsageText.h"
#include "VekSqlOdbc.h"

namespace {

// Restriction code of the rooms that are never lent (the fill page leaves
// them out too).
constexpr int kNotLent = 2000;
// Widest user text a timetable cell holds (GBK width).
constexpr int kMaxUserWidth = 254;
// Meetings per statement: the conflict check and the writing send the
// rows as arrays, so that 20,000 meetings take a few dozen round trips.
constexpr int kCheckBatch = 2000;
// Only the rows to write go to the session table in chunks of this size, ahead of the single
// ImportStore::Write call.
constexpr int kWriteBatch = 5000;
// Cells changed above which the import refreshes the statistics of the
// timetable (smaller writes are left to the server's own refresh).
constexpr int kRefreshCells = 5000;
// Weeks are read up to this number to tell a meeting of a longer term
// (weeks 1-18 in a semester of 8 weeks) from a typing error (week 99999).
constexpr int kWeekHorizon = 60;
// A term named by the file that begins this many days or more away from
// the semester's first day is another term.
constexpr int kOtherTermDays = 62;

// A timetable cell as one number: room, day id and period.
quint64 CellKey(int roomId, int dayId, int jieciId)
{
    // The room fills the high 32 bits, the day id bits 16 to 31 and the period the low 16 bits.
    // Example: room 7, day 123, period 3 gives (7<<32)|(123<<16)|3. Only the low 16 bits of the
    // day and the period count, so keys stay distinct only while both are below 65536.
    return (quint64(quint32(roomId)) << 32) | (quint64(quint32(dayId) & 0xFFFF) << 16) | (quint32(jieciId) & 0xFFFF);
}

QString Field(const QStringList& fields, int column)
{
    // A column of -1 (not mapped) or past the end of a short record reads as an empty string.
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

bool Writes(const ImportRow& row, bool overwrite)
{
    // A row found taken during the last write never counts as written again. Other rows are
    // written when Ready, and Conflict rows are written only when overwriting.
    if (row.takenAtWrite)
        return false;
    return row.status == ImportStatus::Ready || (overwrite && row.status == ImportStatus::Conflict);
}

// The displaced cells grouped into arrangements (the cells come ordered
// by room, weekday and text).
QVector<DisplacedArrangement> Arrangements(const QVector<ImportStore::DisplacedCell>& cells)
{
    // A new arrangement starts whenever the room, weekday or user differs from the previous
    // cell's. This relies on the cells arriving in that order: one arrangement's cells split apart
    // would give two entries. Taken cells go to `lost`, the others to `rest`.
    QVector<DisplacedArrangement> out;
    for (const ImportStore::DisplacedCell& cell : cells) {
        if (out.isEmpty() || out.last().roomId != cell.roomId || out.last().weekday != cell.weekday ||
            out.last().user != cell.user) {
            DisplacedArrangement a;
            a.roomId = cell.roomId;
            a.weekday = cell.weekday;
            a.user = cell.user;
            out << a;
        }
        (cell.taken ? out.last().lost : out.last().rest) << qMakePair(cell.dayId, cell.period);
    }
    return out;
}

// "第1-8,10周 第三节,第四节": the weeks and period names of a set of cells.
QString DescribeCells(const QVector<QPair<int, int>>& cells, const CImportCampus& campus)
{
    // The week is the day id divided by 10. Weeks and periods are collected without repeats, then
    // weeks are sorted and periods put in campus display order.
    QVector<int> weeks, periods;
    for (const auto& [day, period] : cells) {
        if (!weeks.contains(day / 10))
            weeks << day / 10;
        if (!periods.contains(period))
            periods << period;
    }
    std::sort(weeks.begin(), weeks.end());
    QStringList runs;
    // Consecutive weeks collapse into runs. Example: weeks 1,2,3,5 give "1-3" and "5", joined as
    // "1-3,5".
    for (int i = 0; i < weeks.size();) {
        int j = i;
        while (j + 1 < weeks.size() && weeks[j + 1] == weeks[j] + 1)
            ++j;
        runs << (i == j ? QString::number(weeks[i]) : QStringLiteral("%1-%2").arg(weeks[i]).arg(weeks[j]));
        i = j + 1;
    }
    QVector<int> ordered;
    // Period ids that are not in campus.periods are left out of the description.
    for (int id : campus.periods.ids)
        if (periods.contains(id))
            ordered << id;
    return QStringLiteral("第%1周 %2").arg(runs.join(QLatin1Char(',')), campus.PeriodNames(ordered));
}

QString RoomName(const CImportCampus& campus, int roomId)
{
    // Linear search over the loaded rooms. An id that is not among them shows as its number.
    for (const CImportCampus::Room& room : campus.rooms)
        if (room.id == roomId)
            return room.name;
    return QString::number(roomId);
}

bool WriteUtf8File(const QString& target, const QString& text, QString& error)
{
    QFile file(target);
    // The file is truncated, so an earlier file of the same name is replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("无法写入%1：%2").arg(target, file.errorString());
        return false;
    }
    // A UTF-8 byte-order mark precedes the text.
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    // Failure is detected only at open or flush, and both report the path with the file's error
    // string.
    if (!file.flush()) {
        error = QStringLiteral("无法写入%1：%2").arg(target, file.errorString());
        return false;
    }
    return true;
}

const QString kSemesterKey = QStringLiteral("Import/Semester");

// A term a text names: "2027-2028学年第一学期", "2027-2028-1", "2027年春季"
// give the day the term begins, roughly (1 September, 1 March); an invalid
// date when the text names none.
QDate TermBegins(const QString& text, QString& named)
{
    // Example: "2027-2028学年第一学期" captures 2027, 2028 and 一, which gives 1 September 2027.
    // "2027-2028-2" gives 1 March 2028. The term digit must not be followed by another digit.
    static const QRegularExpression schoolYear(
        QStringLiteral("(20\\d\\d)\\s*-\\s*(20\\d\\d)\\s*(?:学年度?)?\\s*[-(]?\\s*(?:第\\s*)?([12一二])(?!\\d)\\s*(?:学期)?"));
    // Example: "2027年春季" gives 1 March 2027 and "2027秋" gives 1 September 2027.
    static const QRegularExpression season(QStringLiteral("(20\\d\\d)\\s*年?\\s*(春|秋)(?:季学期|季|学期)?"));
    // Full-width digits and dashes are normalized first, so "２０２７－２０２８" matches as well.
    const QString normalized = NormalizeImportText(text);
    QRegularExpressionMatch m = schoolYear.match(normalized);
    // Only consecutive years form a school year. "2027-2029" falls through to the season pattern
    // and then to an invalid date.
    if (m.hasMatch() && m.captured(2).toInt() == m.captured(1).toInt() + 1) {
        // `named` gets the matched text itself, which the warning quotes.
        named = m.captured(0).trimmed();
        const bool first = m.captured(3) == QLatin1String("1") || m.captured(3) == QStringLiteral("一");
        return first ? QDate(m.captured(1).toInt(), 9, 1) : QDate(m.captured(2).toInt(), 3, 1);
    }
    m = season.match(normalized);
    if (m.hasMatch()) {
        named = m.captured(0).trimmed();
        return QDate(m.captured(1).toInt(), m.captured(2) == QStringLiteral("春") ? 3 : 9, 1);
    }
    return {};
}

}  // namespace

QString SemesterCaption(int xueqi)
{
    return Semester::FromIndex(xueqi).Caption();
}

int RememberedSemester(int fallback)
{
    // An unreadable or missing setting uses `fallback`, and either value is clamped to 0..2.
    // Example: a stored 5 becomes 2.
    bool ok = false;
    const int xueqi = ProgramSettings().value(kSemesterKey).toInt(&ok);
    return qBound(0, ok ? xueqi : fallback, 2);
}

void RememberSemester(int xueqi) { ProgramSettings().setValue(kSemesterKey, xueqi); }

QString StatusCaption(ImportStatus status)
{
    // A value outside the four cases gives an empty caption.
    switch (status) {
    case ImportStatus::Ready:
        return QStringLiteral("可导入");
    case ImportStatus::Conflict:
        return QStringLiteral("冲突");
    case ImportStatus::Duplicate:
        return QStringLiteral("重复");
    case ImportStatus::Error:
        return QStringLiteral("错误");
    }
    return {};
}

// ---------------------------------------------------------------- campus

void CImportCampus::Load(CVekSqlOdbc& db, int semester)
{
    // The semester state is filled with this semester's periods and then its calendar, and is read
    // from afterwards.
    xueqi = semester;
    CSemesterState state;
    state.m_nXueqi = semester;
    CalendarStore::LoadPeriods(db, state);
    CalendarStore::LoadSemester(db, state);
    periods = PeriodList();
    for (int i = 0; i < state.m_nJieciCount; ++i) {
        periods.ids << state.m_nJieciId[i];
        // Period names are normalized the same way as the import text, so full-width forms in
        // either compare equal.
        periods.names << NormalizeImportText(state.m_sJieciName[i]);
    }
    weekCount = state.m_nWeekCount;
    startDay = state.m_tStartDay.date();

    // `known` holds the keys of every name AllRoomNames returns, while `rooms` holds only this
    // semester's rooms. This lets Build tell an unknown room from one not enabled this semester.
    rooms.clear();
    ambiguous.clear();
    known.clear();
    for (const QString& name : ImportStore::AllRoomNames(db))
        known.insert(RoomKey(name));
    for (const ImportStore::Room& found : ImportStore::Rooms(db, semester)) {
        const Room room{found.id, found.name, found.limit};
        const QString key = RoomKey(room.name);
        // Two rooms whose names differ only in blanks, width or case, such as "A 101" and "a101",
        // share a key. The key becomes ambiguous and the later room replaces the earlier one in
        // `rooms`.
        if (rooms.contains(key))
            ambiguous.insert(key);
        rooms.insert(key, room);
    }
}

const CImportCampus::Room* CImportCampus::FindRoom(const QString& text) const
{
    const QString key = RoomKey(text);
    const auto it = rooms.constFind(key);
    // Null both when no room has the key and when the key is ambiguous, so FindRoom never picks
    // one of several matching rooms.
    return it == rooms.constEnd() || ambiguous.contains(key) ? nullptr : &it.value();
}

QString CImportCampus::PeriodNames(const QVector<int>& ids) const
{
    QStringList names;
    for (int id : ids) {
        // Ids not among the campus periods are shown as numbers.
        const int i = periods.ids.indexOf(id);
        names << (i >= 0 ? periods.names[i] : QString::number(id));
    }
    return names.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- preview

int CTimetablePreview::Count(ImportStatus status) const
{
    int n = 0;
    for (const ImportRow& row : m_rows)
        n += row.status == status ? 1 : 0;
    return n;
}

bool CTimetablePreview::Build(const CsvTable& table, const CColumnMap& columns, const CImportCampus& campus)
{
    // The table is kept for RejectedCsv and OtherTermWarning. The rows are rebuilt from scratch on
    // every call.
    m_table = table;
    m_rows.clear();
    // A missing required column fails the whole file before any row is made.
    m_sFileError = columns.Missing();
    if (!m_sFileError.isEmpty())
        return false;
    // Without a week count no week could be valid, so the file is refused.
    if (campus.weekCount <= 0) {
        m_sFileError = QStringLiteral("%1没有设置教学周数").arg(SemesterCaption(campus.xueqi));
        return false;
    }
    const QString semester = SemesterCaption(campus.xueqi);

    for (int r = 0; r < table.rows.size(); ++r) {
        const QStringList& fields = table.rows[r];
        // The user text is the same for all meetings of one record.
        const QString user = JoinUserText(fields, columns.user);
        const QString roomField = Field(fields, columns.room).trimmed();

        // A combined time column takes precedence over separate weekday and period columns. The
        // weeks column serves as the default weeks of meetings written without any.
        auto parse = [&](int weekCount) {
            if (columns.time >= 0)
                return ParseTimeText(Field(fields, columns.time), campus.periods, weekCount, Field(fields, columns.weeks));
            return QVector<Meeting>{ParseMeetingColumns(Field(fields, columns.weekday), Field(fields, columns.periods),
                                                        Field(fields, columns.weeks), campus.periods, weekCount)};
        };
        const QVector<Meeting> meetings = parse(campus.weekCount);
        // Meetings refused for their weeks are read again with a longer
        // term: weeks a longer term has hint at another term's file.
        QVector<Meeting> longer;
        // The second parse runs only when some meeting failed, and with a horizon of 60 weeks.
        if (std::any_of(meetings.begin(), meetings.end(), [](const Meeting& m) { return !m.error.isEmpty(); }))
            longer = parse(kWeekHorizon);
        // "A101;B202" with as many rooms as meetings pairs them in order.
        QStringList roomTexts = SplitMeetings(roomField);
        if (roomTexts.size() != meetings.size())
            roomTexts = QStringList(meetings.size(), roomField);

        for (int k = 0; k < meetings.size(); ++k) {
            const Meeting& m = meetings[k];
            ImportRow row;
            row.record = r;
            row.line = r < table.lines.size() ? table.lines[r] : r + 2;
            row.roomText = roomTexts[k];
            row.timeText = m.text;
            row.weekday = m.weekday;
            row.periodIds = m.periodIds;
            row.weeks = m.weeks;
            row.user = user;
            // Example: in a 16-week semester, "1-18周" fails the normal parse but the longer parse
            // gives weeks 1..18. The last week, 18, is the highest because weeks ascend, and it
            // exceeds 16, so beyondWeek becomes 18. The meeting counts must agree so that index k
            // names the same meeting in both parses.
            if (!m.error.isEmpty() && longer.size() == meetings.size() && longer[k].error.isEmpty() &&
                !longer[k].weeks.isEmpty() && longer[k].weeks.last() > campus.weekCount)
                row.beyondWeek = longer[k].weeks.last();
            const CImportCampus::Room* room = campus.FindRoom(row.roomText);
            if (room) {
                row.roomId = room->id;
                row.roomName = room->name;
            }
            // The first failing check gives the reason, in this order: time error, no room,
            // ambiguous room, a name no room has, a room not enabled this semester, and a room
            // never lent.
            QString reason = m.error;
            if (reason.isEmpty() && row.roomText.isEmpty())
                reason = QStringLiteral("没有教室");
            else if (reason.isEmpty() && campus.ambiguous.contains(RoomKey(row.roomText)))
                reason = QStringLiteral("教室“%1”可以指%2中名称只差空格、全角或大小写的几个教室").arg(row.roomText, semester);
            else if (reason.isEmpty() && !room && !campus.known.contains(RoomKey(row.roomText)))
                reason = QStringLiteral("没有名为“%1”的教室").arg(row.roomText);
            else if (reason.isEmpty() && !room)
                reason = QStringLiteral("教室“%1”在%2没有启用").arg(row.roomText, semester);
            else if (reason.isEmpty() && room->limit == kNotLent)
                reason = QStringLiteral("教室“%1”不外借，不能导入").arg(room->name);
            if (reason.isEmpty() && user.isEmpty())
                reason = QStringLiteral("没有使用者和用途");
            // User text is checked only once the time and room are fine. The trimmed message of
            // CheckUserText counts as the reason.
            if (reason.isEmpty())
                reason = CheckUserText(user, true, UserTextMessage::ConditionBar).trimmed();
            // The width limit counts GBK bytes, not characters.
            if (reason.isEmpty() && GbkText::Width(user) > kMaxUserWidth)
                reason = QStringLiteral("使用者和用途太长(最多%1个字节)").arg(kMaxUserWidth);
            // Rows without a reason keep the status ImportRow starts with.
            if (!reason.isEmpty()) {
                row.status = ImportStatus::Error;
                row.reason = reason;
            }
            m_rows << row;
        }
    }

    // A cell claimed twice in the file: the later row is a duplicate.
    QHash<quint64, int> owner;
    for (int i = 0; i < m_rows.size(); ++i) {
        ImportRow& row = m_rows[i];
        // Error rows never claim cells, so a later valid row for the same cell is not marked as a
        // duplicate of them.
        if (row.status != ImportStatus::Ready)
            continue;
        int first = -1;
        for (int week : row.weeks) {
            for (int jieci : row.periodIds) {
                const auto it = owner.constFind(CellKey(row.roomId, DayId(week, row.weekday), jieci));
                if (it != owner.constEnd()) {
                    first = it.value();
                    break;
                }
            }
            if (first >= 0)
                break;
        }
        // One shared cell is enough to mark the whole later row as a duplicate. Example: row 3
        // holds Monday period 1 in weeks 1-16, and row 7 the same cell in week 8, so row 7 becomes
        // a duplicate of row 3.
        if (first >= 0) {
            const ImportRow& other = m_rows[first];
            row.status = ImportStatus::Duplicate;
            // The same user gives a plain duplicate message, and another user a message naming who
            // holds the time.
            row.reason = other.user == row.user
                             ? QStringLiteral("与第%1行重复").arg(other.line)
                             : QStringLiteral("与第%1行“%2”占用同一时间").arg(other.line).arg(other.user);
            continue;
        }
        // Only non-duplicate rows claim their cells, so a duplicate's other cells stay free for
        // later rows.
        for (int week : row.weeks)
            for (int jieci : row.periodIds)
                owner.insert(CellKey(row.roomId, DayId(week, row.weekday), jieci), i);
    }
    return true;
}

void CTimetablePreview::CheckDatabase(CVekSqlOdbc& db)
{
    QVector<int> pending;
    for (int i = 0; i < m_rows.size(); ++i) {
        // Every row's unchanged flag is reset, but rows already marked Conflict stay so. Only
        // Ready rows are sent to the database.
        m_rows[i].unchanged = false;
        if (m_rows[i].status == ImportStatus::Ready)
            pending << i;
    }
    for (int from = 0; from < pending.size(); from += kCheckBatch) {
        QVector<ImportStore::Meeting> meetings;
        // Meetings carry their row index, which FindTaken hands back in `taken.index`.
        for (int k = from; k < qMin(from + kCheckBatch, int(pending.size())); ++k) {
            const ImportRow& row = m_rows[pending[k]];
            meetings << ImportStore::Meeting{pending[k], row.roomId, row.weekday, row.weeks, row.periodIds, row.user};
        }
        for (const ImportStore::Taken& taken : ImportStore::FindTaken(db, meetings)) {
            if (taken.index < 0 || taken.index >= m_rows.size())
                continue;
            ImportRow& row = m_rows[taken.index];
            // No taken cell. The row is unchanged when every cell already holds it. Example: 16
            // weeks × 2 periods = 32 cells, and `same` of 32 means unchanged.
            if (taken.cells == 0) {
                row.unchanged = taken.same == row.weeks.size() * row.periodIds.size();
                continue;
            }
            row.status = ImportStatus::Conflict;
            // An empty `other` means the clash comes from closed cells of a restricted room, not
            // from another user.
            row.reason = taken.other.isEmpty()
                             ? QStringLiteral("受限教室的%1个时间段没有启用").arg(taken.closed)
                             : QStringLiteral("已被“%1”使用(%2个时间段)").arg(taken.other).arg(taken.cells);
        }
    }
    // Conflicts may have changed, so the old displaced list is dropped until FindDisplaced runs
    // again.
    m_displaced.clear();
}

void CTimetablePreview::FindDisplaced(CVekSqlOdbc& db)
{
    QVector<ImportStore::Meeting> conflicts;
    for (int i = 0; i < m_rows.size(); ++i) {
        const ImportRow& row = m_rows[i];
        // Rows found taken during the last write are left out.
        if (row.status == ImportStatus::Conflict && !row.takenAtWrite)
            conflicts << ImportStore::Meeting{i, row.roomId, row.weekday, row.weeks, row.periodIds, row.user};
    }
    m_displaced.clear();
    for (int from = 0; from < conflicts.size(); from += kCheckBatch)
        m_displaced += Arrangements(ImportStore::FindDisplaced(db, conflicts.mid(from, kCheckBatch)));
}

// ---------------------------------------------------------------- import

ImportResult RunImport(CVekSqlOdbc& db, const CImportCampus& campus, CTimetablePreview& preview,
                       const ImportOptions& options, const ImportProgress& progress)
{
    // Counts and the rows to write come from the statuses the preview left.
    ImportResult result;
    QVector<int> rows;  // indexes of the rows to write
    for (int i = 0; i < preview.Rows().size(); ++i) {
        ImportRow& row = preview.Rows()[i];
        // The taken-at-write marks of a previous run are cleared first, so those rows are treated
        // as ordinary conflicts this time.
        row.takenAtWrite = false;
        switch (row.status) {
        case ImportStatus::Ready:
            rows << i;
            break;
        case ImportStatus::Conflict:
            if (options.overwrite)
                rows << i;
            else
                ++result.skipped;
            break;
        case ImportStatus::Duplicate:
            ++result.duplicates;
            break;
        case ImportStatus::Error:
            ++result.errors;
            break;
        }
    }
    // A dry run reports what the preview predicts and touches nothing. A real run with nothing to
    // write returns only the counts.
    if (options.dryRun || rows.isEmpty()) {
        if (options.dryRun) {
            for (int i : rows) {
                const ImportRow& row = preview.Rows()[i];
                result.overwritten += row.status == ImportStatus::Conflict ? 1 : 0;
                (row.unchanged ? result.unchanged : result.written) += 1;
            }
            // Displaced arrangements are reported only when overwriting, and they come from the
            // preview's last FindDisplaced.
            if (options.overwrite)
                result.displaced = preview.Displaced();
            for (DisplacedArrangement& a : result.displaced)
                a.roomName = RoomName(campus, a.roomId);
        }
        return result;
    }

    // The meetings go to a table of the session in batches, then are written
    // together: each whole or not at all.  A ready row writes over free
    // cells only: a cell another clerk lent, or another import wrote, since
    // the preview makes the row a conflict instead of being overwritten.  A
    // conflict the user chose to overwrite writes over everything.
    const int total = rows.size();
    // Returning before Commit leaves the unit uncommitted. The cancellation paths below rely on
    // that rollback.
    CUnitOfWork unit(db);
    if (progress && !progress(0, total)) {
        result.cancelled = true;
        return result;
    }
    for (int from = 0; from < total; from += kWriteBatch) {
        const int to = qMin(from + kWriteBatch, total);
        QVector<ImportStore::Meeting> meetings;
        for (int k = from; k < to; ++k) {
            const ImportRow& row = preview.Rows()[rows[k]];
            meetings << ImportStore::Meeting{rows[k],       row.roomId, row.weekday, row.weeks, row.periodIds,
                                             row.user,      row.status == ImportStatus::Conflict};
        }
        ImportStore::LoadMeetings(db, meetings);
        // Loading is the smaller part of the work: it fills half the bar.
        if (progress && !progress(to / 2, total)) {
            result.cancelled = true;
            return result;  // the unit rolls back
        }
    }
    QVector<ImportStore::DisplacedCell> displaced;
    const QVector<ImportStore::Written> written =
        ImportStore::Write(db, campus.xueqi, options.overwrite && options.removeDisplaced, displaced);
    if (progress && !progress(total, total)) {
        result.cancelled = true;
        return result;
    }
    // Counted first, told to the rows only once committed: an import that
    // fails at its history entry or its commit leaves the preview's rows
    // as they were, so that nothing claims rows written, unchanged or taken.
    int lost = 0, changedCells = 0;
    // A row with taken cells counts as lost. Otherwise it is unchanged when nothing changed, or
    // written, and it also counts as overwritten if it was a conflict.
    for (const ImportStore::Written& w : written) {
        if (w.index < 0 || w.index >= preview.Rows().size())
            continue;
        changedCells += w.changed;
        if (w.taken > 0) {
            ++lost;
        } else if (w.changed == 0) {
            ++result.unchanged;
        } else {
            ++result.written;
            result.overwritten += preview.Rows()[w.index].status == ImportStatus::Conflict ? 1 : 0;
        }
    }
    // An import that changed nothing leaves no trace in the history.
    if (result.written > 0)
        ImportStore::RecordImport(db, QFileInfo(options.fileName).fileName(), result.written,
                                  SemesterCaption(campus.xueqi));
    unit.Commit();
    for (const ImportStore::Written& w : written) {
        if (w.index < 0 || w.index >= preview.Rows().size())
            continue;
        ImportRow& row = preview.Rows()[w.index];
        // Lost rows become conflicts marked as taken at write, so Writes() and FindDisplaced leave
        // them out until the next run.
        if (w.taken > 0) {
            row.status = ImportStatus::Conflict;
            row.takenAtWrite = true;
            row.reason = QStringLiteral("导入前刚被其他用户占用(%1个时间段)").arg(w.taken);
        } else {
            row.unchanged = w.changed == 0;
        }
    }
    result.takenSincePreview = lost;
    // Lost rows are also counted among the skipped conflicts.
    result.skipped += lost;
    result.displaced = Arrangements(displaced);
    for (DisplacedArrangement& a : result.displaced)
        a.roomName = RoomName(campus, a.roomId);
    // The timetable is committed: fresher statistics only speed up the next
    // preview, so a failure here must not report the import as failed.
    if (changedCells >= kRefreshCells) {
        try {
            ImportStore::RefreshStatistics(db);
        } catch (const CDBException& e) {
            qWarning("Refreshing the timetable's statistics failed: %s", qPrintable(e.m_strError));
        }
    }
    return result;
}

// ---------------------------------------------------------------- rejected rows

QString RejectedCsv(const CTimetablePreview& preview, bool overwrite)
{
    const CsvTable& table = preview.Table();
    // The records with a row not written, in file order, with their rows'
    // times and reasons.
    QMap<int, QPair<QStringList, QStringList>> records;
    // Records are keyed by index in a QMap, so they come out in file order. Several unwritten
    // meetings of one record share one output line, with their times listed and identical reasons
    // kept once.
    for (const ImportRow& row : preview.Rows()) {
        if (Writes(row, overwrite) || row.record < 0 || row.record >= table.rows.size())
            continue;
        auto& [times, reasons] = records[row.record];
        times << row.timeText;
        const QString reason = StatusCaption(row.status) + QStringLiteral("：") + row.reason;
        if (!reasons.contains(reason))
            reasons << reason;
    }
    // The added columns stay one column: empty cells beyond the header (a
    // spreadsheet's stray trailing cells) are left out, filled ones widen
    // the header.
    qsizetype width = table.header.size();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const QStringList& fields = table.rows[it.key()];
        for (qsizetype i = fields.size() - 1; i >= width; --i) {
            if (!fields[i].trimmed().isEmpty()) {
                width = i + 1;
                break;
            }
        }
    }
    QStringList header = table.header;
    // The header is padded with empty names up to the width. Each record is padded or cut to the
    // same width before the reason, time and line columns are added.
    header.resize(width);
    QStringList lines;
    lines << CsvLine(header + RejectedColumns());
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        QStringList fields = table.rows[it.key()];
        fields.resize(width);
        // Same line-number rule as Build: records without a recorded line use index + 2.
        const int line = it.key() < table.lines.size() ? table.lines[it.key()] : it.key() + 2;
        fields << it.value().second.join(QStringLiteral("；")) << it.value().first.join(QStringLiteral(";"))
               << QString::number(line);
        lines << CsvLine(fields);
    }
    // Lines end in CRLF, including the last.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString RejectedPath(const QString& path)
{
    // Example: "dir/课表.csv" gives "dir/课表.未导入.csv", and a name without a suffix gets ".csv".
    // completeBaseName keeps inner dots: "a.b.txt" gives "a.b.未导入.txt".
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".未导入.") + suffix);
}

bool SaveRejected(const CTimetablePreview& preview, bool overwrite, const QString& path, QString& error)
{
    // When every row is written, a rejected file left by an earlier run is removed and saving
    // counts as successful.
    const QString target = RejectedPath(path);
    bool any = false;
    for (const ImportRow& row : preview.Rows())
        any = any || !Writes(row, overwrite);
    if (!any) {
        QFile::remove(target);
        return true;
    }
    return WriteUtf8File(target, RejectedCsv(preview, overwrite), error);
}

ImportFiles SaveImportFiles(const CTimetablePreview& preview, const ImportResult& result, const CImportCampus& campus,
                            const ImportOptions& options)
{
    ImportFiles files;
    // Nothing is saved for a dry run, a cancelled import or an import without a file name.
    if (options.dryRun || result.cancelled || options.fileName.isEmpty())
        return files;
    QString error;
    // Errors are collected rather than stopping, so a failed rejected file still lets the
    // displaced file be saved. The path is reported only when something was rejected.
    if (!SaveRejected(preview, options.overwrite, options.fileName, error))
        files.errors << error;
    else if (result.Rejected() > 0)
        files.rejected = RejectedPath(options.fileName);
    if (!SaveDisplaced(result, campus, options.fileName, error))
        files.errors << error;
    else if (!result.displaced.isEmpty())
        files.displaced = DisplacedPath(options.fileName);
    return files;
}

// ---------------------------------------------------------------- another term

QString OtherTermWarning(const CTimetablePreview& preview, const CImportCampus& campus)
{
    const QString semester = SemesterCaption(campus.xueqi);
    QStringList reasons;

    // `read` counts rows with readable weeks in either parse, and `beyond` counts rows that read
    // only with a longer term.
    int read = 0, beyond = 0, lastWeek = 0;
    for (const ImportRow& row : preview.Rows()) {
        if (row.beyondWeek > 0) {
            ++beyond;
            lastWeek = qMax(lastWeek, row.beyondWeek);
        }
        read += row.beyondWeek > 0 || !row.weeks.isEmpty() ? 1 : 0;
    }
    // At least two such rows, and more than half of those read. Example: 6 of 10 gives 12 > 10 and
    // warns, while 5 of 10 gives 10 and does not.
    if (beyond >= 2 && beyond * 2 > read)
        reasons << QStringLiteral("文件中%1条上课时间(共%2条)用到第%3周，而%4只有%5周")
                       .arg(beyond)
                       .arg(read)
                       .arg(lastWeek)
                       .arg(semester)
                       .arg(campus.weekCount);

    // The terms the title lines and the term columns name.
    const CsvTable& table = preview.Table();
    // Term texts come from the title lines and from every value of columns whose header contains
    // 学期 or is 学年.
    QSet<QString> texts(table.titles.begin(), table.titles.end());
    for (int c = 0; c < table.header.size(); ++c) {
        if (!table.header[c].contains(QStringLiteral("学期")) && table.header[c] != QStringLiteral("学年"))
            continue;
        for (const QStringList& fields : table.rows)
            texts.insert(Field(fields, c).trimmed());
    }
    QMap<QDate, QString> terms;
    for (const QString& text : texts) {
        QString named;
        const QDate begins = TermBegins(text, named);
        if (begins.isValid())
            terms.insert(begins, named);
    }
    // The term check warns only when exactly one distinct beginning day is found. Example:
    // "2027-2028学年第一学期" begins about 2027-09-01. A semester starting 2028-02-20 is 172 days away,
    // at least 62, so it warns.
    if (terms.size() == 1 && campus.startDay.isValid()) {
        const QDate begins = terms.firstKey();
        if (qAbs(begins.daysTo(campus.startDay)) >= kOtherTermDays)
            reasons << QStringLiteral("文件标明“%1”(约%2年%3月开学)，而%4从%5开始")
                           .arg(terms.first())
                           .arg(begins.year())
                           .arg(begins.month())
                           .arg(semester, campus.startDay.toString(QStringLiteral("yyyy年M月d日")));
    }
    // An empty string means no warning.
    if (reasons.isEmpty())
        return {};
    return QStringLiteral("这个课表看来属于另一个学期：%1。").arg(reasons.join(QStringLiteral("；")));
}

QStringList DescribeDisplaced(const QVector<DisplacedArrangement>& displaced, const CImportCampus& campus)
{
    QStringList lines;
    for (const DisplacedArrangement& a : displaced) {
        // A stored room name is preferred, and the campus lookup is used otherwise. The lost cells
        // are described first, then any remaining cells of the same arrangement.
        QString line = QStringLiteral("%1 %2 %3：%4(%5个时间段)")
                           .arg(a.roomName.isEmpty() ? RoomName(campus, a.roomId) : a.roomName, WeekdayName(a.weekday),
                                a.user, DescribeCells(a.lost, campus))
                           .arg(a.lost.size());
        if (!a.rest.isEmpty())
            line += QStringLiteral("，其余%1个时间段：%2").arg(a.rest.size()).arg(DescribeCells(a.rest, campus));
        lines << line;
    }
    return lines;
}

QString DisplacedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".被覆盖.") + suffix);
}

bool SaveDisplaced(const ImportResult& result, const CImportCampus& campus, const QString& path, QString& error)
{
    // With nothing displaced, a file left by an earlier run is removed and saving counts as
    // successful.
    const QString target = DisplacedPath(path);
    if (result.displaced.isEmpty()) {
        QFile::remove(target);
        return true;
    }
    QStringList lines;
    // One line per arrangement: room, weekday, user, the overwritten weeks and periods, and the
    // counts of lost and remaining cells.
    lines << CsvLine({QStringLiteral("教室"), QStringLiteral("星期"), QStringLiteral("原有安排"),
                      QStringLiteral("被覆盖的时间"), QStringLiteral("时间段数"), QStringLiteral("其余被删除的时间段数")});
    for (const DisplacedArrangement& a : result.displaced)
        lines << CsvLine({a.roomName.isEmpty() ? RoomName(campus, a.roomId) : a.roomName, WeekdayName(a.weekday), a.user,
                          DescribeCells(a.lost, campus), QString::number(a.lost.size()), QString::number(a.rest.size())});
    return WriteUtf8File(target, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), error);
}

QString ImportReport(const ImportResult& result, const QString& rejectedPath, const QString& displacedPath)
{
    // A cancelled import rolled back, so no counts are reported.
    if (result.cancelled)
        return QStringLiteral("导入已取消，课表没有任何改动。");
    QString text = QStringLiteral("写入%1条课程安排").arg(result.written);
    if (result.overwritten > 0)
        text += QStringLiteral("(其中覆盖原有安排%1条)").arg(result.overwritten);
    if (result.unchanged > 0)
        text += QStringLiteral("，%1条课表中已有，没有改动").arg(result.unchanged);
    // The skipped count includes rows taken after the preview, which the next part singles out.
    text += QStringLiteral("；跳过冲突%1条").arg(result.skipped);
    if (result.takenSincePreview > 0)
        text += QStringLiteral("(其中%1条在预览之后被占用)").arg(result.takenSincePreview);
    text += QStringLiteral("，重复%1条，错误%2条。").arg(result.duplicates).arg(result.errors);
    if (result.Rejected() > 0 && !rejectedPath.isEmpty())
        text += QStringLiteral("\n未导入的行及原因已保存到：%1").arg(rejectedPath);
    if (!result.displaced.isEmpty()) {
        // `rest` sums the remaining cells of all displaced arrangements, shown as the deleted
        // cells.
        int rest = 0;
        for (const DisplacedArrangement& a : result.displaced)
            rest += int(a.rest.size());
        text += QStringLiteral("\n%1项原有安排被覆盖").arg(result.displaced.size());
        if (rest > 0)
            text += QStringLiteral("(已删除它们其余的%1个时间段)").arg(rest);
        text += QStringLiteral("：");
        // At most 20 arrangements are listed, and an ellipsis marks any more. The full list is in
        // the displaced file.
        constexpr int kListed = 20;
        for (int i = 0; i < qMin(int(result.displaced.size()), kListed); ++i) {
            const DisplacedArrangement& a = result.displaced[i];
            text += QStringLiteral("\n  %1 %2 %3(%4个时间段)")
                        .arg(a.roomName, WeekdayName(a.weekday), a.user)
                        .arg(a.lost.size());
        }
        if (result.displaced.size() > kListed)
            text += QStringLiteral("\n  ……");
        if (!displacedPath.isEmpty())
            text += QStringLiteral("\n被覆盖的原有安排已保存到：%1").arg(displacedPath);
    }
    return text;
}
