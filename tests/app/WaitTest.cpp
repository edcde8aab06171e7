// The background worker behind the wait dialog: quick, slow and failing
// statements, one after the other on the same session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "DlgWait.h"
#include "Modal.h"
#include "TessariumApp.h"
#include "TestServer.h"
#include "ThreadRunSQL.h"

namespace {

class WaitTest : public ::testing::Test {
protected:
    TestDatabase database;
    CTessariumApp app;

    void SetUp() override { app.m_db.Connect(database.ConnectString()); }
    void TearDown() override { app.m_db.Disconnect(); }
};

struct RunCase {
    const char* sql;
    bool ok;
    int ticks;
    const char* errorPart;  // in the message shown after a failure
};

TEST_F(WaitTest, QuickSlowAndFailingStatements)
{
    // The table runs in order on one session, so each run after the first
    // starts with the flag left set by the one before.
    const RunCase cases[] = {
        {"select 1", true, 1, nullptr},
        {"select pg_sleep(2.5)", true, 3, nullptr},
        {"select * from no_such_table_here", false, 1, "no_such_table_here"},
        {"select pg_sleep(1.5)", true, 2, nullptr},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.sql);
        Modal::Script script;
        QString result;
        const bool ok = RunSqlInBackground(nullptr, QString::fromUtf8(c.sql), &result);
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(app.m_bThreadDone);
        EXPECT_EQ(result, QStringLiteral("本次运算共耗时%1秒").arg(c.ticks));
        if (c.ok) {
            EXPECT_TRUE(script.events.empty());
            EXPECT_TRUE(app.m_sThreadError.isEmpty());
        } else {
            // The dialog closed first; then the driver's message.
            ASSERT_EQ(script.Messages().size(), 1);
            EXPECT_TRUE(script.Messages()[0].contains(c.errorPart)) << script.Messages()[0].toStdString();
            EXPECT_EQ(script.events[0].icon, Modal::Icon::Warning);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(WaitTest, RowsAreReadAfterTheDialog)
{
    Modal::Script script;
    ASSERT_TRUE(RunSqlInBackground(nullptr, "select 40+2"));
    ASSERT_EQ(app.m_db.Fetch(), SQL_SUCCESS);
    qint32 value = 0;
    app.m_db.GetLong(1, value);
    EXPECT_EQ(value, 42);
}

TEST_F(WaitTest, TheUserCannotCloseTheDialog)
{
    bool stayedOpen = false;
    QString textAtFirstTick;
    // While the statement runs: Escape and a close request change nothing.
    QTimer::singleShot(300, [&] {
        auto* wait = qobject_cast<CDlgWait*>(QApplication::activeModalWidget());
        ASSERT_NE(wait, nullptr);
        EXPECT_TRUE(wait->windowTitle().isEmpty());
        QTest::keyClick(wait, Qt::Key_Escape);
        wait->close();
        stayedOpen = wait->isVisible();
    });
    QTimer::singleShot(1300, [&] {
        if (auto* wait = qobject_cast<CDlgWait*>(QApplication::activeModalWidget()))
            textAtFirstTick = wait->ElapsedText();
    });
    QString result;
    EXPECT_TRUE(RunSqlInBackground(nullptr, "select pg_sleep(1.6)", &result));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(textAtFirstTick, "已经耗时1秒");
    EXPECT_EQ(result, "本次运算共耗时2秒");
}

}  // namespace
