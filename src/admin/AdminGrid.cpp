/*
 * Builds the administration grid on CVEKGrid and keeps one unsaved trailing row at the bottom.
 * Requery and OnItemChanged add that row through AppendNewRow from the stored default texts.
 * OnItemChanged also copies a drop-down's chosen value into the mapped extra cell. BuildSaveSql
 * asks the derived screen's RowStatement for each saved row and queues the results for the base
 * grid's Save. AskSaveOnClose drives the same save across several grids.
 */
#include "AdminGrid.h"

#include <QComboBox>

#include "Modal.h"
#include "VekSqlOdbc.h"

CAdminGrid::CAdminGrid(QWidget* parent) : CVEKGrid(parent)
{
    m_bTrailingNewRow = true;
}

void CAdminGrid::SetNewRowTexts(const QStringList& texts)
{
    m_newRowTexts = texts;
}

void CAdminGrid::SetCodeCell(int column, int extra)
{
    m_codeCells.insert(column, extra);
}

void CAdminGrid::SetQuery(const StoreStatement& query)
{
    m_sQuery = query.sql;
    m_queryParams = query.params;
}

int CAdminGrid::LoadOptions(CVekSqlOdbc& db, int column, const StoreStatement& query)
{
    Store::Query(db, query);
    // Options go into one pool shared by all columns; the starting index keeps this column to this
    // query's entries, e.g. a pool of 4 plus 3 fetched gives the column options 4 to 6.
    const int first = GetOptionCount();
    while (true) {
        const short rc = db.Fetch();
        // Any return code other than the two successes, including no more rows, ends the fetch.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        QString text;
        qint32 value = 0;
        db.GetString(1, text);
        db.GetLong(2, value);
        AddOption(text, value);
    }
    const int added = GetOptionCount() - first;
    // When nothing was fetched, the column keeps the options it had.
    if (added > 0)
        SetColumnOptions(column, first, GetOptionCount() - 1);
    return added;
}

int CAdminGrid::AppendNewRow()
{
    // With no default texts the first cell is empty; the row starts in state kNew.
    const int row = AddRow(m_newRowTexts.value(0), kNew);
    const int cells = GetColumnCount(true);
    for (int c = 1; c < cells && c < m_newRowTexts.size(); ++c)
        SetItemTextAt(c, row, m_newRowTexts[c]);
    return row;
}

bool CAdminGrid::Requery(CVekSqlOdbc& db)
{
    // When the base grid keeps its old rows, their trailing row is still there, so none is added.
    if (!CVEKGrid::Requery(db))
        return false;
    AppendNewRow();
    Redraw();
    return true;
}

bool CAdminGrid::SaveRows(CVekSqlOdbc& db)
{
    return Save(db, false);
}

void CAdminGrid::OnItemChanged()
{
    const int row = GetEditStorageRow();
    const int column = GetEditColumn();
    const auto code = m_codeCells.constFind(column);
    if (code != m_codeCells.constEnd() && DropDown() && !DropDown()->isHidden() && DropDown()->currentIndex() >= 0)
        SetExtraTextAt(code.value(), row, QString::number(DropDown()->currentData().toInt()));
    // Editing the last storage row makes that trailing row a real one, so a fresh one follows,
    // e.g. an edit in row 9 of 10 appends row 10.
    if (row >= 0 && row == GetRowCount() - 1)
        AppendNewRow();
    Redraw();
}

bool CAdminGrid::IsSavedState(int state) const
{
    return state == kModified || state == kNew;
}

bool CAdminGrid::BuildSaveSql()
{
    ClearSql();
    const int rows = GetRowCount() - 1;  // the trailing new row is never saved
    for (int row = 0; row < rows; ++row) {
        if (!IsSavedState(GetRowStateAt(row)))
            continue;
        // A new row marked for deletion was never stored: nothing to send.
        if (GetRawRowStateAt(row) == kNew * 100 + 101)
            continue;
        GridStatement statement;
        if (!RowStatement(row, statement)) {
            // A refused row discards the statements already queued, so none of them can be sent.
            ClearSql();
            return false;
        }
        if (!statement.sql.isEmpty())
            AddSql(statement.sql, statement.params);
    }
    return true;
}

bool AskSaveOnClose(QWidget* parent, CVekSqlOdbc& db, const QList<CAdminGrid*>& grids)
{
    bool modified = false;
    for (CAdminGrid* grid : grids) {
        // Committing first lets an open editor's change count as a modification; every grid is
        // committed even after one is found modified.
        grid->CommitEdit();
        modified = modified || grid->IsModified();
    }
    if (!modified)
        return true;
    const int answer = Modal::MessageBox(parent, QStringLiteral("你已经修改过数据，是否需要保存？"),
                                         Modal::Buttons::YesNoCancel, Modal::Icon::Question, QMessageBox::No);
    if (answer == QMessageBox::No)
        return true;
    // Cancel, or closing the box, keeps the dialog open.
    if (answer != QMessageBox::Yes)
        return false;
    for (CAdminGrid* grid : grids)
        if (grid->IsModified() && !grid->SaveRows(db))
            return false;
    return true;
}
