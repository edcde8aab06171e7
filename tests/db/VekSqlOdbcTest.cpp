// The session against the real server and driver.
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

#include "UnitOfWork.h"
#include "TestServer.h"
#include "VekSqlOdbc.h"

namespace {

// Each test gets a fresh test database with table t. db is a reference to that database's own
// session, which is the one under test.
class SessionTest : public ::testing::Test {
protected:
    TestDatabase database;
    CVekSqlOdbc& db = database.Db();

    void SetUp() override
    {
        db.ExecuteSql("create table t (id integer primary key, name varchar(300), day date, amount real)");
    }

    // Counts rows through a second connection, so it sees only committed rows; this is how the
    // unit tests tell whether a commit happened. It returns -1 if no value was read.
    int CountRows()
    {
        CVekSqlOdbc other = database.Connect();
        other.ExecuteSql("select count(*)::integer from t");
        qint32 n = -1;
        other.Fetch();
        other.GetLong(1, n);
        other.Disconnect();
        return n;
    }
};

TEST_F(SessionTest, StatementsThatTouchNoRowsSucceed)
{
    EXPECT_TRUE(db.ExecuteSql("update t set name='x' where id=-1"));
    EXPECT_TRUE(db.ExecuteSql("delete from t"));
    EXPECT_TRUE(db.ExecuteSql("select id from t"));
    // An empty result shows up as SQL_NO_DATA from Fetch, not as an exception from ExecuteSql.
    EXPECT_EQ(db.Fetch(), SQL_NO_DATA);
}

TEST_F(SessionTest, ServerErrorCarriesTheServersMessage)
{
    try {
        db.ExecuteSql("select * from no_such_table");
        FAIL() << "no exception";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
        EXPECT_TRUE(e.m_strError.contains("no_such_table")) << e.what();
    }
}

TEST_F(SessionTest, MissingDiagnosticGivesTheFallbackText)
{
    try {
        // With 0 as the second argument, the exception carries the fixed fallback text instead of
        // a server message.
        db.CheckReturn(SQL_ERROR, 0);
        FAIL() << "no exception";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_strError, QString::fromUtf8("ODBC错误,刚才操作无效"));
    }
    // Of the codes tried here, only SQL_ERROR and SQL_INVALID_HANDLE throw. The other four count
    // as success, SQL_NO_DATA among them.
    for (SQLRETURN ok : {SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NEED_DATA, SQL_NO_DATA})
        EXPECT_TRUE(db.CheckReturn(ok, CVekSqlOdbc::kStatement));
    EXPECT_THROW(db.CheckReturn(SQL_INVALID_HANDLE, CVekSqlOdbc::kStatement), CDBException);
}

TEST_F(SessionTest, GettersReadEachTypeAndNullAsEmpty)
{
    db.ExecuteSql("insert into t values (1, '  教室 A\t\n', '2003-09-16', 2.5), (2, null, null, null)");
    db.ExecuteSql("select id, name, day, amount from t order by id");
    ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
    qint32 id = 0;
    QString name;
    VekSystemTime day;
    // The weekday and hour are preset to show which fields GetDate writes: it zeroes the hour but
    // keeps the weekday.
    day.wDayOfWeek = 5;
    day.wHour = 7;
    float amount = 0;
    EXPECT_TRUE(db.GetLong(1, id));
    EXPECT_TRUE(db.GetString(2, name));
    EXPECT_TRUE(db.GetDate(3, day));
    EXPECT_TRUE(db.GetFloat(4, amount));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(name, QString::fromUtf8("教室 A"));
    EXPECT_EQ(day.wYear, 2003);
    EXPECT_EQ(day.wMonth, 9);
    EXPECT_EQ(day.wDay, 16);
    EXPECT_EQ(day.wDayOfWeek, 5) << "the weekday field is left as it was";
    EXPECT_EQ(day.wHour, 0);
    EXPECT_FLOAT_EQ(amount, 2.5f);

    // The second row is all null. Each getter still returns true and writes an empty or zero value
    // instead of keeping the old one.
    ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
    name = "old";
    id = 9;
    amount = 9;
    EXPECT_TRUE(db.GetString(2, name));
    EXPECT_TRUE(db.GetFloat(4, amount));
    EXPECT_TRUE(db.GetDate(3, day));
    EXPECT_EQ(name, QString());
    EXPECT_EQ(amount, 0.0f);
    EXPECT_EQ(day.wYear, 0);

    // After the last row: 100, and a getter leaves the value alone.
    EXPECT_EQ(db.Fetch(), SQL_NO_DATA);
    id = 42;
    EXPECT_FALSE(db.GetLong(1, id));
    EXPECT_EQ(id, 42);
}

