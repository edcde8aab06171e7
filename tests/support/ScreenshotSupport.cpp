/*
 * Runs the picture programs end to end. Run builds the Qt application and its translations before
 * it checks the arguments. It then sets up one Modal::Script that answers every question, connects
 * through Connect and hands control to the caller's take function. Settle and Save are there for
 * take to call while it lets screens lay out and writes each grab as a PNG. A CDBException thrown
 * in Connect or in take ends the run with status 1.
 */
#include "ScreenshotSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "ConnectString.h"
#include "SmallCampus.h"
#include "DBException.h"
#include "TessariumApp.h"

namespace Screenshot {

int Run(int argc, char* argv[], const std::function<bool(CTessariumApp&, const QString&)>& take, Modal::Handler answer)
{
    QApplication qapp(argc, argv);
    CTessariumApp::InstallTranslations();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    CTessariumApp app;
    if (!answer)
        answer = [](const Modal::Event& e, QString&) {
            return e.kind == Modal::Event::Message ? int(QMessageBox::No) : int(QDialog::Rejected);
        };
    // The script is made outside the try, so it covers both Connect and take and stays in force
    // until Run returns.
    Modal::Script script(answer);
    try {
        Connect(app, QString::fromLocal8Bit(argv[1]));
        return take(app, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    } catch (const CDBException& e) {
        std::fprintf(stderr, "%s\n", e.m_strError.toLocal8Bit().constData());
        return 1;
    }
}

void Connect(CTessariumApp& app, const QString& database)
{
    app.m_sLoginName = QStringLiteral("sa");
    app.m_sDatabaseName = database;
    app.m_db.Connect(ConnectString::Build(QStringLiteral("(local)"), QStringLiteral("sa"),
                                          qEnvironmentVariable("TESSARIUM_SA_PASSWORD"), database));
    SmallCampus::SignIn(app);
}

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The 20 ms cap on each processEvents call keeps a busy queue from stretching the wait much
    // past ms; with ms of zero or less the loop returns at once.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget* widget, const QString& folder, const QString& name)
{
    // mkpath also creates missing parent folders; its result is not checked, so a folder that
    // cannot be made shows up as the save failure below.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    // Each written path goes to stdout, one per line.
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace Screenshot
