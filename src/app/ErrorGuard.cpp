#include "ErrorGuard.h"

#include "DBException.h"
#include "Modal.h"

QString UserMessage(const CDBException& e)
{
    if (e.IsConnectionLost())
        return QStringLiteral("与数据库服务器的连接断开了，刚才的操作没有保存；请确认服务器已经启动后再做一次，"
                              "程序会自动重新连接。");
    if (e.IsLockTimeout())
        return QStringLiteral("这些教室正被其他用户修改，刚才的操作没有保存；请稍后再做一次。");
    return e.m_strError;
}

void ShowDatabaseError(QWidget* parent, const CDBException& e)
{
    const QString text = UserMessage(e);
    if (text == e.m_strError)
        Modal::Warn(parent, text);
    else
        Modal::WarnDetails(parent, text, e.m_strError);
}

bool Guarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const CDBException& e) {
        ShowDatabaseError(parent, e);
        return false;
    }
}