TEST_F(SessionTest, GetStringCutsAt254WidthsAndTrims)
{
    struct Case {
        QString stored;
        QString expected;
    } cases[] = {
        {QString(300, 'a'), QString(254, 'a')},
        {QString("   "), QString()},
        {QString(" x") + QString(260, ' '), QString("x")},
        // 130 Chinese characters are 260 widths: 127 of them fit.
        {QString(130, QChar(0x6559)), QString(127, QChar(0x6559))},
        {QString("a") + QString(130, QChar(0x6559)), QString("a") + QString(126, QChar(0x6559))},
    };
    // Each case replaces the single row. The cut counts widths, then trims whitespace: 300 a's
    // give 254; ' x' plus 260 spaces gives 'x'; 'a' plus 126 copies of 教 is 1 + 252 = 253 wide,
    // and one more 教 would reach 255.
    for (const Case& c : cases) {
        db.ExecuteSql("delete from t");
        db.ExecuteSql("insert into t(id, name) values (1, ?)", {c.stored});
        db.ExecuteSql("select name from t");
        ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
        QString got;
        EXPECT_TRUE(db.GetString(1, got));
        EXPECT_EQ(got, c.expected) << c.stored.left(10).toStdString();
    }
}

TEST_F(SessionTest, GetTextCutsToTheBufferWithoutSplittingACharacter)
{
    db.ExecuteSql("insert into t(id, name) values (1, ?)", {QString::fromUtf8("ab教室")});
    db.ExecuteSql("select name from t");
    db.Fetch();
    // Six bytes leave five for text before the terminator. "ab" takes two bytes and 教 takes three
    // in UTF-8, so 室 would need three more.
    char buffer[6];
    ASSERT_TRUE(db.GetText(1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ab\xe6\x95\x99");  // "ab教": the next character does not fit
}

TEST_F(SessionTest, ParametersCarryHostileTextUnchanged)
{
    // Quotes, backslashes, a statement separator, a comment marker and non-ASCII characters are
    // bound as parameters, and the comparison shows they come back unchanged.
    const QString hostile = QString::fromUtf8("O'Brien\\'; drop table t; -- 😀 ¥");
    db.ExecuteSql("insert into t(id, name, day) values (?, ?, ?)", {7, hostile, QDate(2024, 2, 29)});
    // The id is bound as the text '7' against the integer column, and the server still matches the
    // row.
    db.ExecuteSql("select name, day from t where id = ? and name = ?", {QString("7"), hostile});
    ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
    QString name;
    VekSystemTime day;
    db.GetString(1, name);
    db.GetDate(2, day);
    EXPECT_EQ(name, hostile);
    EXPECT_EQ(day.wDay, 29);
    // An invalid QVariant is bound as SQL null, so exactly one row with a null name is counted.
    db.ExecuteSql("insert into t(id, name) values (?, ?)", {8, QVariant()});
    db.ExecuteSql("select count(*)::integer from t where name is null");
    db.Fetch();
    qint32 n = 0;
    db.GetLong(1, n);
    EXPECT_EQ(n, 1);
}

TEST_F(SessionTest, ANewStatementDiscardsUnreadRows)
{
    db.ExecuteSql("insert into t(id) select g from generate_series(1, 5) g");
    db.ExecuteSql("select id from t order by id");
    ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
    // The new statement drops the four unread rows of the first one, so the next fetch reads 101
    // from the new result.
    db.ExecuteSql("select 100 + id from t order by id");
    qint32 v = 0;
    ASSERT_EQ(db.Fetch(), SQL_SUCCESS);
    db.GetLong(1, v);
    EXPECT_EQ(v, 101);
}

TEST_F(SessionTest, UnitsCommitAndRollBack)
{
    EXPECT_TRUE(db.IsAutoCommit());
    {
        CUnitOfWork unit(db);
        db.ExecuteSql("insert into t(id) values (1)");
        EXPECT_EQ(CountRows(), 0) << "not visible before the commit";
        unit.Commit();
    }
    EXPECT_EQ(CountRows(), 1);
    // The session is back in auto-commit: the next statement is kept at once.
    EXPECT_TRUE(db.IsAutoCommit());
    db.ExecuteSql("insert into t(id) values (2)");
    EXPECT_EQ(CountRows(), 2);

    // A failing statement undoes only itself; the unit goes on.
    {
        // The duplicate key throws, yet both 5 and 6 are kept: rows 1, 2, 5 and 6 make 4.
        CUnitOfWork unit(db);
        db.ExecuteSql("insert into t(id) values (5)");
        EXPECT_THROW(db.ExecuteSql("insert into t(id) values (5)"), CDBException);
        db.ExecuteSql("insert into t(id) values (6)");
        unit.Commit();
    }
    EXPECT_EQ(CountRows(), 4);
}

TEST_F(SessionTest, CopiesShareTheConnection)
{
    {
        CUnitOfWork unit(db);
        {
            // The copy writes into the unit's open transaction, so db counts 1 inside it. The unit
            // then ends without Commit, and the other connection counts 0.
            CVekSqlOdbc copy = db;
            copy.ExecuteSql("insert into t(id) values (3)");
        }
        db.ExecuteSql("select count(*)::integer from t");
        db.Fetch();
        qint32 n = 0;
        db.GetLong(1, n);
        EXPECT_EQ(n, 1) << "the copy wrote into the same transaction";
    }
    EXPECT_EQ(CountRows(), 0);
}

TEST_F(SessionTest, AUnitIsAllOrNothingAndANestedOneLeavesTheDecisionToItsOwner)
{
    // Outermost: a failed unit leaves nothing; a good one commits and
    // returns to auto-commit.
    try {
        // The second insert throws before Commit. Leaving the scope undoes the first insert as
        // well and returns the session to auto-commit.
        CUnitOfWork unit(db);
        db.ExecuteSql("insert into t(id) values (1)");
        db.ExecuteSql("insert into t(id) values (1)");
        unit.Commit();
    } catch (const CDBException&) {
    }
    EXPECT_EQ(CountRows(), 0);
    EXPECT_TRUE(db.IsAutoCommit());
    {
        CUnitOfWork unit(db);
        db.ExecuteSql("insert into t(id) values (1)");
        unit.Commit();
    }
    EXPECT_EQ(CountRows(), 1);
    EXPECT_TRUE(db.IsAutoCommit());

    // Nested: a savepoint; the outer unit still decides.
    {
        CUnitOfWork outer(db);
        db.ExecuteSql("insert into t(id) values (2)");
        try {
            // The inner unit reports Nested, and its failure rolls back only to its savepoint. The
            // 3 is dropped, while 2 and the later 4 stay under the outer unit, giving 1,2,4.
            CUnitOfWork save(db);
            EXPECT_TRUE(save.Nested());
            db.ExecuteSql("insert into t(id) values (3)");
            db.ExecuteSql("insert into t(id) values (3)");
            save.Commit();
        } catch (const CDBException&) {
        }
        {
            CUnitOfWork save(db);
            db.ExecuteSql("insert into t(id) values (4)");
            save.Commit();
        }
        outer.Commit();
    }
    db.ExecuteSql("select string_agg(id::text, ',' order by id)::varchar from t");
    db.Fetch();
    QString ids;
    db.GetString(1, ids);
    EXPECT_EQ(ids, "1,2,4");
}

TEST(SessionConnect, WrongPasswordRaisesAndCanRetry)
{
    // After a failed Connect, the same object is unconnected and can connect again. The error text
    // must not contain the password.
    CVekSqlOdbc db;
    try {
        db.Connect(TestServer::ConnectString("postgres", "sa", "wrong-password"));
        FAIL() << "connected with a wrong password";
    } catch (const CDBException& e) {
        EXPECT_FALSE(e.m_strError.isEmpty());
        EXPECT_FALSE(e.m_strError.contains("wrong-password"));
    }
    EXPECT_FALSE(db.IsConnected());
    db.Connect(TestServer::ConnectString("postgres"));
    EXPECT_TRUE(db.IsConnected());
    db.Disconnect();
}

// Passwords may hold the characters of the connection-string syntax: the
// login still reaches the server with the password as typed.
TEST(SessionConnect, PasswordsWithSyntaxCharactersLogIn)
{
    // The process id keeps the role name apart from any role made by another running test process.
    const QString role = QStringLiteral("tess_pw_probe_%1").arg(getpid());
    const QString passwords[] = {"a;b}c", "{braced}", " lead", "p=q;UID=sa", "x}}y{"};
    for (const QString& password : passwords) {
        QString literal = password;
        // Single quotes are doubled only for the SQL literal in create role; Connect gets the
        // password as typed.
        literal.replace("'", "''");
        TestServer::Admin("drop role if exists " + role);
        TestServer::Admin("create role " + role + " login password '" + literal + "'");
        CVekSqlOdbc db;
        try {
            // Each password holds braces, semicolons, a leading space or key=value text. The login
            // succeeds as the new role only if the connection string carries these characters
            // intact.
            db.Connect(TestServer::ConnectString("postgres", role, password));
            db.ExecuteSql("select current_user::varchar");
            db.Fetch();
            QString user;
            db.GetString(1, user);
            EXPECT_EQ(user, role) << password.toStdString();
            db.Disconnect();
        } catch (const CDBException& e) {
            ADD_FAILURE() << "password " << password.toStdString() << ": " << e.what();
        }
    }
    TestServer::Admin("drop role if exists " + role);
}

}  // namespace
