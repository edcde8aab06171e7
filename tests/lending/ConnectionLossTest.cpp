// The connection to the server is lost while the main view holds unsaved
// lendings: the save tells the clerk in Chinese, the lendings stay on the
// screen as unsaved (also when the save was offered before a new query),
// and the next save works on a new connection without restarting.

#include "ErrorGuard.h"
#include "LendingFixture.h"

namespace {

// Ends the session's server process, as a server restart does.
void CutConnection(CVekSqlOdbc& db, TestDatabase& database)
{
    db.ExecuteSql(QStringLiteral("select pg_backend_pid()"));
    qint32 pid = 0;
    db.Fetch();
    db.GetLong(1, pid);
    CVekSqlOdbc other = database.Connect();
    other.ExecuteSql(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    other.Disconnect();
}

TEST_F(LendingTest, ALostConnectionKeepsTheUnsavedLendingsAndTheNextSaveReconnects)
{
    CTessariumView& view = MakeView();
    ClickDay(1, 2, {1});
    view.OnQuery();
    const int row = Row(QStringLiteral("一教102"), 1, 2);
    ASSERT_GE(row, 0);
    Lend(QStringLiteral("学生会"), {row});
    CutConnection(m_app.m_db, m_database);

    for (const bool viaQuery : {false, true}) {
        SCOPED_TRACE(viaQuery ? "save offered before a new query" : "save");
        Modal::Script script([](const Modal::Event& e, QString&) {
            return int(e.buttons == Modal::Buttons::YesNoCancel ? QMessageBox::Yes : QMessageBox::Ok);
        });
        if (viaQuery)
            view.OnQuery();
        else
            Guarded(&view, [&] { view.SaveLendings(); });
        const QStringList messages = script.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("与数据库服务器的连接断开了"))) << messages.last().toStdString();
        EXPECT_TRUE(view.m_bModified);
        EXPECT_EQ(view.Grid()->GetRowState(Row(QStringLiteral("一教102"), 1, 2)), CVEKGrid::kModified);
        EXPECT_EQ(view.Grid()->GetItemText(CMainRoom::kFirstPeriod, Row(QStringLiteral("一教102"), 1, 2)),
                  QStringLiteral("学生会"));
        // The first attempt reconnects; cut the new connection again so
        // that the second case meets a lost one too.
        if (!viaQuery)
            CutConnection(m_app.m_db, m_database);
    }

    Modal::Script script;
    EXPECT_TRUE(view.SaveLendings());
    EXPECT_FALSE(view.m_bModified);
    EXPECT_EQ(Cell(12, 12, 1), QStringLiteral("学生会"));
    EXPECT_EQ(History().size(), 1);
}

}  // namespace
