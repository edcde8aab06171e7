/*
 * Captions come from a switch on the value, and Captions lists all three in database order.
 * HistoryPrefix returns nothing for the current semester and the caption otherwise.
 */
#include "Semester.h"

QString Semester::Caption() const
{
    switch (m_value) {
    case Next:
        return QStringLiteral("下学期");
    case Holiday:
        return QStringLiteral("假期");
    case Current:
        break;
    }
    return QStringLiteral("本学期");
}

QStringList Semester::Captions()
{
    return {Semester(Current).Caption(), Semester(Next).Caption(), Semester(Holiday).Caption()};
}

QString Semester::HistoryPrefix() const
{
    return m_value == Current ? QString() : Caption();
}
