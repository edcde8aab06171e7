#pragma once
// The answers of the web service, apart from the network: the JSON of the
// free rooms of a day and of a room's week, the page data (semesters,
// periods, buildings, use types) and a room's calendar feed.  Each answer
// borrows a session from the pool for its reads.
//
// Every parameter is checked strictly; a bad one, an unknown one or a date
// outside every semester is answered 400 with one Chinese sentence, an
// unknown room 404; a database fault 503 with a Chinese sentence (the
// database's own text goes to the log only).
//
// Threading: one WebApi serves every worker thread at once.

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>

#include <QHash>

#include <functional>
#include <future>
#include <mutex>

#include "SessionPool.h"
#include "WebStore.h"
#include "WebText.h"

struct WebAnswer {
    int status = 200;
    QByteArray type;  // content type
    QByteArray body;
};

class WebApi {
public:
    using Params = QMap<QString, QString>;
    // `today` tells the service's date (the default date and week).  With
    // `cacheMs` above 0 a free-room answer is given again to the same
    // question for that many milliseconds (popular questions arrive in
    // bursts; a lending shows at most that much later), a question asked
    // while the same one is being answered waits for that answer instead
    // of reading again, and the lists the questions are checked against
    // (semesters, periods, buildings, use types) are read at most once in
    // that time.
    WebApi(SessionPool& pool, std::function<QDate()> today = [] { return QDate::currentDate(); }, int cacheMs = 0);

    // GET /api/meta: school, today, semesters, periods, buildings, use types.
    WebAnswer Meta(const Params& params);
    // GET /api/free?date=&periods=[&building=][&seats=][&use=]
    WebAnswer Free(const Params& params);
    // GET /api/room?id=[&week=]
    WebAnswer Week(const Params& params);
    // GET /api/room.ics?id=
    WebAnswer Feed(const Params& params);

    // The error answer: status and sentence as JSON {"error": ...}.
    static WebAnswer Error(int status, const QString& sentence);

private:
    // Checks the parameters (`allowed`, a room "id"), finds the room and its
    // semester (404 when there is none) and runs `answer` with them.
    using RoomAnswer =
        std::function<WebAnswer(CVekSqlOdbc&, const WebStore::Room* room, const WebText::SemesterSpan& span)>;
    WebAnswer WithRoom(const Params& params, std::initializer_list<const char*> allowed, const RoomAnswer& answer);
    // The free-room answer without the cache.
    WebAnswer FreeAnswer(const Params& params);
    // The lists that free-room questions are checked against.
    struct Catalog {
        qint64 at = 0;
        QVector<WebStore::Period> periods;
        QVector<WebText::SemesterSpan> spans;
        QVector<WebStore::Named> buildings;
        QVector<WebStore::Named> useTypes;
    };
    // The catalog, read on `db` unless a fresh one is at hand.
    Catalog CatalogOf(CVekSqlOdbc& db);
    // Runs `answer` with a session; turns database faults into 503.
    WebAnswer WithSession(const std::function<WebAnswer(CVekSqlOdbc&)>& answer);

    SessionPool& m_pool;
    std::function<QDate()> m_today;
    int m_cacheMs;
    struct Cached {
        qint64 at = 0;
        WebAnswer answer;
    };
    std::mutex m_cacheMutex;
    QHash<QString, Cached> m_cache;
    QHash<QString, std::shared_future<WebAnswer>> m_inFlight;
    Catalog m_catalog;
};
