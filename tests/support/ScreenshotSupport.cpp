#include "ScreenshotSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "Calendar.h"
#include "ConnectString.h"
#include "TessariumApp.h"

namespace Screenshot {

void Connect(CTessariumApp& app, const QString& database)
{
    app.m_sSchoolName = QStringLiteral("示范大学");
    app.m_sUserName = QStringLiteral("教务处");
    app.m_sLoginName = QStringLiteral("sa");
    app.m_sDatabaseName = database;
    app.m_db.Connect(ConnectString::Build(QStringLiteral("(local)"), QStringLiteral("sa"),
                                          qEnvironmentVariable("TESSARIUM_SA_PASSWORD"), database));
    LoadPeriods(app.m_db, app);
    LoadSemester(app.m_db, app);
}

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget* widget, const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace Screenshot
