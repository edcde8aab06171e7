#pragma once
// Threads: ThreadRunSQL runs on its own thread and is the only code there;
// it uses App().m_db while the user-interface thread sits in CDlgWait's modal
// loop and sends no statement, and it sets m_bThreadDone last, in every case.
//
// Long statements (timetable completion, summaries, the semester transfer)
// run here so that the window stays alive while the server works.

#include <QString>
#include <QVariant>

#include "Statement.h"

class CVekSqlOdbc;
class QWidget;

// The worker: runs App().m_sThreadSQL with the values App().m_threadParams
// bound to its '?' on App().m_db, leaves the rows of its
// result unread, stores a database error's text in App().m_sThreadError and
// sets App().m_bThreadDone.  Returns 1.
unsigned ThreadRunSQL();

// The whole calling pattern: hands `sql` to the worker, shows the wait
// dialog until the worker has finished and, when the statement failed, shows
// the error as Guarded does.  Returns true on success.  `resultText` receives the
// dialog's closing text ("本次运算共耗时%d秒").  `params` are bound to the
// statement's '?' in order.  The caller must not touch the
// session until this returns; afterwards it may read the statement's rows.
bool RunSqlInBackground(QWidget* parent, const QString& sql, QString* resultText = nullptr,
                        const QVariantList& params = {});
// The same for a statement made by the store, run on session `db`, which
// the worker alone uses until this returns.
bool RunSqlInBackground(QWidget* parent, CVekSqlOdbc& db, const StoreStatement& statement,
                        QString* resultText = nullptr);
