// Login against the real test server, with the login dialog and the
// questions answered by a script.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

#include "AppTestSupport.h"
#include "DlgSetServeName.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "TestServer.h"
#include "WelcomeDlg.h"

namespace {

// The exact texts Login shows, compared whole, so any change of wording fails these tests. This
// one is the question put to the administrator when the working database is missing.
const QString kAskCreate = "你目前没有创建教室数据库，如果你不创建，本系统将无法使用，是否现在创建？";
// Shown when roomback.dat is found in neither place. Login then ends without another login dialog.
const QString kNoBackupFile =
    "系统没有找到默认的用来创建原始数据库的文件，文件名是roomback.dat，并且应当与应用程序在同一个目录下面。系统将退出.";
// The retry question after a failed administrator login. Answering "否" leads to the server-name
// dialog before the next login dialog.
const QString kRetryAdministrator =
    "如果你是第一次使用本系统，请确保已经安装了PostgreSQL数据库！否则请检查口令、用户名和网络连接情况。\n"
    "如果是因为更改了数据库服务器导致连接失败，按“否”重新设定你的服务器名称（安装了PostgreSQL的机器名称） ";
// Why a connection failed, shown before the retry question.
const QString kWrongLogin = "用户名或口令不正确。";
// Shown when the connection fails because the working database is missing, as after declining its
// creation. It is followed by kRetry, not kRetryAdministrator.
const QString kNoDatabase = "服务器上没有要使用的数据库，请让管理员（sa）登录创建它。";
// The retry question for every other failed login; the same "否" rule applies.
const QString kRetry =
    "请检查口令、用户名和网络连接情况!\n"
    "如果是因为更改了数据库服务器导致连接失败，按“否”重新设定你的服务器名称（安装了PostgreSQL的机器名称） ";

// One scripted login. xueqi is the number of Down presses in the semester combo: 2 moves it from
// index 0 to index 2, and Login then stores m_nXueqi 2.
struct Attempt {
    QString user;
    QString password;
    int xueqi = 0;
};

// Runs Login with scripted attempts (typed into each fresh login dialog;
// the dialog is rejected when they run out) and scripted answers to the
// questions (Yes/No).  Server-name dialogs are cancelled.
class LoginRun {
public:
    // m_script is a member, so for as long as the run exists every message and dialog Login opens
    // is answered by Handle.
    LoginRun(CTessariumApp& app, std::deque<Attempt> attempts, std::deque<int> answers)
        : m_attempts(std::move(attempts)), m_answers(std::move(answers)),
          m_script([this, &app](const Modal::Event& e, QString&) { return Handle(app, e); })
    {
    }

    // Only forwards to Login; all input comes from the script installed in the constructor.
    bool Run(CTessariumApp& app) { return app.Login(); }

    QStringList Messages() const { return m_script.Messages(); }
    // Collects the text of every event, dialogs included, so ExpectNoPasswordShown checks captions
    // as well as messages.
    QStringList Texts() const
    {
        QStringList texts;
        for (const Modal::Event& e : m_script.events)
            texts << e.text;
        return texts;
    }
    // Counters raised by Handle and checked by the tests after Run.
    int loginDialogs = 0;
    int serverDialogs = 0;
    // A login dialog that did not open with empty fields and "本学期".
    int staleDialogs = 0;
    // Counts questions that arrived after the scripted answers ran out; each of them is answered
    // No.
    int unansweredQuestions = 0;

private:
    // A message with only an Ok button is acknowledged. Any other message takes the next scripted
    // answer. A server-name dialog is cancelled, and a dialog that is neither server-name nor
    // login is rejected. A login dialog gets the next attempt, or is rejected when none is left,
    // which makes Login give up.
    int Handle(CTessariumApp& app, const Modal::Event& e)
    {
        if (e.kind == Modal::Event::Message) {
            if (e.buttons == Modal::Buttons::Ok)
                return QMessageBox::Ok;
            if (m_answers.empty()) {
                ++unansweredQuestions;
                return int(QMessageBox::No);
            }
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        if (qobject_cast<CDlgSetServeName*>(e.dialog)) {
            ++serverDialogs;
            return int(QDialog::Rejected);
        }
        auto* welcome = qobject_cast<CWelcomeDlg*>(e.dialog);
        if (!welcome)
            return int(QDialog::Rejected);
        ++loginDialogs;
        // Checked before anything is typed. A fresh dialog must open with empty name and password
        // and the first semester, and the app must have reset m_nXueqi to 0.
        if (!welcome->UserName().isEmpty() || !welcome->Password().isEmpty() ||
            welcome->XueqiCombo()->currentIndex() != 0 || app.m_nXueqi != 0)
            ++staleDialogs;
        if (m_attempts.empty())
            return int(QDialog::Rejected);
        const Attempt a = m_attempts.front();
        m_attempts.pop_front();
        // keyClicks types character by character, so blanks such as those in "sa  " reach the
        // dialog. Login's own trimming is what gets tested.
        QTest::keyClicks(welcome->UserEdit(), a.user);
        QTest::keyClicks(welcome->PasswordEdit(), a.password);
        for (int i = 0; i < a.xueqi; ++i)
            QTest::keyClick(welcome->XueqiCombo(), Qt::Key_Down);
        return int(QDialog::Accepted);
    }

    std::deque<Attempt> m_attempts;
    std::deque<int> m_answers;
    Modal::Script m_script;
};

// Returns the name of the database the connection is using, or an empty string when no row is
// fetched.
QString CurrentDatabase(CVekSqlOdbc& db)
{
    db.ExecuteSql("select current_database()::varchar");
    QString name;
    if (db.Fetch() == SQL_SUCCESS)
        db.GetString(1, name);
    return name;
}

// A new CTessariumApp per test. The starting directory is saved because some tests switch into a
// temporary one. TearDown restores it so later tests still find roomback.dat in the build folder.
class LoginTest : public ::testing::Test {
protected:
    CTessariumApp app;
    QString saPassword = TestServer::SaPassword();
    QString savedDir = QDir::currentPath();

