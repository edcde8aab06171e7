#include "Calendar.h"

#include <algorithm>

namespace {

// Positions of `indexes` that lie in the period list, ascending, once each.
QVector<int> PeriodPositions(const CSemesterState& state, const QVector<int>& indexes)
{
    QVector<int> positions;
    for (int i : indexes) {
        if (i >= 0 && i < state.m_nJieciCount && i < kMaxJieci)
            positions.append(i);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

}  // namespace

QDateTime DayDate(const QDateTime& startDay, int week, int weekday)
{
    // Calendar days, not multiples of 86400 seconds: a change to or from
    // daylight-saving time inside the semester must not move the date.
    return startDay.addDays(qint64(week - 1) * 7 + (weekday - 1));
}

int DayId(int week, int weekday)
{
    return week * 10 + weekday;
}

void DayOfIndex(int n, int& week, int& weekday)
{
    // Floor division, so that days before the semester start fall into
    // week 0 and below with weekdays 1 to 7.
    int q = n / 7;
    int r = n % 7;
    if (r < 0) {
        r += 7;
        --q;
    }
    week = q + 1;
    weekday = r + 1;
}

QString WeekdayName(int weekday)
{
    static const char* const kNames[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    if (weekday < 1 || weekday > 7)
        return QString();
    return QString::fromUtf8(kNames[weekday - 1]);
}

QString WeekHeading(int week)
{
    return QString::asprintf("第%d周", week);
}

QString DayTitle(int week, int weekday)
{
    return WeekHeading(week) + WeekdayName(weekday);
}

QString DayLabel(const QDateTime& startDay, int week, int weekday)
{
    const QDate date = DayDate(startDay, week, weekday).date();
    return QString::asprintf("%04d年%02d月%02d日", date.year(), date.month(), date.day()) + QLatin1Char('\n') +
           DayTitle(week, weekday);
}

QString DayInMessage(int week, int weekday)
{
    return QString::asprintf("第%d周星期%d", week, weekday);
}

QVector<MonthRun> MonthRuns(const QDateTime& startDay, int weekCount)
{
    QVector<MonthRun> runs;
    for (int week = 1; week <= weekCount; ++week) {
        const int month = DayDate(startDay, week, 7).date().month();
        if (!runs.isEmpty() && runs.last().month == month)
            runs.last().lastWeek = week;
        else
            runs.append({week, week, month});
    }
    return runs;
}

bool FindToday(const QDateTime& startDay, int weekCount, const QDateTime& now, int& week, int& weekday)
{
    // The same result as walking the semester day by day and comparing
    // year, month and day with today's.
    if (!startDay.isValid() || !now.isValid())
        return false;
    const qint64 n = startDay.date().daysTo(now.date());
    if (n < 0 || n >= qint64(weekCount) * 7)
        return false;
    DayOfIndex(int(n), week, weekday);
    return true;
}

QString JieciIdList(const CSemesterState& state, const QVector<int>& indexes)
{
    QStringList ids;
    for (int i : PeriodPositions(state, indexes))
        ids.append(QString::number(state.m_nJieciId[i]));
    return ids.join(QLatin1Char(','));
}

QString JieciNameList(const CSemesterState& state, const QVector<int>& indexes)
{
    QStringList names;
    for (int i : PeriodPositions(state, indexes))
        names.append(state.m_sJieciName[i]);
    return names.join(QLatin1Char(','));
}
