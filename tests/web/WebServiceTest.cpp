// The web service's answers against the real server, read through its own
// read-only login: free rooms exactly as the program's day search, a room's
// week as the single-room view, escaping, bad input, the calendar feed, the
// refusal of every write, and the routes over HTTP on loopback.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <thread>
#include <vector>

#include <httplib.h>

#include "DBException.h"
#include "SmallCampus.h"
#include "Statement.h"
#include "TimetableStore.h"
#include "WebCampus.h"
#include "Loopback.h"

namespace {

// An invalid body or one that is not a JSON object gives an empty object, so later lookups return
// empty values and the assertion on content fails instead of crashing.
QJsonObject Parse(const WebAnswer& a)
{
    return QJsonDocument::fromJson(a.body).object();
}

// Every question is asked for 2026-09-08, week 1, weekday 2 of the fixture. Extra pairs are added
// as filters, with keys read as Latin-1 and values as UTF-8.
WebApi::Params Free(const QString& periods, std::initializer_list<std::pair<const char*, const char*>> more = {})
{
    WebApi::Params p{{QStringLiteral("date"), QStringLiteral("2026-09-08")}, {QStringLiteral("periods"), periods}};
    for (const auto& [k, v] : more)
        p.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return p;
}

// Flattens all building groups into one sorted list of names, so the comparison ignores the order
// of buildings and of rooms within them. Grouping is checked separately by the filter test.
QStringList RoomNames(const QJsonObject& answer)
{
    QStringList names;
    for (const QJsonValue b : answer[QStringLiteral("buildings")].toArray())
        for (const QJsonValue r : b[QStringLiteral("rooms")].toArray())
            names << r[QStringLiteral("name")].toString();
    names.sort();
    return names;
}

}  // namespace

TEST_F(WebCampus, FreeRoomsAreExactlyThoseOfTheDaySearch)
{
    // Singles, a pair, the whole morning and the non-adjacent {1,3} each go through both searches,
    // so any difference between the web answer and the program's search shows up.
    const QVector<QVector<int>> choices{{1, 2}, {3}, {5}, {1, 2, 3, 4}, {4}, {1, 3}};
    for (const QVector<int>& periods : choices) {
        QStringList ids;
        for (int p : periods)
            ids << QString::number(p);
        const WebAnswer a = m_api->Free(Free(ids.join(QLatin1Char(','))));
        ASSERT_EQ(a.status, 200) << a.body.constData();
        // The program's search has its own order, so it is sorted to match RoomNames.
        QStringList expected = ProgramFreeRooms(periods);
        expected.sort();
        EXPECT_EQ(RoomNames(Parse(a)), expected) << ids.join(QLatin1Char(',')).toStdString();
    }
    // The restricted room only where it is open; used rooms never.
    EXPECT_EQ(RoomNames(Parse(m_api->Free(Free(QStringLiteral("1,2"))))),
              (QStringList{QStringLiteral("一教102"), QStringLiteral("二教202")}));
    // Period 5 holds no lendings, so the three ordinary rooms are free. 二教202 is missing because
    // it opens only in periods 1..4.
    EXPECT_EQ(RoomNames(Parse(m_api->Free(Free(QStringLiteral("5"))))),
              (QStringList{QStringLiteral("一教101"), QStringLiteral("一教102"), QStringLiteral("二教201")}));
}

TEST_F(WebCampus, FiltersNarrowTheFreeRoomsAndGroupThemByBuilding)
{
    // Each case adds its filters to the period-5 question, where 一教101, 一教102 and 二教201 are free,
    // and lists the exact sorted rooms expected.
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> filters;
        QStringList rooms;
    } cases[] = {
        {{{"building", "1"}}, {QStringLiteral("一教101"), QStringLiteral("一教102"), }},
        {{{"seats", "100"}}, {QStringLiteral("一教102"), QStringLiteral("二教201")}},
        {{{"building", "2"}, {"seats", "41"}}, {QStringLiteral("二教201")}},
        {{{"use", "1"}}, {QStringLiteral("二教201")}},
    };
    // Example: seats=100 drops 一教101 but keeps 一教102 and 二教201. Adding building=2 with seats=41
    // leaves only 二教201.
    for (const Case& c : cases) {
        const WebAnswer a = m_api->Free(Free(QStringLiteral("5"), c.filters));
        ASSERT_EQ(a.status, 200) << a.body.constData();
        EXPECT_EQ(RoomNames(Parse(a)), c.rooms) << a.body.constData();
    }
    // The unfiltered answer is checked for grouping: two buildings with 一教 first, whose second
    // room has 120 seats. The date is placed as week 1, weekday 2, and count 3 equals the three
    // free rooms.
    const QJsonObject all = Parse(m_api->Free(Free(QStringLiteral("5"))));
    const QJsonArray buildings = all[QStringLiteral("buildings")].toArray();
    ASSERT_EQ(buildings.size(), 2);
    EXPECT_EQ(buildings[0][QStringLiteral("name")].toString(), QStringLiteral("一教"));
    EXPECT_EQ(buildings[0][QStringLiteral("rooms")].toArray()[1][QStringLiteral("seats")].toInt(), 120);
    EXPECT_EQ(all[QStringLiteral("week")].toInt(), 1);
    EXPECT_EQ(all[QStringLiteral("weekday")].toInt(), 2);
    EXPECT_EQ(all[QStringLiteral("count")].toInt(), 3);
}

