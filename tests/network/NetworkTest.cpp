// The office server over the network, against real servers on loopback
// addresses that network-servers.sh starts: the office server made by
// serve.sh, its synchronous standby made by standby.sh, a server without
// TLS and an office server that allows another network only.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "ConnectString.h"
#include "ConnectionError.h"
#include "DBException.h"
#include "HistoryStore.h"
#include "Modal.h"
#include "SmallCampus.h"
#include "TessariumApp.h"
#include "TimetableStore.h"
#include "UnitOfWork.h"
#include "VekSqlOdbc.h"
#include "WelcomeDlg.h"

namespace {

// An empty value counts as unset; the failure is recorded without ending the test, and the empty
// string is returned, so the connection that uses it fails later.
QString Env(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        ADD_FAILURE() << name << " is not set: run through tests/network/network-servers.sh";
    return value;
}

QString Password() { return Env("TESSARIUM_SA_PASSWORD"); }
QString OfficeCa() { return Env("TESSARIUM_NET_CA"); }
QString At(const char* portVariable, const char* host = "127.0.0.1")
{
    return QString::fromLatin1(host) + QLatin1Char(':') + Env(portVariable);
}
QString MainName() { return At("TESSARIUM_NET_MAIN_PORT"); }
// The main server and its standby, as the clerks' PCs name them.
QString BothNames() { return MainName() + QLatin1Char(',') + At("TESSARIUM_NET_STANDBY_PORT"); }

// Every connection goes to database tess_net; the default arguments are evaluated on each call, so
// each call reads the environment again.
QString Build(const QString& server, const QString& user = QStringLiteral("sa"), const QString& password = Password(),
              const QString& ca = OfficeCa())
{
    return ConnectString::Build(server, user, password, QStringLiteral("tess_net"), ca);
}

// Returns the first column of the first row as text, or an empty string when the query returns no
// row; any later rows are left unfetched.
QString Text(CVekSqlOdbc& db, const QString& sql, const QVariantList& params = {})
{
    db.ExecuteSql(sql, params);
    QString value;
    if (db.Fetch() == SQL_SUCCESS)
        db.GetString(1, value);
    return value;
}

// pg_ctl or a script on one of the run's clusters, as the clusters' owner
// when the tests run as root.
void RunAsOwner(QString program, QStringList arguments, bool owner = true)
{
    // As root, the command runs through runuser as the postgres user, because the clusters belong
    // to that account.
    if (owner && geteuid() == 0) {
        arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                    arguments;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.start(program, arguments);
    // The assertions end only this helper, not the calling test, if the command runs for more than
    // 90 seconds or exits nonzero.
    ASSERT_TRUE(p.waitForFinished(90000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

QString PgCtl()
{
    // Chooses the highest numeric version folder, for example 16 over 9, because the names are
    // compared as integers, not as text.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(versions.value(versions.size() - 1));
}

}  // namespace

TEST(Network, AnEncryptedVerifiedConnectionWorks)
{
    // The main server alone and the main server followed by its standby must both give a TLS
    // session on the main server.
    for (const QString& name : {MainName(), BothNames()}) {
        CVekSqlOdbc db;
        db.Connect(Build(name));
        // pg_stat_ssl holds one row per backend; filtering on this session's pid shows whether its
        // own connection is encrypted.
        EXPECT_EQ(Text(db, QStringLiteral("select ssl::text from pg_stat_ssl where pid = pg_backend_pid()")),
                  QStringLiteral("true"))
            << name.toStdString();
        // Of the two servers the one that takes writes: the main server.
        EXPECT_EQ(Text(db, QStringLiteral("select inet_server_port()::text")), Env("TESSARIUM_NET_MAIN_PORT"));
        db.Disconnect();
    }
}

// Every refused connection, with the sentence the user reads.
TEST(Network, RefusedConnectionsSayWhy)
{
    // The exact sentences the user reads for each kind of refusal, compared in full below.
    const QString kOtherAuthority =
        QStringLiteral("服务器的证书不是由已导入的服务器证书签发的，这可能不是本单位的服务器，连接已被拒绝。");
    const QString kWrongName =
        QStringLiteral("服务器证书上没有这个服务器名称，连接已被拒绝。请按证书上的名称设定服务器名称。");
    const QString kUnencrypted = QStringLiteral("服务器的连接没有加密，为保护口令和数据，连接已被拒绝。");
    const QString kNotAllowed =
        QStringLiteral("服务器不允许本机所在的网络（或这个用户从本机）登录，请联系服务器的管理员。");
    const QString kWrongPassword = QStringLiteral("用户名或口令不正确。");
    const QString kUnreachable =
        QStringLiteral("无法连接到服务器，请检查服务器名称、服务器是否已启动以及网络连接情况。");
    const QString kNoCertificate = QStringLiteral(
        "本机还没有导入服务器证书，无法安全地连接网络上的服务器。请在“设置服务器名称”中导入服务器证书。");
    const QString kReadOnly = QStringLiteral("找到的服务器都是只读的备用服务器，没有可以保存数据的主服务器。");

    // A port nothing listens on: the one a just-closed listener had.
    int closedPort = 0;
    {
        // Python binds to port 0 so the system picks a free port, prints it and exits; when the
        // process ends, the port is closed and no one listens on it.
        QProcess probe;
        probe.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"), QStringLiteral("import socket;s=socket.socket();s.bind(('127.0.0.1',0));"
                                                          "print(s.getsockname()[1])")});
        ASSERT_TRUE(probe.waitForFinished());
        closedPort = probe.readAllStandardOutput().trimmed().toInt();
        ASSERT_GT(closedPort, 0);
    }
    const QString mainPort = Env("TESSARIUM_NET_MAIN_PORT");

    // Each case gives a connect string, the kind Classify must return and the sentence Message
    // must return.
    struct Case {
        const char* what;
        QString connect;
        ConnectionError::Kind kind;
        QString message;
    } cases[] = {
        {"server without TLS", Build(At("TESSARIUM_NET_PLAIN_PORT")), ConnectionError::Kind::Unencrypted,
         kUnencrypted},
        {"client without TLS",
         QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;UID=sa;PWD={%2};DATABASE=tess_net;"
                        "sslmode=disable;")
             .arg(mainPort, Password()),
         ConnectionError::Kind::Unencrypted, kUnencrypted},
        {"certificate of another authority", Build(MainName(), "sa", Password(), Env("TESSARIUM_NET_OTHER_CA")),
         ConnectionError::Kind::OtherAuthority, kOtherAuthority},
        {"name the certificate does not carry", Build(At("TESSARIUM_NET_MAIN_PORT", "127.0.0.2")),
         ConnectionError::Kind::WrongName, kWrongName},
        {"network not listed", Build(At("TESSARIUM_NET_NARROW_PORT"), "tess_clerk", "any"),
         ConnectionError::Kind::NotAllowed, kNotAllowed},
        {"wrong password", Build(MainName(), "sa", Password() + "x"), ConnectionError::Kind::WrongPassword,
         kWrongPassword},
        {"unknown user", Build(MainName(), "nobody_here", "pw"), ConnectionError::Kind::WrongPassword,
         kWrongPassword},
        {"unreachable server", Build(QStringLiteral("127.0.0.1:%1").arg(closedPort)),
         ConnectionError::Kind::Unreachable, kUnreachable},
        {"unknown host name", Build(QStringLiteral("no-such-host.invalid")), ConnectionError::Kind::Unreachable,
         kUnreachable},
        {"no certificate imported", Build(MainName(), "sa", Password(), QDir::tempPath() + "/no-such-ca.crt"),
         ConnectionError::Kind::NoCertificate, kNoCertificate},
        {"only the standby", Build(At("TESSARIUM_NET_STANDBY_PORT")), ConnectionError::Kind::ReadOnly, kReadOnly},
    };
    // Every case must fail to connect; a connection that succeeds is recorded as a failure and
    // closed.
    for (const Case& c : cases) {
        CVekSqlOdbc db;
        try {
            db.Connect(c.connect);
            ADD_FAILURE() << c.what << ": connected";
            db.Disconnect();
        } catch (const CDBException& e) {
            EXPECT_EQ(ConnectionError::Classify(e), c.kind) << c.what << ": " << e.m_strError.toStdString();
            EXPECT_EQ(ConnectionError::Message(e), c.message) << c.what;
            // The driver's text must never contain the password, because that text appears behind
            // the details button.
            EXPECT_FALSE(e.m_strError.contains(Password())) << c.what;
        }
    }
}

