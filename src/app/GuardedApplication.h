#pragma once
// The program's QApplication: the outermost dispatch of every event.  A
// database error that escapes an event handler ends that handler where it
// failed and its text is shown in a warning box; the program goes on.

#include <QApplication>

class CGuardedApplication : public QApplication {
    Q_OBJECT
public:
    CGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
