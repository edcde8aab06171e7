/*
 * Day records get their table name and period texts from the calendar helpers, and a document list
 * owns the records and deletes them. AddDay keeps one record per day by deleting any older record
 * of that day first. RemoveDay deletes a record only when it actually took it out of the list.
 */
#include "TessariumDoc.h"

#include "Calendar.h"
#include "UsageText.h"

CRoom::CRoom(int weekday, int week)
    : nWeek(week), nDay(weekday), sTable(QStringLiteral("table") + QString::number(DayId(week, weekday)))
{
}

void CRoom::ChoosePeriods(const CSemesterState& state, const QVector<int>& indexes)
{
    sJieciChoosed = JieciIdList(state, indexes);
    sJieciNames = JieciNameList(state, indexes);
    // The count is the number of ids: the commas plus one, or 0 when no valid period was chosen.
    // For example, ids "3,5,7" give 3.
    nJieciCount = sJieciChoosed.isEmpty() ? 0 : int(sJieciChoosed.count(QLatin1Char(','))) + 1;
    bLendingSaved = false;
}

void CRoom::AddLentRoom(const QString& building, const QString& roomNumber, const QString& displayName)
{
    // A new group starts exactly when MergeRoomList does not find the
    // building in the room list, so the two lists stay in step.
    const bool newGroup = sRooms.isEmpty() || !sRooms.contains(building);
    MergeRoomList(sRooms, building, roomNumber, displayName);
    if (newGroup)
        sBuildings += (sBuildings.isEmpty() ? QString() : QStringLiteral("|")) + building;
}

void CRoom::ClearLending()
{
    sBuildings.clear();
    sRooms.clear();
    sUser.clear();
}

CTessariumDoc::~CTessariumDoc()
{
    ClearDays();
}

CRoom* CTessariumDoc::FindDay(int weekday, int week) const
{
    for (CRoom* room : m_days) {
        if (room->nDay == weekday && room->nWeek == week)
            return room;
    }
    return nullptr;
}

void CTessariumDoc::AddDay(CRoom* room)
{
    if (!room || m_days.contains(room))
        return;
    if (CRoom* old = FindDay(room->nDay, room->nWeek))
        RemoveDay(old);
    m_days.append(room);
}

void CTessariumDoc::RemoveDay(CRoom* room)
{
    if (m_days.removeOne(room))
        delete room;
}

void CTessariumDoc::ClearDays()
{
    // The list is emptied before the records are deleted, so the document never holds pointers to
    // records that are already deleted.
    const QList<CRoom*> days = m_days;
    m_days.clear();
    qDeleteAll(days);
}
