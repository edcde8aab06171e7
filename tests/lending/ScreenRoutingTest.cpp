// The main view opens the other screens through the command router, inside
// the transaction each command asks for.

#include <QDialog>

#include "LendingFixture.h"
#include "ScreenRouter.h"

namespace {

// Registers a screen for the life of the object and removes it afterwards.
struct Registered {
    Registered(Cmd cmd, ScreenFactory factory) : m_cmd(cmd) { ScreenRouter::Register(cmd, std::move(factory)); }
    ~Registered() { ScreenRouter::Register(m_cmd, {}); }
    Cmd m_cmd;
};

int Buildings(CVekSqlOdbc& db)
{
    db.ExecuteSql(QStringLiteral("select count(*)::integer from building where louname = '新楼'"));
    qint32 n = -1;
    if (db.Fetch() == 0)
        db.GetLong(1, n);
    return n;
}

struct RoutingCase {
    Cmd cmd;
    bool screenBegins;  // the screen opens its own transaction (lend by week)
    int result;
    int buildingsAfter;
};

}  // namespace

class ScreenRoutingTest : public LendingTest, public ::testing::WithParamInterface<RoutingCase> {};

// What a screen wrote is kept when it ends with OK or Finish and undone
// when it is cancelled.
TEST_P(ScreenRoutingTest, CommitsOnAcceptRollsBackOnCancel)
{
    const RoutingCase c = GetParam();
    CTessariumView& view = MakeView();
    Registered screen(c.cmd, [&](const ScreenRequest& request) {
        EXPECT_EQ(request.parent, &view);
        if (c.screenBegins)
            m_app.m_db.BeginTrans();
        m_app.m_db.ExecuteSql(QStringLiteral("insert into building (building, louname) values (9, '新楼')"));
        return c.result;
    });
    Modal::Script script;
    view.OnCommand(c.cmd);
    EXPECT_EQ(Buildings(m_database.Db()), c.buildingsAfter);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, ScreenRoutingTest,
                         ::testing::Values(RoutingCase{Cmd::Advanced, true, QDialog::Accepted, 1},
                                           RoutingCase{Cmd::Advanced, true, QDialog::Rejected, 0},
                                           RoutingCase{Cmd::ExamExchange, false, QDialog::Accepted, 1},
                                           RoutingCase{Cmd::ExamExchange, false, QDialog::Rejected, 0},
                                           RoutingCase{Cmd::DataTransfer, false, QDialog::Accepted, 1},
                                           RoutingCase{Cmd::DataTransfer, false, QDialog::Rejected, 0}));

// A command whose screen is not there says so and touches nothing.
TEST_F(LendingTest, CommandWithoutScreenSaysNotAvailable)
{
    CTessariumView& view = MakeView();
    ScreenRouter::Register(Cmd::Summary, {});
    Modal::Script script;
    view.OnCommand(Cmd::Summary);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("“显示教室汇总情况”在这个版本中还不能使用，请等待以后的版本。")});
}

// "显示此教室安排" hands the single-room view the row's per-semester id and
// the caption for the semester in work.
TEST_F(LendingTest, ShowRoomOpensSingleRoomViewOfCurrentRow)
{
    CTessariumView& view = MakeView();
    ClickDay(2, 3, {1});
    {
        Modal::Script script;
        view.OnQuery();
    }
    const int row = Row(QStringLiteral("二教201"), 2, 3);
    ASSERT_GE(row, 0);
    view.Grid()->SetCurrentRow(row);
    ScreenRequest seen;
    Registered screen(Cmd::ShowRoom, [&](const ScreenRequest& request) {
        seen = request;
        return int(QDialog::Rejected);
    });
    view.OnCommand(Cmd::ShowRoom);
    EXPECT_EQ(seen.roomId, QStringLiteral("13"));
    EXPECT_EQ(seen.caption, QStringLiteral("二教201本学期的整个教室安排情况"));
}

// A screen that fails with a database error after writing leaves nothing
// behind: the command's transaction is undone and the error goes on to the
// application, which shows it.
TEST_F(LendingTest, ScreenFailingWithDatabaseErrorIsRolledBack)
{
    CTessariumView& view = MakeView();
    Registered screen(Cmd::DataTransfer, [&](const ScreenRequest&) -> int {
        m_app.m_db.ExecuteSql(QStringLiteral("insert into building (building, louname) values (9, '新楼')"));
        m_app.m_db.ExecuteSql(QStringLiteral("select no_such_column from building"));
        return QDialog::Accepted;
    });
    EXPECT_THROW(view.OnCommand(Cmd::DataTransfer), CDBException);
    EXPECT_EQ(Buildings(m_database.Db()), 0);
}
