#include "RightsStore.h"

#include "Statement.h"

namespace RightsStore {

LoginRights Read(CVekSqlOdbc& db)
{
    // The role is the first of the application roles, highest first, that
    // the login belongs to; changing data is the right to run the lending
    // writer, managing users the membership that the user functions check.
    Store::Query(db, {QStringLiteral(
                          "select session_user::varchar(128), "
                          "coalesce((select v.name from (values (1, '超级管理员'), (2, '管理'), (3, '查看')) as v(n, name) "
                          "join pg_roles r on r.rolname = v.name "
                          "where pg_has_role(session_user, r.oid, 'member') order by v.n limit 1), '')::varchar(128), "
                          "case when has_function_privilege('room_ap_update(varchar, integer, integer, varchar)', "
                          "'execute') then 1 else 0 end, "
                          "case when exists (select 1 from pg_roles r where r.rolname = '超级管理员' "
                          "and pg_has_role(session_user, r.oid, 'member')) then 1 else 0 end"),
                      {}});
    const QStringList row = Store::FetchRows(db, 4).value(0);
    LoginRights rights;
    rights.login = row.value(0).trimmed();
    rights.role = row.value(1).trimmed();
    rights.changeData = row.value(2).trimmed() == QLatin1String("1");
    rights.manageUsers = row.value(3).trimmed() == QLatin1String("1");
    return rights;
}

}  // namespace RightsStore
