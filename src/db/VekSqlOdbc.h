#pragma once
// The one way the program reaches its database: an ODBC environment, a
// connection and a single statement handle.
//
// Threading: an instance (and every copy of it) is used by one thread at a
// time.  The user-interface thread owns it; the background worker borrows it
// only while the user-interface thread waits in the modal wait dialog.
//
// Copies share the handles of their source: they use the same connection
// and the same statement, never connect or disconnect on their own, and
// must not outlive the source's connection.  Because there is one statement
// handle, running a statement discards the unread rows of the previous one.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <sql.h>
#include <sqlext.h>

#include "DBException.h"

// The platform's eight 16-bit time fields, in their platform order.
struct VekSystemTime {
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

class CVekSqlOdbc {
public:
    // Which handle a return code's diagnostics belong to.
    enum HandleKind { kEnvironment = 1, kConnection = 2, kStatement = 3 };

    CVekSqlOdbc() = default;
    virtual ~CVekSqlOdbc() = default;
    CVekSqlOdbc(const CVekSqlOdbc&) = default;
    CVekSqlOdbc& operator=(const CVekSqlOdbc&) = default;

    // Opens environment, connection and statement; raises CDBException.
    void Connect(const QString& connectString);
    // Runs one statement.  Values from users or from the database travel as
    // parameters: each '?' of the text takes the next value of `params`
    // (QString, int, double, QDate or a null QVariant).  Raises
    // CDBException; a statement that touches no rows is a success.
    // Inside an open transaction a failing statement undoes only itself:
    // the transaction stays usable and keeps the statements sent before.
    bool ExecuteSql(const QString& sql, const QVariantList& params = {});
    // SQLFetchScroll(next); the raw return code, never raises.
    short Fetch();

    // Column getters (columns count from 1).  True when the driver returned
    // a value or NULL; a NULL column reads as empty text, 0 or a zero date.
    bool GetText(int column, char* buffer, int bufferSize);
    bool GetString(int column, QString& value);
    bool GetLong(int column, qint32& value);
    bool GetFloat(int column, float& value);
    bool GetDate(int column, VekSystemTime& value);

    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    void Disconnect();

    // Whether the connection is in auto-commit mode, and switching it.  Used
    // by CSaveTransaction to make a save all-or-nothing.
    bool IsAutoCommit();
    void SetAutoCommit(bool on);
    // Runs a savepoint command on the session's own control statement, so
    // that it neither discards the rows of the last result nor is wrapped
    // like a statement of the program (see ExecuteSql).
    void ExecuteControl(const char* sql);

    // True for 0, 1, 99 and 100; raises CDBException for any other code.
    bool CheckReturn(SQLRETURN code, int kind);

    // Whether Connect has succeeded and Disconnect has not run since
    // (tracked for this instance only, not for copies).
    bool IsConnected() const { return m_hdbc != SQL_NULL_HDBC && m_bConnected; }

    SQLHENV EnvironmentHandle() const { return m_henv; }
    SQLHDBC ConnectionHandle() const { return m_hdbc; }
    SQLHSTMT StatementHandle() const { return m_hstmt; }

    // Description of one result column, for the grid's result-set loader.
    struct ColumnInfo {
        QString name;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT decimals = 0;
    };
    // Number of columns of the current result (0 when none).
    int ColumnCount();
    // SQLDescribeCol of one column; false when the driver refuses.
    bool DescribeColumn(int column, ColumnInfo& info);

private:
    SQLHENV m_henv = SQL_NULL_HENV;
    SQLHDBC m_hdbc = SQL_NULL_HDBC;
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
    // Second statement handle for the savepoints around each statement.
    SQLHSTMT m_hstmtControl = SQL_NULL_HSTMT;
    bool m_bConnected = false;
};
