#pragma once
// The web service's routes served on 127.0.0.1 (a free port) in a thread
// of the test process, for as long as the object lives.

#include <QCoreApplication>
#include <QString>

#include <httplib.h>

#include <thread>

#include "WebServer.h"

class Loopback {
public:
    explicit Loopback(WebApi& api)
    {
        // The pages are copied beside the programs; tests live in tests/.
        WebServer::Mount(m_server, api,
                         (QCoreApplication::applicationDirPath() + QStringLiteral("/../web-static")).toStdString());
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0)
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~Loopback()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    int Port() const { return m_port; }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
};
