/*
 * Builds a room's semester as iCalendar text. RoomFeed writes the calendar header and a fixed
 * +0800 time zone block. It then walks the cells, which must arrive grouped by week and weekday,
 * places each day's states at their periods' display positions, and merges runs of equal text into
 * one event. Every content line goes through FoldLine, which splits it at 75 octets and ends it
 * with CRLF. Text values pass through EscapeText before that, so escaping always happens before
 * folding.
 */
#include "ICalendar.h"

#include <QHash>
#include <QTime>

namespace ICalendar {

QString EscapeText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case ';': out += QLatin1String("\\;"); break;
        case ',': out += QLatin1String("\\,"); break;
        case '\n': out += QLatin1String("\\n"); break;
        // A carriage return is dropped, so "a\r\nb" becomes a\nb: one escaped line break rather
        // than two.
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

QByteArray FoldLine(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    int used = 0;  // octets on the current output line
    for (int i = 0; i < utf8.size();) {
        // The length of the UTF-8 sequence starting at i.
        const uchar lead = uchar(utf8[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1 octet, 110xxxxx is 2, 1110xxxx is
        // 3, and anything else counts as 4. For example "教" is E6 95 99, and 0xE6 >> 4 is 0xE, so
        // 3 octets.
        const int len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        // Breaking before a sequence that would pass 75 keeps multi-octet characters whole. With
        // used = 74, a 3-octet character goes to the continuation line, and the current line stays
        // at 74 octets.
        if (used + len > 75) {
            out += "\r\n ";
            used = 1;  // the leading blank of the continuation line
        }
        out += utf8.mid(i, len);
        used += len;
        i += len;
    }
    out += "\r\n";
    return out;
}

namespace {

QString Stamp(const QDateTime& t)
{
    // DTSTAMP must be in UTC, hence the conversion and the trailing Z.
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString Local(const QDate& day, const QString& hhmm)
{
    // Gives a local time without Z, interpreted through the TZID parameter. For example "08:05"
    // becomes the day's yyyyMMdd, then T, then 080500.
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm"));
    return day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T') + t.toString(QStringLiteral("HHmmss"));
}

}  // namespace

QByteArray RoomFeed(int roomId, const QString& roomName, const WebText::SemesterSpan& semester,
                    const QVector<Period>& periods, const QVector<Cell>& cells, const QDateTime& stamp)
{
    QByteArray out;
    auto line = [&out](const QString& text) { out += FoldLine(text); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Tessarium//Room timetable//ZH"));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    line(QStringLiteral("X-WR-CALNAME:") + EscapeText(roomName));
    line(QStringLiteral("X-WR-TIMEZONE:Asia/Shanghai"));
    // China has kept UTC+8 all year since 1991.
    line(QStringLiteral("BEGIN:VTIMEZONE"));
    line(QStringLiteral("TZID:Asia/Shanghai"));
    line(QStringLiteral("BEGIN:STANDARD"));
    line(QStringLiteral("DTSTART:19700101T000000"));
    line(QStringLiteral("TZOFFSETFROM:+0800"));
    line(QStringLiteral("TZOFFSETTO:+0800"));
    line(QStringLiteral("TZNAME:CST"));
    line(QStringLiteral("END:STANDARD"));
    line(QStringLiteral("END:VTIMEZONE"));

    // Cells whose period is not in this map are skipped at the lookup below, so they never reach
    // an event.
    QHash<int, int> position;  // period id -> display position
    for (int i = 0; i < periods.size(); ++i)
        position.insert(periods[i].id, i);

    // Cells come by week, weekday and display order; gather one day at a
    // time into its display positions.
    const QString dtstamp = Stamp(stamp);
    int i = 0;
    // i only advances in the inner loop, so each outer pass takes one (week, weekday) group of
    // consecutive cells.
    while (i < cells.size()) {
        const int week = cells[i].week, weekday = cells[i].weekday;
        // One slot per period; a slot no cell fills stays empty, which counts as free.
        QVector<QString> day(periods.size());
        for (; i < cells.size() && cells[i].week == week && cells[i].weekday == weekday; ++i) {
            const auto p = position.constFind(cells[i].period);
            if (p != position.constEnd())
                day[*p] = cells[i].state;
        }
        const QDate date = semester.DayDate(week, weekday);
        for (int p = 0; p < day.size();) {
            const QString text = day[p];
            // A period without both clock times cannot be placed in a calendar.
            if (text.isEmpty() || text == QStringLiteral("禁用") || periods[p].start.isEmpty() ||
                periods[p].end.isEmpty()) {
                ++p;
                continue;
            }
            // Extends the run while the next period holds the same text and has both times. For
            // example, if positions 0..2 hold the same name, the result is one event from the
            // start of position 0 to the end of position 2, described as the first name, 至, then
            // the third name.
            int last = p;
            while (last + 1 < day.size() && day[last + 1] == text && !periods[last + 1].start.isEmpty() &&
                   !periods[last + 1].end.isEmpty())
                ++last;
            line(QStringLiteral("BEGIN:VEVENT"));
            // The UID is made from room, semester, week, weekday and the run's first period, so
            // the same run gets the same UID each time the feed is built.
            line(QStringLiteral("UID:room%1-s%2-w%3-d%4-p%5@tessarium")
                     .arg(roomId)
                     .arg(semester.xueqi)
                     .arg(week)
                     .arg(weekday)
                     .arg(periods[p].id));
            line(QStringLiteral("DTSTAMP:") + dtstamp);
            line(QStringLiteral("DTSTART;TZID=Asia/Shanghai:") + Local(date, periods[p].start));
            line(QStringLiteral("DTEND;TZID=Asia/Shanghai:") + Local(date, periods[last].end));
            line(QStringLiteral("SUMMARY:") + EscapeText(text));
            line(QStringLiteral("LOCATION:") + EscapeText(roomName));
            line(QStringLiteral("DESCRIPTION:") +
                 EscapeText(last == p ? periods[p].name : periods[p].name + QStringLiteral("至") + periods[last].name));
            line(QStringLiteral("END:VEVENT"));
            // Continues after the run, so no period lands in two events.
            p = last + 1;
        }
    }
    line(QStringLiteral("END:VCALENDAR"));
    return out;
}

}  // namespace ICalendar
