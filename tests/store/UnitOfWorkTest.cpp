// Units of work on one session, seen from a second session: what a unit
// keeps is visible at once, what it undoes is gone, and the session is back
// in auto-commit whenever no unit is open, whatever ran before.  Also the
// router's unit rules and the reconnect after a lost connection.

#include <gtest/gtest.h>

#include <QDialog>

#include "DBException.h"
#include "ErrorGuard.h"
#include "FrameView.h"
#include "Modal.h"
#include "ScreenRouter.h"
#include "SmallCampus.h"
#include "TwoClerks.h"
#include "UnitOfWork.h"

namespace {

// One write that a second session can see: a cell of 一教101.
void Write(CVekSqlOdbc& db, const QString& user)
{
    db.ExecuteSql(QStringLiteral("update room_ap set ap_user = ? where ap_roomid = 11 and ap_dateid = 32 "
                                 "and ap_jiecidm = 1"),
                  {user});
}

class UnitOfWork : public TwoClerks {
protected:
    QString Seen() { return SmallCampus::Cell(m_other, 11, 32, 1); }
};

// What ran earlier in the run never changes what a later unit means.
struct Sequence {
    const char* name;
    // Runs before the unit under test.
    std::function<void(CVekSqlOdbc&)> earlier;
};

const Sequence kEarlier[] = {
    {"fresh run", [](CVekSqlOdbc&) {}},
    {"after a committed screen unit",
     [](CVekSqlOdbc& db) {
         CUnitOfWork screen(db, CUnitOfWork::Start::AtFirstWrite);
         CUnitOfWork save(db);
         Write(db, QStringLiteral("甲"));
         save.Commit();
         screen.Commit();
     }},
    {"after a cancelled screen unit",
     [](CVekSqlOdbc& db) {
         CUnitOfWork screen(db, CUnitOfWork::Start::AtFirstWrite);
         CUnitOfWork save(db);
         Write(db, QStringLiteral("甲"));
         save.Commit();
     }},
    {"after a unit that failed",
     [](CVekSqlOdbc& db) {
         try {
             CUnitOfWork unit(db);
             Write(db, QStringLiteral("甲"));
             db.ExecuteSql(QStringLiteral("select no_such_column from room_ap"));
             unit.Commit();
         } catch (const CDBException&) {
         }
     }},
};

TEST_F(UnitOfWork, EachUnitMeansTheSameWhateverRanBefore)
{
    for (const Sequence& s : kEarlier) {
        SCOPED_TRACE(s.name);
        s.earlier(m_db);
        EXPECT_TRUE(m_db.IsAutoCommit());

        // A save of its own is seen by the other clerk at once.
        {
            CUnitOfWork save(m_db);
            Write(m_db, QStringLiteral("乙"));
            save.Commit();
        }
        EXPECT_EQ(Seen(), QStringLiteral("乙"));
        EXPECT_TRUE(m_db.IsAutoCommit());

        // A screen's "取消" undoes exactly its own saves.
        {
            CUnitOfWork screen(m_db, CUnitOfWork::Start::AtFirstWrite);
            CUnitOfWork save(m_db);
            Write(m_db, QStringLiteral("丙"));
            save.Commit();
            EXPECT_EQ(Seen(), QStringLiteral("乙"));
        }
        EXPECT_EQ(SmallCampus::Cell(m_db, 11, 32, 1), QStringLiteral("乙"));
        EXPECT_TRUE(m_db.IsAutoCommit());
        // A statement outside any unit is committed at once.
        Write(m_db, QString());
        EXPECT_EQ(Seen(), QString());
    }
}

TEST_F(UnitOfWork, AScreenThatOnlyLooksOpensNoTransaction)
{
    CUnitOfWork screen(m_db, CUnitOfWork::Start::AtFirstWrite);
    SmallCampus::Cell(m_db, 11, 32, 1);
    EXPECT_TRUE(m_db.IsAutoCommit());
    // No session of this database is idle in a transaction.
    const QStringList idle = SmallCampus::Rows(
        m_other, QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                "and state like 'idle in transaction%'"));
    EXPECT_EQ(idle, QStringList{QStringLiteral("0")});
    {
        CUnitOfWork save(m_db);
        Write(m_db, QStringLiteral("甲"));
        save.Commit();
    }
    EXPECT_FALSE(m_db.IsAutoCommit());
    screen.Commit();
    EXPECT_TRUE(m_db.IsAutoCommit());
    EXPECT_EQ(Seen(), QStringLiteral("甲"));
}

TEST_F(UnitOfWork, ANestedRollbackUndoesOnlyItsOwnWrites)
{
    CUnitOfWork screen(m_db);
    Write(m_db, QStringLiteral("甲"));
    {
        CUnitOfWork exchange(m_db);
        Write(m_db, QStringLiteral("乙"));
        exchange.Rollback();
    }
    EXPECT_EQ(SmallCampus::Cell(m_db, 11, 32, 1), QStringLiteral("甲"));
    screen.Commit();
    EXPECT_EQ(Seen(), QStringLiteral("甲"));
}

