#pragma once
// CDlgBuilding ("教学楼和教室使用性质维护"): the buildings and the room use
// types, each in a grid of the administration pattern.  "确定" saves both;
// "取消", the close box and Escape ask the closing question when a grid
// is modified.
//
// Threading: user-interface thread only.

#include <QDialog>

#include "AdminGrid.h"
#include "VekSqlOdbc.h"

// One name column and its code in extra cell 0; each changed, new or
// deleted row is one statement of the store, `saveRow`(state, code, name).
class CCodeListGrid : public CAdminGrid {
    Q_OBJECT
public:
    using SaveRowFn = StoreStatement (*)(int state, int code, const QString& name);

    CCodeListGrid(const QString& title, const QString& newRowText, SaveRowFn saveRow, const StoreStatement& query,
                  QWidget* parent = nullptr);

protected:
    bool IsSavedState(int state) const override;
    bool RowStatement(int storageRow, GridStatement& statement) override;

private:
    SaveRowFn m_saveRow;
};

// The buildings: building_update.
class CBuildingGrid : public CCodeListGrid {
    Q_OBJECT
public:
    explicit CBuildingGrid(QWidget* parent = nullptr);
};

// The room use types (codes 1 to 999): room_use_xz_update.
class CRoomUseGrid : public CCodeListGrid {
    Q_OBJECT
public:
    explicit CRoomUseGrid(QWidget* parent = nullptr);
};

class CDlgBuilding : public QDialog {
    Q_OBJECT
public:
    // Loads both grids on a copy of `db`.  Raises CDBException.
    explicit CDlgBuilding(const CVekSqlOdbc& db, QWidget* parent = nullptr);

    CBuildingGrid* BuildingGrid() const { return m_pBuildings; }
    CRoomUseGrid* UseGrid() const { return m_pUses; }

    // "确定": saves the modified grids, then closes.  A failing save keeps
    // the dialog open.
    void OnOK();
    // "取消", the close box and Escape.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVekSqlOdbc m_db;
    CBuildingGrid* m_pBuildings = nullptr;
    CRoomUseGrid* m_pUses = nullptr;
};
