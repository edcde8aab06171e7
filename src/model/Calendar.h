#pragma once
// The semester calendar: the numbers and texts under which days and periods
// are shown and sent to the database.
//
// A day of the semester is (week, weekday): week 1 to the week count,
// weekday 1 ("星期一") to 7 ("星期日").  The first day of the semester is
// (1, 1) whatever its real day of the week.

#include <QDateTime>
#include <QString>
#include <QVector>

#include "SemesterState.h"

class CVekSqlOdbc;

// The period list and the semester dates are loaded by the storage layer
// (CalendarStore::LoadPeriods, CalendarStore::LoadSemester).

// The date of (week, weekday): `startDay` plus (week - 1) * 7 + weekday - 1
// calendar days, at the time of day of `startDay`.
QDateTime DayDate(const QDateTime& startDay, int week, int weekday);
// The day id stored in the database: week * 10 + weekday.
int DayId(int week, int weekday);
// The n-th day after the first day of the semester (n from 0).
void DayOfIndex(int n, int& week, int& weekday);

// "星期一" ... "星期日" for 1 ... 7; empty for any other number.
QString WeekdayName(int weekday);
// "第3周".
QString WeekHeading(int week);
// "第3周星期二".
QString DayTitle(int week, int weekday);
// "2003年09月16日", a line break, "第3周星期二".
QString DayLabel(const QDateTime& startDay, int week, int weekday);
// "第3周星期2", the form of days in messages.
QString DayInMessage(int week, int weekday);

// The months over the calendar's week columns: consecutive weeks under one
// month label.  A week is labelled with the month of its last day, so a
// month's label begins at the week that holds its 1st (a semester starting
// Monday 31 August shows "9月" from week 1).  Runs cover weeks 1 to
// `weekCount` in order; none when `weekCount` is 0 or less.
struct MonthRun {
    int firstWeek = 0;
    int lastWeek = 0;
    int month = 0;
    bool operator==(const MonthRun&) const = default;
};
QVector<MonthRun> MonthRuns(const QDateTime& startDay, int weekCount);

// Today's cell: the (week, weekday) of the semester whose date is the date
// of `now`, among the `weekCount` weeks from `startDay`.  False (week and
// weekday untouched) when today lies outside the semester.
bool FindToday(const QDateTime& startDay, int weekCount, const QDateTime& now, int& week, int& weekday);

// The ids, and the names, of chosen periods joined by ",".  `indexes` are
// positions in the period list of `state`; the result follows the order of
// the period list whatever the order of `indexes`, and positions outside
// the list are left out.
QString JieciIdList(const CSemesterState& state, const QVector<int>& indexes);
QString JieciNameList(const CSemesterState& state, const QVector<int>& indexes);
