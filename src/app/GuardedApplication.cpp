/*
 * Wraps every event dispatch so that a CDBException escaping a handler is shown through
 * ShowDatabaseError over the active window; false is returned as if the event had not been
 * handled.
 */
#include "GuardedApplication.h"

#include "DBException.h"
#include "ErrorGuard.h"

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const CDBException& e) {
        ShowDatabaseError(activeWindow(), e);
        return false;
    }
}