// The login shows why the connection failed before it asks to retry, and
// logs in through a verified connection to a network server.
TEST(Network, LoginToANetworkServer)
{
    // Set before the login connects, and cleared once all cases have run.
    qputenv("TESSARIUM_SERVER_CA", OfficeCa().toLocal8Bit());
    const QString kRetryAdministrator = QStringLiteral(
        "如果你是第一次使用本系统，请确保已经安装了PostgreSQL数据库！否则请检查口令、用户名和网络连接情况。\n"
        "如果是因为更改了数据库服务器导致连接失败，按“否”重新设定你的服务器名称（安装了PostgreSQL的机器名称） ");
    struct Case {
        QString server;
        bool loggedIn;
        QStringList messages;
    } cases[] = {
        {MainName(), true, {}},
        {BothNames(), true, {}},
        {At("TESSARIUM_NET_MAIN_PORT", "127.0.0.2"), false,
         {QStringLiteral("服务器证书上没有这个服务器名称，连接已被拒绝。请按证书上的名称设定服务器名称。"),
          kRetryAdministrator}},
    };
    for (const Case& c : cases) {
        CTessariumApp app;
        app.m_sServerName = c.server;
        app.m_sDatabaseName = QStringLiteral("tess_net");
        int logins = 0;
        // Message boxes with only an Ok button get Ok, and every other box gets Yes; the first
        // welcome dialog is filled in and accepted, and any later welcome dialog is rejected, so a
        // failed login ends instead of asking again.
        Modal::Script script([&](const Modal::Event& e, QString&) {
            if (e.kind == Modal::Event::Message)
                return int(e.buttons == Modal::Buttons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
            auto* welcome = qobject_cast<CWelcomeDlg*>(e.dialog);
            if (!welcome || ++logins > 1)
                return int(QDialog::Rejected);
            QTest::keyClicks(welcome->UserEdit(), QStringLiteral("sa"));
            QTest::keyClicks(welcome->PasswordEdit(), Password());
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(app.Login(), c.loggedIn) << c.server.toStdString();
        // The messages are recorded in the order they were shown; the wrong-name case expects its
        // own sentence first, then the retry question.
        EXPECT_EQ(script.Messages(), c.messages) << c.server.toStdString();
        if (app.m_db.IsConnected()) {
            EXPECT_EQ(Text(app.m_db, QStringLiteral("select ssl::text from pg_stat_ssl where pid = pg_backend_pid()")),
                      QStringLiteral("true"));
            app.m_db.Disconnect();
        }
    }
    qunsetenv("TESSARIUM_SERVER_CA");
}

// Sixteen clerks lend on the main server while it stops at once and the
// standby is promoted.  Every lending confirmed to a clerk is on the new
// main server, none is there twice, and every clerk's session carries on
// after its next command reconnected (within five seconds of the promotion).
TEST(NetworkFailover, ConfirmedLendingsSurviveThePromotionOfTheStandby)
{
    // Each clerk gets one lending per day at most, so kDays limits how many lendings a clerk can
    // make before the test must stop.
    constexpr int kClerks = 16;
    constexpr int kDays = 126;  // 18 weeks of 7 days: one lending a day at most
    constexpr int kAfter = 5;   // lendings each clerk confirms after the promotion
    using Clock = std::chrono::steady_clock;

    {
        // Creates the small campus through whichever of the two servers takes writes, before any
        // clerk connects.
        CVekSqlOdbc admin;
        admin.Connect(Build(BothNames()));
        SmallCampus::Create(admin);
        admin.ExecuteSql(QStringLiteral("{call room_ap_makeup ( 0) }"));
        admin.Disconnect();
    }

    struct Clerk {
        CVekSqlOdbc db;
        std::vector<QString> confirmed;
        // Counts the confirmed lendings, so the main thread can poll the number while the clerk's
        // thread keeps adding to confirmed.
        std::atomic<int> count{0};  // confirmed.size(), read by the main thread
        std::vector<QString> inDoubt;  // the commit's answer was lost with the server
        int confirmedAfter = 0;
        Clock::time_point firstAfter{};
        QString lastError;
    };
    std::vector<Clerk> clerks(kClerks);
    for (Clerk& c : clerks)
        c.db.Connect(Build(BothNames()));

    std::atomic<bool> promoted{false};
    std::atomic<bool> stopping{false};
    Clock::time_point promotedAt{};
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int s = 0; s < kClerks; ++s) {
        threads.emplace_back([&, s] {
            Clerk& c = clerks[s];
            // Each clerk gets its own pair of room and period, so no two clerks ever write the
            // same cell; for example clerk 5 gets room 12 and period 2.
            const int room = 11 + s % 4;
            const QString period = QString::number(1 + s / 4);
            for (int i = 0; i < kDays; ++i) {
                // A clerk stops once it has confirmed kAfter lendings after the promotion.
                if (promoted && c.confirmedAfter >= kAfter)
                    break;
                // Read before the unit starts, so a lending begun before the promotion and
                // confirmed after it does not count as "after".
                const bool after = promoted;
                const QString user = QStringLiteral("S%1-%2").arg(s).arg(i);
                // The day id is the week times ten plus the weekday: i = 0 gives 11, i = 6 gives
                // 17 and i = 7 gives 21.
                const int day = (1 + i / 7) * 10 + 1 + i % 7;
                // Set just before the commit, so a failure after this point means the commit's
                // outcome is unknown, unlike a failure that happens earlier.
                bool committing = false;
                try {
                    CUnitOfWork unit(c.db);
                    HistoryStore::Run(c.db, HistoryStore::Lending(QStringLiteral("一教101"), QStringLiteral("第1周星期一"),
                                                                  QStringLiteral("第一节"), user));
                    c.db.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"), {user, room, day, period});
                    committing = true;
                    unit.Commit();
                } catch (const CDBException& e) {
                    c.lastError = e.m_strError;
                    if (committing)
                        c.inDoubt.push_back(user);
                    // A failed day is skipped, not retried, after a 200 ms pause; so an in-doubt
                    // user must be saved at most once.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    continue;
                }
                c.confirmed.push_back(user);
                ++c.count;
                // Only the first confirmation after the promotion is timed, because it marks when
                // the clerk's session had reconnected.
                if (after && ++c.confirmedAfter == 1) {
                    std::lock_guard lock(mutex);
                    c.firstAfter = Clock::now();
                }
                // Once the stop begins, clerks no longer pause, so they are busy throughout the
                // outage.
                if (!stopping)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }

    // Once every clerk has lent a few times, the main server stops at once
    // (a crash or a power cut) and the standby is promoted.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // The stop waits until each clerk has three confirmed lendings, or until 30 seconds have
    // passed.
    auto everyClerkLent = [&] {
        for (const Clerk& c : clerks)
            if (c.count < 3)
                return false;
        return true;
    };
    while (!everyClerkLent() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Set before the stop, so the clerks already run without pausing while the server goes down.
    stopping = true;
    // The immediate stop ends the server without a clean shutdown, and -w waits until it is down.
    RunAsOwner(PgCtl(), {QStringLiteral("-D"), Env("TESSARIUM_NET_MAIN_DATA"), QStringLiteral("stop"),
                         QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
    // Runs as the current user (false), since the script is not run through runuser.
    RunAsOwner(Env("TESSARIUM_NET_SCRIPTS") + QStringLiteral("/standby.sh"),
               {QStringLiteral("promote"), QStringLiteral("--data"), Env("TESSARIUM_NET_STANDBY_DATA")}, false);
    // The time is set before the flag, so every lending counted as after the promotion starts
    // later than promotedAt.
    promotedAt = Clock::now();
    promoted = true;
    for (std::thread& t : threads)
        t.join();

    CVekSqlOdbc check;
    check.Connect(Build(BothNames()));
    // The check must now reach the former standby, because the stopped main server no longer
    // answers.
    EXPECT_EQ(Text(check, QStringLiteral("select inet_server_port()::text")), Env("TESSARIUM_NET_STANDBY_PORT"));
    // Counts how often each lender appears in the history, to find lendings that were lost or
    // saved twice.
    QMap<QString, int> saved;
    check.ExecuteSql(QStringLiteral("select lender::varchar from tessarium_lend_history"));
    while (check.Fetch() == SQL_SUCCESS) {
        QString user;
        check.GetString(1, user);
        ++saved[user];
    }
    double slowest = 0;
    for (int s = 0; s < kClerks; ++s) {
        const Clerk& c = clerks[s];
        EXPECT_GE(c.confirmedAfter, kAfter) << "clerk " << s << ": " << c.lastError.toStdString();
        EXPECT_GE(c.confirmed.size(), 3u + kAfter) << "clerk " << s;
        for (const QString& user : c.confirmed) {
            EXPECT_EQ(saved.value(user), 1) << user.toStdString();
            // The day is worked out again from the user name: "S3-17" gives i = 17, which is day
            // (1 + 2) * 10 + 1 + 3 = 34.
            const int i = user.section(QLatin1Char('-'), 1).toInt();
            EXPECT_EQ(SmallCampus::Cell(check, 11 + s % 4, (1 + i / 7) * 10 + 1 + i % 7, 1 + s / 4), user);
        }
        // A lending whose commit answer was lost may be missing, but it may never appear twice.
        for (const QString& user : c.inDoubt)
            EXPECT_LE(saved.value(user), 1) << user.toStdString();
        // Clerks with no confirmation after the promotion are left out of the slowest time; the
        // EXPECT above already reports them.
        if (c.confirmedAfter > 0)
            slowest = std::max(slowest, std::chrono::duration<double>(c.firstAfter - promotedAt).count());
    }
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        EXPECT_LE(it.value(), 1) << it.key().toStdString();
    std::printf("reconnect after the promotion: slowest clerk %.2f s\n", slowest);
    EXPECT_LE(slowest, 5.0);
    for (Clerk& c : clerks)
        c.db.Disconnect();
    check.Disconnect();
}

// Figures for scripts/bench-network.sh (not run by the test command): a
// one-day search through TLS against the local socket, a lending's save
// with and without the synchronous standby, and the reconnect after a
// promotion.  Each figure is the median of many runs, alternating the two
// ways so that the shared machine's load falls on both alike.
namespace {

// For an even count this returns the upper of the two middle values, for example index 30 of 60;
// an empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Converts QElapsedTimer's nanoseconds into milliseconds.
double Ms(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Fetches every row, so the time also covers moving the result over the connection.
void SearchOneDay(CVekSqlOdbc& db)
{
    TimetableStore::SearchDay(db, 2, 2, 3, 0, -2, QStringLiteral("1,2"), QString(), QString());
    while (db.Fetch() == SQL_SUCCESS) {
    }
}

}  // namespace

// gtest skips tests named DISABLED_ unless asked to run them, so this runs only from the benchmark
// script.
TEST(NetworkBench, DISABLED_Figures)
{
    constexpr int kRuns = 60;
    // Set before the "(local)" connection so that it uses the main server's data folder.
    qputenv("TESSARIUM_PGDATA", Env("TESSARIUM_NET_MAIN_DATA").toLocal8Bit());
    CVekSqlOdbc local;
    local.Connect(ConnectString::Build(QStringLiteral("(local)"), QStringLiteral("sa"), Password(),
                                       QStringLiteral("tess_net")));
    CVekSqlOdbc tls;
    tls.Connect(Build(BothNames()));
    std::vector<double> viaSocket, viaTls;
    // The first search on each connection runs once untimed, so the measured runs start warm.
    SearchOneDay(local);
    SearchOneDay(tls);
    // Socket and TLS runs take turns, so a change in the machine's load affects both series
    // equally.
    for (int i = 0; i < kRuns; ++i) {
        viaSocket.push_back(Ms([&] { SearchOneDay(local); }));
        viaTls.push_back(Ms([&] { SearchOneDay(tls); }));
    }
    std::printf("one-day search: local socket %.2f ms, TLS %.2f ms (x%.2f)\n", Median(viaSocket), Median(viaTls),
                Median(viaTls) / Median(viaSocket));

    // Lendings of free cells of the generated campus, one cell each.
    struct Cell {
        int room, day, period;
    };
    std::vector<Cell> free;
    // Takes three runs' worth of free cells of the lendable semester; lend cycles through them
    // with a modulo after they run out.
    tls.ExecuteSql(QStringLiteral("select a.ap_roomid, a.ap_dateid, a.ap_jiecidm from room_ap a "
                                  "join room_xueqi x on x.id = a.ap_roomid "
                                  "where x.room_xueqi = 0 and a.ap_user = '' order by 1, 2, 3 limit ?"),
                   {3 * kRuns});
    while (tls.Fetch() == SQL_SUCCESS) {
        Cell c{};
        tls.GetLong(1, c.room);
        tls.GetLong(2, c.day);
        tls.GetLong(3, c.period);
        free.push_back(c);
    }
    ASSERT_EQ(free.size(), 3u * kRuns);
    size_t cell = 0;
    // cell is incremented before the name is built, so the users are B1, B2 and so on, and each
    // lending takes the next free cell.
    auto lend = [&](CVekSqlOdbc& db) {
        const Cell c = free.at(cell++ % free.size());
        const QString user = QStringLiteral("B%1").arg(cell);
        CUnitOfWork unit(db);
        HistoryStore::Run(db, HistoryStore::Lending(QStringLiteral("一教101"), QStringLiteral("第1周星期一"),
                                                    QStringLiteral("第一节"), user));
        db.ExecuteSql(QStringLiteral("{call room_ap_update (?,?,?,?)}"),
                      {user, c.room, c.day, QString::number(c.period)});
        unit.Commit();
    };
    auto saves = [&] {
        std::vector<double> v;
        for (int i = 0; i < kRuns; ++i)
            v.push_back(Ms([&] { lend(tls); }));
        return Median(v);
    };
    // Measured first with the synchronous standby, then asynchronously, and then the synchronous
    // mode is set again for the outage below.
    const double synchronous = saves();
    RunAsOwner(Env("TESSARIUM_NET_SCRIPTS") + QStringLiteral("/standby.sh"),
               {QStringLiteral("async"), QStringLiteral("--data"), Env("TESSARIUM_NET_MAIN_DATA")}, false);
    const double alone = saves();
    std::printf("lending save: with the synchronous standby %.2f ms, without %.2f ms (x%.2f)\n", synchronous, alone,
                synchronous / alone);
    RunAsOwner(Env("TESSARIUM_NET_SCRIPTS") + QStringLiteral("/standby.sh"),
               {QStringLiteral("sync"), QStringLiteral("--data"), Env("TESSARIUM_NET_MAIN_DATA")}, false);

    // The main server stops at once; the standby is promoted; the session's
    // next command reconnects.
    QElapsedTimer outage;
    // The timer starts before the stop, so promotedAt also includes how long the stop and the
    // promotion took.
    outage.start();
    RunAsOwner(PgCtl(), {QStringLiteral("-D"), Env("TESSARIUM_NET_MAIN_DATA"), QStringLiteral("stop"),
                         QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")});
    RunAsOwner(Env("TESSARIUM_NET_SCRIPTS") + QStringLiteral("/standby.sh"),
               {QStringLiteral("promote"), QStringLiteral("--data"), Env("TESSARIUM_NET_STANDBY_DATA")}, false);
    const qint64 promotedAt = outage.elapsed();
    bool reconnected = false;
    // Lends again every 20 ms until one lending succeeds or 30 seconds have passed since the
    // promotion; the first success is taken as the reconnect time.
    while (!reconnected && outage.elapsed() < promotedAt + 30000) {
        try {
            lend(tls);
            reconnected = true;
        } catch (const CDBException&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(reconnected);
    std::printf("reconnect: %.2f s after the promotion (stop and promotion took %.2f s)\n",
                (outage.elapsed() - promotedAt) / 1000.0, promotedAt / 1000.0);
    local.Disconnect();
    tls.Disconnect();
}
