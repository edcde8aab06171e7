#include "RoomGrid.h"

#include "Modal.h"
#include "VekSqlOdbc.h"

namespace {

// A whole number of 0 or more, as typed into a seat cell.
bool IsSeatCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0;
}

}  // namespace

// ---- CRoomGrid ---------------------------------------------------------------

CRoomGrid::CRoomGrid(QWidget* parent) : CAdminGrid(parent)
{
    SetStandardIcons();
    AddColumn(100, QStringLiteral("教学楼"), true);
    AddColumn(50, QStringLiteral("房号"), true);
    AddColumn(50, QStringLiteral("座数"), true);
    AddColumn(50, QStringLiteral("考数"), true);
    AddColumn(75, QStringLiteral("性质"), true);
    SetExtraCells(3);
    SetNewRowTexts({QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("0"),
                    QStringLiteral("0"), QStringLiteral("0")});
    SetCodeCell(kBuilding, kBuildingId);
    SetCodeCell(kUse, kUseCode);
    m_sQuery = QStringLiteral(
        "select louname,room,zws,zkrs,use_sm,roomid,room_building,use_xz from view_room_info order by roomname");
}

void CRoomGrid::LoadOptionPools(CVekSqlOdbc& db)
{
    ClearOptions();
    LoadOptions(db, kUse, QStringLiteral("select bzsm,bzdm from room_bz where bzdm>-1 and bzdm<1000 order by bzdm "));
    LoadOptions(db, kBuilding, QStringLiteral("select louname ,building from building  order by 1"));
}

bool CRoomGrid::ValidateEdit(const QString& text)
{
    const int column = GetEditColumn();
    if ((column == kSeats || column == kExamSeats) && !IsSeatCount(text)) {
        Modal::Warn(this, QStringLiteral("座数和考数必须是不小于0的整数！"));
        return false;
    }
    return true;
}

bool CRoomGrid::RowStatement(int row, GridStatement& statement)
{
    // Seat texts loaded from the database are numbers; typed ones passed
    // ValidateEdit.
    statement.sql = QStringLiteral("{call room_update(?,?,?,?,?,?)}");
    statement.params = {GetExtraTextAt(kRoomId, row).toInt(), GetExtraTextAt(kBuildingId, row).toInt(),
                        GetExtraTextAt(kUseCode, row).toInt(), GetItemTextAt(kRoom, row),
                        GetItemTextAt(kSeats, row).trimmed().toInt(), GetItemTextAt(kExamSeats, row).trimmed().toInt()};
    return true;
}

// ---- CRoomXueqiGrid ----------------------------------------------------------

CRoomXueqiGrid::CRoomXueqiGrid(QWidget* parent) : CAdminGrid(parent)
{
    SetStandardIcons();
    m_bDeleteByIcon = true;
    AddColumn(100, QStringLiteral("教室"), false);
    AddColumn(50, QStringLiteral("座数"), false);
    AddColumn(50, QStringLiteral("考数"), false);
    AddColumn(50, QStringLiteral("性质"), false);
    AddColumn(75, QStringLiteral("限制"), true);
    SetExtraCells(3);
    SetNewRowTexts({QStringLiteral("新教室"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                    QStringLiteral("0"), QStringLiteral("1000")});
    SetCodeCell(kRoomName, kRoomId);
    SetCodeCell(kLimit, kLimitCode);
    SetSemesterQuery(0);
}

void CRoomXueqiGrid::SetSemesterQuery(int xueqi)
{
    m_sQuery = QStringLiteral(
                   "select roomname,zws,zkrs,use_sm,limit_sm,id,croomid,limit_xz  from view_tessarium where "
                   "room_xueqi=%1 order by 1")
                   .arg(xueqi);
}

void CRoomXueqiGrid::LoadOptionPools(CVekSqlOdbc& db)
{
    ClearOptions();
    LoadOptions(db, kLimit, QStringLiteral("select bzsm,bzdm from room_bz where bzdm>999"));
    LoadOptions(db, kRoomName, QStringLiteral("select roomname ,roomid from view_room_info  order by 1"));
}

bool CRoomXueqiGrid::CanEdit(const QString&)
{
    const int column = GetEditColumn();
    if (column == kSeats || column == kExamSeats || column == kUse)
        return false;
    return column != kRoomName || GetRowStateAt(GetEditStorageRow()) == kNew;
}

bool CRoomXueqiGrid::AcceptOption(const QString&, int itemValue)
{
    // Only the rooms are filtered: restriction codes and room ids are
    // different numbers that may coincide.
    if (GetEditColumn() != kRoomName)
        return true;
    const QString value = QString::number(itemValue);
    const QString own = GetExtraTextAt(kRoomId, GetEditStorageRow());
    const int rows = GetRowCount() - 1;
    for (int row = 0; row < rows; ++row) {
        const QString roomId = GetExtraTextAt(kRoomId, row);
        if (roomId == value && roomId != own)
            return false;
    }
    return true;
}

bool CRoomXueqiGrid::IsSavedState(int state) const
{
    return state == kDeleted || state == kModified || state == kNew;
}

bool CRoomXueqiGrid::RowStatement(int row, GridStatement& statement)
{
    statement.sql = QStringLiteral("{call roomxueqi_update(?,?,?,?,?)}");
    statement.params = {GetRowStateAt(row), GetExtraTextAt(kId, row).toInt(), GetExtraTextAt(kRoomId, row).toInt(),
                        GetExtraTextAt(kLimitCode, row).toInt(), m_nRoomXueqi};
    return true;
}
