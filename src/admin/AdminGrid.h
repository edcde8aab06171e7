#pragma once
// CAdminGrid: the administration grid pattern that every table of the
// administration screens follows (rooms, rooms of a semester, buildings,
// use types, periods, users).
//
//   - Requery loads the rows and appends one trailing new row (state 3)
//     with the screen's default texts.
//   - A committed change in a drop-down column writes the chosen option's
//     item value, in decimal, into the extra cell that holds that column's
//     code; a committed change in the trailing new row appends another
//     trailing new row with the same defaults.
//   - BuildSaveSql turns every stored row but the last (the trailing new
//     row, never saved), in storage order, whose state the screen saves,
//     into one statement: RowStatement supplies it with its values bound.
//   - SaveRows saves all-or-nothing as one unit of work, committed when
//     it succeeds (the store makes every statement; the grid holds none).
//
// A screen derives from it, sets its columns, defaults and code cells, and
// implements RowStatement.  AskSaveOnClose asks the closing question of the
// administration dialogs over their grids.
//
// Threading: user-interface thread only.

#include <QList>
#include <QMap>
#include <QStringList>

#include "VEKGrid.h"

class CAdminGrid : public CVEKGrid {
    Q_OBJECT
public:
    explicit CAdminGrid(QWidget* parent = nullptr);

    // Texts of a new trailing row, one per cell: the visible columns first,
    // then the extra cells.  Cells beyond the list stay empty.
    void SetNewRowTexts(const QStringList& texts);
    const QStringList& NewRowTexts() const { return m_newRowTexts; }
    // A drop-down column whose chosen option's item value goes into extra
    // cell `extra` of the row.
    void SetCodeCell(int column, int extra);
    // Adds an option pool from a query of the store (text from result
    // column 1, item value from column 2) and offers exactly those entries
    // in `column`.  Returns the number of options added.
    int LoadOptions(CVekSqlOdbc& db, int column, const StoreStatement& query);
    // The store's query that Requery executes.
    void SetQuery(const StoreStatement& query);
    // Appends a trailing new row with the default texts; returns its
    // storage row.
    int AppendNewRow();

    // The grid's Requery, then a trailing new row.  False when the user
    // kept the old rows (they keep their trailing row too).
    bool Requery(CVekSqlOdbc& db) override;
    // Saves through Save, one unit of work committed when it succeeds;
    // false when the save was refused.
    // A database error raises CDBException and leaves rows and states as
    // they were.
    bool SaveRows(CVekSqlOdbc& db);

    void OnItemChanged() override;
    bool BuildSaveSql() override;

protected:
    // Whether rows of this state are saved (default: modified and new).
    virtual bool IsSavedState(int state) const;
    // The statement of one row to save.  False refuses the whole save; the
    // screen has then told the user why (and may make the row current).
    // A statement left empty sends nothing for that row.
    virtual bool RowStatement(int storageRow, GridStatement& statement) = 0;

private:
    QStringList m_newRowTexts;
    QMap<int, int> m_codeCells;  // column -> extra cell
};

// The closing question of the administration dialogs: when any of `grids`
// is modified, asks "你已经修改过数据，是否需要保存？" (Yes/No/Cancel, No the
// default).  Yes saves each modified grid in order.  True when the dialog
// may close: Yes with every save done, or No.  A database error raises
// CDBException (the dialog stays open).
bool AskSaveOnClose(QWidget* parent, CVekSqlOdbc& db, const QList<CAdminGrid*>& grids);
