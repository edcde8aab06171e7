// The main view opens the other screens through the command router, inside
// the unit of work each command's rule asks for.

#include <QDialog>
#include <QRadioButton>

#include "DlgChooseXueqi.h"
#include "LendingFixture.h"
#include "ScreenRouter.h"
#include "UnitOfWork.h"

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

// A screen's save: a store write runs in a unit of its own.
void AddBuilding(CVekSqlOdbc& db)
{
    CUnitOfWork save(db);
    db.ExecuteSql(QStringLiteral("insert into building (building, louname) values (9, '新楼')"));
    save.Commit();
}

struct RoutingCase {
    Cmd cmd;
    int result;
    int buildingsAfter;
};

}  // namespace

class ScreenRoutingTest : public LendingTest, public ::testing::WithParamInterface<RoutingCase> {};

// A whole-screen command keeps what its screen wrote when it ends with OK or
// Finish and undoes it when it is cancelled; a per-save command's saves are
// kept when they succeed.  Either way the session is back in auto-commit.
TEST_P(ScreenRoutingTest, ScreenUnitKeepsOrUndoesByRule)
{
    const RoutingCase c = GetParam();
    CTessariumView& view = MakeView();
    Registered screen(c.cmd, [&](const ScreenRequest& request) {
        EXPECT_EQ(request.parent, &view);
        EXPECT_EQ(request.db, &m_app.m_db);
        AddBuilding(m_app.m_db);
        return c.result;
    });
    Modal::Script script;
    view.OnCommand(c.cmd);
    EXPECT_TRUE(m_app.m_db.IsAutoCommit());
    EXPECT_EQ(Buildings(m_database.Db()), c.buildingsAfter);
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, ScreenRoutingTest,
                         ::testing::Values(RoutingCase{Cmd::Advanced, QDialog::Accepted, 1},
                                           RoutingCase{Cmd::Advanced, QDialog::Rejected, 0},
                                           RoutingCase{Cmd::ExamExchange, QDialog::Accepted, 1},
                                           RoutingCase{Cmd::ExamExchange, QDialog::Rejected, 0},
                                           RoutingCase{Cmd::DataTransfer, QDialog::Accepted, 1},
                                           RoutingCase{Cmd::DataTransfer, QDialog::Rejected, 1}));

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

// A whole-screen command whose screen fails with a database error after
// writing leaves nothing behind: its unit is undone and the error goes on to
// the application, which shows it.
TEST_F(LendingTest, ScreenFailingWithDatabaseErrorIsRolledBack)
{
    CTessariumView& view = MakeView();
    Registered screen(Cmd::Advanced, [&](const ScreenRequest&) -> int {
        AddBuilding(m_app.m_db);
        m_app.m_db.ExecuteSql(QStringLiteral("select no_such_column from building"));
        return QDialog::Accepted;
    });
    EXPECT_THROW(view.OnCommand(Cmd::Advanced), CDBException);
    EXPECT_TRUE(m_app.m_db.IsAutoCommit());
    EXPECT_EQ(Buildings(m_database.Db()), 0);
}

// The view works on the semester state and settings it was handed, not on
// the application's: it loads the periods and the semester into that state,
// a semester chosen changes it, and the screens it opens are handed it.
TEST_F(LendingTest, ViewWorksOnAndHandsOnTheStateItWasGiven)
{
    m_database.Db().ExecuteSql(QStringLiteral(
        "update configer set xueqi_weekcount = 20, xueqi_startday = date '2027-03-01' where xueqi = 1"));
    CSemesterState state;
    CWorkSettings settings;
    settings.m_sSchoolName = QStringLiteral("别校");
    const WorkContext work{&m_database.Db(), &state, &settings, nullptr};
    CTessariumView view(work, nullptr);
    view.resize(1400, 900);
    view.m_tNow = QDateTime(QDate(2026, 9, 1), QTime(8, 0));
    view.show();
    view.OnInitialUpdate();
    EXPECT_EQ(state.m_nJieciCount, m_app.m_nJieciCount);
    EXPECT_EQ(state.m_nWeekCount, 18);

    Modal::Script script([](const Modal::Event& e, QString&) {
        auto* dlg = dynamic_cast<CDlgChooseXueqi*>(e.dialog);
        if (!dlg)
            return int(QMessageBox::No);
        dlg->Button(1)->setChecked(true);
        dlg->OnOK();
        return dlg->result();
    });
    view.OnChooseXueqi();
    EXPECT_EQ(state.m_nXueqi, 1);
    EXPECT_EQ(state.m_nWeekCount, 20);
    EXPECT_EQ(m_app.m_nXueqi, 0);
    EXPECT_EQ(m_app.m_nWeekCount, 18);

    ScreenRequest seen;
    Registered screen(Cmd::Advanced, [&](const ScreenRequest& request) {
        seen = request;
        return int(QDialog::Rejected);
    });
    view.OnCommand(Cmd::Advanced);
    EXPECT_EQ(seen.db, work.db);
    EXPECT_EQ(seen.semester, &state);
    EXPECT_EQ(seen.settings, &settings);
}
