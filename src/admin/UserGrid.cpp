#include "UserGrid.h"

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
    const int column = std::max(0, width - 16) / 3;
    AddColumn(column, QStringLiteral("登录名"), false);
    AddColumn(column, QStringLiteral("别名"), false);
    AddColumn(column, QStringLiteral("身份"), false);
    AddColumn(0, QString(), false);
    AddColumn(0, QString(), false);
    // The names of the application's roles ("查看", "管理", "超级管理员").
    LoadOptions(m_db, kRole,
                QStringLiteral("select rolname::char(128), 0 from pg_roles "
                               "where rolname in (select rolname from tessarium_role) order by 1"));
    m_bDeleteByIcon = true;
    SetExtraCells(1);
    SetEditMode(0);
    m_sQuery = QStringLiteral(
        "select u.loginname::char(128), u.showname::char(128) as showname, r.rolname::char(128) as role, u.uid "
        "from tessarium_user u join pg_roles l on l.rolname = u.loginname "
        "join pg_auth_members m on m.member = l.oid join pg_roles r on r.oid = m.roleid "
        "where r.rolname in (select rolname from tessarium_role)");
    Requery();
}

bool CUserGrid::SaveUsers()
{
    if (!SaveRows(m_db))
        return false;
    Requery();
    return true;
}

bool CUserGrid::OnRowDoubleClick(int displayRow)
{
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
            SetRowStateAt(storageRow, kUnchanged);
            return true;
        }
        statement.sql = QStringLiteral("{call user_management (1,?,?,'')}");
        statement.params = {login, showName};
        return true;
    }
    if (login.isEmpty() || showName.isEmpty() || role.isEmpty()) {
        Modal::MessageBox(this, QStringLiteral("“登录名”和“别名”和“身份”3项都不能为空，必须输入数据，请再检查！"));
        return false;
    }
    m_db.ExecuteSql(QStringLiteral("select dbo.fun_exist_login(?)"), {login});
    qint32 exists = 0;
    const short rc = m_db.Fetch();
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        m_db.GetLong(1, exists);
    QString password;
    if (exists == 0) {
        // The password goes straight into the statement's bound values; it
        // is kept in no cell of the grid.
        CDlgPassword dialog(m_db, login, false, this);
        Modal::Exec(&dialog);
        password = dialog.Password();
    }
    statement.sql = QStringLiteral("{call user_management (3,?,?,?,?)}");
    statement.params = {login, showName, role, password};
    return true;
}
