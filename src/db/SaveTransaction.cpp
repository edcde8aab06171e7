#include "SaveTransaction.h"

namespace {
const char* const kSavepoint = "savepoint tessarium_save";
const char* const kRelease = "release savepoint tessarium_save";
const char* const kRollbackTo = "rollback to savepoint tessarium_save";
}  // namespace

CSaveTransaction::CSaveTransaction(CVekSqlOdbc& db) : m_db(db)
{
    m_bNested = !m_db.IsAutoCommit();
    if (m_bNested)
        m_db.ExecuteControl(kSavepoint);
    else
        m_db.SetAutoCommit(false);
}

void CSaveTransaction::Commit()
{
    if (m_bDone)
        return;
    if (m_bNested) {
        m_db.ExecuteControl(kRelease);
    } else {
        m_db.CommitTrans();
        m_db.SetAutoCommit(true);
    }
    m_bDone = true;
}

CSaveTransaction::~CSaveTransaction()
{
    if (m_bDone)
        return;
    // Undo what the failed save wrote; errors here must not replace the
    // error that is already on its way to the user.
    try {
        if (m_bNested) {
            m_db.ExecuteControl(kRollbackTo);
            m_db.ExecuteControl(kRelease);
        } else {
            m_db.RollbackTrans();
            m_db.SetAutoCommit(true);
        }
    } catch (const CDBException&) {
    }
}
