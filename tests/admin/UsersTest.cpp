// The users page against the test server: a "查看" user is created with a
// password, logs in through the real login, can query but not lend; its
// password changes; users are deleted, never the one logged in.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "DlgPassword.h"
#include "ErrorGuard.h"
#include "PPAUsers.h"
#include "SettingsFixture.h"
#include "UserGrid.h"
#include "WelcomeDlg.h"

namespace {

// Works the users grid with real clicks and keys.
class UsersPage {
public:
    UsersPage(CVekSqlOdbc& db, const QString& loginName) : page(db, loginName)
    {
        page.resize(640, 420);
        page.show();
        page.Load();
    }

    CUserGrid* Grid() { return page.Grid(); }

    QPoint Cell(int column, int displayRow)
    {
        const int rh = Grid()->GetRowHeight();
        return QPoint(Grid()->GetColumnLeft(column) + Grid()->GetColumnWidth(column) / 2,
                      (displayRow - Grid()->GetFirstVisibleRow() + 1) * rh + rh / 2);
    }
    QPoint Icon(int displayRow)
    {
        const int rh = Grid()->GetRowHeight();
        return QPoint(rh / 2, (displayRow - Grid()->GetFirstVisibleRow() + 1) * rh + rh / 2);
    }
    void DoubleClick(QPoint p)
    {
        QTest::mouseClick(Grid(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(Grid(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(Grid(), Qt::LeftButton, Qt::NoModifier, p);
    }

    // The trailing new row.
    int NewRow() { return Grid()->GetViewRowCount() - 1; }

    // Types into a cell of a new row, or chooses from its list.
    void Type(int row, int column, const QString& text)
    {
        QTest::mouseClick(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(column, row));
        if (!Grid()->IsEditorOpen())
            QTest::mouseClick(Grid(), Qt::LeftButton, Qt::NoModifier, Cell(column, row));
        ASSERT_TRUE(Grid()->IsEditorOpen());
        QComboBox* list = Grid()->DropDown();
        if (list && !list->isHidden()) {
            const int index = list->findText(text);
            ASSERT_GE(index, 0) << text.toStdString();
            list->setCurrentIndex(index);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            Grid()->EditBox()->selectAll();
            TypeText(Grid()->EditBox(), text);
            QTest::keyClick(Grid()->EditBox(), Qt::Key_Return);
        }
    }

    // The display row of a login, or -1.
    int RowOf(const QString& login)
    {
        for (int r = 0; r < Grid()->GetViewRowCount(); ++r)
            if (Grid()->GetItemText(CUserGrid::kLogin, r) == login)
                return r;
        return -1;
    }

    CPPAUsers page;
};

// Answers the password dialog with `password` typed twice; every message
// takes `answer`.  Records the dialogs' titles.
Modal::Handler PasswordAnswer(const QString& password, QStringList& titles, int answer = QMessageBox::Yes)
{
    return [&titles, password, answer](const Modal::Event& e, QString&) {
        if (auto* dlg = dynamic_cast<CDlgPassword*>(e.dialog)) {
            titles << dlg->windowTitle();
            TypeText(dlg->PasswordEdit(), password);
            TypeText(dlg->ConfirmEdit(), password);
            dlg->OnOK();
            return dlg->result();
        }
        return answer;
    };
}

}  // namespace

class UsersTest : public SettingsTest {
public:
    void TearDown() override
    {
        // Logins belong to the server, not to the test database.
        for (const QString& login : m_logins)
            TestServer::Admin(QStringLiteral("drop role if exists \"%1\"").arg(login));
        SettingsTest::TearDown();
    }
    QString NewLogin(const char* stem)
    {
        m_logins << UniqueLogin(stem);
        return m_logins.back();
    }
    QStringList m_logins;
};

TEST_F(UsersTest, ViewerIsCreatedLogsInQueriesButCannotLend)
{
    const QString login = NewLogin("viewer");
    const QString password = QStringLiteral("pw1-") + login;
    QStringList shown;
    {
        UsersPage users(m_app.m_db, QStringLiteral("sa"));
        CUserGrid* grid = users.Grid();
        QStringList roles;
        for (int i = 0; i < grid->GetOptionCount(); ++i)
            roles << grid->GetOptionText(i);
        roles.sort();
        QStringList expected{"查看", "管理", "超级管理员"};
        expected.sort();
        EXPECT_EQ(roles, expected);
        EXPECT_FALSE(users.page.SaveButton()->isEnabled());

        const int added = users.NewRow();
        users.Type(added, CUserGrid::kLogin, login);
        users.Type(added, CUserGrid::kShowName, QStringLiteral("张三"));
        users.Type(added, CUserGrid::kRole, QStringLiteral("查看"));
        EXPECT_EQ(users.NewRow(), added + 1);
        users.page.UpdateSaveButton();
        EXPECT_TRUE(users.page.SaveButton()->isEnabled());
        // A double click on a row that is not saved yet changes no password.
        EXPECT_FALSE(grid->OnRowDoubleClick(users.RowOf(login)));

        QStringList titles;
        Modal::Script script(PasswordAnswer(password, titles));
        EXPECT_TRUE(users.page.OnSave());
        EXPECT_EQ(titles, QStringList{QStringLiteral("设置新登录名：") + login + QStringLiteral("的密码")});
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
        const int row = users.RowOf(login);
        ASSERT_GE(row, 0);
        EXPECT_EQ(grid->GetItemText(CUserGrid::kShowName, row), QStringLiteral("张三"));
        EXPECT_EQ(grid->GetItemText(CUserGrid::kRole, row), QStringLiteral("查看"));
        EXPECT_FALSE(users.page.SaveButton()->isEnabled());
        shown << script.Messages() << titles;
    }

    // The new user logs in through the program's login.
    Modal::Script loginScript([&](const Modal::Event& e, QString&) {
        if (auto* welcome = qobject_cast<CWelcomeDlg*>(e.dialog)) {
            TypeText(welcome->UserEdit(), login);
            TypeText(welcome->PasswordEdit(), password);
            return int(QDialog::Accepted);
        }
        return int(QMessageBox::No);
    });
    ASSERT_TRUE(m_app.Login());
    EXPECT_EQ(m_app.m_sLoginName, login);
    EXPECT_TRUE(loginScript.Messages().isEmpty());

    // It can query, but the database refuses its lending, with its own
    // message shown; nothing is written.
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {3});
    view.OnQuery();
    const int row = Row(QStringLiteral("一教102"), 1, 2);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(Lend(QStringLiteral("甲"), {row}).isEmpty());
    Modal::Script save;
    EXPECT_FALSE(Guarded(&view, [&] { view.SaveLendings(); }));
    ASSERT_EQ(save.Messages().size(), 1);
    EXPECT_TRUE(save.Messages()[0].contains(QStringLiteral("permission denied")) ||
                save.Messages()[0].contains(QStringLiteral("权限")))
        << save.Messages()[0].toStdString();
    EXPECT_EQ(Cell(12, 12, 3), QString());
    m_view.reset();
    m_app.m_db.Disconnect();
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(password));
}

// A double click on a saved user changes its password at once: the old
// one stops working.  Mismatched and empty passwords are questioned first.
TEST_F(UsersTest, PasswordChange)
{
    const QString login = NewLogin("pwchange");
    m_database.Db().ExecuteSql(QStringLiteral("{call user_management (3,?,?,?,?)}"),
                               {login, QStringLiteral("李四"), QStringLiteral("管理"), QStringLiteral("old-secret")});
    ASSERT_TRUE(CanConnect(login, QStringLiteral("old-secret")));

    UsersPage users(m_database.Db(), QStringLiteral("sa"));
    const int row = users.RowOf(login);
    ASSERT_GE(row, 0);
    QStringList asked;
    int dialogs = 0;
    Modal::Script script([&](const Modal::Event& e, QString&) {
        auto* dlg = dynamic_cast<CDlgPassword*>(e.dialog);
        if (!dlg)
            return int(QMessageBox::No);
        ++dialogs;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改") + login + QStringLiteral("的密码"));
        EXPECT_TRUE(dlg->IsChangeMode());
        // Different texts, then an empty password declined: the dialog stays.
        dlg->PasswordEdit()->setText(QStringLiteral("a"));
        dlg->ConfirmEdit()->setText(QStringLiteral("b"));
        dlg->OnOK();
        EXPECT_FALSE(dlg->isVisible() && dlg->result() == QDialog::Accepted);
        dlg->PasswordEdit()->clear();
        dlg->ConfirmEdit()->clear();
        dlg->OnOK();
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        // A blank at either end: the login could never match it.
        for (const QString& blanks : {QStringLiteral(" new-secret"), QStringLiteral("new-secret ")}) {
            dlg->PasswordEdit()->setText(blanks);
            dlg->ConfirmEdit()->setText(blanks);
            dlg->OnOK();
            EXPECT_EQ(dlg->result(), QDialog::Rejected);
        }
        dlg->PasswordEdit()->clear();
        dlg->ConfirmEdit()->clear();
        TypeText(dlg->PasswordEdit(), QStringLiteral("new-secret"));
        TypeText(dlg->ConfirmEdit(), QStringLiteral("new-secret"));
        dlg->OnOK();
        return dlg->result();
    });
    users.DoubleClick(users.Cell(CUserGrid::kShowName, row));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("“密码”和“确认密码”不一致！"),
                                              QStringLiteral("你确定将密码设为空值吗？"),
                                              CDlgPassword::BlankEndsMessage(), CDlgPassword::BlankEndsMessage(),
                                              CDlgPassword::ChangedMessage(login)}));
    EXPECT_FALSE(CanConnect(login, QStringLiteral("old-secret")));
    EXPECT_TRUE(CanConnect(login, QStringLiteral("new-secret")));

    // A refused change shows the database's message, without the password,
    // and keeps the dialog open.
    CDlgPassword refused(m_database.Db(), QStringLiteral("sa"), true);
    refused.PasswordEdit()->setText(QStringLiteral("never-shown-9"));
    refused.ConfirmEdit()->setText(QStringLiteral("never-shown-9"));
    Modal::Script refusal;
    refused.OnOK();
    ASSERT_EQ(refusal.Messages().size(), 1);
    EXPECT_FALSE(refusal.Messages()[0].contains(QStringLiteral("never-shown-9")));
    EXPECT_NE(refused.result(), QDialog::Accepted);
    // Nor does the server's log hold it: the value travels bound, and the
    // server logs the failing statement with its placeholders.
    QFile log(qEnvironmentVariable("TESSARIUM_PGDATA") + QStringLiteral("/server.log"));
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        EXPECT_TRUE(text.contains("sp_password")) << "the refusal was not logged";
        EXPECT_FALSE(text.contains("never-shown-9"));
    }
}

