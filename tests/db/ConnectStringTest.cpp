/*
 * Checks how ConnectString turns a server text, user, password, database and CA file into an ODBC
 * connection string, which server texts it accepts, and how a name splits into host and port.
 * Build puts the hosts inside one pqopt value with verify-full TLS and wraps the password in
 * braces. Resolve maps (local) to the socket and port listed in a postmaster.pid under
 * TESSARIUM_PGDATA, and to localhost on 5432 when no such file exists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ConnectString.h"

TEST(ConnectString, QuotesValuesThatWouldBreakTheSyntax)
{
    // The closing brace in the password is doubled inside PWD={...}, so a;b}c becomes {a;b}}c}.
    // The semicolon needs no escape once it is braced. The port after the colon moves into the
    // port list.
    const QString s = ConnectString::Build("db.example.org:6543", "room", "a;b}c", "vek_tessarium", "/etc/ca.crt");
    EXPECT_EQ(s, "DRIVER={PostgreSQL Unicode};sslmode=verify-full;pqopt={host='db.example.org' port='6543' "
                 "sslrootcert='/etc/ca.crt' target_session_attrs=read-write connect_timeout=3};UID=room;"
                 "PWD={a;b}}c};DATABASE=vek_tessarium;CommLog=0;Debug=0;Protocol=7.4-0;");
}

// Network servers are always reached encrypted and verified, the main one
// of a list chosen by libpq; a certificate path with quotes, backslashes
// or braces cannot add options of its own.
TEST(ConnectString, NetworkServersAreVerifiedAndListed)
{
    struct Case {
        QString server;
        QString ca;
        QString pqopt;
    } cases[] = {
        {"room-a,room-b:5433", "/home/u/ca.crt",
         "pqopt={host='room-a,room-b' port='5432,5433' sslrootcert='/home/u/ca.crt' "
         "target_session_attrs=read-write connect_timeout=3};"},
        {" 10.0.0.5 , [::1]:6000 ", "/a b/c'd\\e}.crt",
         "pqopt={host='10.0.0.5,::1' port='5432,6000' sslrootcert='/a b/c\\'d\\\\e}}.crt' "
         "target_session_attrs=read-write connect_timeout=3};"},
    };
    // A host without a port gets 5432, so room-a,room-b:5433 gives ports 5432,5433. In the second
    // case the spaces around names are dropped and the brackets come off the IPv6 host. In the
    // path, a quote or backslash gets a backslash and a brace is doubled.
    for (const Case& c : cases) {
        const QString s = ConnectString::Build(c.server, "clerk", "pw", "vek_tessarium", c.ca);
        EXPECT_TRUE(s.startsWith("DRIVER={PostgreSQL Unicode};sslmode=verify-full;" + c.pqopt))
            << s.toStdString();
        // Hosts reach the driver only through pqopt in these strings; no separate SERVER key is
        // written.
        EXPECT_FALSE(s.contains("SERVER=")) << s.toStdString();
    }
}

TEST(ConnectString, ValidServerNames)
{
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"(local)", true},         {"", true},           {"roomserver", true},       {"room-a.campus.edu:5433", true},
        {"a,b", true},             {"a:5432,b:5433", true}, {"192.168.1.10", true},   {"[fe80::1]:5432", true},
        {"a,", false},             {"a:", false},        {"a:0", false},             {"a:65536", false},
        {"a:port", false},         {"a b", false},       {"a;b", false},             {"::1", false},
        {"(local),b", false},      {"a=b", false},
    };
    // Refused: an empty part after a comma; a port that is empty, zero, above 65535 or not a
    // number; a space, semicolon or equals sign; a bare IPv6 address; and (local) mixed with
    // another host. An empty name and (local) alone are accepted.
    for (const Case& c : cases)
        EXPECT_EQ(ConnectString::IsValidName(c.name), c.valid) << c.name;
    // Spaces around the commas are trimmed, and each entry keeps its own port, defaulting to 5432.
    const auto all = ConnectString::ResolveAll("room-a , room-b:5433");
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].host, "room-a");
    EXPECT_EQ(all[0].port, 5432);
    EXPECT_EQ(all[1].host, "room-b");
    EXPECT_EQ(all[1].port, 5433);
}

TEST(ConnectString, LocalMeansThePrivateServer)
{
    QTemporaryDir dir;
    // The old value is put back at the end so that later tests see the same environment.
    const QByteArray old = qgetenv("TESSARIUM_PGDATA");
    qputenv("TESSARIUM_PGDATA", dir.path().toLocal8Bit());
    QFile pid(dir.path() + "/postmaster.pid");
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    // Resolve takes 5433 from the fourth line of the pid file and /run/sock from the fifth.
    pid.write("1234\n/data\n1700000000\n5433\n/run/sock\n\n");
    pid.close();
    auto e = ConnectString::Resolve("(local)");
    EXPECT_EQ(e.host, "/run/sock");
    EXPECT_EQ(e.port, 5433);
    QFile::remove(dir.path() + "/postmaster.pid");
    // Once the pid file is removed, the upper-case spelling falls back to localhost on the default
    // port.
    e = ConnectString::Resolve("(LOCAL)");
    EXPECT_EQ(e.host, "localhost");
    EXPECT_EQ(e.port, 5432);
    // Any other name is used as the host as it stands.
    e = ConnectString::Resolve("roomserver");
    EXPECT_EQ(e.host, "roomserver");
    qputenv("TESSARIUM_PGDATA", old);
}
