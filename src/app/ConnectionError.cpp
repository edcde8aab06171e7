/*
 * Turns a failed connection's CDBException into one Kind and gives the Chinese sentence shown for
 * each kind. Classify first scans the error text against an ordered pattern table, then looks at
 * the SQLSTATE field, and otherwise returns Other. Message maps each kind to its sentence, and the
 * header's Message(e) chains the two.
 */
#include "ConnectionError.h"

#include "DBException.h"

namespace ConnectionError {

namespace {

// English and Chinese forms of the same driver message map to the same kind, so the result does
// not depend on the language the PC runs in.
struct Pattern {
    const char* text;  // UTF-8, matched without regard to case
    Kind kind;
};

// Checked in order: the first match wins.  A refused TLS handshake says
// "SSL error" too, so the specific certificate texts come first.
const Pattern kPatterns[] = {
    {"root certificate file", Kind::NoCertificate},
    {"根证书文件", Kind::NoCertificate},
    {"does not match host name", Kind::WrongName},
    {"与主机名不匹配", Kind::WrongName},
    {"certificate verify failed", Kind::OtherAuthority},
    {"unknown ca", Kind::OtherAuthority},
    {"self-signed certificate", Kind::OtherAuthority},
    {"self signed certificate", Kind::OtherAuthority},
    {"server does not support SSL", Kind::Unencrypted},
    {"服务器不支持 SSL", Kind::Unencrypted},
    {"no encryption", Kind::Unencrypted},
    {"没有加密", Kind::Unencrypted},
    {"does not exist", Kind::NoDatabase},
    {"不存在", Kind::NoDatabase},
    {"主机拒绝", Kind::NotAllowed},
    {"password authentication failed", Kind::WrongPassword},
    {"认证失败", Kind::WrongPassword},
    {"pg_hba.conf rejects connection", Kind::NotAllowed},
    {"no pg_hba.conf entry", Kind::NotAllowed},
    {"pg_hba.conf", Kind::NotAllowed},
    {"session is read-only", Kind::ReadOnly},
    {"read-only", Kind::ReadOnly},
    {"只读", Kind::ReadOnly},
    {"Connection refused", Kind::Unreachable},
    {"拒绝连接", Kind::Unreachable},
    {"could not translate host name", Kind::Unreachable},
    {"无法解释主机名", Kind::Unreachable},
    {"timeout expired", Kind::Unreachable},
    {"超时", Kind::Unreachable},
    {"No route to host", Kind::Unreachable},
    {"Network is unreachable", Kind::Unreachable},
    {"could not connect to server", Kind::Unreachable},
    {"No such file or directory", Kind::Unreachable},
    {"the database system is starting up", Kind::Unreachable},
    {"the database system is shutting down", Kind::Unreachable},
    {"数据库系统停止中", Kind::Unreachable},
    {"数据库系统启动中", Kind::Unreachable},
};

}  // namespace

// Example: a text such as "FATAL: password authentication failed for user x" matches none of the
// earlier entries and returns WrongPassword from the table, before the state field is read.
Kind Classify(const CDBException& e)
{
    for (const Pattern& p : kPatterns) {
        // The Chinese literals are UTF-8 bytes, so they must be decoded with fromUtf8. The
        // case-insensitive match lets "connection refused" also match the "Connection refused"
        // entry.
        if (e.m_strError.contains(QString::fromUtf8(p.text), Qt::CaseInsensitive))
            return p.kind;
    }
    // SQLSTATEs the server sends for refused logins, when the driver passes
    // them on.
    const QString& state = e.m_strStateNativeOrigin;
    // These are PostgreSQL's codes for an invalid password (28P01) and an invalid authorization
    // specification (28000). They are consulted only when no text pattern matched, so a text match
    // always takes precedence.
    if (state == QLatin1String("28P01") || state == QLatin1String("28000"))
        return Kind::WrongPassword;
    return Kind::Other;
}

QString Message(Kind kind)
{
    // Kind::Other breaks out of the switch to the general sentence below, and so does any value
    // outside the listed enumerators.
    switch (kind) {
    case Kind::NoCertificate:
        return QStringLiteral("本机还没有导入服务器证书，无法安全地连接网络上的服务器。请在“设置服务器名称”中导入服务器证书。");
    case Kind::OtherAuthority:
        return QStringLiteral("服务器的证书不是由已导入的服务器证书签发的，这可能不是本单位的服务器，连接已被拒绝。");
    case Kind::WrongName:
        return QStringLiteral("服务器证书上没有这个服务器名称，连接已被拒绝。请按证书上的名称设定服务器名称。");
    case Kind::Unencrypted:
        return QStringLiteral("服务器的连接没有加密，为保护口令和数据，连接已被拒绝。");
    case Kind::NotAllowed:
        return QStringLiteral("服务器不允许本机所在的网络（或这个用户从本机）登录，请联系服务器的管理员。");
    case Kind::WrongPassword:
        return QStringLiteral("用户名或口令不正确。");
    case Kind::ReadOnly:
        return QStringLiteral("找到的服务器都是只读的备用服务器，没有可以保存数据的主服务器。");
    case Kind::Unreachable:
        return QStringLiteral("无法连接到服务器，请检查服务器名称、服务器是否已启动以及网络连接情况。");
    case Kind::NoDatabase:
        return QStringLiteral("服务器上没有要使用的数据库，请让管理员（sa）登录创建它。");
    case Kind::Other:
        break;
    }
    return QStringLiteral("无法连接到数据库服务器。");
}

}  // namespace ConnectionError
