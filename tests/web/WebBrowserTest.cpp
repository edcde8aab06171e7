// The pages in headless Chromium against the service on loopback: the
// free rooms chosen on the page are exactly those of the program's day
// search, a room's week is the single-room view's, user texts stay text.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include "Loopback.h"
#include "WebCampus.h"

TEST_F(WebCampus, PagesInABrowserShowWhatTheProgramShows)
{
    ShowUserTexts(true);
    QJsonArray rooms;
    for (const QString& r : ProgramFreeRooms({1, 2}))
        rooms << r;
    // The single-room view's week 1 of 一教101 as [weekday][period].
    QJsonArray days;
    QJsonArray day;
    int current = 1;
    for (const QString& row : SingleRoomWeek(11, 1)) {
        if (row.section(QLatin1Char('|'), 0, 0).toInt() != current) {
            days << day;
            day = QJsonArray();
            ++current;
        }
        day << row.section(QLatin1Char('|'), 2);
    }
    days << day;
    ASSERT_EQ(days.size(), 7);
    const QJsonObject expected{{QStringLiteral("date"), QStringLiteral("2026-09-08")},
                               {QStringLiteral("dayText"), QStringLiteral("本学期 第1周星期二")},
                               {QStringLiteral("periods"), QJsonArray{1, 2}},
                               {QStringLiteral("freeRooms"), rooms},
                               {QStringLiteral("roomId"), 11},
                               {QStringLiteral("week"), 1},
                               {QStringLiteral("cells"), days},
                               {QStringLiteral("scriptText"), QString::fromUtf8(kScript)}};
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QJsonDocument(expected).toJson());
    file.close();

    Loopback server(*m_api);
    ASSERT_GT(server.Port(), 0);
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedChannels);
    node.start(QStringLiteral("bash"), {QStringLiteral(TESS_WEB_TESTS "/browser/run.sh"),
                                        QCoreApplication::applicationDirPath() + QStringLiteral("/../web-node"),
                                        QStringLiteral("check"), server.Base(), file.fileName()});
    // The service answers in this process's threads while the browser runs.
    ASSERT_TRUE(node.waitForFinished(300000));
    EXPECT_EQ(node.exitCode(), 0);
}
