#include "FillStore.h"

#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

// TRANSITIONAL: writes through room_ap_fill without the write-time check
// until the checked fill function is in the database.
namespace FillStore {

int Fill(CVekSqlOdbc& db, int xueqi, const Target& t)
{
    CUnitOfWork unit(db);
    db.ExecuteSql(QStringLiteral("{call room_ap_fill (?,?,?,?,?,?,?,?,?)}"),
                  {t.roomId, t.user, t.day, t.start, t.end, t.periods, t.parity, 0, xueqi});
    unit.Commit();
    return 0;
}

QVector<int> FillMany(CVekSqlOdbc& db, int xueqi, const QVector<Target>& targets)
{
    QVector<int> taken;
    CUnitOfWork unit(db);
    for (const Target& t : targets)
        taken << Fill(db, xueqi, t);
    unit.Commit();
    return taken;
}

}  // namespace FillStore
