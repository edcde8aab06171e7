#pragma once
// CDlgRoomMain ("教室维护"): the rooms and the rooms enabled per semester.
//
// With "全部教室" chosen the rooms grid edits every room; with a semester
// chosen the room-semester grid edits that semester's enabled rooms and
// their restrictions.  Its buttons save, show the help, open the buildings
// and the periods dialogs and enable a semester's rooms ("  初始化"); the
// context menu of the room-semester grid opens the single-room view and
// the restricted-room dialog.
//
// Every handler is a public operation so that tests can drive it; each
// question goes through Modal.  Database errors raise CDBException from
// the operations (the button handlers run them through Guarded).
//
// Threading: user-interface thread only.

#include <QDialog>
#include <QStringList>

#include "VekSqlOdbc.h"

struct CSemesterState;
class CRoomGrid;
class CRoomXueqiGrid;
class QComboBox;
class QFrame;
class QPushButton;

class CDlgRoomMain : public QDialog {
    Q_OBJECT
public:
    // Loads the rooms on a copy of `db`.  Raises CDBException.
    // `state` is the semester state of the work (its period list, for the
    // enabling dialog and the single-room view); it must outlive the dialog.
    CDlgRoomMain(const CVekSqlOdbc& db, CSemesterState& state, QWidget* parent = nullptr);

    CRoomGrid* RoomGrid() const { return m_pRoomGrid; }
    CRoomXueqiGrid* XueqiGrid() const { return m_pXueqiGrid; }
    QComboBox* SemesterList() const { return m_pSemester; }
    QPushButton* SaveButton() const { return m_pSave; }
    // The semester whose rooms were last chosen (-1 "全部教室").
    int ShownXueqi() const { return m_nShownXueqi; }

    // The semester list moved to `position` (0 "全部教室", 1..3 the
    // semesters).  A cancelled save question puts the list back.
    void OnSemesterChanged(int position);
    // "数据保存".
    void OnSave();
    void OnHelp();
    // "大楼配置" and "节次配置".
    void OnBuildings();
    void OnPeriods();
    // "  初始化".
    void OnInitialise();
    // Enables "数据保存" while a grid is modified.
    void UpdateCommandUI();

    // The context menu's items for the room-semester grid's current row
    // (empty when it has none, or when it is the new row).
    QStringList ContextMenuItems() const;
    // "显示此教室具体安排" for the current row.
    void OnShowRoomArrangement();
    // "启用受限教室" (mode 1) and "禁用受限教室" (mode 0) for the current row.
    void OnUseRoom(int mode);

    // The close box and Escape: the closing question.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnContextMenu(const QPoint& globalPos);
    // Loads the rooms and the drop-down lists again after the rooms were
    // saved, so that new rooms show their ids and can be enabled.
    void ReloadRooms();

    CVekSqlOdbc m_db;
    CSemesterState& m_state;
    QComboBox* m_pSemester = nullptr;
    QFrame* m_pFrame = nullptr;
    CRoomGrid* m_pRoomGrid = nullptr;
    CRoomXueqiGrid* m_pXueqiGrid = nullptr;
    QPushButton* m_pSave = nullptr;
    int m_nShownXueqi = -1;
    // The semester whose rows the room-semester grid holds (-1: none yet).
    int m_nLoadedXueqi = -1;
};
