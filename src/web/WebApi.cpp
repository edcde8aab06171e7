/*
 * Answers the web service's JSON requests and a room's calendar feed. Each handler first refuses
 * unknown parameters and parses the rest, then borrows a session through WithSession, which turns
 * a CDBException into a 503 answer. JSON is assembled by hand, with every string quoted by
 * WebText::Json. Free answers and the catalog (periods, semesters, buildings, use types) are
 * cached for m_cacheMs milliseconds under m_cacheMutex. Simultaneous identical Free questions
 * share one read through m_inFlight. "Today" always comes from the injected m_today function.
 */
#include "WebApi.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <cstdio>

#include "ICalendar.h"
#include "WebStore.h"
#include "WebText.h"

using WebText::Json;

namespace {

const char kJson[] = "application/json; charset=utf-8";

WebAnswer JsonAnswer(const QString& json)
{
    return {200, kJson, json.toUtf8()};
}

// The first parameter not in `allowed`, as a 400 answer.
std::optional<WebAnswer> Unknown(const WebApi::Params& params, std::initializer_list<const char*> allowed)
{
    // Names are compared exactly, so "Date" is refused with a 400 that names it. With an empty
    // list, as Meta passes, any parameter is refused.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        bool known = false;
        for (const char* name : allowed)
            known = known || it.key() == QLatin1String(name);
        if (!known)
            return WebApi::Error(400, QStringLiteral("不认识的参数“%1”。").arg(it.key()));
    }
    return std::nullopt;
}

QVector<WebText::SemesterSpan> Spans(CVekSqlOdbc& db)
{
    QVector<WebText::SemesterSpan> out;
    // Keeps the store's order of semesters and takes only number, first day and week count.
    for (const WebStore::Semester& s : WebStore::Semesters(db))
        out.append({s.xueqi, s.start, s.weeks});
    return out;
}

QString Iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

QString PeriodsJson(const QVector<WebStore::Period>& periods)
{
    QStringList items;
    for (const WebStore::Period& p : periods)
        items << QStringLiteral("{\"id\":%1,\"name\":%2,\"start\":%3,\"end\":%4}")
                     .arg(p.id)
                     .arg(Json(p.name), Json(p.start), Json(p.end));
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString SemesterJson(const WebText::SemesterSpan& s)
{
    return QStringLiteral("{\"id\":%1,\"name\":%2,\"first\":%3,\"last\":%4,\"weeks\":%5}")
        .arg(s.xueqi)
        .arg(Json(WebText::SemesterName(s.xueqi)), Json(Iso(s.start)), Json(Iso(s.Last())))
        .arg(s.weeks);
}

QString OutsideSentence(const QDate& date, const QVector<WebText::SemesterSpan>& spans)
{
    QStringList ranges;
    // Semesters without weeks cover no day, so they are left out of the listed ranges.
    for (const WebText::SemesterSpan& s : spans)
        if (s.weeks > 0)
            ranges << QStringLiteral("%1 %2至%3").arg(WebText::SemesterName(s.xueqi), Iso(s.start), Iso(s.Last()));
    return QStringLiteral("%1不在任何学期之内（%2）。").arg(Iso(date), ranges.join(QStringLiteral("；")));
}

// The per-semester room id of parameter "id"; 0 with `error` set when bad.
int RoomId(const WebApi::Params& params, WebAnswer& error)
{
    if (!params.contains(QStringLiteral("id"))) {
        error = WebApi::Error(400, QStringLiteral("缺少参数“id”（教室编号）。"));
        return 0;
    }
    // The lower bound of 1 means a valid id is never 0, so callers can use 0 to signal that
    // `error` was set.
    const auto id = WebText::ParseInt(params.value(QStringLiteral("id")), QStringLiteral("教室编号"), 1, 999999999);
    if (!id.ok()) {
        error = WebApi::Error(400, id.error);
        return 0;
    }
    return *id.value;
}

// Room `id` and the calendar of its semester; nullopt with `error` set
// (404) when there is no such room or its semester has no weeks.
std::optional<WebStore::Room> FindRoom(CVekSqlOdbc& db, int id, WebText::SemesterSpan& span, WebAnswer& error)
{
    const auto room = WebStore::RoomOf(db, id);
    if (!room) {
        error = WebApi::Error(404, QStringLiteral("没有编号为%1的教室。").arg(id));
        return std::nullopt;
    }
    // span is only assigned when a semester with the room's number is listed; if several match,
    // the last one wins.
    for (const WebText::SemesterSpan& s : Spans(db))
        if (s.xueqi == room->xueqi)
            span = s;
    if (span.weeks < 1) {
        error = WebApi::Error(404, QStringLiteral("%1还没有安排周次。").arg(WebText::SemesterName(room->xueqi)));
        return std::nullopt;
    }
    return room;
}

}  // namespace