TEST_F(WebCampus, RoomWeekMatchesTheSingleRoomView)
{
    // With show false the expected rows are rewritten: every non-empty cell except 禁用 must read
    // 已占用. Restricted cells therefore stay visible either way.
    for (const bool show : {true, false}) {
        ShowUserTexts(show);
        for (const int id : {11, 12, 14}) {
            const WebAnswer a = m_api->Week({{QStringLiteral("id"), QString::number(id)},
                                             {QStringLiteral("week"), QStringLiteral("1")}});
            ASSERT_EQ(a.status, 200) << a.body.constData();
            const QJsonArray days = Parse(a)[QStringLiteral("days")].toArray();
            QStringList shown;
            for (const QJsonValue d : days) {
                const QJsonArray cells = d[QStringLiteral("cells")].toArray();
                // Position i+1 in a day's cell array is the period's place in display order. This
                // is the "day|period order|text" form that SingleRoomWeek returns.
                for (int i = 0; i < cells.size(); ++i)
                    shown << QStringLiteral("%1|%2|%3").arg(d[QStringLiteral("weekday")].toInt()).arg(i + 1).arg(
                        cells[i].toString());
            }
            QStringList expected = SingleRoomWeek(id, 1);
            if (!show)
                for (QString& row : expected) {
                    // section(sep, 2) takes everything after the second '|', so a text that itself
                    // contains '|' stays whole.
                    const QString text = row.section(QLatin1Char('|'), 2);
                    if (!text.isEmpty() && text != QStringLiteral("禁用"))
                        row = row.section(QLatin1Char('|'), 0, 1) + QStringLiteral("|已占用");
                }
            EXPECT_EQ(shown, expected) << "room " << id << " show " << show;
        }
    }
}

TEST_F(WebCampus, UserTextIsEscapedInJson)
{
    ShowUserTexts(true);
    // No week is given. The test expects the answer to still hold room 11's lending, with days[1]
    // cell 0 being period 1 of the lending day.
    const WebAnswer a = m_api->Week({{QStringLiteral("id"), QStringLiteral("11")}});
    ASSERT_EQ(a.status, 200);
    // The raw bytes must not contain the tag, yet parsing must return the exact text. The escaping
    // changes the encoding, not the value.
    EXPECT_FALSE(a.body.contains("<script>"));
    EXPECT_EQ(Parse(a)[QStringLiteral("days")].toArray()[1][QStringLiteral("cells")].toArray()[0].toString(),
              QString::fromUtf8(kScript));
}

