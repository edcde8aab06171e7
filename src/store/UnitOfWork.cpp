#include "UnitOfWork.h"

#include "DBException.h"
#include "VekSqlOdbc.h"

CUnitOfWork::CUnitOfWork(CVekSqlOdbc& db, Start start) : m_db(db)
{
    // A unit that begins on a lost connection starts on a new one.
    if (m_db.IsBroken() && m_db.UnitDepth() == 0)
        m_db.Reconnect();
    m_nGeneration = m_db.Generation();
    m_nLevel = m_db.UnitDepth();
    if (m_nLevel == 0) {
        m_db.UnitBegun() = false;
        if (start == Start::Now)
            Begin();
    } else {
        // The outer unit waited for its first write: this is it.
        if (!m_db.UnitBegun())
            Begin();
        m_savepoint = "tessarium_unit_" + QByteArray::number(m_nLevel);
        m_db.ExecuteControl(("savepoint " + m_savepoint).constData());
    }
    ++m_db.UnitDepth();
}

void CUnitOfWork::Begin()
{
    m_db.SetAutoCommit(false);
    m_db.UnitBegun() = true;
}

CUnitOfWork::~CUnitOfWork()
{
    Rollback();
}

void CUnitOfWork::Commit()
{
    if (m_bDone)
        return;
    if (m_nGeneration != m_db.Generation() || m_db.IsBroken()) {
        // The transaction went with the connection: nothing can be kept.
        End(false);
        throw CDBException(SQL_ERROR, QStringLiteral("no connection to the server: the unit of work was lost"),
                           QStringLiteral("08003"));
    }
    // A failed commit leaves nothing behind: the session is back in
    // auto-commit (outermost) or the savepoint is released (nested).
    End(true);
}

void CUnitOfWork::Rollback()
{
    if (m_bDone)
        return;
    try {
        End(false);
    } catch (const CDBException&) {
    }
}

void CUnitOfWork::End(bool commit)
{
    m_bDone = true;
    // The depth goes down whatever the server says, so that a failure here
    // never leaves the session believing a unit is still open.
    const bool sameLink = m_nGeneration == m_db.Generation();
    if (sameLink && m_db.UnitDepth() > 0)
        --m_db.UnitDepth();
    if (!sameLink || m_db.IsBroken())
        return;
    if (m_nLevel > 0) {
        if (commit) {
            m_db.ExecuteControl(("release savepoint " + m_savepoint).constData());
        } else {
            m_db.ExecuteControl(("rollback to savepoint " + m_savepoint).constData());
            m_db.ExecuteControl(("release savepoint " + m_savepoint).constData());
        }
        return;
    }
    if (!m_db.UnitBegun())
        return;
    m_db.UnitBegun() = false;
    struct BackToAutoCommit {
        CVekSqlOdbc& db;
        ~BackToAutoCommit()
        {
            try {
                db.SetAutoCommit(true);
            } catch (const CDBException&) {
            }
        }
    } back{m_db};
    if (commit) {
        try {
            m_db.CommitTrans();
        } catch (const CDBException&) {
            try {
                m_db.RollbackTrans();
            } catch (const CDBException&) {
            }
            throw;
        }
    } else {
        m_db.RollbackTrans();
    }
}
