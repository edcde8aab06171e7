#pragma once
// The days chosen in the calendar of the main view, each with its periods,
// and the document that owns them.

#include <QList>
#include <QString>
#include <QVector>

#include "SemesterState.h"

// One chosen day.  Created on the heap and handed to the document, which
// deletes it when it leaves the list.
class CRoom {
public:
    // A record of the day (week, weekday), weekday first; `sTable` is set,
    // every other text is empty and no period is chosen yet.
    CRoom(int weekday, int week);
    virtual ~CRoom() = default;
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // Sets the chosen periods from positions in the period list of `state`
    // (`nJieciCount`, `sJieciChoosed`, `sJieciNames`), in the order of the
    // period list.  A day with new periods has no saved lending yet.
    void ChoosePeriods(const CSemesterState& state, const QVector<int>& indexes);
    // Adds a lent room of `building` to `sRooms` (MergeRoomList, the room's
    // displayed name starting a new group) and, when it starts a new group,
    // the building to `sBuildings`, so that both keep the same number of
    // "|"-separated parts.
    void AddLentRoom(const QString& building, const QString& roomNumber, const QString& displayName);
    // Empties `sBuildings`, `sRooms` and `sUser` before a save or a print
    // is prepared.
    void ClearLending();

    int nWeek = 0;
    int nDay = 0;
    int nJieciCount = 0;
    // Buildings of the rooms to lend, joined by "|".
    QString sBuildings;
    // The rooms to lend, one group per building, groups joined by "|".
    QString sRooms;
    // Names of the chosen periods, joined by ",".
    QString sJieciNames;
    // User text of the lending.
    QString sUser;
    // The day label (date, line break, day title).
    QString sDayLabel;
    // Ids of the chosen periods, joined by ",".
    QString sJieciChoosed;
    // "table" followed by the day id.
    QString sTable;
    // True once a save has written lendings of this day in its chosen
    // periods: a later save need not find another lending for it.
    // Choosing other periods clears it.
    bool bLendingSaved = false;
};

// The document: the chosen days in the order they were added.  At most one
// record per day.
class CTessariumDoc {
public:
    CTessariumDoc() = default;
    virtual ~CTessariumDoc();
    CTessariumDoc(const CTessariumDoc&) = delete;
    CTessariumDoc& operator=(const CTessariumDoc&) = delete;

    // The record of (week, weekday), or nullptr.
    CRoom* FindDay(int weekday, int week) const;
    // Takes ownership of a confirmed record and appends it.  A record of the
    // same day already in the list is replaced (and deleted); adding a record
    // that is already listed, or nullptr, changes nothing.
    void AddDay(CRoom* room);
    // Takes a listed record out of the list and deletes it; a record that is
    // not listed is left alone.
    void RemoveDay(CRoom* room);
    // Deletes every record.
    void ClearDays();
    // True when no day is chosen.
    bool IsEmpty() const { return m_days.isEmpty(); }

    // The records in the order they were added.
    const QList<CRoom*>& Days() const { return m_days; }

private:
    QList<CRoom*> m_days;
};
