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

QString Semester::HistoryPrefix() const
{
    return m_value == Current ? QString() : Caption();
}
