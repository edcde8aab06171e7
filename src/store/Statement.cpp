/*
 * Runs store statements on a CVekSqlOdbc session and reads back the result they leave there.
 * RunAll wraps its statements in one CUnitOfWork, while Query runs outside any unit and must be
 * followed by one of the Fetch helpers. The array helpers build text literals that a statement
 * binds as one parameter.
 */
#include "Statement.h"

#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace Store {

void RunAll(CVekSqlOdbc& db, const QVector<StoreStatement>& statements)
{
    // An empty list opens no unit, so no transaction or savepoint is begun.
    if (statements.isEmpty())
        return;
    CUnitOfWork unit(db);
    // If ExecuteSql raises, Commit is skipped and the unit's destructor rolls back the statements
    // already run.
    for (const StoreStatement& s : statements)
        db.ExecuteSql(s.sql, s.params);
    unit.Commit();
}

void Query(CVekSqlOdbc& db, const StoreStatement& statement)
{
    db.ExecuteSql(statement.sql, statement.params);
}

namespace {
bool FetchRow(CVekSqlOdbc& db)
{
    const short rc = db.Fetch();
    // SQL_SUCCESS_WITH_INFO still delivers a row; any other code ends the fetch loops.
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}
}  // namespace

QStringList FetchTexts(CVekSqlOdbc& db)
{
    QStringList texts;
    while (FetchRow(db)) {
        QString text;
        db.GetString(1, text);
        texts << text;
    }
    return texts;
}

QVector<QStringList> FetchRows(CVekSqlOdbc& db, int columns)
{
    QVector<QStringList> rows;
    while (FetchRow(db)) {
        QStringList row;
        for (int c = 1; c <= columns; ++c) {
            QString text;
            db.GetString(c, text);
            row << text;
        }
        rows << row;
    }
    return rows;
}

int FetchInt(CVekSqlOdbc& db)
{
    // Stays 0 when there is no row, so an empty result reads like a count of 0.
    qint32 value = 0;
    if (FetchRow(db))
        db.GetLong(1, value);
    return value;
}

namespace {

QString IntList(const QVector<int>& values, bool negativeIsNull)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        // Example: {3,-1,5} gives {3,NULL,5} with negativeIsNull and {3,-1,5} without.
        out += negativeIsNull && values[i] < 0 ? QStringLiteral("NULL") : QString::number(values[i]);
    }
    return out + QLatin1Char('}');
}

}  // namespace

QString IntArray(const QVector<int>& values)
{
    return IntList(values, false);
}

QString NullIfNegativeArray(const QVector<int>& values)
{
    return IntList(values, true);
}

QString TextArray(const QStringList& values)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        QString v = values[i];
        // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is
        // not doubled again.
        v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        v.replace(QLatin1String("\""), QLatin1String("\\\""));
        out += QLatin1Char('"') + v + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

}  // namespace Store
