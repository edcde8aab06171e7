#include "TimetableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Calendar.h"
#include "CalendarStore.h"
#include "FillStore.h"
#include "GbkText.h"
#include "ImportStore.h"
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
constexpr int kWriteBatch = 250;

// A timetable cell as one number: room, day id and period.
quint64 CellKey(int roomId, int dayId, int jieciId)
{
    return (quint64(quint32(roomId)) << 32) | (quint64(quint32(dayId) & 0xFFFF) << 16) | (quint32(jieciId) & 0xFFFF);
}

QString JoinInts(const QVector<int>& values)
{
    QString out;
    for (int v : values) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += QString::number(v);
    }
    return out;
}

QString Field(const QStringList& fields, int column)
{
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

bool Writes(const ImportRow& row, bool overwrite)
{
    if (row.takenAtWrite)
        return false;
    return row.status == ImportStatus::Ready || (overwrite && row.status == ImportStatus::Conflict);
}

}  // namespace

QString SemesterCaption(int xueqi)
{
    return Semester::FromIndex(xueqi).Caption();
}

QString StatusCaption(ImportStatus status)
{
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
    xueqi = semester;
    CSemesterState state;
    state.m_nXueqi = semester;
    CalendarStore::LoadPeriods(db, state);
    CalendarStore::LoadSemester(db, state);
    periods = PeriodList();
    for (int i = 0; i < state.m_nJieciCount; ++i) {
        periods.ids << state.m_nJieciId[i];
        periods.names << NormalizeImportText(state.m_sJieciName[i]);
    }
    weekCount = state.m_nWeekCount;

    rooms.clear();
    ambiguous.clear();
    for (const ImportStore::Room& found : ImportStore::Rooms(db, semester)) {
        const Room room{found.id, found.name, found.limit};
        const QString key = RoomKey(room.name);
        if (rooms.contains(key))
            ambiguous.insert(key);
        rooms.insert(key, room);
    }
}

const CImportCampus::Room* CImportCampus::FindRoom(const QString& text) const
{
    const QString key = RoomKey(text);
    const auto it = rooms.constFind(key);
    return it == rooms.constEnd() || ambiguous.contains(key) ? nullptr : &it.value();
}