TEST_F(WebCampus, BadInputIsRefusedWithAChineseSentence)
{
    using P = WebApi::Params;
    const QString date = QStringLiteral("date"), periods = QStringLiteral("periods");
    // Each case names the call, the status and a fragment that the Chinese error must contain.
    // "1'--" checks that a quote is refused as a non-integer, and "999999999" checks that a huge
    // week is refused by range.
    struct Case {
        const char* what;
        std::function<WebAnswer()> ask;
        int status;
        const char* says;
    } cases[] = {
        {"bad date", [&] { return m_api->Free({{date, "2026-9-8"}, {periods, "1"}}); }, 400, "日期必须"},
        {"outside", [&] { return m_api->Free({{date, "2026-08-01"}, {periods, "1"}}); }, 400, "不在任何学期之内"},
        {"no periods", [&] { return m_api->Free({{date, "2026-09-08"}}); }, 400, "请至少选择一个节次"},
        {"unknown period", [&] { return m_api->Free(Free("1,99")); }, 400, "没有编号为99的节次"},
        {"quote in periods", [&] { return m_api->Free(Free("1'--")); }, 400, "节次编号必须是整数"},
        {"seats", [&] { return m_api->Free(Free("1", {{"seats", "-5"}})); }, 400, "最少座位数必须是整数"},
        {"building", [&] { return m_api->Free(Free("1", {{"building", "9"}})); }, 400, "没有编号为9的教学楼"},
        {"use", [&] { return m_api->Free(Free("1", {{"use", "1000"}})); }, 400, "教室类型必须在"},
        {"unknown name", [&] { return m_api->Free(Free("1", {{"sort", "1"}})); }, 400, "不认识的参数"},
        {"room id", [&] { return m_api->Week(P{{"id", "11x"}}); }, 400, "教室编号必须是整数"},
        {"no room id", [&] { return m_api->Week(P{}); }, 400, "缺少参数"},
        {"week", [&] { return m_api->Week(P{{"id", "11"}, {"week", "19"}}); }, 400, "周次必须在1到18之间"},
        {"week 0", [&] { return m_api->Week(P{{"id", "11"}, {"week", "0"}}); }, 400, "周次必须在1到18之间"},
        {"huge week", [&] { return m_api->Week(P{{"id", "11"}, {"week", "999999999"}}); }, 400, "周次必须在1到18之间"},
        {"week text", [&] { return m_api->Week(P{{"id", "11"}, {"week", "3a"}}); }, 400, "周次必须是整数"},
        {"no room", [&] { return m_api->Week(P{{"id", "999"}}); }, 404, "没有编号为999的教室"},
        {"feed room", [&] { return m_api->Feed(P{{"id", "0"}}); }, 400, "教室编号必须在"},
    };
    // Only a fragment is matched, so the full sentence may add details, such as the valid range,
    // around it.
    for (const Case& c : cases) {
        const WebAnswer a = c.ask();
        EXPECT_EQ(a.status, c.status) << c.what;
        const QString error = Parse(a)[QStringLiteral("error")].toString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.what << ": " << error.toStdString();
    }
}

TEST_F(WebCampus, FeedParsesWithAStandardCalendarLibrary)
{
    // Room 12's feed is written to a temporary file. An external Python script parses it with a
    // calendar library and prints "start|end|summary|location" for the event.
    ShowUserTexts(true);
    const WebAnswer a = m_api->Feed({{QStringLiteral("id"), QStringLiteral("12")}});
    ASSERT_EQ(a.status, 200);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(a.body);
    // Closing flushes the bytes before the script reads the file. QTemporaryFile keeps the file on
    // disk until it is destroyed.
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TESS_WEB_TESTS "/ical_events.py"), file.fileName()});
    ASSERT_TRUE(python.waitForFinished(60000));
    // A nonzero exit prints the script's stderr, so a parse error in the feed is reported.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    // One event: the lending of 一教102, period 3 of 2026-09-08.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("2026-09-08T10:00:00+08:00|2026-09-08T10:45:00+08:00|数学系, 讲座; 答辩|一教102"));

    // Room 11's two periods of one text are one event.
    const QString feed = QString::fromUtf8(m_api->Feed({{QStringLiteral("id"), QStringLiteral("11")}}).body);
    // Periods 1 and 2 of room 11 share one text, so they merge into one event ending at period 2's
    // end, 09:40.
    EXPECT_EQ(feed.count(QStringLiteral("BEGIN:VEVENT")), 1);
    EXPECT_TRUE(feed.contains(QStringLiteral("DTEND;TZID=Asia/Shanghai:20260908T094000")));
}

TEST_F(WebCampus, TheWebLoginIsRefusedEveryWrite)
{
    // The connection comes from the pool built on the web login, so each statement runs with that
    // role's rights.
    auto lease = m_pool->Take();
    CVekSqlOdbc& db = lease.Db();
    const char* statements[] = {
        "insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user) values (11, 13, 1, 'x')",
        "update room_ap set ap_user = 'x' where ap_roomid = 12",
        "delete from room_ap",
        "truncate room_ap",
        "update configer set xueqi_weekcount = 1",
        "delete from room",
        "insert into building (building, louname) values (9, '九教')",
        "update web_setting set show_user = true",
        "update room_jieci set jieci = 'x'",
        "select room_ap_update('x', 11, 13, '1')",
        "select room_jieci_update(2, 1, 'x', 1, '', 1)",
        "select room_jieci_times(1, '', '')",
        "select web_setting_update('x', true)",
        "create table public.web_t (i integer)",
        // What the pages do not show cannot be read either.
        "select * from tessarium_lend_history",
        "select * from tessarium_user",
        "select * from room_ap",
        "select * from web_setting",
    };
    // Every statement must throw with native state 42501, the SQL state for insufficient
    // privilege. A statement that runs is reported as allowed, and a different error fails the
    // expectation.
    for (const char* sql : statements) {
        try {
            db.ExecuteSql(QString::fromUtf8(sql));
            ADD_FAILURE() << "allowed: " << sql;
        } catch (const CDBException& e) {
            EXPECT_TRUE(e.m_strStateNativeOrigin.contains(QStringLiteral("42501"))) << sql << ": " << e.what();
        }
    }
    // Read through the fixture's own connection, room 12's cell stays empty, so the refused writes
    // left nothing behind.
    EXPECT_EQ(SmallCampus::Cell(m_database.Db(), 12, 13, 1), QString());
}