// Users marked for deletion go in one save; the user who is logged in is
// refused and stays, the others of the same save still go.  A new row
// needs all three texts; a login that exists already gets no password.
TEST_F(UsersTest, DeleteUsersButNeverYourself)
{
    const QString me = NewLogin("me");
    const QString other = NewLogin("other");
    for (const QString& login : {me, other})
        m_database.Db().ExecuteSql(QStringLiteral("{call user_management (3,?,?,?,?)}"),
                                   {login, QStringLiteral("某人"), QStringLiteral("超级管理员"), QStringLiteral("x")});

    UsersPage users(m_database.Db(), me);
    for (const QString& login : {me, other})
        users.DoubleClick(users.Icon(users.RowOf(login)));
    EXPECT_EQ(users.Grid()->GetRowState(users.RowOf(me)), CVEKGrid::kDeleted);
    Modal::Script script;
    EXPECT_TRUE(users.page.OnSave());
    EXPECT_EQ(script.Messages(),
              (QStringList{QStringLiteral("你不可以删除你自己！"), CUserGrid::DeletedMessage({other})}));
    ASSERT_GE(users.RowOf(me), 0);
    EXPECT_EQ(users.Grid()->GetRowState(users.RowOf(me)), CVEKGrid::kUnchanged);
    EXPECT_EQ(users.RowOf(other), -1);
    EXPECT_EQ(Count(QStringLiteral("select dbo.fun_exist_login(?)"), {other}), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from tessarium_user where loginname = ?"), {other}), 0);
    EXPECT_EQ(Count(QStringLiteral("select dbo.fun_exist_login(?)"), {me}), 1);

    // An incomplete new row stops the save before anything is sent.
    const int incompleteRow = users.NewRow();
    users.Type(incompleteRow, CUserGrid::kLogin, other);
    users.Type(incompleteRow, CUserGrid::kRole, QStringLiteral("查看"));
    Modal::Script incomplete;
    EXPECT_FALSE(users.page.OnSave());
    EXPECT_EQ(incomplete.Messages(),
              QStringList{QStringLiteral("“登录名”和“别名”和“身份”3项都不能为空，必须输入数据，请再检查！")});
    EXPECT_EQ(Count(QStringLiteral("select dbo.fun_exist_login(?)"), {other}), 0);

    // An existing login cannot be added: neither a user of the program nor
    // a login the program does not manage.  No password is asked and
    // nothing is saved.
    UsersPage again(m_database.Db(), QStringLiteral("sa"));
    again.DoubleClick(again.Icon(again.RowOf(me)));
    Modal::Script remove;
    EXPECT_TRUE(again.page.OnSave());
    EXPECT_EQ(remove.Messages(), QStringList{CUserGrid::DeletedMessage({me})});
    EXPECT_EQ(again.RowOf(me), -1);
    const QString user = NewLogin("user");
    m_database.Db().ExecuteSql(QStringLiteral("{call user_management (3,?,?,?,?)}"),
                               {user, QStringLiteral("某人"), QStringLiteral("查看"), QStringLiteral("x")});
    m_database.Db().ExecuteSql(QStringLiteral("create role \"%1\" login password 'kept'").arg(me));
    for (const QString& login : {me, user}) {
        UsersPage adding(m_database.Db(), QStringLiteral("sa"));
        const int readded = adding.NewRow();
        adding.Type(readded, CUserGrid::kLogin, login);
        adding.Type(readded, CUserGrid::kShowName, QStringLiteral("我"));
        adding.Type(readded, CUserGrid::kRole, QStringLiteral("管理"));
        Modal::Script add;
        EXPECT_FALSE(adding.page.OnSave());
        EXPECT_EQ(add.Messages(), QStringList{CUserGrid::ExistsMessage(login)});
        EXPECT_EQ(add.events.size(), 1u);
    }
    EXPECT_TRUE(CanConnect(me, QStringLiteral("kept")));
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from tessarium_user where loginname in (?, ?)"), {me, user}),
              1);
    EXPECT_EQ(Count(QStringLiteral("select count(*)::integer from pg_auth_members m join pg_roles l on l.oid = m.member "
                                   "join pg_roles g on g.oid = m.roleid where l.rolname = ? and g.rolname = '管理'"),
                    {user}),
              0);
}
