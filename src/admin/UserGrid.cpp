/*
 * Implements the users grid. Setup builds the columns and the role drop-down and loads the rows,
 * and SaveUsers runs the base save, reloads and reports the deleted logins. A double click on an
 * unchanged row opens the password dialog. During the save, the base calls IsSavedState to pick
 * new and deleted rows and RowStatement to build each one's statement. RowStatement is where
 * self-deletion, empty texts and existing logins are caught and a new login's password is asked
 * for.
 */
#include "UserGrid.h"

#include "AdminStore.h"
#include "DlgPassword.h"
#include "Modal.h"
#include "VekSqlOdbc.h"

CUserGrid::CUserGrid(CVekSqlOdbc& db, const QString& loginName, QWidget* parent)
    : CAdminGrid(parent), m_db(db), m_sLoginName(loginName)
{
    connect(this, &CVEKGrid::rowDoubleClicked, this, [this](int, int row) { OnRowDoubleClick(row); });
}

void CUserGrid::Setup(int width)
{
    SetStandardIcons();
    // The same split as the page's FitColumns: 16 pixels kept back, the rest in three. The two
    // zero-width columns are hidden.
    const int column = std::max(0, width - 16) / 3;
    AddColumn(column, QStringLiteral("登录名"), false);
    AddColumn(column, QStringLiteral("别名"), false);
    AddColumn(column, QStringLiteral("身份"), false);
    AddColumn(0, QString(), false);
    AddColumn(0, QString(), false);
    // The names of the application's roles ("查看", "管理", "超级管理员").
    LoadOptions(m_db, kRole, AdminStore::RoleOptions());
    m_bDeleteByIcon = true;
    SetExtraCells(1);
    SetEditMode(0);
    SetQuery(AdminStore::UsersQuery());
    Requery();
}

bool CUserGrid::SaveUsers()
{
    // Cleared first so the message names only this save's deletions; RowStatement fills the list.
    m_deleted.clear();
    if (!SaveRows(m_db))
        return false;
    Requery();
    // The message comes after the reload, so the deleted logins are already gone from the grid.
    if (!m_deleted.isEmpty())
        Modal::MessageBox(this, DeletedMessage(m_deleted));
    return true;
}

QString CUserGrid::DeletedMessage(const QStringList& logins)
{
    return QStringLiteral("已删除用户：%1。").arg(logins.join(QStringLiteral("、")));
}

QString CUserGrid::ExistsMessage(const QString& login)
{
    return QStringLiteral("用户“%1”已经存在").arg(login);
}

bool CUserGrid::OnRowDoubleClick(int displayRow)
{
    // A new, changed or deleted row gets no password dialog and the call returns false.
    if (GetRowState(displayRow) != kUnchanged)
        return false;
    CDlgPassword dialog(m_db, GetItemText(kLogin, displayRow), true, this);
    Modal::Exec(&dialog);
    return true;
}

bool CUserGrid::IsSavedState(int state) const
{
    return state == kNew || state == kDeleted;
}

bool CUserGrid::RowStatement(int storageRow, GridStatement& statement)
{
    const QString login = GetItemTextAt(kLogin, storageRow);
    const QString showName = GetItemTextAt(kShowName, storageRow);
    const QString role = GetItemTextAt(kRole, storageRow);
    if (GetRowStateAt(storageRow) == kDeleted) {
        if (login == m_sLoginName) {
            Modal::MessageBox(this, QStringLiteral("你不可以删除你自己！"));
            // The row goes back to unchanged, and true is returned with the statement left
            // untouched, so the rest of the save goes on.
            SetRowStateAt(storageRow, kUnchanged);
            return true;
        }
        statement = AdminStore::DeleteUser(login, showName);
        m_deleted << login;
        return true;
    }
    // Any empty text on a new row refuses the save with false.
    if (login.isEmpty() || showName.isEmpty() || role.isEmpty()) {
        Modal::MessageBox(this, QStringLiteral("“登录名”和“别名”和“身份”3项都不能为空，必须输入数据，请再检查！"));
        return false;
    }
    // Only new logins are added (the database refuses the others too); an
    // existing user is deleted and added again to change.
    if (AdminStore::LoginExists(m_db, login)) {
        Modal::MessageBox(this, ExistsMessage(login));
        return false;
    }
    // The password goes straight into the statement's bound values; it is
    // kept in no cell of the grid.
    CDlgPassword dialog(m_db, login, false, this);
    Modal::Exec(&dialog);
    statement = AdminStore::AddUser(login, showName, role, dialog.Password());
    return true;
}