WebApi::WebApi(SessionPool& pool, std::function<QDate()> today, int cacheMs)
    : m_pool(pool), m_today(std::move(today)), m_cacheMs(cacheMs)
{
}

WebAnswer WebApi::Error(int status, const QString& sentence)
{
    // Every error body has the same shape: {"error": sentence}.
    return {status, kJson, (QStringLiteral("{\"error\":") + Json(sentence) + QLatin1Char('}')).toUtf8()};
}

WebAnswer WebApi::WithSession(const std::function<WebAnswer(CVekSqlOdbc&)>& answer)
{
    // The lease is destroyed while the exception unwinds, before the handler runs, so the session
    // returns to the pool even when answer throws. Only CDBException is caught here.
    try {
        auto lease = m_pool.Take();
        return answer(lease.Db());
    } catch (const CDBException& e) {
        std::fprintf(stderr, "tessarium-web: database: %s\n", e.what());
        return Error(503, QStringLiteral("暂时无法读取教室数据，请稍后再试。"));
    }
}

WebAnswer WebApi::WithRoom(const Params& params, std::initializer_list<const char*> allowed, const RoomAnswer& answer)
{
    if (auto bad = Unknown(params, allowed))
        return *bad;
    WebAnswer error;
    const int id = RoomId(params, error);
    if (!id)
        return error;
    // error is captured by reference, so FindRoom's 404 reaches the caller through the lambda's
    // result.
    return WithSession([&](CVekSqlOdbc& db) {
        WebText::SemesterSpan span;
        const auto room = FindRoom(db, id, span, error);
        // The pointer refers to the optional's content and is valid only during this call of
        // answer.
        return room ? answer(db, &*room, span) : error;
    });
}

WebAnswer WebApi::Meta(const Params& params)
{
    if (auto bad = Unknown(params, {}))
        return *bad;
    return WithSession([this](CVekSqlOdbc& db) {
        const WebStore::Published published = WebStore::ReadPublished(db);
        QStringList semesters, buildings, uses;
        for (const WebText::SemesterSpan& s : Spans(db))
            semesters << SemesterJson(s);
        for (const WebStore::Named& b : WebStore::Buildings(db))
            buildings << QStringLiteral("{\"id\":%1,\"name\":%2}").arg(b.id).arg(Json(b.name));
        for (const WebStore::Named& u : WebStore::UseTypes(db))
            uses << QStringLiteral("{\"id\":%1,\"name\":%2}")
                        .arg(u.id)
                        .arg(Json(u.name.isEmpty() ? QStringLiteral("普通") : u.name));
        // The six texts go in one multi-argument arg call, so a % sequence inside a school or
        // building name is not substituted again.
        return JsonAnswer(QStringLiteral("{\"school\":%1,\"today\":%2,\"semesters\":[%3],\"periods\":%4,"
                                         "\"buildings\":[%5],\"useTypes\":[%6]}")
                              .arg(Json(published.school), Json(Iso(m_today())), semesters.join(QLatin1Char(',')),
                                   PeriodsJson(WebStore::Periods(db)), buildings.join(QLatin1Char(',')),
                                   uses.join(QLatin1Char(','))));
    });
}

