#include "FillStore.h"

#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace FillStore {

namespace {

QString IntList(const QVector<int>& values, bool negativeIsNull)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += negativeIsNull && values[i] < 0 ? QStringLiteral("NULL") : QString::number(values[i]);
    }
    return out + QLatin1Char('}');
}

}  // namespace

QString IntArray(const QVector<int>& values) { return IntList(values, false); }

QString NullIfNegativeArray(const QVector<int>& values) { return IntList(values, true); }

QString TextArray(const QStringList& values)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        QString v = values[i];
        v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        v.replace(QLatin1String("\""), QLatin1String("\\\""));
        out += QLatin1Char('"') + v + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

int Fill(CVekSqlOdbc& db, int xueqi, const Target& target)
{
    Target own = target;
    own.group = -1;
    return FillMany(db, xueqi, {own}).value(0);
}

QVector<int> FillMany(CVekSqlOdbc& db, int xueqi, const QVector<Target>& targets)
{
    if (targets.isEmpty())
        return {};
    QVector<int> group, room, day, start, end, parity, overwrite;
    QStringList users, periods;
    for (const Target& t : targets) {
        group << t.group;
        room << t.roomId;
        users << t.user;
        day << t.day;
        start << t.start;
        end << t.end;
        periods << t.periods;
        parity << t.parity;
        overwrite << int(t.overwrite);
    }
    QVector<int> taken(targets.size(), 0);
    CUnitOfWork unit(db);
    db.ExecuteSql(QStringLiteral("select k, taken from room_ap_fill_checked_many(?, ?::integer[], ?::integer[], "
                                 "?::varchar[], ?::integer[], ?::integer[], ?::integer[], ?::varchar[], "
                                 "?::integer[], ?::integer[])"),
                  {xueqi, NullIfNegativeArray(group), IntArray(room), TextArray(users), IntArray(day), IntArray(start),
                   IntArray(end), TextArray(periods), IntArray(parity), IntArray(overwrite)});
    for (short rc = db.Fetch(); rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; rc = db.Fetch()) {
        qint32 k = 0, cells = 0;
        db.GetLong(1, k);
        db.GetLong(2, cells);
        if (k >= 1 && k <= taken.size())
            taken[k - 1] = cells;
    }
    unit.Commit();
    return taken;
}

}  // namespace FillStore
