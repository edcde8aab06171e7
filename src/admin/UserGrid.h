#pragma once
// CUserGrid: the users of the program on the settings sheet's "用户管理"
// page.  One row per login that belongs to one of the application's roles:
// login name, display name, role, and the user id in two hidden columns
// (and the extra cell).  Existing rows cannot be edited; the trailing new
// row takes a new user, the role chosen from the role names.  Saving sends
// user_management for every new row and every row marked for deletion;
// a new login gets its password from CDlgPassword first.  A double click
// on an unchanged row changes that login's password.
//
// Logins, names, roles and passwords travel as bound parameters.
//
// Threading: user-interface thread only.

#include <QStringList>

#include "AdminGrid.h"

class CUserGrid : public CAdminGrid {
    Q_OBJECT
public:
    enum Column { kLogin = 0, kShowName = 1, kRole = 2, kUid = 3 };

    // `db` is the program's session (held by reference, so a reconnected
    // session is used as it is); `loginName` the user who is logged in.
    CUserGrid(CVekSqlOdbc& db, const QString& loginName, QWidget* parent = nullptr);

    // Icons, columns over `width` pixels, role options, flags and query;
    // then loads the rows.
    void Setup(int width);
    // Reloads the rows (the role options stay).
    bool Requery() { return CAdminGrid::Requery(m_db); }
    // Saves new and deleted users, reloads, and names the deleted ones;
    // false when the save was refused (a new row lacking a text, or a login
    // that exists already).  Raises CDBException.
    bool SaveUsers();
    // What the grid says after deleting `logins`, and to a new row whose
    // login exists.
    static QString DeletedMessage(const QStringList& logins);
    static QString ExistsMessage(const QString& login);
    // A double click on a row: changes the password of an unchanged row's
    // login.  True when the password dialog opened.
    bool OnRowDoubleClick(int displayRow);

    using CAdminGrid::Requery;

protected:
    bool IsSavedState(int state) const override;
    bool RowStatement(int storageRow, GridStatement& statement) override;

private:
    CVekSqlOdbc& m_db;
    QString m_sLoginName;
    // The logins the save running now deletes.
    QStringList m_deleted;
};