WebAnswer WebApi::Free(const Params& params)
{
    if (auto bad = Unknown(params, {"date", "periods", "building", "seats", "use"}))
        return *bad;
    // With caching off, every call reads the store.
    if (m_cacheMs <= 0)
        return FreeAnswer(params);
    // Only answers that were given (200) are kept, so the key may be the
    // parameters as sent.
    QString key = m_today().toString(Qt::ISODate);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        key += QLatin1Char('&') + it.key() + QLatin1Char('=') + it.value();
    std::promise<WebAnswer> promise;
    std::shared_future<WebAnswer> pending;
    {
        std::lock_guard lock(m_cacheMutex);
        const auto hit = m_cache.constFind(key);
        // Fresh when the stored answer is younger than m_cacheMs milliseconds.
        if (hit != m_cache.constEnd() && QDateTime::currentMSecsSinceEpoch() - hit->at < m_cacheMs)
            return hit->answer;
        // When the cached answer runs out, every client asking the same
        // question would read at once and queue for the sessions: the
        // first one reads, the others wait for its answer.
        pending = m_inFlight.value(key);
        // Only the first asker registers its future; later askers find it valid and block in get()
        // outside the lock.
        if (!pending.valid())
            m_inFlight.insert(key, promise.get_future().share());
    }
    if (pending.valid())
        return pending.get();
    WebAnswer answer;
    try {
        answer = FreeAnswer(params);
    } catch (...) {
        {
            std::lock_guard lock(m_cacheMutex);
            m_inFlight.remove(key);
        }
        promise.set_exception(std::current_exception());
        throw;
    }
    {
        std::lock_guard lock(m_cacheMutex);
        m_inFlight.remove(key);
        // Only 200 answers are kept. Waiters already holding the future still receive a 400 or 503
        // answer through the promise, but later callers read again.
        if (answer.status == 200) {
            // When the map has more than 1000 entries it is emptied before the insert, which caps
            // it at 1001 entries.
            if (m_cache.size() > 1000)  // bounded: old questions are dropped together
                m_cache.clear();
            m_cache.insert(key, {QDateTime::currentMSecsSinceEpoch(), answer});
        }
    }
    // Set after the entry left m_inFlight and the lock was released; waiters holding the shared
    // future wake with this answer.
    promise.set_value(answer);
    return answer;
}

WebApi::Catalog WebApi::CatalogOf(CVekSqlOdbc& db)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The lock is held only to check and to store. The reads below run unlocked, so two threads
    // may both read after expiry, and the later store wins.
    if (m_cacheMs > 0) {
        std::lock_guard lock(m_cacheMutex);
        if (m_catalog.at > 0 && now - m_catalog.at < m_cacheMs)
            return m_catalog;
    }
    Catalog catalog;
    catalog.at = now;
    catalog.periods = WebStore::Periods(db);
    catalog.spans = Spans(db);
    catalog.buildings = WebStore::Buildings(db);
    catalog.useTypes = WebStore::UseTypes(db);
    if (m_cacheMs > 0) {
        std::lock_guard lock(m_cacheMutex);
        m_catalog = catalog;
    }
    return catalog;
}

