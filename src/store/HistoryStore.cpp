/*
 * Builds each history entry as a call of tessarium_lend_history_update and leaves running it to
 * Run. Every builder passes mode 3 except Correct, which passes 2 and the entry id.
 */
#include "HistoryStore.h"

#include "VekSqlOdbc.h"

namespace HistoryStore {

StoreStatement Lending(const QString& rooms, const QString& useTime, const QString& periods, const QString& user)
{
    return {QStringLiteral(" {call tessarium_lend_history_update  ( 3,?,?,?,?)}"), {rooms, useTime, periods, user}};
}

StoreStatement LendingByWeek(const QString& rooms, const QString& useTime, const QString& user)
{
    // The periods argument is fixed to '' because the use time already names the periods.
    return {QStringLiteral(" {call tessarium_lend_history_update  ( 3,?,?,'',?)}"), {rooms, useTime, user}};
}

StoreStatement FillReturn(const QString& room, const QString& useTime, const QString& periods)
{
    // The user slot is the literal '退还', so the entry marks the cells as given back.
    return {QStringLiteral(" {call tessarium_lend_history_update  ( 3,?,?,?,'退还')}"), {room, useTime, periods}};
}

StoreStatement SummaryCorrection(const QString& room, const QString& change)
{
    // Periods and user are both empty; SummaryReturn differs only by '退还' as the user.
    return {QStringLiteral("{call tessarium_lend_history_update (3,?,?,'','')}"), {room, change}};
}

StoreStatement SummaryReturn(const QString& room, const QString& change)
{
    return {QStringLiteral("{call tessarium_lend_history_update (3,?,?,'','退还')}"), {room, change}};
}

StoreStatement Import(const QString& fileName, const QString& count, const QString& what)
{
    // The literal 导入课表 takes the rooms slot, followed by file name, count and caption.
    return {QStringLiteral("{call tessarium_lend_history_update(3, ?, ?, ?, ?)}"),
            {QStringLiteral("导入课表"), fileName, count, what}};
}

StoreStatement Correct(int id, const QString& rooms, const QString& useTime, const QString& periods,
                       const QString& user)
{
    // Mode 2 takes an empty sixth argument and the entry id as the seventh.
    return {QStringLiteral("{call tessarium_lend_history_update( 2,?,?,?,?,'',?)}"),
            {rooms, useTime, periods, user, id}};
}

void Run(CVekSqlOdbc& db, const StoreStatement& statement)
{
    // Nothing is fetched, so any result of the statement is left unread.
    db.ExecuteSql(statement.sql, statement.params);
}

int LastId(CVekSqlOdbc& db)
{
    // coalesce turns the max of an empty table into 0.
    db.ExecuteSql(QStringLiteral(" select coalesce(max(lhid),0) from tessarium_lend_history "));
    return Store::FetchInt(db);
}

}  // namespace HistoryStore
