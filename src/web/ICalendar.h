#pragma once
// A room's semester as an iCalendar feed: one event per run of consecutive
// periods (in display order) of one day that hold the same text, at the
// periods' clock times in the time zone Asia/Shanghai.  Closed slots of a
// restricted room and periods without clock times are left out.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include "WebText.h"

namespace ICalendar {

struct Period {
    int id = 0;
    QString name;
    QString start;  // "HH:MM", empty when not set
    QString end;
};
struct Cell {
    int week = 0;
    int weekday = 0;
    int period = 0;
    QString state;  // '' free, "禁用" closed, otherwise the text shown
};

// Escapes a TEXT value (backslash, semicolon, comma, line break).
QString EscapeText(const QString& text);
// Folds one content line (without its line break) into lines of at most
// 75 octets, never inside a UTF-8 sequence; lines end in CRLF.
QByteArray FoldLine(const QString& line);

// The feed of room `roomId` named `roomName` in `semester`.  `stamp` is the
// DTSTAMP of every event (the time the feed was made).
QByteArray RoomFeed(int roomId, const QString& roomName, const WebText::SemesterSpan& semester,
                    const QVector<Period>& periods, const QVector<Cell>& cells, const QDateTime& stamp);

}  // namespace ICalendar