QString CImportCampus::PeriodNames(const QVector<int>& ids) const
{
    QStringList names;
    for (int id : ids) {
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
    m_table = table;
    m_rows.clear();
    m_sFileError = columns.Missing();
    if (!m_sFileError.isEmpty())
        return false;
    if (campus.weekCount <= 0) {
        m_sFileError = QStringLiteral("%1没有设置教学周数").arg(SemesterCaption(campus.xueqi));
        return false;
    }
    const QString semester = SemesterCaption(campus.xueqi);

    for (int r = 0; r < table.rows.size(); ++r) {
        const QStringList& fields = table.rows[r];
        const QString user = JoinUserText(fields, columns.user);
        const QString roomField = Field(fields, columns.room).trimmed();

        QVector<Meeting> meetings;
        if (columns.time >= 0) {
            meetings = ParseTimeText(Field(fields, columns.time), campus.periods, campus.weekCount,
                                     Field(fields, columns.weeks));
        } else {
            meetings << ParseMeetingColumns(Field(fields, columns.weekday), Field(fields, columns.periods),
                                            Field(fields, columns.weeks), campus.periods, campus.weekCount);
        }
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
            const CImportCampus::Room* room = campus.FindRoom(row.roomText);
            if (room) {
                row.roomId = room->id;
                row.roomName = room->name;
            }
            QString reason = m.error;
            if (reason.isEmpty() && row.roomText.isEmpty())
                reason = QStringLiteral("没有教室");
            else if (reason.isEmpty() && campus.ambiguous.contains(RoomKey(row.roomText)))
                reason = QStringLiteral("教室“%1”可以指%2中名称只差空格、全角或大小写的几个教室").arg(row.roomText, semester);
            else if (reason.isEmpty() && !room)
                reason = QStringLiteral("教室“%1”在%2没有启用").arg(row.roomText, semester);
            else if (reason.isEmpty() && room->limit == kNotLent)
                reason = QStringLiteral("教室“%1”不外借，不能导入").arg(room->name);
            if (reason.isEmpty() && user.isEmpty())
                reason = QStringLiteral("没有使用者和用途");
            if (reason.isEmpty())
                reason = CheckUserText(user, true, UserTextMessage::ConditionBar).trimmed();
            if (reason.isEmpty() && GbkText::Width(user) > kMaxUserWidth)
                reason = QStringLiteral("使用者和用途太长(最多%1个字节)").arg(kMaxUserWidth);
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
        if (first >= 0) {
            const ImportRow& other = m_rows[first];
            row.status = ImportStatus::Duplicate;
            row.reason = other.user == row.user
                             ? QStringLiteral("与第%1行重复").arg(other.line)
                             : QStringLiteral("与第%1行“%2”占用同一时间").arg(other.line).arg(other.user);
            continue;
        }
        for (int week : row.weeks)
            for (int jieci : row.periodIds)
                owner.insert(CellKey(row.roomId, DayId(week, row.weekday), jieci), i);
    }
    return true;
}

void CTimetablePreview::CheckDatabase(CVekSqlOdbc& db)
{
    QVector<int> pending;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].status == ImportStatus::Ready)
            pending << i;
    for (int from = 0; from < pending.size(); from += kCheckBatch) {
        QVector<ImportStore::Meeting> meetings;
        for (int k = from; k < qMin(from + kCheckBatch, int(pending.size())); ++k) {
            const ImportRow& row = m_rows[pending[k]];
            meetings << ImportStore::Meeting{pending[k], row.roomId, row.weekday, row.weeks, row.periodIds, row.user};
        }
        for (const ImportStore::Taken& taken : ImportStore::FindTaken(db, meetings)) {
            if (taken.index < 0 || taken.index >= m_rows.size())
                continue;
            ImportRow& row = m_rows[taken.index];
            row.status = ImportStatus::Conflict;
            row.reason = taken.other.isEmpty()
                             ? QStringLiteral("受限教室的%1个时间段没有启用").arg(taken.closed)
                             : QStringLiteral("已被“%1”使用(%2个时间段)").arg(taken.other).arg(taken.cells);
        }
    }
}

// ---------------------------------------------------------------- import