WebAnswer WebApi::FreeAnswer(const Params& params)
{
    // Without "date" the question is about m_today().
    const auto date = WebText::ParseDate(params.value(QStringLiteral("date"), Iso(m_today())), QStringLiteral("日期"));
    if (!date.ok())
        return Error(400, date.error);
    // Sentinels mean no filter: building -1 is any building, seats 0 is no minimum, use -2 is any
    // type. Given values are parsed with a lower bound of 0, so they never collide with a
    // sentinel.
    int building = -1, seats = 0, use = -2;
    if (params.contains(QStringLiteral("building"))) {
        const auto v = WebText::ParseInt(params.value(QStringLiteral("building")), QStringLiteral("教学楼编号"), 0,
                                         999999999);
        if (!v.ok())
            return Error(400, v.error);
        building = *v.value;
    }
    if (params.contains(QStringLiteral("seats"))) {
        const auto v = WebText::ParseInt(params.value(QStringLiteral("seats")), QStringLiteral("最少座位数"), 0, 100000);
        if (!v.ok())
            return Error(400, v.error);
        seats = *v.value;
    }
    if (params.contains(QStringLiteral("use"))) {
        const auto v = WebText::ParseInt(params.value(QStringLiteral("use")), QStringLiteral("教室类型"), 0, 999);
        if (!v.ok())
            return Error(400, v.error);
        use = *v.value;
    }
    return WithSession([&](CVekSqlOdbc& db) {
        const Catalog catalog = CatalogOf(db);
        QVector<int> known;
        for (const WebStore::Period& p : catalog.periods)
            known << p.id;
        // Period ids are checked against the catalog, which can lag the store by up to m_cacheMs.
        const auto chosen = WebText::ParsePeriods(params.value(QStringLiteral("periods")), known);
        if (!chosen.ok())
            return Error(400, chosen.error);
        const QVector<WebText::SemesterSpan>& spans = catalog.spans;
        // Maps the date to semester, week and weekday; a date outside every semester gets a 400
        // that lists the ranges.
        const auto place = WebText::PlaceDate(spans, *date.value);
        if (!place)
            return Error(400, OutsideSentence(*date.value, spans));
        if (building >= 0) {
            bool found = false;
            for (const WebStore::Named& b : catalog.buildings)
                found = found || b.id == building;
            if (!found)
                return Error(400, QStringLiteral("没有编号为%1的教学楼。").arg(building));
        }
        if (use >= 0) {
            bool found = false;
            for (const WebStore::Named& u : catalog.useTypes)
                found = found || u.id == use;
            if (!found)
                return Error(400, QStringLiteral("没有编号为%1的教室类型。").arg(use));
        }
        const QVector<WebStore::Room> rooms =
            WebStore::FreeRooms(db, place->xueqi, place->week, place->weekday, *chosen.value, use, building, seats);

        // Grouped by building, in the order the rooms come (by building).
        QStringList groups, members;
        int current = -1;
        QString currentName;
        // Emits the group under way and empties members. current >= 0 skips the first call, when
        // no group has started yet.
        auto close = [&] {
            if (current >= 0)
                groups << QStringLiteral("{\"id\":%1,\"name\":%2,\"rooms\":[%3]}")
                              .arg(current)
                              .arg(Json(currentName), members.join(QLatin1Char(',')));
            members.clear();
        };
        for (const WebStore::Room& r : rooms) {
            // Grouping relies on rooms arriving ordered by building; a building seen again later
            // would open a second group.
            if (r.building != current) {
                close();
                current = r.building;
                currentName = r.buildingName;
            }
            members << QStringLiteral("{\"id\":%1,\"room\":%2,\"name\":%3,\"seats\":%4,\"examSeats\":%5}")
                           .arg(r.id)
                           .arg(Json(r.room), Json(r.buildingName + r.room))
                           .arg(r.seats)
                           .arg(r.examSeats);
        }
        // Flushes the last group; with no rooms nothing is emitted and "buildings" is [].
        close();
        QStringList ids;
        for (int p : *chosen.value)
            ids << QString::number(p);
        return JsonAnswer(QStringLiteral("{\"date\":%1,\"semester\":%2,\"semesterName\":%3,\"week\":%4,"
                                         "\"weekday\":%5,\"weekdayName\":%6,\"periods\":[%7],\"count\":%8,"
                                         "\"buildings\":[%9]}")
                              .arg(Json(Iso(*date.value)))
                              .arg(place->xueqi)
                              .arg(Json(WebText::SemesterName(place->xueqi)))
                              .arg(place->week)
                              .arg(place->weekday)
                              .arg(Json(WebText::WeekdayName(place->weekday)), ids.join(QLatin1Char(',')))
                              .arg(rooms.size())
                              .arg(groups.join(QLatin1Char(','))));
    });
}

