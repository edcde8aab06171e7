// A database error that escapes an event handler is shown as a warning and
// the program goes on (run in a child process with its own QApplication).
#include <gtest/gtest.h>

#include <QProcess>

TEST(GuardedApplicationTest, ShowsTheErrorAndGoesOn)
{
    QProcess probe;
    probe.start(QStringLiteral(NOTIFY_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("messages=关系 \"no_table\" 不存在\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains("pastThrow=0\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("laterClicks=1\n")) << out.toStdString();
}
