#pragma once
// Which columns of a timetable file hold the room, the time and the user
// text.  Recognised from the header texts, changeable by the user, and
// remembered (by header text) in the program's settings.

#include <QString>
#include <QStringList>
#include <QVector>

struct CColumnMap {
    // Column indexes, -1 for none.
    int room = -1;
    int time = -1;     // combined "星期一第1-2节{第1-16周}"
    int weekday = -1;  // separate columns
    int periods = -1;
    int weeks = -1;    // also completes a combined time without weeks
    // The columns joined into the user text, in this order.
    QVector<int> user;

    // Empty when the map can be used, else the reason it cannot.
    QString Missing() const;
    bool operator==(const CColumnMap&) const = default;
};

// The columns recognised from a header: 教室/上课地点/地点, 上课时间/时间,
// 星期/周几, 节次/上课节次, 周次/上课周次, and the user text from
// 课程/课程名称 followed by 班级/教学班 (else 教师/任课教师).
CColumnMap GuessColumns(const QStringList& header);

// The map remembered in the settings applied to `header`: each remembered
// column that this header has by the same text replaces the guess.
CColumnMap RememberedColumns(const QStringList& header);
// Remembers `map` (by the header texts of its columns).
void RememberColumns(const CColumnMap& map, const QStringList& header);

// The user text of a row: the chosen columns, trimmed, joined by blanks
// (empty columns left out).
QString JoinUserText(const QStringList& fields, const QVector<int>& columns);
