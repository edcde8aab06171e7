#pragma once
// CDlgJieci ("节次配置"): the periods of the day with their display order,
// remark, column width and clock times (start and end, "HH:MM", optional).  "保存" saves and reloads, "确定" saves and
// closes, "取消" asks before dropping changes.
//
// Threading: user-interface thread only.

#include <QDialog>

#include "AdminGrid.h"
#include "VekSqlOdbc.h"

class QPushButton;

class CJieciGrid : public CAdminGrid {
    Q_OBJECT
public:
    enum Column { kName = 0, kOrder, kRemark, kWidth, kStart, kEnd };

    explicit CJieciGrid(QWidget* parent = nullptr);

    // Refuses the save when two display orders are equal or a period has
    // only one clock time or ends before it starts, and asks before deleting
    // periods (a deletion takes the periods' timetable cells along).
    bool BuildSaveSql() override;
    // Display orders are whole numbers, widths whole numbers of 1 or more,
    // times "HH:MM" (two digits each) or empty.
    bool ValidateEdit(const QString& text) override;

    // Whether `text` is a clock time written "HH:MM", 00:00 to 23:59.
    static bool IsClockText(const QString& text);

    // Set while the statements are built when a row is to be deleted.
    bool m_bDelete = false;

protected:
    bool IsSavedState(int state) const override;
    bool RowStatement(int storageRow, GridStatement& statement) override;
};

class CDlgJieci : public QDialog {
    Q_OBJECT
public:
    // Loads the periods on a copy of `db`.  Raises CDBException.
    explicit CDlgJieci(const CVekSqlOdbc& db, QWidget* parent = nullptr);

    CJieciGrid* Grid() const { return m_pGrid; }
    QPushButton* SaveButton() const { return m_pSave; }

    // "保存": saves and reloads.  False when the save was refused or failed.
    bool OnSave();
    // "确定": saves when modified; closes unless the save did not succeed.
    void OnOK();
    // "取消", the close box and Escape.
    void reject() override;
    void UpdateCommandUI();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CVekSqlOdbc m_db;
    CJieciGrid* m_pGrid = nullptr;
    QPushButton* m_pSave = nullptr;
};
