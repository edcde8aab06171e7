#pragma once
// The two grids of the room maintenance dialog.
//
// CRoomGrid lists every room (building, number, seats, exam seats, use
// type) and saves each changed or new row through room_update.
// CRoomXueqiGrid lists the rooms enabled in one semester with their
// restriction and saves each new, changed or removed row through
// roomxueqi_update.
//
// Threading: user-interface thread only.

#include "AdminGrid.h"

class CRoomGrid : public CAdminGrid {
    Q_OBJECT
public:
    enum Column { kBuilding = 0, kRoom, kSeats, kExamSeats, kUse };
    enum Extra { kRoomId = 0, kBuildingId, kUseCode };

    explicit CRoomGrid(QWidget* parent = nullptr);

    // Reloads the building and use-type lists of the drop-downs.
    void LoadOptionPools(CVekSqlOdbc& db);

    // Seats and exam seats must be whole numbers of 0 or more.
    bool ValidateEdit(const QString& text) override;

protected:
    bool RowStatement(int storageRow, GridStatement& statement) override;
};

class CRoomXueqiGrid : public CAdminGrid {
    Q_OBJECT
public:
    enum Column { kRoomName = 0, kSeats, kExamSeats, kUse, kLimit };
    enum Extra { kId = 0, kRoomId, kLimitCode };

    explicit CRoomXueqiGrid(QWidget* parent = nullptr);

    // Sets the query text for semester `xueqi` (the rows are loaded by
    // Requery; m_nRoomXueqi names the semester of the rows on screen).
    void SetSemesterQuery(int xueqi);
    // Reloads the room and restriction lists of the drop-downs.
    void LoadOptionPools(CVekSqlOdbc& db);

    // The semester whose rows the grid holds; the save sends it.
    int m_nRoomXueqi = 0;

    // The room of an existing row is fixed; seats and use type are the
    // room's and are edited in the rooms grid.
    bool CanEdit(const QString& oldText) override;
    // A room already enabled in the semester is not offered again, except
    // for its own row.
    bool AcceptOption(const QString& text, int itemValue) override;

    // The session on which the save reads what a removal would delete
    // (none: removals are not asked about).
    void SetSession(CVekSqlOdbc* db) { m_pDb = db; }
    // Before the statements are built: rooms marked for removal that hold
    // arrangements are named in one Yes/No question with how many
    // arrangements and users go and the first few users; anything but Yes
    // refuses the save and every row stays as it was.
    bool BuildSaveSql() override;

protected:
    bool IsSavedState(int state) const override;
    bool RowStatement(int storageRow, GridStatement& statement) override;

private:
    CVekSqlOdbc* m_pDb = nullptr;
};
