// Connection errors as the driver words them in a Chinese session (libpq
// and a server with Chinese messages), which the tests' servers do not
// produce: each still gets its own sentence.

#include <gtest/gtest.h>

#include <QStringList>

#include "ConnectionError.h"
#include "DBException.h"

TEST(ConnectionError, ChineseDriverTexts)
{
    using K = ConnectionError::Kind;
    struct Case {
        const char* text;
        K kind;
    } cases[] = {
        {"服务器不支持 SSL, 但是要求使用 SSL", K::Unencrypted},
        {"\"room-server\"的服务器证书与主机名不匹配\"10.0.0.5\"", K::WrongName},
        {"无法读取根证书文件 \"/x/ca.crt\": 没有那个文件或目录", K::NoCertificate},
        {"SSL 错误: certificate verify failed", K::OtherAuthority},
        {"致命错误:  用户 \"clerk\" Password 认证失败", K::WrongPassword},
        {"致命错误:  没有用于主机 \"10.1.2.3\", 用户 \"clerk\", 数据库 \"vek\" 的 pg_hba.conf 记录", K::NotAllowed},
        {"致命错误:  用户 \"sa\" 认证失败: 主机拒绝", K::NotAllowed},
        {"致命错误:  数据库 \"vek\" 不存在", K::NoDatabase},
        {"会话是只读的", K::ReadOnly},
        {"无法解释主机名 \"room-server\" 到地址: 未知的名称或服务", K::Unreachable},
        {"拒绝连接", K::Unreachable},
        {"超时满", K::Unreachable},
        {"致命错误:  数据库系统启动中", K::Unreachable},
        {"something else entirely", K::Other},
    };
    QStringList sentences;
    for (const Case& c : cases) {
        const CDBException e(-1, QString::fromUtf8(c.text), QStringLiteral("08001"));
        EXPECT_EQ(ConnectionError::Classify(e), c.kind) << c.text;
        sentences << ConnectionError::Message(c.kind);
    }
    // One sentence per kind: no two kinds read alike.
    sentences.removeDuplicates();
    EXPECT_EQ(sentences.size(), 10);
}
