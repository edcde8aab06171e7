/*
 * Turns query texts into checked values for the web service. Each parser returns a Parsed holding
 * either the value or the Chinese sentence for the 400 answer. ParsePeriods builds on ParseInt and
 * checks the ids against the known periods. Html and Json escape text for pages and answers.
 * PlaceDate finds a date's semester, week and weekday, and the two name lookups give the text for
 * a semester number or a weekday number.
 */
#include "WebText.h"

#include <QRegularExpression>
#include <QSet>

namespace WebText {

Parsed<QDate> ParseDate(const QString& text, const QString& what)
{
    // Both checks are needed. The pattern rejects any text other than four, two and two digits.
    // isValid rejects a date that does not exist, such as month 2 day 30.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!form.match(text).hasMatch() || !d.isValid())
        return {std::nullopt, QStringLiteral("%1必须是“年-月-日”形式的日期，例如2026-09-07。").arg(what)};
    return {d, {}};
}

Parsed<int> ParseInt(const QString& text, const QString& what, int lo, int hi)
{
    // With at most 9 digits the value is at most 999999999, below the int maximum of 2147483647,
    // so toInt cannot overflow. A sign, blanks or an empty text fail the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return {std::nullopt, QStringLiteral("%1必须是整数。").arg(what)};
    const int v = text.toInt();
    if (v < lo || v > hi)
        return {std::nullopt, QStringLiteral("%1必须在%2到%3之间。").arg(what).arg(lo).arg(hi)};
    return {v, {}};
}

Parsed<QVector<int>> ParsePeriods(const QString& text, const QVector<int>& known)
{
    // An empty text splits into one empty part. This check gives the clearer sentence for that
    // case.
    if (text.isEmpty())
        return {std::nullopt, QStringLiteral("请至少选择一个节次。")};
    QSet<int> chosen;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // Each part must be digits, so "1,,2" or a trailing comma fails here with the integer
        // sentence.
        const Parsed<int> id = ParseInt(part, QStringLiteral("节次编号"), 0, 999999999);
        if (!id.ok())
            return {std::nullopt, id.error};
        // Known ids are checked before repeats. "1,1" with 1 known gives "节次1重复了。", while "9,9"
        // with 9 unknown gives the unknown-period sentence.
        if (!known.contains(*id.value))
            return {std::nullopt, QStringLiteral("没有编号为%1的节次。").arg(*id.value)};
        if (chosen.contains(*id.value))
            return {std::nullopt, QStringLiteral("节次%1重复了。").arg(*id.value)};
        chosen.insert(*id.value);
    }
    // The result follows the order of `known`, not of the text. For example, known {3,1,2} and
    // text "2,3" give {3,2}.
    QVector<int> ordered;
    for (int id : known)
        if (chosen.contains(id))
            ordered << id;
    return {ordered, {}};
}

QString Html(const QString& text)
{
    QString out;
    // The input's length is reserved as a lower bound, since each escape only makes the text
    // longer.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString Json(const QString& text)
{
    QString out = QStringLiteral("\"");
    // QChar goes by UTF-16 units. A character outside the basic plane comes as two surrogate
    // units, and both are copied unchanged.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // Control characters, the HTML specials and the two line
            // separators that JavaScript source does not allow.
            if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

std::optional<DayPlace> PlaceDate(const QVector<SemesterSpan>& semesters, const QDate& date)
{
    for (const SemesterSpan& s : semesters) {
        // A semester with no valid start or with no weeks can hold no date, so it is skipped.
        if (!s.start.isValid() || s.weeks <= 0)
            continue;
        // A date 16 days after the start gives n=16: week 16/7+1=3, weekday 16%7+1=3. A date
        // before the start gives a negative n and matches nothing. The first semester in the list
        // that matches wins.
        const qint64 n = s.start.daysTo(date);
        if (n >= 0 && n < qint64(s.weeks) * 7)
            return DayPlace{s.xueqi, int(n / 7) + 1, int(n % 7) + 1};
    }
    return std::nullopt;
}

QString SemesterName(int xueqi)
{
    switch (xueqi) {
    case 0: return QStringLiteral("本学期");
    case 1: return QStringLiteral("下学期");
    // Any value other than 0 or 1 is named as a vacation.
    default: return QStringLiteral("假期");
    }
}

QString WeekdayName(int weekday)
{
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // A weekday outside 1..7 gives an empty string instead of reading past the table.
    return (weekday >= 1 && weekday <= 7) ? QString::fromUtf8(names[weekday - 1]) : QString();
}

}  // namespace WebText
