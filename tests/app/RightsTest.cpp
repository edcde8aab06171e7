// What each role of the program may use, shown before it bites: a login of
// each role on the small campus, the main window with its commands, the
// title and the status bar, and the writing parts of the settings sheet.
#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "LendingFixture.h"
#include "ErrorGuard.h"
#include "PPAConfig.h"
#include "PPASetDate.h"
#include "PPAUsers.h"
#include "PPSConfig.h"
#include "RightsStore.h"
#include "ScreenRouter.h"
#include "UserGrid.h"

namespace {

struct RoleCase {
    const char* role;  // application role of the login; "sa": the server's superuser
    QString shownRole;
    bool changeData;   // lending, saving, the lending and maintenance screens, semester dates
    bool manageUsers;  // the users page
};

class RightsTest : public LendingTest {
protected:
    // Connects the application as a new login of `role` (or as "sa").
    void LogInAs(const char* role)
    {
        if (QLatin1String(role) == QLatin1String("sa")) {
            m_login = QStringLiteral("sa");
            m_app.m_db = m_database.Db();
        } else {
            m_login = QStringLiteral("tess_rights_%1").arg(QCoreApplication::applicationPid());
            DropLogin();
            TestServer::Admin(QStringLiteral("create role %1 login password 'rights-pw-1' in role \"%2\"")
                                  .arg(m_login, QString::fromUtf8(role)));
            m_app.m_db = m_database.Connect(m_login, QStringLiteral("rights-pw-1"));
        }
        m_app.m_sLoginName = m_login;
        SmallCampus::SignIn(m_app);
        m_app.ReadRights();
    }
    void DropLogin()
    {
        if (m_login != QLatin1String("sa") && !m_login.isEmpty())
            TestServer::Admin(QStringLiteral("drop role if exists %1").arg(m_login));
    }
    void TearDown() override
    {
        if (m_login != QLatin1String("sa") && m_app.m_db.IsConnected())
            m_app.m_db.Disconnect();
        DropLogin();
    }
    QString m_login;
};

const RoleCase kRoles[] = {
    {"查看", QStringLiteral("查看"), false, false},
    {"管理", QStringLiteral("管理"), true, false},
    {"超级管理员", QStringLiteral("超级管理员"), true, true},
    {"sa", QStringLiteral("超级管理员"), true, true},
};

}  // namespace

TEST_F(RightsTest, CommandsEnabledPerRole)
{
    // Commands that change data; the others are open to every role.
    const Cmd writing[] = {Cmd::Advanced, Cmd::ExamExchange, Cmd::DataTransfer, Cmd::ImportTimetable, Cmd::RoomConfig};
    const Cmd reading[] = {Cmd::Query, Cmd::Summary, Cmd::SystemSettings, Cmd::ChooseXueqi};
    for (const RoleCase& c : kRoles) {
        SCOPED_TRACE(c.role);
        LogInAs(c.role);
        ASSERT_NE(m_app.Rights(), nullptr);
        EXPECT_EQ(m_app.Rights()->role, c.shownRole);
        EXPECT_EQ(m_app.Rights()->changeData, c.changeData);
        EXPECT_EQ(m_app.Rights()->manageUsers, c.manageUsers);
        {
            CMainFrame frame;
            CTessariumView& view = MakeViewInFrame(frame);
            frame.SetRights(m_app.Rights());
            ClickDay(1, 2, {3});
            view.OnQuery();
            frame.UpdateCommandUI();

            for (Cmd cmd : writing) {
                EXPECT_EQ(frame.MenuAction(cmd)->isEnabled(), c.changeData) << ScreenRouter::Caption(cmd).toStdString();
                EXPECT_EQ(frame.MenuAction(cmd)->toolTip() == ScreenRouter::Refusal(cmd, m_app.Rights()),
                          !c.changeData);
            }
            for (Cmd cmd : reading)
                EXPECT_TRUE(frame.MenuAction(cmd)->isEnabled()) << int(cmd);
            // Lending on the chosen day (the context menu asks the view).
            EXPECT_EQ(view.IsCommandEnabled(Cmd::Lend), c.changeData);
            EXPECT_EQ(view.IsCommandEnabled(Cmd::ReturnRoom), c.changeData);
            EXPECT_EQ(frame.MenuAction(Cmd::Save)->toolTip() == ScreenRouter::Refusal(Cmd::Save, m_app.Rights()),
                      !c.changeData);
            EXPECT_EQ(frame.RightsPane()->text().isEmpty(), c.changeData);

            // The title names the login and its role; the office of the
            // tests is set, so it stands before "Tessarium".
            EXPECT_EQ(frame.windowTitle(),
                      QStringLiteral("示范大学教务处Tessarium - 用户：%1（%2）").arg(m_login, c.shownRole));
            m_view.reset();
        }
        {
            CPPSConfig sheet(m_app);
            EXPECT_EQ(sheet.DatePage()->Calendar()->isEnabled(), c.changeData);
            EXPECT_EQ(sheet.DatePage()->WeeksEdit()->isEnabled(), c.changeData);
            EXPECT_TRUE(sheet.DatePage()->Radio(1)->isEnabled());
            EXPECT_EQ(sheet.UsersPage()->Grid()->isEnabled(), c.manageUsers);
            // Backing up is for every user.
            EXPECT_TRUE(sheet.ConfigPage()->BackupButton()->isEnabled());
        }
        TearDown();
    }
}

// A view-only login that still reaches a writing statement is refused by
// the database, and reads the one sentence about its rights.
TEST_F(RightsTest, TheDatabaseStillRefusesAViewOnlyLogin)
{
    LogInAs("查看");
    Modal::Script script;
    EXPECT_FALSE(Guarded(nullptr, [&] { m_app.m_db.ExecuteSql("select room_ap_makeup(0)"); }));
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("你登录的用户没有做这项操作的权限")));
}

// The office name left at the settings' default shows nothing.
TEST(MainTitleTest, UnsetOfficeShowsNothing)
{
    CTessariumApp app;
    app.m_sSchoolName = QStringLiteral("示范大学");
    app.m_sUserName = QStringLiteral("UserName");
    EXPECT_EQ(app.MainTitle(), QStringLiteral("示范大学Tessarium"));
    app.m_sUserName = QStringLiteral("教务处");
    EXPECT_EQ(app.MainTitle(), QStringLiteral("示范大学教务处Tessarium"));
}
