/*
 * Maps the columns of a timetable header to a CColumnMap. GuessColumns matches known header names,
 * and RememberedColumns lays the choices stored under the settings group over that guess.
 * RememberColumns stores a map by header text rather than by index, so a choice carries over to a
 * file whose columns are in another order. Missing checks that a map can be used, and JoinUserText
 * builds a row's user text from the chosen columns.
 */
#include "ColumnMap.h"

#include <QSettings>

#include "ProgramSettings.h"
#include "TimeText.h"

namespace {

// The first column whose normalized header equals one of `names`.
int FindColumn(const QStringList& header, std::initializer_list<const char*> names)
{
    // Names are tried in the order given and both sides pass through RoomKey, so an earlier name
    // wins over a column further left: header {"地点","教室"} gives the room column 1, for "教室".
    for (const char* name : names) {
        const QString key = RoomKey(QString::fromUtf8(name));
        for (int i = 0; i < header.size(); ++i)
            if (RoomKey(header[i]) == key)
                return i;
    }
    return -1;
}

const char* const kGroup = "TimetableImport";

}  // namespace

QString CColumnMap::Missing() const
{
    if (room < 0)
        return QStringLiteral("没有指定“教室”列");
    // A combined time column is enough; without one, all three separate columns are needed.
    if (time < 0 && (weekday < 0 || periods < 0 || weeks < 0))
        return QStringLiteral("没有指定“上课时间”列，或“星期”、“节次”和“周次”三列");
    if (user.isEmpty())
        return QStringLiteral("没有指定组成“使用者和用途”的列");
    return {};
}

CColumnMap GuessColumns(const QStringList& header)
{
    CColumnMap map;
    map.room = FindColumn(header, {"教室", "上课地点", "地点", "上课教室", "教室名称"});
    map.time = FindColumn(header, {"上课时间", "时间", "上课时间地点"});
    map.weekday = FindColumn(header, {"星期", "周几", "上课星期"});
    map.periods = FindColumn(header, {"节次", "上课节次"});
    map.weeks = FindColumn(header, {"周次", "上课周次", "起止周"});
    const int course = FindColumn(header, {"课程", "课程名称", "课程名"});
    // A class column is preferred and a teacher column is used only when none exists, so the
    // guessed user text has at most two columns, course first.
    int second = FindColumn(header, {"班级", "教学班", "上课班级", "教学班名称"});
    if (second < 0)
        second = FindColumn(header, {"教师", "任课教师", "授课教师"});
    if (course >= 0)
        map.user << course;
    if (second >= 0)
        map.user << second;
    return map;
}

CColumnMap RememberedColumns(const QStringList& header)
{
    CColumnMap map = GuessColumns(header);
    QSettings settings = ProgramSettings();
    settings.beginGroup(QLatin1String(kGroup));
    // A remembered choice counts only where this header has that column;
    // otherwise the guess stands.
    auto apply = [&](const char* key, int& column) {
        // An absent key keeps the guess, but a key stored as empty text is a remembered "none" and
        // clears the guessed column.
        if (!settings.contains(QLatin1String(key)))
            return;
        const QString name = settings.value(QLatin1String(key)).toString();
        if (name.isEmpty()) {
            column = -1;
            return;
        }
        // indexOf needs the exact header text, unlike the RoomKey matching of the guess.
        const int found = header.indexOf(name);
        if (found >= 0)
            column = found;
    };
    apply("Room", map.room);
    apply("Time", map.time);
    apply("Weekday", map.weekday);
    apply("Periods", map.periods);
    apply("Weeks", map.weeks);
    if (settings.contains(QStringLiteral("User"))) {
        QVector<int> user;
        bool complete = true;
        for (const QString& name : settings.value(QStringLiteral("User")).toStringList()) {
            const int found = header.indexOf(name);
            // The remembered list replaces the guess only when every name is found; with
            // {"课程","班级"} remembered and no "班级" in this header, the guess stays.
            complete = complete && found >= 0;
            if (found >= 0)
                user << found;
        }
        if (complete && !user.isEmpty())
            map.user = user;
    }
    return map;
}

void RememberColumns(const CColumnMap& map, const QStringList& header)
{
    // Columns that are -1 or out of range are stored as empty text, which RememberedColumns reads
    // back as none.
    auto name = [&](int column) { return column >= 0 && column < header.size() ? header[column] : QString(); };
    QSettings settings = ProgramSettings();
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QStringLiteral("Room"), name(map.room));
    settings.setValue(QStringLiteral("Time"), name(map.time));
    settings.setValue(QStringLiteral("Weekday"), name(map.weekday));
    settings.setValue(QStringLiteral("Periods"), name(map.periods));
    settings.setValue(QStringLiteral("Weeks"), name(map.weeks));
    QStringList user;
    for (int column : map.user)
        user << name(column);
    settings.setValue(QStringLiteral("User"), user);
}

QString JoinUserText(const QStringList& fields, const QVector<int>& columns)
{
    QStringList parts;
    for (int column : columns) {
        // A row shorter than a chosen column counts as empty there; empty parts are dropped so no
        // doubled blanks appear.
        const QString part = column >= 0 && column < fields.size() ? fields[column].simplified() : QString();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}
