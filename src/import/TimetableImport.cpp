#include "TimetableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Calendar.h"
#include "GbkText.h"
#include "SaveTransaction.h"
#include "SemesterState.h"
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

// Array literals, sent as bound parameters and cast by the statement.
QString IntArray(const QVector<int>& values) { return QLatin1Char('{') + JoinInts(values) + QLatin1Char('}'); }

QString TextArray(const QStringList& values)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        QString v = values[i];
        v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        v.replace(QLatin1String("\""), QLatin1String("\\\""));
        out += QLatin1Char('"') + v + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

QString Field(const QStringList& fields, int column)
{
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

bool Writes(const ImportRow& row, bool overwrite)
{
    return row.status == ImportStatus::Ready || (overwrite && row.status == ImportStatus::Conflict);
}

}  // namespace

QString SemesterCaption(int xueqi)
{
    switch (xueqi) {
    case 1:
        return QStringLiteral("下学期");
    case 2:
        return QStringLiteral("假期");
    default:
        return QStringLiteral("本学期");
    }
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
    LoadPeriods(db, state);
    LoadSemester(db, state);
    periods = PeriodList();
    for (int i = 0; i < state.m_nJieciCount; ++i) {
        periods.ids << state.m_nJieciId[i];
        periods.names << NormalizeImportText(state.m_sJieciName[i]);
    }
    weekCount = state.m_nWeekCount;

    rooms.clear();
    ambiguous.clear();
    db.ExecuteSql(QStringLiteral("select roomname, id, limit_xz from view_tessarium where room_xueqi = ?"), {semester});
    for (short rc = db.Fetch(); rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; rc = db.Fetch()) {
        Room room;
        qint32 id = 0, limit = 0;
        db.GetString(1, room.name);
        db.GetLong(2, id);
        db.GetLong(3, limit);
        room.id = id;
        room.limit = limit;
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
    // Only the cells in use by another text come back, counted per row.
    // The cells of each row are looked up under its room (the leading
    // column of the timetable's key), so the statement reads only the
    // cells the file names, however full the semester is.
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
    QVector<int> pending;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].status == ImportStatus::Ready)
            pending << i;
    for (int from = 0; from < pending.size(); from += kCheckBatch) {
        QVector<int> index, room, day;
        QStringList weeks, periods, users;
        for (int k = from; k < qMin(from + kCheckBatch, int(pending.size())); ++k) {
            const ImportRow& row = m_rows[pending[k]];
            index << pending[k];
            room << row.roomId;
            day << row.weekday;
            weeks << JoinInts(row.weeks);
            periods << JoinInts(row.periodIds);
            users << row.user;
        }
        db.ExecuteSql(sql, {IntArray(index), IntArray(room), IntArray(day), TextArray(weeks), TextArray(periods),
                            TextArray(users)});
        for (short rc = db.Fetch(); rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; rc = db.Fetch()) {
            qint32 i = 0, cells = 0, closed = 0;
            QString other;
            db.GetLong(1, i);
            db.GetLong(2, cells);
            db.GetString(3, other);
            db.GetLong(4, closed);
            if (i < 0 || i >= m_rows.size())
                continue;
            ImportRow& row = m_rows[i];
            row.status = ImportStatus::Conflict;
            row.reason = other.isEmpty()
                             ? QStringLiteral("受限教室的%1个时间段没有启用").arg(closed)
                             : QStringLiteral("已被“%1”使用(%2个时间段)").arg(other).arg(cells);
        }
    }
}

// ---------------------------------------------------------------- import

ImportResult RunImport(CVekSqlOdbc& db, const CImportCampus& campus, const CTimetablePreview& preview,
                       const ImportOptions& options, const ImportProgress& progress)
{
    ImportResult result;
    QVector<const ImportRow*> rows;
    for (const ImportRow& row : preview.Rows()) {
        switch (row.status) {
        case ImportStatus::Ready:
            rows << &row;
            break;
        case ImportStatus::Conflict:
            if (options.overwrite) {
                rows << &row;
                ++result.overwritten;
            } else {
                ++result.skipped;
            }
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
        return result;
    }

    // Each meeting is one fill per run of its weeks; the fills of a batch
    // of meetings go in one statement.
    const QString sql = QStringLiteral(
        "select count(*)::integer "
        "from unnest(?::integer[], ?::varchar[], ?::integer[], ?::integer[], ?::integer[], ?::varchar[], ?::integer[]) "
        "as t(r, u, d, s, e, j, p) "
        "cross join lateral room_ap_fill(t.r, t.u, t.d, t.s, t.e, t.j, t.p, 0, %1) as f")
                            .arg(campus.xueqi);
    const int total = rows.size();
    CSaveTransaction save(db);
    if (progress && !progress(0, total)) {
        result.cancelled = true;
        return result;
    }
    for (int from = 0; from < total; from += kWriteBatch) {
        QVector<int> room, day, start, end, parity;
        QStringList users, periods;
        const int to = qMin(from + kWriteBatch, total);
        for (int k = from; k < to; ++k) {
            const ImportRow& row = *rows[k];
            const QString jieci = JoinInts(row.periodIds);
            for (const WeekRun& run : WeekRuns(row.weeks)) {
                room << row.roomId;
                users << row.user;
                day << row.weekday;
                start << run.start;
                end << run.end;
                periods << jieci;
                parity << run.parity;
            }
        }
        db.ExecuteSql(sql, {IntArray(room), TextArray(users), IntArray(day), IntArray(start), IntArray(end),
                            TextArray(periods), IntArray(parity)});
        if (progress && !progress(to, total)) {
            result.cancelled = true;
            result.overwritten = 0;
            return result;  // the transaction rolls back
        }
    }
    db.ExecuteSql(QStringLiteral("{call tessarium_lend_history_update(3, ?, ?, ?, ?)}"),
                  {QStringLiteral("导入课表"), QFileInfo(options.fileName).fileName().left(255),
                   QStringLiteral("%1条课程安排").arg(total), SemesterCaption(campus.xueqi) + QStringLiteral("课表")});
    save.Commit();
    // The import owns its transaction: when an earlier screen left the
    // session outside auto-commit, the import's work is committed here all
    // the same, so no later roll-back can lose it.
    if (save.Nested())
        db.CommitTrans();
    result.written = total;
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
    text += QStringLiteral("；跳过冲突%1条，重复%2条，错误%3条。").arg(result.skipped).arg(result.duplicates).arg(result.errors);
    if (result.Rejected() > 0 && !rejectedPath.isEmpty())
        text += QStringLiteral("\n未导入的行及原因已保存到：%1").arg(rejectedPath);
    return text;
}
