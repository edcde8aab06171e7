#pragma once
// One statement of the store: its text with '?' placeholders and the values
// bound to them in order.  Statement texts are written only in src/store;
// everything above receives them ready-made from the store's operations
// (a grid queues the statements of its changed rows and hands them back to
// the store to run).

#include <QString>
#include <QVariantList>
#include <QVector>

class CVekSqlOdbc;

struct StoreStatement {
    QString sql;
    QVariantList params;
};

namespace Store {

// Runs the statements in order inside one unit of work: all are kept or
// none.  Raises CDBException.
void RunAll(CVekSqlOdbc& db, const QVector<StoreStatement>& statements);

// Runs one read-only statement; its rows are then fetched from `db`.
void Query(CVekSqlOdbc& db, const StoreStatement& statement);

// Reads every row of the current result: column 1 as text, or all columns.
QStringList FetchTexts(CVekSqlOdbc& db);
QVector<QStringList> FetchRows(CVekSqlOdbc& db, int columns);
// The first column of the first row as an integer (0 when no row).
int FetchInt(CVekSqlOdbc& db);

// Array parameters: a PostgreSQL array literal bound as one text parameter
// and cast by the statement ("?::integer[]"), so that thousands of rows
// travel in one statement.  Negative numbers in NullIfNegativeArray become
// NULL.
QString IntArray(const QVector<int>& values);
QString NullIfNegativeArray(const QVector<int>& values);
QString TextArray(const QStringList& values);

}  // namespace Store