    // The trailing blanks are deliberate: the first test expects "(local)" after Login.
    void SetUp() override { app.m_sServerName = "(local)  "; }

    void TearDown() override
    {
        QDir::setCurrent(savedDir);
        // Closes the app's connection so that no connection carries over into the next test.
        if (app.m_db.IsConnected())
            app.m_db.Disconnect();
    }

    // No password ever appears in a message or a caption.
    void ExpectNoPasswordShown(const LoginRun& run, const QStringList& passwords)
    {
        for (const QString& text : run.Texts())
            for (const QString& pw : passwords)
                EXPECT_FALSE(text.contains(pw)) << "password shown in: " << text.toStdString();
    }
};

// An administrator with an existing database. No message is shown, and one dialog suffices. The
// semester is 2 from two Down presses, and the name and server are trimmed. The master connection
// goes to postgres and the working one to the test database.
TEST_F(LoginTest, AdministratorWithTheDatabasePresent)
{
    TestDatabase database;
    app.m_sDatabaseName = database.Name();
    // Trailing blanks of name and password are removed.
    LoginRun run(app, {{"sa  ", saPassword + "  ", 2}}, {});
    ASSERT_TRUE(run.Run(app));
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join("|").toStdString();
    EXPECT_EQ(run.loginDialogs, 1);
    EXPECT_EQ(app.m_nXueqi, 2);
    EXPECT_EQ(app.m_sLoginName, "sa");
    EXPECT_EQ(app.m_sServerName, "(local)");
    EXPECT_TRUE(app.m_sMasterConnect.contains("DATABASE=postgres;"));
    EXPECT_TRUE(app.m_sConnect.contains("DATABASE=" + database.Name() + ";"));
    ASSERT_TRUE(app.m_db.IsConnected());
    EXPECT_EQ(CurrentDatabase(app.m_db), database.Name());
    ExpectNoPasswordShown(run, {saPassword});
}

// Names that do not take the administrator path: no existence check, no
// creation question; the server refuses them and a new attempt follows.
struct RefusedCase {
    // name labels the instance, and user is what is typed. sentAs is what m_sLoginName holds
    // afterwards. An empty or blank-only name becomes "NoThisUser", while a leading blank and
    // capitals stay. So "SA" and " sa" do not count as the administrator.
    const char* name;
    QString user;
    QString sentAs;
};

class RefusedLoginTest : public LoginTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLoginTest, AsksToRetryAndTriesAgain)
{
    const RefusedCase& c = GetParam();
    // A database that does not exist: the administrator path would offer to
    // create it.
    app.m_sDatabaseName = QStringLiteral("tess_app_absent_%1").arg(QCoreApplication::applicationPid());
    // The single Yes answers the retry question. The second login dialog finds no attempt left and
    // is rejected, so Login returns false.
    LoginRun run(app, {{c.user, saPassword}}, {QMessageBox::Yes});
    EXPECT_FALSE(run.Run(app));
    EXPECT_EQ(run.Messages(), (QStringList{kWrongLogin, kRetry}));
    EXPECT_EQ(run.loginDialogs, 2);  // the retry, then the user gives up
    EXPECT_EQ(run.staleDialogs, 0);
    EXPECT_EQ(run.serverDialogs, 0);
    EXPECT_EQ(app.m_sLoginName, c.sentAs);
    // An empty master connection shows the administrator path was not taken.
    EXPECT_TRUE(app.m_sMasterConnect.isEmpty());
    EXPECT_FALSE(app.m_db.IsConnected());
    // The absent database was not created either.
    EXPECT_FALSE(AppTest::DatabaseExists(app.m_sDatabaseName));
    ExpectNoPasswordShown(run, {saPassword});
}

// The last argument names each instance after RefusedCase::name.
INSTANTIATE_TEST_SUITE_P(Names, RefusedLoginTest,
                         ::testing::Values(RefusedCase{"UpperCaseSA", "SA", "SA"},
                                           RefusedCase{"LeadingBlankStays", " sa", " sa"},
                                           RefusedCase{"EmptyNameSentAsNoThisUser", "", "NoThisUser"},
                                           RefusedCase{"BlanksOnlySentAsNoThisUser", "   ", "NoThisUser"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wrong password: the retry question, then a fresh dialog in which the
// right password succeeds.  "否" opens the server-name dialog first.
struct WrongPasswordCase {
    // administrator picks sa or a freshly created role. answer is the reply to the retry question.
    const char* name;
    bool administrator;
    int answer;
};

class WrongPasswordTest : public LoginTest, public ::testing::WithParamInterface<WrongPasswordCase> {};

TEST_P(WrongPasswordTest, RetriesWithAFreshDialog)
{
    const WrongPasswordCase& c = GetParam();
    TestDatabase database;
    app.m_sDatabaseName = database.Name();
    QString user = "sa", password = saPassword;
    // Used only in the non-administrator cases; it is created before the login and dropped after
    // it.
    const QString role = QStringLiteral("tess_app_user_%1").arg(QCoreApplication::applicationPid());
    if (!c.administrator) {
        user = role;
        password = "Right-pw-1";
        TestServer::Admin("drop role if exists " + role);
        TestServer::Admin("create role " + role + " login password 'Right-pw-1'");
    }
    const QString wrong = "wrong-pw-7";
    {
        // The first attempt has the wrong password and semester index 1; the second has the right
        // one with no Down presses. m_nXueqi ending at 0 shows the failed attempt's semester was
        // not kept.
        LoginRun run(app, {{user, wrong, 1}, {user, password}}, {c.answer});
        EXPECT_TRUE(run.Run(app));
        EXPECT_EQ(run.Messages(), (QStringList{kWrongLogin, c.administrator ? kRetryAdministrator : kRetry}));
        EXPECT_EQ(run.loginDialogs, 2);
        EXPECT_EQ(run.staleDialogs, 0);  // fields empty, semester reset
        // After "否" the server-name dialog opens and is cancelled, and the login dialog still
        // comes back for the second attempt.
        EXPECT_EQ(run.serverDialogs, c.answer == QMessageBox::No ? 1 : 0);
        EXPECT_EQ(app.m_nXueqi, 0);
        EXPECT_EQ(app.m_sLoginName, user);
        EXPECT_EQ(CurrentDatabase(app.m_db), database.Name());
        ExpectNoPasswordShown(run, {wrong, password});
    }
    // The app's connection is logged in as the role, so it is closed before the role is dropped.
    app.m_db.Disconnect();
    if (!c.administrator)
        TestServer::Admin("drop role if exists " + role);
}

// The last argument names each instance after WrongPasswordCase::name.
INSTANTIATE_TEST_SUITE_P(Cases, WrongPasswordTest,
                         ::testing::Values(WrongPasswordCase{"UserYes", false, QMessageBox::Yes},
                                           WrongPasswordCase{"UserNoOpensServerName", false, QMessageBox::No},
                                           WrongPasswordCase{"AdministratorYes", true, QMessageBox::Yes},
                                           WrongPasswordCase{"AdministratorNoOpensServerName", true, QMessageBox::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// First administrator login: the working database does not exist yet.
class CreationTest : public LoginTest {
protected:
    // Blanks, capitals and double quotes in the name require quoting wherever it is created or
    // connected to. The process id keeps runs apart.
    QString name = QStringLiteral("Tess App \"new\" %1").arg(QCoreApplication::applicationPid());
    QTemporaryDir workDir;

    void SetUp() override
    {
        LoginTest::SetUp();
        app.m_sDatabaseName = name;
        // Dropped here so that a database left by an earlier run does not skip the creation path.
        // TearDown drops it again.
        AppTest::DropDatabase(name);
    }
    void TearDown() override
    {
        LoginTest::TearDown();
        AppTest::DropDatabase(name);
    }
};

// Yes to the creation question. The database is restored from roomback.dat, and the app ends up
// connected to it. No temporary restore database is left, and the roles "查看", "管理" and "超级管理员"
// exist.
TEST_F(CreationTest, CreatesTheDatabaseFromRoombackDat)
{
    // roomback.dat lies in the build folder, the tests' working directory.
    ASSERT_TRUE(QFile::exists("roomback.dat"));
    LoginRun run(app, {{"sa", saPassword}}, {QMessageBox::Yes});
    ASSERT_TRUE(run.Run(app)) << run.Messages().join("|").toStdString();
    EXPECT_EQ(run.Messages(), QStringList{kAskCreate});
    EXPECT_TRUE(AppTest::DatabaseExists(name));
    EXPECT_EQ(CurrentDatabase(app.m_db), name);
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
    EXPECT_EQ(AppTest::QueryInt("postgres", "select count(*)::integer from pg_roles "
                                            "where rolname in ('查看','管理','超级管理员')"),
              3);
    ExpectNoPasswordShown(run, {saPassword});
}

// Copies the first half of roomback.dat into the temporary directory and makes that the working
// directory, so Login finds the damaged copy. The two Yes answers go to the creation question and
// then the retry question. The second login dialog has no attempt and is rejected.
TEST_F(CreationTest, AFailingCreationLeavesNoDatabase)
{
    // A damaged archive in the working directory.
    QFile original("roomback.dat");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    QFile damaged(workDir.filePath("roomback.dat"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes.left(bytes.size() / 2));
    damaged.close();
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));

    LoginRun run(app, {{"sa", saPassword}}, {QMessageBox::Yes, QMessageBox::Yes});
    EXPECT_FALSE(run.Run(app));
    const QStringList messages = run.Messages();
    ASSERT_EQ(messages.size(), 3) << messages.join("|").toStdString();
    EXPECT_EQ(messages[0], kAskCreate);
    // Only checked to be non-empty, since its wording comes from pg_restore.
    EXPECT_FALSE(messages[1].isEmpty());  // pg_restore's own words
    EXPECT_EQ(messages[2], kRetryAdministrator);
    EXPECT_EQ(run.loginDialogs, 2);
    EXPECT_FALSE(app.m_db.IsConnected());
    EXPECT_FALSE(AppTest::DatabaseExists(name));
    EXPECT_EQ(AppTest::LeftoverRestoreDatabases(), 0);
    ExpectNoPasswordShown(run, {saPassword});
}

// The working directory has no roomback.dat, and the assertion checks the program's folder has
// none either. Login shows kNoBackupFile and ends after a single login dialog.
TEST_F(CreationTest, MissingBackupFileEndsTheLogin)
{
    // Neither the working directory nor the test program's folder holds it.
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    ASSERT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + "/roomback.dat"));
    LoginRun run(app, {{"sa", saPassword}}, {QMessageBox::Yes});
    EXPECT_FALSE(run.Run(app));
    EXPECT_EQ(run.Messages(), (QStringList{kAskCreate, kNoBackupFile}));
    EXPECT_EQ(run.loginDialogs, 1);
    EXPECT_FALSE(app.m_db.IsConnected());
    EXPECT_FALSE(AppTest::DatabaseExists(name));
}

// No to the creation question, then Yes to the retry. The second login dialog is rejected for lack
// of attempts.
TEST_F(CreationTest, DecliningCreatesNothing)
{
    // No to the creation: the working database is missing, so the connection
    // fails and the retry question follows.
    LoginRun run(app, {{"sa", saPassword}}, {QMessageBox::No, QMessageBox::Yes});
    EXPECT_FALSE(run.Run(app));
    EXPECT_EQ(run.Messages(), (QStringList{kAskCreate, kNoDatabase, kRetry}));
    EXPECT_EQ(run.loginDialogs, 2);
    EXPECT_FALSE(AppTest::DatabaseExists(name));
}

}  // namespace
