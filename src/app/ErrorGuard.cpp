/*
 * Turns a CDBException into what the user reads. UserMessage tests in a fixed order: lost
 * connection, lock timeout, SQLSTATE 42501, a pg_restore line, a pg_dump line, and last the driver
 * text stripped by PlainDatabaseText, falling back to kOdbcFallbackError when nothing is left.
 * TechnicalDetails offers the raw text only when the sentence differs from both the stripped and
 * the raw text. ShowDatabaseError uses that to choose a plain warning or one with details. Guarded
 * wraps a handler so that a CDBException ends it and is shown.
 */
#include "ErrorGuard.h"

#include <QRegularExpression>
#include <QStringList>

#include "DBException.h"
#include "Modal.h"

namespace {

// SQLSTATE of a refusal by right (permission denied, and the program's own
// checks of who may manage users).
const char kInsufficientPrivilege[] = "42501";

// What the database tools write before each of their messages.
bool IsToolLine(const QString& line, const char* tool)
{
    // The colon must follow the tool name directly. "pg_dump: error" matches "pg_dump", but
    // "pg_dumpall: ..." does not.
    return line.startsWith(QLatin1String(tool) + QLatin1Char(':'));
}

bool HasToolLine(const QString& text, const char* tool)
{
    // Lines are trimmed before the test, so an indented tool line still counts.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (IsToolLine(line.trimmed(), tool))
            return true;
    return false;
}

}  // namespace

QString PlainDatabaseText(const QString& driverText)
{
    // "[unixODBC][psqlODBC]" and the like; the severity in English or in the
    // server's Chinese; a SQLSTATE before the message.
    static const QRegularExpression kDriverPrefix(QStringLiteral("^(\\[[^\\]]*\\]\\s*)+"));
    static const QRegularExpression kSeverity(
        QStringLiteral("^(ERROR|FATAL|PANIC|错误|致命错误|严重错误)\\s*[:：]\\s*"));
    static const QRegularExpression kState(QStringLiteral("^[0-9A-Z]{5}\\s*[:：]\\s*"));
    QStringList kept;
    for (QString line : driverText.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // A trailing semicolon is removed and the line trimmed again, so "text ;" becomes "text".
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.compare(QLatin1String("Error while executing the query"), Qt::CaseInsensitive) == 0)
            continue;
        // The regexes are anchored at the line start and applied in order: prefixes, severity,
        // state, then severity again. "[unixODBC][psqlODBC]ERROR: x" loses the prefixes and
        // severity. "42P01: 错误: x" loses the state and then the severity, leaving "x".
        line.remove(kDriverPrefix);
        line.remove(kSeverity);
        line.remove(kState);
        line.remove(kSeverity);
        if (!line.isEmpty())
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QString UserMessage(const CDBException& e)
{
    if (e.IsConnectionLost())
        return QStringLiteral("与数据库服务器的连接断开了，刚才的操作没有保存；请确认服务器已经启动后再做一次，"
                              "程序会自动重新连接。");
    if (e.IsLockTimeout())
        return QStringLiteral("这些教室正被其他用户修改，刚才的操作没有保存；请稍后再做一次。");
    if (e.m_strStateNativeOrigin == QLatin1String(kInsufficientPrivilege))
        return QStringLiteral("你登录的用户没有做这项操作的权限，刚才的操作没有保存；"
                              "请用有权限的用户（例如“管理”身份）重新登录后再做。");
    if (HasToolLine(e.m_strError, "pg_restore"))
        return QStringLiteral("所选文件不是完好的数据库备份文件（可能已经损坏或者不完整），数据库没有改变；"
                              "请选择另一个备份文件再还原。");
    if (HasToolLine(e.m_strError, "pg_dump"))
        return QStringLiteral("备份没有完成，没有写入备份文件；请确认所选文件夹可以写入并且磁盘还有空间，然后再备份一次。");
    const QString plain = PlainDatabaseText(e.m_strError);
    // Used when every line was empty or stripped away.
    return plain.isEmpty() ? QString::fromUtf8(kOdbcFallbackError) : plain;
}

QString TechnicalDetails(const CDBException& e)
{
    const QString text = UserMessage(e);
    // A message of the program's own functions says everything itself.
    if (text == PlainDatabaseText(e.m_strError) || text == e.m_strError)
        return {};
    return e.m_strError;
}

void ShowDatabaseError(QWidget* parent, const CDBException& e)
{
    const QString text = UserMessage(e);
    const QString details = TechnicalDetails(e);
    if (details.isEmpty())
        Modal::Warn(parent, text);
    else
        Modal::WarnDetails(parent, text, details);
}

bool Guarded(QWidget* parent, const std::function<void()>& handler)
{
    // Only CDBException is caught; any other exception leaves Guarded unchanged.
    try {
        handler();
        return true;
    } catch (const CDBException& e) {
        ShowDatabaseError(parent, e);
        return false;
    }
}
