#pragma once
// The one way the program reaches its database: an ODBC environment, a
// connection and a single statement handle.
//
// Threading: an instance (and every copy of it) is used by one thread at a
// time.  The user-interface thread owns it; the background worker borrows it
// only while the user-interface thread waits in the modal wait dialog.
//
// Copies share the link of their source: the same connection, the same
// statement and the same transaction state, and they follow it when it
// reconnects.  Because there is one statement handle, running a statement
// discards the unread rows of the previous one.
//
// Transactions belong to units of work (src/store/UnitOfWork.h); nothing
// else begins, commits or rolls back.  The session is in auto-commit mode
// whenever no unit is open.
//
// A lost connection (server stopped or restarted) marks the link broken:
// the unit in progress ends with the error, and the next statement outside
// any unit reconnects with the last connection string.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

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

    CVekSqlOdbc();
    virtual ~CVekSqlOdbc() = default;
    CVekSqlOdbc(const CVekSqlOdbc&) = default;
    CVekSqlOdbc& operator=(const CVekSqlOdbc&) = default;

    // Opens environment, connection and statement; raises CDBException.
    // The session waits at most kLockTimeout for a row another session
    // holds, then fails with a lock timeout instead of freezing.
    void Connect(const QString& connectString);
    // Drops a broken connection and connects again with the last string
    // given to Connect; raises CDBException when the server is still away.
    void Reconnect();
    // The connection was lost: the next statement outside a unit of work
    // reconnects first.
    bool IsBroken() const;
    // Counts the reconnects: a unit of work that began before the last one
    // has lost its transaction.
    int Generation() const;
    static constexpr const char* kLockTimeout = "5s";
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

    void Disconnect();

    // Whether the connection is in auto-commit mode (no unit of work holds
    // a transaction).
    bool IsAutoCommit();

    // True for 0, 1, 99 and 100; raises CDBException for any other code.
    bool CheckReturn(SQLRETURN code, int kind);

    // Whether Connect has succeeded and Disconnect has not run since.
    bool IsConnected() const;

    SQLHENV EnvironmentHandle() const;
    SQLHDBC ConnectionHandle() const;
    SQLHSTMT StatementHandle() const;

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
    friend class CUnitOfWork;
    struct Link;

    // Transaction control, for CUnitOfWork only.
    void SetAutoCommit(bool on);
    void CommitTrans();
    void RollbackTrans();
    // Runs a savepoint command on the session's own control statement, so
    // that it neither discards the rows of the last result nor is wrapped
    // like a statement of the program (see ExecuteSql).
    void ExecuteControl(const char* sql);

    // The units of work open on this link: their depth, and whether the
    // outermost one has begun its transaction yet (see CUnitOfWork).
    int& UnitDepth();
    bool& UnitBegun();
    // Raises the CDBException of a failed call, marking the link broken
    // when the connection is gone.
    [[noreturn]] void Raise(short code, const QString& state, const QString& text);

    std::shared_ptr<Link> m_link;
};
