// Pictures of the web pages, phone-sized and desktop-sized, on the demo
// campus: the free rooms of the first Tuesday of the semester in periods
// 1 and 2, and the week of the first room listed.  Run by
// scripts/screenshot.sh as: web_screenshot DATABASE OUTPUT_FOLDER
#include <QCoreApplication>
#include <QProcess>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

#include "ConnectString.h"
#include "Loopback.h"
#include "ScreenshotSupport.h"
#include "SessionPool.h"
#include "TessariumApp.h"
#include "TestServer.h"
#include "WebApi.h"
#include "WebStore.h"

int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, [argv](CTessariumApp& app, const QString& folder) {
        CVekSqlOdbc& db = app.m_db;
        const QString database = QString::fromLatin1(argv[1]);
        // A login of the web role for these pictures only.
        const QString login = QStringLiteral("web_shot_%1").arg(getpid());
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        db.ExecuteSql(QStringLiteral("create role %1 login password '%2' in role tessarium_web").arg(login, password));
        bool ok = false;
        {
            SessionPool pool(TestServer::ConnectString(database, login, password), 2);
            WebApi api(pool);
            QDate day;
            for (const WebStore::Semester& s : WebStore::Semesters(db))
                if (s.xueqi == 0)
                    day = s.start.addDays(1);
            Loopback server(api);
            QProcess node;
            node.setProcessChannelMode(QProcess::ForwardedChannels);
            node.start(QStringLiteral("bash"),
                       {QStringLiteral(TESS_WEB_TESTS "/browser/run.sh"),
                        QCoreApplication::applicationDirPath() + QStringLiteral("/../web-node"), QStringLiteral("shots"),
                        server.Base(), folder, day.toString(Qt::ISODate), QStringLiteral("1,2")});
            ok = node.waitForFinished(300000) && node.exitCode() == 0;
        }
        db.ExecuteSql(QStringLiteral("drop role %1").arg(login));
        return ok;
    });
}