// The router opens a WholeScreen screen's unit and ends it by the screen's
// result; a PerSave screen's saves are kept whatever it returns.
TEST_F(UnitOfWork, TheRouterAppliesEachScreensRule)
{
    struct Case {
        Cmd cmd;
        int result;
        bool throws;
        QString kept;
    };
    const Case cases[] = {
        {Cmd::Advanced, QDialog::Accepted, false, QStringLiteral("写")},
        {Cmd::Advanced, QDialog::Rejected, false, QString()},
        {Cmd::Advanced, QDialog::Accepted, true, QString()},
        {Cmd::ExamExchange, QDialog::Rejected, false, QString()},
        {Cmd::RoomConfig, QDialog::Rejected, false, QStringLiteral("写")},
        {Cmd::DataTransfer, QDialog::Rejected, false, QStringLiteral("写")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ScreenRouter::Caption(c.cmd).toStdString() + " " + std::to_string(c.result) +
                     (c.throws ? " throws" : ""));
        Write(m_db, QString());
        ScreenRouter::Register(c.cmd, [&](const ScreenRequest& request) {
            CUnitOfWork save(*request.db);
            Write(*request.db, QStringLiteral("写"));
            save.Commit();
            if (c.throws)
                throw CDBException(-1, QStringLiteral("失败"));
            return c.result;
        });
        try {
            EXPECT_EQ(ScreenRouter::Open(c.cmd, ScreenRequest{nullptr, {}, {}, &m_db}), c.result);
        } catch (const CDBException&) {
            EXPECT_TRUE(c.throws);
        }
        ScreenRouter::Register(c.cmd, {});
        EXPECT_TRUE(m_db.IsAutoCommit());
        EXPECT_EQ(Seen(), c.kept);
    }
}

// A connection the server ends (a restart, an administrator) ends the unit
// in progress with a lost-connection error; the next command reconnects.
TEST_F(UnitOfWork, ALostConnectionEndsTheUnitAndTheNextCommandReconnects)
{
    m_db.ExecuteSql(QStringLiteral("select pg_backend_pid()"));
    qint32 pid = 0;
    m_db.Fetch();
    m_db.GetLong(1, pid);
    const int generation = m_db.Generation();

    CDBException lost;
    bool raised = false;
    {
        CUnitOfWork save(m_db);
        Write(m_db, QStringLiteral("甲"));
        m_other.ExecuteSql(QStringLiteral("select pg_terminate_backend(?)"), {pid});
        try {
            Write(m_db, QStringLiteral("乙"));
            save.Commit();
        } catch (const CDBException& e) {
            lost = e;
            raised = true;
        }
    }
    ASSERT_TRUE(raised);
    EXPECT_TRUE(lost.IsConnectionLost()) << lost.m_strError.toStdString();
    EXPECT_TRUE(m_db.IsBroken());
    // The user reads one Chinese sentence; the driver's text is the detail.
    {
        Modal::Script script;
        ShowDatabaseError(nullptr, lost);
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_TRUE(script.events[0].text.startsWith(QStringLiteral("与数据库服务器的连接断开了")));
        EXPECT_EQ(script.events[0].details, lost.m_strError);
    }
    // Nothing of the unit was kept.
    EXPECT_EQ(Seen(), QString());
    // The next command works on a new connection.
    {
        CUnitOfWork save(m_db);
        Write(m_db, QStringLiteral("丙"));
        save.Commit();
    }
    EXPECT_EQ(m_db.Generation(), generation + 1);
    EXPECT_FALSE(m_db.IsBroken());
    EXPECT_EQ(Seen(), QStringLiteral("丙"));
}

// A row another clerk holds is waited for a few seconds at most.
TEST_F(UnitOfWork, ARowHeldByAnotherClerkFailsWithALockTimeout)
{
    CUnitOfWork holder(m_other);
    Write(m_other, QStringLiteral("甲"));
    const auto start = std::chrono::steady_clock::now();
    try {
        CUnitOfWork save(m_db);
        Write(m_db, QStringLiteral("乙"));
        save.Commit();
        FAIL() << "the held row was written";
    } catch (const CDBException& e) {
        EXPECT_TRUE(e.IsLockTimeout()) << e.m_strError.toStdString();
        EXPECT_EQ(UserMessage(e), QStringLiteral("这些教室正被其他用户修改，刚才的操作没有保存；请稍后再做一次。"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
    EXPECT_TRUE(m_db.IsAutoCommit());
    holder.Commit();
    EXPECT_EQ(Seen(), QStringLiteral("甲"));
}

}  // namespace
