#include "ThreadRunSQL.h"

#include <thread>

#include "DlgWait.h"
#include "ErrorGuard.h"
#include "TessariumApp.h"

namespace {

// The worker's body on session `db`; a database error is also kept whole
// in `error` (when given), so that the user-interface thread can tell a
// lost connection or a lock timeout as every other command does.
void RunOn(CVekSqlOdbc& db, CDBException* error = nullptr)
{
    CTessariumApp& app = App();
    app.m_bThreadDone = false;
    try {
        db.ExecuteSql(app.m_sThreadSQL, app.m_threadParams);
    } catch (const CDBException& e) {
        app.m_sThreadError = e.m_strError.isEmpty() ? QString::fromUtf8(kOdbcFallbackError) : e.m_strError;
        if (error)
            *error = e;
    } catch (const std::exception& e) {
        app.m_sThreadError = QString::fromLocal8Bit(e.what());
        if (error)
            *error = CDBException(-1, app.m_sThreadError);
    }
    app.m_bThreadDone = true;
}

bool RunInBackground(QWidget* parent, CVekSqlOdbc& db, const QString& sql, const QVariantList& params,
                     QString* resultText)
{
    CTessariumApp& app = App();
    app.m_sThreadSQL = sql;
    app.m_threadParams = params;
    app.m_sThreadError.clear();
    // Cleared here as well as in the worker, so a flag left set by the
    // previous run cannot close the dialog before this worker has started.
    app.m_bThreadDone = false;
    CDBException error;
    std::thread worker([&db, &error] { RunOn(db, &error); });
    CDlgWait wait(parent);
    // A real modal loop (not the scripted seam): the dialog itself decides
    // when it ends, by watching the worker's flag.
    wait.exec();
    worker.join();
    if (resultText)
        *resultText = wait.ResultText();
    if (!app.m_sThreadError.isEmpty()) {
        ShowDatabaseError(parent, error);
        return false;
    }
    return true;
}

}  // namespace

unsigned ThreadRunSQL()
{
    RunOn(App().m_db);
    return 1;
}

bool RunSqlInBackground(QWidget* parent, const QString& sql, QString* resultText, const QVariantList& params)
{
    return RunInBackground(parent, App().m_db, sql, params, resultText);
}

bool RunSqlInBackground(QWidget* parent, CVekSqlOdbc& db, const StoreStatement& statement, QString* resultText)
{
    return RunInBackground(parent, db, statement.sql, statement.params, resultText);
}
