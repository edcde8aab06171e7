/*
 * Owns every session in m_all and keeps the lendable ones in m_free under m_mutex. Take blocks on
 * m_returned until m_free is not empty, and a Lease gives its session back on destruction, which
 * wakes one waiter.
 */
#include "SessionPool.h"

SessionPool::SessionPool(const QString& connectString, int size)
{
    for (int i = 0; i < size; ++i) {
        auto db = std::make_unique<CVekSqlOdbc>();
        db->Connect(connectString);
        m_free.push_back(db.get());
        m_all.push_back(std::move(db));
    }
}

SessionPool::~SessionPool()
{
    for (auto& db : m_all)
        if (db->IsConnected())
            db->Disconnect();
}

SessionPool::Lease SessionPool::Take()
{
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_free.empty(); });
    CVekSqlOdbc* db = m_free.back();
    m_free.pop_back();
    return Lease(*this, db);
}

void SessionPool::Return(CVekSqlOdbc* db)
{
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(db);
    }
    m_returned.notify_one();
}
