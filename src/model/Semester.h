#pragma once
// The three semesters a timetable is kept for: the current one ("本学期"),
// the next one ("下学期") and the vacation ("假期").  The database numbers
// them 0, 1 and 2 (room_xueqi.room_xueqi, configer.xueqi, the functions'
// p_xueqi); everything the user reads names them through Caption().

#include <QString>
#include <QStringList>

class Semester {
public:
    enum Value { Current = 0, Next = 1, Holiday = 2 };

    constexpr Semester(Value value = Current) : m_value(value) {}
    // The semester of a database number; anything out of range is the
    // current semester.
    static constexpr Semester FromIndex(int index)
    {
        return index == 1 ? Next : index == 2 ? Holiday : Current;
    }

    constexpr int Index() const { return m_value; }
    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const Semester& other) const { return m_value == other.m_value; }

    // "本学期", "下学期" or "假期".
    QString Caption() const;
    // The three captions in database order, as the semester choosers list them.
    static QStringList Captions();
    // What the lending history puts before a day of this semester: nothing
    // for the current semester, the caption otherwise.
    QString HistoryPrefix() const;

private:
    Value m_value;
};
