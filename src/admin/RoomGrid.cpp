/*
 * Defines the two room grids on top of CAdminGrid. Each constructor declares the visible columns,
 * three extra cells and the texts of a new row, ties coded columns to the extra cells holding
 * their codes, then sets the query. CRoomGrid checks typed seat counts and turns each row to be
 * saved into a room save statement. CRoomXueqiGrid allows editing only of the restriction and of a
 * new row's room, offers no room twice in its semester, and before saving asks once about removals
 * that would delete arrangements.
 */
#include "RoomGrid.h"

#include "AdminStore.h"
#include "Modal.h"
#include "NumberText.h"
#include "Semester.h"
#include "VekSqlOdbc.h"

namespace {

// A whole number of 0 or more, as typed into a seat cell.
bool IsSeatCount(const QString& text)
{
    bool ok = false;
    // TypedNumber reports through ok whether the text is a number at all; negative numbers are
    // then refused.
    const int n = TypedNumber(text, &ok);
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
    // Eight texts: the five visible columns, then the three extra cells. A new room starts with 0
    // seats, 0 exam seats and codes of 0.
    SetNewRowTexts({QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("0"),
                    QStringLiteral("0"), QStringLiteral("0")});
    // The building and use columns show names; each is tied to the extra cell that holds its code.
    SetCodeCell(kBuilding, kBuildingId);
    SetCodeCell(kUse, kUseCode);
    SetQuery(AdminStore::RoomsQuery());
}

void CRoomGrid::LoadOptionPools(CVekSqlOdbc& db)
{
    ClearOptions();
    LoadOptions(db, kUse, AdminStore::RoomUseOptions());
    LoadOptions(db, kBuilding, AdminStore::RoomBuildingOptions());
}

bool CRoomGrid::ValidateEdit(const QString& text)
{
    const int column = GetEditColumn();
    // Only the two seat columns are checked; every other column accepts the text as typed.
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
    statement = AdminStore::SaveRoom(GetExtraTextAt(kRoomId, row).toInt(), GetExtraTextAt(kBuildingId, row).toInt(),
                                     GetExtraTextAt(kUseCode, row).toInt(), GetItemTextAt(kRoom, row),
                                     TypedNumber(GetItemTextAt(kSeats, row)),
                                     TypedNumber(GetItemTextAt(kExamSeats, row)));
    // This grid never refuses a row here.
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
    // A new row reads "新教室" until a room is chosen; its id and room id start at 0 and its
    // restriction code at 1000.
    SetNewRowTexts({QStringLiteral("新教室"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
                    QStringLiteral("0"), QStringLiteral("1000")});
    SetCodeCell(kRoomName, kRoomId);
    SetCodeCell(kLimit, kLimitCode);
    // The query starts at semester 0; m_nRoomXueqi is not touched here.
    SetSemesterQuery(0);
}

void CRoomXueqiGrid::SetSemesterQuery(int xueqi)
{
    SetQuery(AdminStore::SemesterRoomsQuery(xueqi));
}

void CRoomXueqiGrid::LoadOptionPools(CVekSqlOdbc& db)
{
    ClearOptions();
    LoadOptions(db, kLimit, AdminStore::RestrictionOptions());
    LoadOptions(db, kRoomName, AdminStore::RoomNameOptions());
}

bool CRoomXueqiGrid::CanEdit(const QString&)
{
    const int column = GetEditColumn();
    if (column == kSeats || column == kExamSeats || column == kUse)
        return false;
    // The restriction column is always editable, and the room column only on a row whose state is
    // kNew.
    return column != kRoomName || GetRowStateAt(GetEditStorageRow()) == kNew;
}

bool CRoomXueqiGrid::AcceptOption(const QString&, int itemValue)
{
    // Only the rooms are filtered: restriction codes and room ids are
    // different numbers that may coincide.
    if (GetEditColumn() != kRoomName)
        return true;
    // The option's value is a room id, compared as text with each row's kRoomId cell.
    const QString value = QString::number(itemValue);
    const QString own = GetExtraTextAt(kRoomId, GetEditStorageRow());
    // All rows but the last are scanned. A row holding the edited row's own room id does not
    // refuse it, so the room already in the edited row stays on offer.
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
    // Removed, changed and new rows all go to the save.
    return state == kDeleted || state == kModified || state == kNew;
}

bool CRoomXueqiGrid::RowStatement(int row, GridStatement& statement)
{
    // The row state decides what the statement does; the semester sent is m_nRoomXueqi, the one
    // whose rows are on screen.
    statement = AdminStore::SaveSemesterRoom(GetRowStateAt(row), GetExtraTextAt(kId, row).toInt(),
                                             GetExtraTextAt(kRoomId, row).toInt(),
                                             GetExtraTextAt(kLimitCode, row).toInt(), m_nRoomXueqi);
    return true;
}

bool CRoomXueqiGrid::BuildSaveSql()
{
    // Without a session, no question is asked and the base save goes on directly.
    if (m_pDb) {
        QStringList losses;
        const int rows = GetRowCount() - 1;
        for (int row = 0; row < rows; ++row) {
            // A new row marked for deletion was never stored: nothing goes.
            if (GetRowStateAt(row) != kDeleted || GetRawRowStateAt(row) == kNew * 100 + 101)
                continue;
            const AdminStore::RoomArrangements lost =
                AdminStore::SemesterRoomArrangements(*m_pDb, GetExtraTextAt(kId, row).toInt());
            if (lost.cells == 0)
                continue;
            QString line = QStringLiteral("%1：%2个使用者的%3节安排（%4")
                               .arg(GetItemTextAt(kRoomName, row))
                               .arg(lost.users)
                               .arg(lost.cells)
                               .arg(lost.firstUsers.join(QStringLiteral("、")));
            // When more users lose arrangements than are listed, "等" marks the rest; for example,
            // 5 users with 3 names listed ends the line with "等）".
            line += (lost.users > lost.firstUsers.size() ? QStringLiteral("等）") : QStringLiteral("）"));
            losses << line;
        }
        if (!losses.isEmpty()) {
            const QString text = QStringLiteral("从%1中去掉下面的教室将同时删除它们的全部课程和借用安排：\n%2\n你确定吗？")
                                     .arg(Semester::FromIndex(m_nRoomXueqi).Caption(), losses.join(QLatin1Char('\n')));
            // No is passed as the default button. Any answer but Yes returns false before the base
            // builds a single statement.
            if (Modal::MessageBox(this, text, Modal::Buttons::YesNo, Modal::Icon::Question, QMessageBox::No) !=
                QMessageBox::Yes)
                return false;
        }
    }
    return CAdminGrid::BuildSaveSql();
}
