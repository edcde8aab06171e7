#include "ErrorGuard.h"

#include "DBException.h"
#include "Modal.h"

bool Guarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const CDBException& e) {
        Modal::Warn(parent, e.m_strError);
        return false;
    }
}
