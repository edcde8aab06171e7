/*
 * Fixture for the web tests. SetUp builds the small campus and makes its timetable cells. It
 * blocks room 14 apart from four periods of one day and lends three cells. It then creates a login
 * in the tessarium_web role for this process, a two-session pool on that login and a WebApi whose
 * today is fixed. TearDown releases the api and the pool and drops the login again.
 * ProgramFreeRooms and SingleRoomWeek read the same data the way the program's own searches do, so
 * the pages' answers can be compared with them.
 */
#include "WebCampus.h"

#include <QMap>
#include <QUuid>

#include <unistd.h>

#include "SmallCampus.h"
#include "Statement.h"
#include "TimetableStore.h"
#include "WebStore.h"

void WebCampus::SetUp()
{
    CVekSqlOdbc& db = m_database.Db();
    SmallCampus::Create(db);
    db.ExecuteSql(QStringLiteral("{call room_ap_makeup ( 0) }"));
    db.ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1001 where id = 14"));
    // All of room 14's cells are marked 禁用 first, and then periods 1 to 4 of day 12 are cleared
    // again, so that room is open only there.
    db.ExecuteSql(QStringLiteral("update room_ap set ap_user = '禁用' where ap_roomid = 14"));
    db.ExecuteSql(QStringLiteral("update room_ap set ap_user = '' where ap_roomid = 14 and ap_dateid = 12 "
                                 "and ap_jiecidm between 1 and 4"));
    // All three lends run in one RunAll call; the second text holds a comma and a semicolon, and
    // the first is kScript, so the pages must show user texts exactly as typed.
    Store::RunAll(db, {TimetableStore::Lend(QString::fromUtf8(kScript), QStringLiteral("11"), QStringLiteral("12"),
                                            QStringLiteral("1,2")),
                       TimetableStore::Lend(QStringLiteral("数学系, 讲座; 答辩"), QStringLiteral("12"),
                                            QStringLiteral("12"), QStringLiteral("3")),
                       TimetableStore::Lend(QStringLiteral("物理"), QStringLiteral("13"), QStringLiteral("12"),
                                            QStringLiteral("1"))});
    // A login of the web role for this test process; roles belong to the
    // server, so it is dropped again in TearDown.
    m_login = QStringLiteral("web_t_%1").arg(getpid());
    // Id128 gives 32 hex digits without braces or dashes, so the password fits inside the quoted
    // create role statement.
    m_password = QUuid::createUuid().toString(QUuid::Id128);
    // Roles belong to the server and outlive the database, so a role left by an earlier run with
    // the same pid is dropped first.
    TestServer::Admin(QStringLiteral("drop role if exists %1").arg(m_login));
    TestServer::Admin(
        QStringLiteral("create role %1 login password '%2' in role tessarium_web").arg(m_login, m_password));
    // The pool's two sessions log in as the web role, so the service reads with that role's rights
    // and not as sa.
    m_pool = std::make_unique<SessionPool>(TestServer::ConnectString(m_database.Name(), m_login, m_password), 2);
    // The clock function always returns the same day, so the day the service works with does not
    // depend on when the test runs.
    m_api = std::make_unique<WebApi>(*m_pool, [] { return QDate(2026, 9, 8); });
}

void WebCampus::TearDown()
{
    // The api goes before the pool it uses, and both go before the role is dropped, so no session
    // is still logged in under it.
    m_api.reset();
    m_pool.reset();
    TestServer::Admin(QStringLiteral("drop role if exists %1").arg(m_login));
}

QStringList WebCampus::ProgramFreeRooms(const QVector<int>& periods)
{
    CVekSqlOdbc& db = m_database.Db();
    QStringList ids;
    for (int p : periods)
        ids << QString::number(p);
    // The periods come back in display order; the position of a row within its room is an index
    // into this list.
    const QVector<WebStore::Period> order = WebStore::Periods(db);
    TimetableStore::SearchDay(db, periods.size(), 2, 1, 0, -2, ids.join(QLatin1Char(',')), QString(), QString());
    // One row per room and period in display order: the cell text is last.
    QMap<QString, bool> free;
    QMap<QString, int> seen;
    for (const QStringList& row : Store::FetchRows(db, 10)) {
        const QString room = row[0];
        // seen counts the rows met so far for each room, so a room's n-th row is matched with
        // order[n]; for example, its third row belongs to the third period in order.
        const int position = seen[room]++;
        if (!free.contains(room))
            free[room] = true;
        // A room stays free only when the cell text in the tenth column is empty for every chosen
        // period; rows for other periods are ignored.
        if (periods.contains(order[position].id) && !row[9].isEmpty())
            free[room] = false;
    }
    // QMap iterates its keys in sorted order, so the rooms come out sorted by name.
    QStringList out;
    for (auto it = free.cbegin(); it != free.cend(); ++it)
        if (it.value())
            out << it.key();
    return out;
}

QStringList WebCampus::SingleRoomWeek(int id, int week)
{
    // The single-room view's own reading of a room's semester.
    return SmallCampus::Rows(m_database.Db(),
                             QStringLiteral("select day, showorder, ap_user from view_room_ap where ap_roomid=%1 and "
                                            "xueqi=0 and week = %2 order by week,day,showorder")
                                 .arg(id)
                                 .arg(week),
                             3);
}

void WebCampus::ShowUserTexts(bool show)
{
    // Saves the published settings with the school name and the given flag for showing user texts.
    WebStore::SavePublished(m_database.Db(), {QStringLiteral("示范大学"), show});
}
