// tessarium-web: the read-only web pages of free rooms and room timetables.
// Usage: tessarium-web --config FILE
// The settings file (key=value lines) holds the server, database, login and
// its password, so it must be readable by the service's user alone (the
// service refuses a file that others may read).  Keys: server, database,
// user, password, listen (default 127.0.0.1), port (8080), sessions (4),
// threads (64: a kept-alive connection holds its thread between requests,
// so fewer threads than clients makes the others queue), cache_ms (2000: how long a free-room answer is given
// again to the same question), static (the pages' folder; default web-static beside the
// program).
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <httplib.h>

#include <cstdio>

#include "ConnectString.h"
#include "SessionPool.h"
#include "WebApi.h"
#include "WebServer.h"

namespace {

int Fail(const QString& sentence)
{
    std::fprintf(stderr, "tessarium-web: %s\n", sentence.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--config"));
    if (at < 0 || at + 1 >= args.size())
        return Fail(QStringLiteral("用法: tessarium-web --config 设置文件"));
    QFile file(args[at + 1]);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("无法读取设置文件 %1").arg(file.fileName()));
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                              QFileDevice::WriteOther))
        return Fail(QStringLiteral("设置文件 %1 含有口令，只能由服务自己读取（chmod 600）").arg(file.fileName()));
    QMap<QString, QString> cfg;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq < 1)
            continue;
        cfg.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    const QString staticDir =
        cfg.value(QStringLiteral("static"), QCoreApplication::applicationDirPath() + QStringLiteral("/web-static"));
    if (!QFileInfo(staticDir).isDir())
        return Fail(QStringLiteral("找不到网页文件夹 %1").arg(staticDir));

    try {
        SessionPool pool(ConnectString::Build(cfg.value(QStringLiteral("server"), QStringLiteral("(local)")),
                                              cfg.value(QStringLiteral("user"), QStringLiteral("tessarium_web_login")),
                                              cfg.value(QStringLiteral("password")),
                                              cfg.value(QStringLiteral("database"), QStringLiteral("vek_tessarium"))),
                         qBound(1, cfg.value(QStringLiteral("sessions"), QStringLiteral("4")).toInt(), 64));
        WebApi api(pool, [] { return QDate::currentDate(); },
                   cfg.value(QStringLiteral("cache_ms"), QStringLiteral("2000")).toInt());
        httplib::Server server;
        const int threads = qBound(1, cfg.value(QStringLiteral("threads"), QStringLiteral("64")).toInt(), 256);
        server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
        WebServer::Mount(server, api, staticDir.toStdString());
        const std::string host = cfg.value(QStringLiteral("listen"), QStringLiteral("127.0.0.1")).toStdString();
        const int port = cfg.value(QStringLiteral("port"), QStringLiteral("8080")).toInt();
        std::fprintf(stderr, "tessarium-web: listening on %s:%d\n", host.c_str(), port);
        if (!server.listen(host.c_str(), port))
            return Fail(QStringLiteral("无法在 %1:%2 上监听").arg(QString::fromStdString(host)).arg(port));
    } catch (const CDBException& e) {
        return Fail(QStringLiteral("无法连接数据库: %1").arg(QString::fromUtf8(e.what())));
    }
    return 0;
}
