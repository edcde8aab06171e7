// A tiny program with the application's QApplication: a button handler
// raises a database error.  Prints the messages shown and whether the
// program went on afterwards.  Run by GuardedApplicationTest.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "DBException.h"
#include "GuardedApplication.h"
#include "Modal.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CGuardedApplication app(argc, argv);
    Modal::Script script;
    bool pastThrow = false;
    int laterClicks = 0;
    QPushButton failing("failing");
    QObject::connect(&failing, &QPushButton::clicked, [&] {
        throw CDBException(-1, QStringLiteral("关系 \"no_table\" 不存在"));
        pastThrow = true;
    });
    QPushButton later("later");
    QObject::connect(&later, &QPushButton::clicked, [&] { ++laterClicks; });
    failing.show();
    later.show();
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(&failing, Qt::LeftButton);
        QTest::mouseClick(&later, Qt::LeftButton);
        app.quit();
    });
    app.exec();
    std::printf("messages=%s\npastThrow=%d\nlaterClicks=%d\n", script.Messages().join('|').toUtf8().constData(),
                int(pastThrow), laterClicks);
    return 0;
}
