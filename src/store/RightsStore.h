#pragma once
// What the logged-in login may do, read once after login so that the main
// window can disable the commands the database would refuse.  The database
// still enforces every right; this only tells the user beforehand.
//
// Read operation: opens no unit of work.  Raises CDBException.

#include <QString>

class CVekSqlOdbc;

struct LoginRights {
    // The login's name on the server.
    QString login;
    // Its highest application role: "超级管理员", "管理", "查看", or empty
    // when it belongs to none of them.  A server superuser counts as
    // "超级管理员".
    QString role;
    // Lend, save lendings, fill, change rooms, semester dates and timetables.
    bool changeData = false;
    // Add and remove users, change passwords.
    bool manageUsers = false;
};

namespace RightsStore {

LoginRights Read(CVekSqlOdbc& db);

}  // namespace RightsStore
