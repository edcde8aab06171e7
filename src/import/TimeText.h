#pragma once
// The time texts of an academic-affairs timetable: weekdays ("星期一",
// "周一", "1"), periods ("第1-2节", "1,2", "第一节"), teaching weeks
// ("1-16周", "{1-15周(单)}", "2-16周|双周", "1,3,5-9") and the combined form
// "星期一第1-2节{第1-16周}", several meetings separated by ";" or line
// breaks.  Full-width digits and punctuation read like their ASCII forms.
//
// Plain text processing without database access: the period list and the
// semester's week count are handed in.

#include <QString>
#include <QStringList>
#include <QVector>

// Full-width characters (digits, letters, punctuation, the ideographic
// space) become their ASCII forms; the dashes and tildes of week ranges
// become "-", "【】[]" become "{}".
QString NormalizeImportText(const QString& text);

// A room name as it is matched: normalized, without any blanks, upper case.
QString RoomKey(const QString& name);

// The periods of the semester in display order.
struct PeriodList {
    QVector<int> ids;
    QStringList names;
};

// 1 to 7 for "星期一".."星期日" (also "星期天", "周一", "礼拜一", "一", "1"),
// 0 when the text names no weekday.
int ParseWeekday(const QString& text);

// Period ids, in display order without repeats, from a period text: items
// separated by "," or "、" (or blanks between numbers), each a period name or a number or range of
// numbers (positions in display order, from 1), optionally written
// "第...节".  False with `error` set when an item names no period.
bool ParsePeriods(const QString& text, const PeriodList& periods, QVector<int>& ids, QString& error);

// The teaching weeks, ascending without repeats, of a week text: items
// separated by "," or "、" (or blanks between numbers), each a week or a
// range "a-b", optionally "第"/"周"/braces around them, and "单"/"双" (as
// "(单)", "单周", "|双周") keeping the odd or even weeks of its item only
// ("1-7单,8-16"); a mark on the last item only is the whole list's
// ("1-8,10-16周(单)").  False with `error` set when the text is unreadable,
// a week lies outside 1..`weekCount`, or an item keeps no week.
bool ParseWeeks(const QString& text, int weekCount, QVector<int>& weeks, QString& error);

// One meeting of a course: a weekday, periods and weeks.
struct Meeting {
    QString text;  // the meeting's text as written (for the preview)
    int weekday = 0;
    QVector<int> periodIds;
    QVector<int> weeks;
    QString error;  // empty when the meeting was read
};

// The meetings of a combined time text ("星期一第1-2节{第1-16周};星期三第3节
// {1-15周(单)}").  A weekday written as a bare digit counts only before
// "第": "12节{1-16周}" names no weekday.  A meeting without weeks takes `defaultWeeks` (the week
// column of the file, if any).  Each meeting carries its own error.
QVector<Meeting> ParseTimeText(const QString& text, const PeriodList& periods, int weekCount,
                               const QString& defaultWeeks = {});

// The meeting of separate weekday, period and week columns.
Meeting ParseMeetingColumns(const QString& weekday, const QString& periodText, const QString& weekText,
                            const PeriodList& periods, int weekCount);

// The pieces of a combined time text, one per meeting (";", "；", line
// breaks, or "," "、" blanks after the weeks' "}" unless more weeks in
// braces follow, separate them); empty pieces are dropped.
QStringList SplitMeetings(const QString& text);

// A run of weeks that one fill writes: start to end, every week (parity
// 0), odd weeks (1) or even weeks (2).
struct WeekRun {
    int start = 0;
    int end = 0;
    int parity = 0;
    bool operator==(const WeekRun&) const = default;
};
// Ascending weeks as the fewest runs the greedy walk finds: consecutive
// weeks form one run, weeks two apart one odd or even run.
QVector<WeekRun> WeekRuns(const QVector<int>& weeks);

// Weeks written short: "1-16", "1-15单", "2,5,7-9".
QString FormatWeeks(const QVector<int>& weeks);
