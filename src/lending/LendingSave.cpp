/*
 * Turns the modified rows of the lending grid into lending statements and history entries.
 * PrepareSave rebuilds each chosen day's sRooms and sBuildings from nothing and checks that every
 * chosen period of each written row holds the same user. It queues one TimetableStore::Lend
 * statement per row on the grid and counts the notices. WriteLendings then runs those statements
 * together with history entries built from sRooms in one Store::RunAll and marks the written rows
 * unchanged. PrepareSave must run first, and the printed notices read the day fields it leaves
 * behind.
 */
#include "LendingSave.h"

#include "ConditionBar.h"
#include "MainRoom.h"
#include "HistoryStore.h"
#include "Semester.h"
#include "SemesterState.h"
#include "TessariumDoc.h"
#include "TimetableStore.h"
#include "VekSqlOdbc.h"

int PeriodColumn(const CSemesterState& state, int periodId)
{
    // The period columns follow the state's period order from kFirstPeriod: the id at index 2 maps
    // to kFirstPeriod + 2; an id that is not among the state's periods gives -1.
    for (int i = 0; i < state.m_nJieciCount; ++i)
        if (state.m_nJieciId[i] == periodId)
            return CMainRoom::kFirstPeriod + i;
    return -1;
}

CRoom* DayOfRow(const CVEKGrid& grid, const CTessariumDoc& doc, int storageRow)
{
    // The day is found from the row's weekday and week text; null means that day is not among the
    // chosen days.
    return doc.FindDay(grid.GetItemTextAt(CMainRoom::kWeekday, storageRow).toInt(),
                       grid.GetItemTextAt(CMainRoom::kWeek, storageRow).toInt());
}

QVector<int> RowsToWrite(const CVEKGrid& grid, const CTessariumDoc& doc)
{
    QVector<int> rows;
    // View rows are walked but storage rows returned, so rows hidden from the view are not
    // written.
    for (int row = 0; row < grid.GetViewRowCount(); ++row) {
        const int storage = grid.GetStorageRow(row);
        if (grid.GetRowStateAt(storage) == CVEKGrid::kModified && DayOfRow(grid, doc, storage))
            rows.append(storage);
    }
    return rows;
}

QString NoChosenDayMessage(const CVEKGrid& grid, const CTessariumDoc& doc)
{
    // Unlike RowsToWrite this scans every storage row, so a hidden modified row is reported too;
    // an empty result means every modified row has a chosen day.
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        if (grid.GetRowStateAt(row) == CVEKGrid::kModified && !DayOfRow(grid, doc, row))
            return QStringLiteral("你有第%1周星期%2修改过的教室不在所选的日期中,请重新选择这一天后再保存!")
                .arg(grid.GetItemTextAt(CMainRoom::kWeek, row), grid.GetItemTextAt(CMainRoom::kWeekday, row));
    }
    return QString();
}

int PrepareSave(CVEKGrid& grid, CTessariumDoc& doc, const CSemesterState& state, QString& message)
{
    // Queued SQL and the day fields are cleared first, so a repeated PrepareSave starts from
    // nothing.
    grid.ClearSql();
    for (CRoom* day : doc.Days()) {
        day->sRooms.clear();
        day->sBuildings.clear();
    }
    // The first non-empty period text becomes the user, and every later one, across all rows, must
    // equal it; one save carries one user.
    QString user = CConditionBar::SaveSentinel();
    int notices = 0;

    const QVector<int> rows = RowsToWrite(grid, doc);
    for (int row : rows) {
        CRoom* day = DayOfRow(grid, doc, row);
        for (const QString& id : day->sJieciChoosed.split(QLatin1Char(','))) {
            const int column = PeriodColumn(state, id.toInt());
            const QString text = column < 0 ? QString() : grid.GetItemTextAt(column, row);
            // An empty cell, or an id with no period column, stops the save with 0 and a message.
            if (text.isEmpty()) {
                message = QStringLiteral("你输入的节次位置不对!");
                return 0;
            }
            if (user == CConditionBar::SaveSentinel()) {
                user = text;
            } else if (text != user) {
                message = QStringLiteral("你输入的使用者前后不一致!");
                return 0;
            }
        }
        const QString building = grid.GetExtraTextAt(CMainRoom::kBuilding, row);
        if (!day->sRooms.contains(building))
            ++notices;
        day->AddLentRoom(building, grid.GetExtraTextAt(CMainRoom::kRoomNumber, row),
                         grid.GetItemTextAt(CMainRoom::kRoom, row));
        day->sUser = user;
        const StoreStatement lend = TimetableStore::Lend(user, grid.GetExtraTextAt(CMainRoom::kRoomId, row),
                                                         grid.GetExtraTextAt(CMainRoom::kSecondKey, row),
                                                         day->sJieciChoosed);
        grid.AddSql(lend.sql, lend.params);
    }

    // A day whose lendings an earlier save already wrote (the save of the
    // other days that were chosen while this one was not) needs no new one
    // when there is something else to save.
    for (const CRoom* day : doc.Days()) {
        // A day with no lent rooms stops the save, unless an earlier save wrote it and other rows
        // are being written now. If nothing is left to write, such a day still fails.
        if (day->sRooms.isEmpty() && !(day->bLendingSaved && !rows.isEmpty())) {
            message = QStringLiteral("你有") + QStringLiteral("第%1周星期%2").arg(day->nWeek).arg(day->nDay) +
                      QStringLiteral("的教室没有安排");
            return 0;
        }
    }
    return notices;
}

QVector<GridStatement> HistoryEntries(const CTessariumDoc& doc, int xueqi)
{
    QVector<GridStatement> entries;
    const QString prefix = Semester::FromIndex(xueqi).HistoryPrefix();
    for (const CRoom* day : doc.Days()) {
        if (day->sRooms.isEmpty())
            continue;
        for (const QString& group : day->sRooms.split(QLatin1Char('|')))
            entries.append(HistoryStore::Lending(group, prefix + day->sDayLabel, day->sJieciNames, day->sUser));
    }
    return entries;
}

void WriteLendings(CVekSqlOdbc& db, CVEKGrid& grid, const CTessariumDoc& doc, int xueqi)
{
    // The open edit is committed first so that the cell being typed in counts; the rows are
    // collected before the queue is cleared.
    grid.CommitEdit();
    const QVector<int> written = RowsToWrite(grid, doc);
    // The lendings and their history entries: one unit, kept or undone
    // together.
    Store::RunAll(db, grid.GetStatements() + HistoryEntries(doc, xueqi));
    grid.ClearSql();
    // Only the written rows are saved: a changed row of a day that is no
    // longer chosen (or out of view) keeps its changes for a later save.
    for (int row : written) {
        grid.SetRowStateAt(row, CVEKGrid::kUnchanged);
        if (CRoom* day = DayOfRow(grid, doc, row))
            day->bLendingSaved = true;
    }
    // The modified flag is recomputed because changed rows that were not written stay modified.
    grid.SetModifiedFlag(grid.IsModified());
    grid.Redraw();
}