ImportResult RunImport(CVekSqlOdbc& db, const CImportCampus& campus, CTimetablePreview& preview,
                       const ImportOptions& options, const ImportProgress& progress)
{
    ImportResult result;
    QVector<int> rows;  // indexes of the rows to write
    for (int i = 0; i < preview.Rows().size(); ++i) {
        ImportRow& row = preview.Rows()[i];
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
    if (options.dryRun || rows.isEmpty()) {
        result.written = options.dryRun ? int(rows.size()) : 0;
        if (options.dryRun)
            for (int i : rows)
                result.overwritten += preview.Rows()[i].status == ImportStatus::Conflict ? 1 : 0;
        return result;
    }

    // Each meeting is one fill per run of its weeks, all of them written or
    // none (one group).  A ready row writes over free cells only: a cell
    // another clerk lent, or another import wrote, since the preview makes
    // the row a conflict instead of being overwritten.  A conflict the user
    // chose to overwrite writes over everything.
    const int total = rows.size();
    QVector<int> lost;      // rows found taken at writing, with their cells
    QVector<int> lostCells;
    CUnitOfWork unit(db);
    if (progress && !progress(0, total)) {
        result.cancelled = true;
        return result;
    }
    for (int from = 0; from < total; from += kWriteBatch) {
        const int to = qMin(from + kWriteBatch, total);
        QVector<FillStore::Target> targets;
        QVector<int> targetRow;
        for (int k = from; k < to; ++k) {
            const ImportRow& row = preview.Rows()[rows[k]];
            const QString jieci = JoinInts(row.periodIds);
            const auto mode = row.status == ImportStatus::Conflict ? FillStore::Overwrite::Everything
                                                                   : FillStore::Overwrite::FreeOnly;
            for (const WeekRun& run : WeekRuns(row.weeks)) {
                targets << FillStore::Target{row.roomId, row.user, row.weekday, run.start, run.end,
                                             jieci,      run.parity, mode,       k};
                targetRow << k;
            }
        }
        const QVector<int> taken = FillStore::FillMany(db, campus.xueqi, targets);
        for (int t = 0; t < taken.size(); ++t) {
            // Every target of a row that was not written reports the row's
            // taken cells: record the row once.
            if (taken[t] > 0 && (lost.isEmpty() || lost.last() != targetRow[t])) {
                lost << targetRow[t];
                lostCells << taken[t];
            }
        }
        if (progress && !progress(to, total)) {
            result.cancelled = true;
            return result;  // the unit rolls back
        }
    }
    const int written = total - int(lost.size());
    if (written > 0)
        ImportStore::RecordImport(db, QFileInfo(options.fileName).fileName(), written,
                                  SemesterCaption(campus.xueqi));
    unit.Commit();

    for (int i = 0; i < lost.size(); ++i) {
        ImportRow& row = preview.Rows()[rows[lost[i]]];
        row.status = ImportStatus::Conflict;
        row.takenAtWrite = true;
        row.reason = QStringLiteral("导入前刚被其他用户占用(%1个时间段)").arg(lostCells[i]);
    }
    for (int k : rows)
        result.overwritten += preview.Rows()[k].status == ImportStatus::Conflict && !preview.Rows()[k].takenAtWrite;
    result.takenSincePreview = int(lost.size());
    result.skipped += result.takenSincePreview;
    result.written = written;
    return result;
}

// ---------------------------------------------------------------- rejected rows

QString RejectedCsv(const CTimetablePreview& preview, bool overwrite)
{
    const CsvTable& table = preview.Table();
    // "行号" and "原因" stay one column: empty cells beyond the header (a
    // spreadsheet's stray trailing cells) are left out, filled ones widen
    // the header.
    qsizetype width = table.header.size();
    for (const ImportRow& row : preview.Rows()) {
        if (Writes(row, overwrite) || row.record < 0 || row.record >= table.rows.size())
            continue;
        const QStringList& fields = table.rows[row.record];
        for (qsizetype i = fields.size() - 1; i >= width; --i) {
            if (!fields[i].trimmed().isEmpty()) {
                width = i + 1;
                break;
            }
        }
    }
    QStringList header = table.header;
    while (header.size() < width)
        header << QString();
    QStringList lines;
    lines << CsvLine(header << QStringLiteral("行号") << QStringLiteral("未导入的时间") << QStringLiteral("原因"));
    for (const ImportRow& row : preview.Rows()) {
        if (Writes(row, overwrite))
            continue;
        QStringList fields = row.record >= 0 && row.record < table.rows.size() ? table.rows[row.record] : QStringList();
        fields.resize(width);
        fields << QString::number(row.line) << row.timeText << StatusCaption(row.status) + QStringLiteral("：") + row.reason;
        lines << CsvLine(fields);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString RejectedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".未导入.") + suffix);
}

bool SaveRejected(const CTimetablePreview& preview, bool overwrite, const QString& path, QString& error)
{
    const QString target = RejectedPath(path);
    bool any = false;
    for (const ImportRow& row : preview.Rows())
        any = any || !Writes(row, overwrite);
    if (!any) {
        QFile::remove(target);
        return true;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("无法写入%1：%2").arg(target, file.errorString());
        return false;
    }
    file.write("\xEF\xBB\xBF");
    file.write(RejectedCsv(preview, overwrite).toUtf8());
    if (!file.flush()) {
        error = QStringLiteral("无法写入%1：%2").arg(target, file.errorString());
        return false;
    }
    return true;
}

QString ImportReport(const ImportResult& result, const QString& rejectedPath)
{
    if (result.cancelled)
        return QStringLiteral("导入已取消，课表没有任何改动。");
    QString text = QStringLiteral("写入%1条课程安排").arg(result.written);
    if (result.overwritten > 0)
        text += QStringLiteral("(其中覆盖原有安排%1条)").arg(result.overwritten);
    text += QStringLiteral("；跳过冲突%1条").arg(result.skipped);
    if (result.takenSincePreview > 0)
        text += QStringLiteral("(其中%1条在预览之后被占用)").arg(result.takenSincePreview);
    text += QStringLiteral("，重复%1条，错误%2条。").arg(result.duplicates).arg(result.errors);
    if (result.Rejected() > 0 && !rejectedPath.isEmpty())
        text += QStringLiteral("\n未导入的行及原因已保存到：%1").arg(rejectedPath);
    return text;
}
