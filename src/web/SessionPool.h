#pragma once
// A fixed number of database sessions shared by the web service's worker
// threads: a request borrows one for its reads and gives it back.  A
// session whose connection was lost reconnects at its next statement.

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "VekSqlOdbc.h"

class SessionPool {
public:
    // Opens `size` sessions with `connectString`.  Raises CDBException.
    SessionPool(const QString& connectString, int size);
    ~SessionPool();
    SessionPool(const SessionPool&) = delete;
    SessionPool& operator=(const SessionPool&) = delete;

    class Lease {
    public:
        Lease(SessionPool& pool, CVekSqlOdbc* db) : m_pool(pool), m_db(db) {}
        ~Lease() { m_pool.Return(m_db); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        CVekSqlOdbc& Db() { return *m_db; }

    private:
        SessionPool& m_pool;
        CVekSqlOdbc* m_db;
    };
    // Waits until a session is free.
    Lease Take();

private:
    void Return(CVekSqlOdbc* db);

    std::vector<std::unique_ptr<CVekSqlOdbc>> m_all;
    std::vector<CVekSqlOdbc*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_returned;
};