TEST_F(WebCampus, RoutesAnswerOverLoopback)
{
    // Loopback serves the API over HTTP on a local port. A positive port means it is listening
    // before any request is made.
    Loopback server(*m_api);
    ASSERT_GT(server.Port(), 0);
    httplib::Client client("127.0.0.1", server.Port());
    struct Case {
        const char* path;
        int status;
        const char* type;
        const char* contains;
    } cases[] = {
        {"/api/free?date=2026-09-08&periods=1,2", 200, "application/json", "\"count\":2"},
        {"/api/free?date=2026-09-08&periods=1&periods=2", 400, "application/json", "\\u53c2"},
        {"/api/room.ics?id=11", 200, "text/calendar", "BEGIN:VCALENDAR"},
        {"/index.html", 200, "text/html", "空教室查询"},
        {"/", 200, "text/html", "空教室查询"},
        {"/free.js", 200, "text/javascript", "textContent"},
        {"/nothing", 404, "application/json", "error"},
    };
    // For each path, the test checks the status, a content-type substring, and a body fragment.
    // The repeated-periods case also passes if the parsed error contains 参数, whether or not the
    // body escapes non-ASCII text.
    for (const Case& c : cases) {
        const auto res = client.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        // find is used because the header may carry a charset after the media type.
        EXPECT_NE(res->get_header_value("Content-Type").find(c.type), std::string::npos) << c.path;
        const QString body = QString::fromStdString(res->body);
        EXPECT_TRUE(body.contains(QString::fromUtf8(c.contains)) ||
                    QJsonDocument::fromJson(res->body.c_str()).object()[QStringLiteral("error")].toString().contains(
                        QStringLiteral("参数")))
            << c.path << ": " << res->body;
    }
}

TEST_F(WebCampus, CachedFreeRoomsExpire)
{
    // Today is fixed at 2026-09-08, and the cache lifetime is one that the 450 ms sleep below
    // outlasts.
    WebApi cached(*m_pool, [] { return QDate(2026, 9, 8); }, 400);
    const auto ask = [&] { return RoomNames(Parse(cached.Free(Free(QStringLiteral("5"))))); };
    ASSERT_TRUE(ask().contains(QStringLiteral("一教101")));
    // The lending goes straight to the database behind the cache and makes 一教101 busy in period 5,
    // as the later uncached answers show.
    Store::RunAll(m_database.Db(), {TimetableStore::Lend(QStringLiteral("化学"), QStringLiteral("11"),
                                                         QStringLiteral("12"), QStringLiteral("5"))});
    // The same question within the time is answered as before; another
    // question is not.
    EXPECT_TRUE(ask().contains(QStringLiteral("一教101")));
    // Adding seats=1 makes the parameters a different question, so it is read afresh and already
    // sees the lending.
    EXPECT_FALSE(RoomNames(Parse(cached.Free(Free(QStringLiteral("5"), {{"seats", "1"}}))))
                     .contains(QStringLiteral("一教101")));
    // After the lifetime passes, the original question is read again and reflects the lending.
    QThread::msleep(450);
    EXPECT_FALSE(ask().contains(QStringLiteral("一教101")));
}

// Many clients asking the same question at once while no answer is kept:
// one reads, the others wait for its answer; every one gets it.
TEST_F(WebCampus, SimultaneousSameQuestionsShareOneAnswer)
{
    // The 60-second lifetime cannot run out during the test, so all twelve threads ask while one
    // answer is being produced or kept.
    WebApi cached(*m_pool, [] { return QDate(2026, 9, 8); }, 60000);
    const WebApi::Params question = Free(QStringLiteral("5"));
    std::vector<WebAnswer> answers(12);
    std::vector<std::thread> clients;
    for (WebAnswer& answer : answers)
        clients.emplace_back([&cached, &question, &answer] { answer = cached.Free(question); });
    for (std::thread& client : clients)
        client.join();
    // Every body must equal the first byte for byte, so no thread received an error or a different
    // answer.
    for (const WebAnswer& answer : answers) {
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, answers[0].body);
    }
    EXPECT_TRUE(RoomNames(Parse(answers[0])).contains(QStringLiteral("一教101")));
}
