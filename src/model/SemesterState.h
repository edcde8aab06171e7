#pragma once
// The semester in work and its period list: the part of the application-wide
// state that the calendar operations read and fill.  CTessariumApp holds it.

#include <QDateTime>
#include <QString>

// The period list holds at most this many periods.
inline constexpr int kMaxJieci = 100;

struct CSemesterState {
    // First day of the semester in work, at 09:10:10 local time.
    QDateTime m_tStartDay;
    // Semester in work: 0 current ("本学期"), 1 next ("下学期"), 2 vacation ("假期").
    int m_nXueqi = 0;
    // Period ids and names in display order; m_nJieciCount of them in use.
    int m_nJieciId[kMaxJieci] = {};
    int m_nJieciCount = 0;
    int m_nWeekCount = 0;
    QString m_sJieciName[kMaxJieci];
};
