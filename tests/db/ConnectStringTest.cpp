#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ConnectString.h"

TEST(ConnectString, QuotesValuesThatWouldBreakTheSyntax)
{
    const QString s = ConnectString::Build("db.example.org:6543", "room", "a;b}c", "vek_tessarium");
    EXPECT_EQ(s, "DRIVER={PostgreSQL Unicode};SERVER=db.example.org;PORT=6543;UID=room;PWD={a;b}}c};"
                 "DATABASE=vek_tessarium;CommLog=0;Debug=0;Protocol=7.4-0;");
}

TEST(ConnectString, LocalMeansThePrivateServer)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("TESSARIUM_PGDATA");
    qputenv("TESSARIUM_PGDATA", dir.path().toLocal8Bit());
    QFile pid(dir.path() + "/postmaster.pid");
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    pid.write("1234\n/data\n1700000000\n5433\n/run/sock\n\n");
    pid.close();
    auto e = ConnectString::Resolve("(local)");
    EXPECT_EQ(e.host, "/run/sock");
    EXPECT_EQ(e.port, 5433);
    QFile::remove(dir.path() + "/postmaster.pid");
    e = ConnectString::Resolve("(LOCAL)");
    EXPECT_EQ(e.host, "localhost");
    EXPECT_EQ(e.port, 5432);
    e = ConnectString::Resolve("roomserver");
    EXPECT_EQ(e.host, "roomserver");
    qputenv("TESSARIUM_PGDATA", old);
}
