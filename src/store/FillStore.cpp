/*
 * Writes fills through room_ap_fill_checked_many inside one unit of work. Fill sends one target as
 * a group of its own. FillMany sends all targets as parallel arrays, one element per target, and
 * maps the returned rows back by position.
 */
#include "FillStore.h"

#include "Statement.h"
#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace FillStore {

int Fill(CVekSqlOdbc& db, int xueqi, const Target& target)
{
    Target own = target;
    // Forcing -1 keeps a caller's group value out of a single fill.
    own.group = -1;
    return FillMany(db, xueqi, {own}).value(0);
}

QVector<int> FillMany(CVekSqlOdbc& db, int xueqi, const QVector<Target>& targets)
{
    // An empty list returns before any unit of work is opened or statement sent.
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
        // The cast relies on the enum's values 0, 1, 2 being the codes the function takes.
        overwrite << int(t.overwrite);
    }
    // Position k-1 holds the count of target k. A row whose k falls outside 1..size is dropped,
    // and a target with no row keeps 0.
    QVector<int> taken(targets.size(), 0);
    CUnitOfWork unit(db);
    db.ExecuteSql(QStringLiteral("select k, taken from room_ap_fill_checked_many(?, ?::integer[], ?::integer[], "
                                 "?::varchar[], ?::integer[], ?::integer[], ?::integer[], ?::varchar[], "
                                 "?::integer[], ?::integer[])"),
                  {xueqi, Store::NullIfNegativeArray(group), Store::IntArray(room), Store::TextArray(users), Store::IntArray(day), Store::IntArray(start),
                   Store::IntArray(end), Store::TextArray(periods), Store::IntArray(parity), Store::IntArray(overwrite)});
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
