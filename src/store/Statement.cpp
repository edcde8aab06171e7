#include "Statement.h"

#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace Store {

void RunAll(CVekSqlOdbc& db, const QVector<StoreStatement>& statements)
{
    if (statements.isEmpty())
        return;
    CUnitOfWork unit(db);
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
    qint32 value = 0;
    if (FetchRow(db))
        db.GetLong(1, value);
    return value;
}

}  // namespace Store
