#include "GuardedApplication.h"

#include "DBException.h"
#include "Modal.h"

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const CDBException& e) {
        Modal::Warn(activeWindow(), e.m_strError);
        return false;
    }
}