WebAnswer WebApi::Week(const Params& params)
{
    if (auto bad = Unknown(params, {"id", "week"}))
        return *bad;
    WebAnswer error;
    const int id = RoomId(params, error);
    if (!id)
        return error;
    // The week is parsed twice. First it is parsed loosely and clamped, so the store gets a
    // bounded value. After the read it is checked against the semester's real week count. For
    // example, week=25 in a 20-week semester is read, then refused with 400.
    const bool weekGiven = params.contains(QStringLiteral("week"));
    const QString weekText = params.value(QStringLiteral("week"));
    int week = 0;  // the week of today
    if (weekGiven) {
        // A whole number here; its range is checked against the semester's
        // weeks once they are read (out of range, any week is read).
        const auto w = WebText::ParseInt(weekText, QStringLiteral("周次"), 0, 999999999);
        if (!w.ok())
            return Error(400, w.error);
        // Clamps, e.g. 123456 to 9999.
        week = qBound(0, *w.value, 9999);
    }
    return WithSession([&](CVekSqlOdbc& db) {
        // One round trip: the room, its semester and the week's cells.
        const auto read = WebStore::ReadRoomWeek(db, id, week, m_today());
        if (!read)
            return Error(404, QStringLiteral("没有编号为%1的教室。").arg(id));
        const WebStore::Room& room = read->room;
        const WebText::SemesterSpan span{room.xueqi, read->start, read->weeks};
        if (span.weeks < 1 || !span.start.isValid())
            return Error(404, QStringLiteral("%1还没有安排周次。").arg(WebText::SemesterName(room.xueqi)));
        if (weekGiven) {
            // week=0 passes the first parse but fails here, since the range starts at 1.
            const auto w = WebText::ParseInt(weekText, QStringLiteral("周次"), 1, span.weeks);
            if (!w.ok())
                return Error(400, w.error);
        }
        QStringList days;
        for (int d = 1; d <= 7; ++d) {
            QStringList texts;
            // Each entry of read->states is one period's row of weekday states. value(d - 1) gives
            // an empty string when a row is shorter, so a missing state shows as free.
            for (const QStringList& states : read->states)
                texts << Json(states.value(d - 1));
            days << QStringLiteral("{\"weekday\":%1,\"name\":%2,\"date\":%3,\"cells\":[%4]}")
                        .arg(d)
                        .arg(Json(WebText::WeekdayName(d)), Json(Iso(span.DayDate(read->week, d))),
                             texts.join(QLatin1Char(',')));
        }
        return JsonAnswer(QStringLiteral("{\"room\":{\"id\":%1,\"name\":%2,\"building\":%3,\"buildingName\":%4,"
                                         "\"room\":%5,\"seats\":%6,\"restricted\":%7},\"semester\":%8,"
                                         "\"week\":%9,\"periods\":%10,\"days\":[%11]}")
                              .arg(room.id)
                              .arg(Json(room.buildingName + room.room))
                              .arg(room.building)
                              .arg(Json(room.buildingName), Json(room.room))
                              .arg(room.seats)
                              .arg(room.restricted ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(SemesterJson(span))
                              .arg(read->week)
                              .arg(PeriodsJson(read->periods), days.join(QLatin1Char(','))));
    });
}

WebAnswer WebApi::Feed(const Params& params)
{
    // Only "id" is allowed. The feed covers weeks 1 to span.weeks, and the periods keep the order
    // WebStore::Periods gives, which RoomFeed uses as display order.
    return WithRoom(params, {"id"},
                    [&](CVekSqlOdbc& db, const WebStore::Room* room, const WebText::SemesterSpan& span) {
        QVector<ICalendar::Period> periods;
        for (const WebStore::Period& p : WebStore::Periods(db))
            periods.append({p.id, p.name, p.start, p.end});
        QVector<ICalendar::Cell> cells;
        for (const WebStore::Cell& c : WebStore::Cells(db, room->id, 1, span.weeks))
            cells.append({c.week, c.weekday, c.period, c.state});
        // DTSTAMP is the current UTC time, so it changes on each request while the event UIDs stay
        // the same.
        return WebAnswer{200, "text/calendar; charset=utf-8",
                         ICalendar::RoomFeed(room->id, room->buildingName + room->room, span, periods, cells,
                                             QDateTime::currentDateTimeUtc())};
    });
}
