#pragma once
// Strict parsing of the web service's parameters, escaping of texts for
// HTML and JSON, and placing a date in the semesters' calendars.  No
// database and no network: the request handlers and their tests use them.

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace WebText {

// A parameter's value, or the Chinese sentence the 400 answer carries.
template <typename T>
struct Parsed {
    std::optional<T> value;
    QString error;
    bool ok() const { return value.has_value(); }
};

// "YYYY-MM-DD" exactly, a real date.
Parsed<QDate> ParseDate(const QString& text, const QString& what);
// Decimal digits only (no sign, no blanks, at most 9 digits), within lo..hi.
Parsed<int> ParseInt(const QString& text, const QString& what, int lo, int hi);
// Ids separated by commas ("1,2,5"), each one of `known`, no repeats, at
// least one.  Kept in the order of `known` (the display order).
Parsed<QVector<int>> ParsePeriods(const QString& text, const QVector<int>& known);

// Text for HTML element content and attribute values.
QString Html(const QString& text);
// A JSON string literal, quotes included.  Besides the characters JSON
// requires, '<', '>' and '&' are written as \u escapes, so that the answer
// is safe even where it is pasted into a page.
QString Json(const QString& text);

// A semester's calendar: its first day (the Monday of week 1) and weeks.
struct SemesterSpan {
    int xueqi = 0;
    QDate start;
    int weeks = 0;
    QDate Last() const { return start.addDays(qint64(weeks) * 7 - 1); }
    QDate DayDate(int week, int weekday) const { return start.addDays(qint64(week - 1) * 7 + (weekday - 1)); }
};
// A date's place in a semester: week 1.., weekday 1..7.
struct DayPlace {
    int xueqi = 0;
    int week = 0;
    int weekday = 0;
};
// The first semester (in the order given) that holds `date`.
std::optional<DayPlace> PlaceDate(const QVector<SemesterSpan>& semesters, const QDate& date);

// The semester's name: "本学期", "下学期", "假期".
QString SemesterName(int xueqi);
// "星期一" .. "星期日".
QString WeekdayName(int weekday);

}  // namespace WebText
