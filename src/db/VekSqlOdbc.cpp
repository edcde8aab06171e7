#include "VekSqlOdbc.h"

#include <cstring>
#include <vector>

#include "GbkText.h"
#include "WholeText.h"

// Every ODBC call is repeated at once for as long as the driver reports that
// it is still executing.  The connection is never switched to asynchronous
// mode, so in practice the loop runs once.
#define ODBC_REPEAT(rc, call) \
    do {                      \
        (rc) = (call);        \
    } while ((rc) == SQL_STILL_EXECUTING)

const char* CDBException::what() const noexcept
{
    m_what = m_strError.toUtf8();
    return m_what.constData();
}

bool CDBException::IsConnectionLost() const
{
    // Class 08 is the connection exceptions; 57P01..57P03 the server ending
    // the session (shut down, crashed, not yet started).  The driver reports
    // some losses as a general error: their texts are the libpq ones.
    const QString& state = m_strStateNativeOrigin;
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return true;
    static const char* const kLost[] = {"server closed the connection", "no connection to the server",
                                        "could not send data to server", "could not receive data from server",
                                        "terminating connection", "connection to server was lost",
                                        "the database system is shutting down", "Could not send Query",
                                        // The same from the Chinese catalogues of libpq and the server.
                                        "服务器意外地关闭了联接", "没有到服务器的联接", "无法向服务器发送数据",
                                        "无法从服务器接收数据", "中断联接", "中断连接", "终止连接",
                                        "数据库系统停止中"};
    for (const char* text : kLost)
        if (m_strError.contains(QString::fromUtf8(text), Qt::CaseInsensitive))
            return true;
    return false;
}

bool CDBException::IsLockTimeout() const
{
    return m_strStateNativeOrigin == QLatin1String("55P03") ||
           m_strError.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive) ||
           m_strError.contains(QString::fromUtf8("由于锁超时"));
}

struct CVekSqlOdbc::Link {
    SQLHENV henv = SQL_NULL_HENV;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    SQLHSTMT hstmt = SQL_NULL_HSTMT;
    // Second statement handle for the savepoints around each statement.
    SQLHSTMT hstmtControl = SQL_NULL_HSTMT;
    bool connected = false;
    bool broken = false;
    int generation = 0;
    // Kept in memory only, for Reconnect.
    QString connectString;
    int unitDepth = 0;
    bool unitBegun = false;

    // Closes the connection (if any) and frees its handles; errors of a
    // connection that is already gone are of no interest here.
    void Release()
    {
        if (hdbc != SQL_NULL_HDBC) {
            SQLDisconnect(hdbc);
            SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        }
        if (henv != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, henv);
        hdbc = SQL_NULL_HDBC;
        henv = SQL_NULL_HENV;
        hstmt = SQL_NULL_HSTMT;
        hstmtControl = SQL_NULL_HSTMT;
        connected = false;
    }
};

CVekSqlOdbc::CVekSqlOdbc() : m_link(std::make_shared<Link>()) {}

bool CVekSqlOdbc::IsConnected() const
{
    return m_link->hdbc != SQL_NULL_HDBC && m_link->connected;
}
bool CVekSqlOdbc::IsBroken() const
{
    return m_link->broken;
}
int CVekSqlOdbc::Generation() const
{
    return m_link->generation;
}
SQLHENV CVekSqlOdbc::EnvironmentHandle() const
{
    return m_link->henv;
}
SQLHDBC CVekSqlOdbc::ConnectionHandle() const
{
    return m_link->hdbc;
}
SQLHSTMT CVekSqlOdbc::StatementHandle() const
{
    return m_link->hstmt;
}
int& CVekSqlOdbc::UnitDepth()
{
    return m_link->unitDepth;
}
bool& CVekSqlOdbc::UnitBegun()
{
    return m_link->unitBegun;
}

void CVekSqlOdbc::Raise(short code, const QString& state, const QString& text)
{
    CDBException e(code, text.isEmpty() ? QString::fromUtf8(kOdbcFallbackError) : text, state);
    if (e.IsConnectionLost())
        m_link->broken = true;
    throw e;
}

void CVekSqlOdbc::Connect(const QString& connectString)
{
    SQLRETURN rc;
    Link& l = *m_link;
    l.connected = false;
    ODBC_REPEAT(rc, SQLAllocEnv(&l.henv));
    CheckReturn(rc, kEnvironment);
    ODBC_REPEAT(rc, SQLAllocConnect(l.henv, &l.hdbc));

    QByteArray text = connectString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    ODBC_REPEAT(rc, SQLDriverConnect(l.hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                     out, sizeof out, &outLength, SQL_DRIVER_COMPLETE));
    // Both buffers hold the password: wipe them.
    text.fill('\0');
    std::memset(out, 0, sizeof out);
    try {
        CheckReturn(rc, kConnection);
        ODBC_REPEAT(rc, SQLAllocHandle(SQL_HANDLE_STMT, l.hdbc, &l.hstmt));
        CheckReturn(rc, kConnection);
        ODBC_REPEAT(rc, SQLAllocHandle(SQL_HANDLE_STMT, l.hdbc, &l.hstmtControl));
        CheckReturn(rc, kConnection);
        // A row that another clerk holds (an open wizard, a long import) is
        // waited for a few seconds, then the statement fails with a lock
        // timeout that the user is told about.
        ExecuteControl((QByteArrayLiteral("set lock_timeout = '") + kLockTimeout + "'").constData());
        // The program's statements read and write up to some hundred
        // thousand cells; compiling them to machine code would cost more
        // than they run (it is decided from estimates, which stale
        // statistics after a large write make a hundred times too high).
        ExecuteControl("set jit = off");
    } catch (const CDBException&) {
        // A failed attempt leaves no handles behind; the caller may retry.
        l.Release();
        throw;
    }
    l.connected = true;
    l.broken = false;
    l.unitDepth = 0;
    l.unitBegun = false;
    l.connectString = connectString;
}

void CVekSqlOdbc::Reconnect()
{
    Link& l = *m_link;
    const QString connectString = l.connectString;
    l.Release();
    ++l.generation;
    Connect(connectString);
}

namespace {

// Buffers of bound parameters; they must outlive SQLExecute.
struct BoundParameter {
    QByteArray text;
    SQLINTEGER integer = 0;
    double real = 0;
    DATE_STRUCT date{};
    SQLLEN indicator = 0;
};

SQLRETURN BindParameter(SQLHSTMT stmt, SQLUSMALLINT number, const QVariant& value, BoundParameter& p)
{
    if (!value.isValid() || value.isNull()) {
        p.indicator = SQL_NULL_DATA;
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                &p.indicator);
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        p.integer = value.toInt();
        p.indicator = 0;
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &p.integer, 0,
                                &p.indicator);
    case QMetaType::Double:
    case QMetaType::Float:
        p.real = value.toDouble();
        p.indicator = 0;
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &p.real, 0,
                                &p.indicator);
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        p.date.year = static_cast<SQLSMALLINT>(d.year());
        p.date.month = static_cast<SQLUSMALLINT>(d.month());
        p.date.day = static_cast<SQLUSMALLINT>(d.day());
        p.indicator = 0;
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DATE, SQL_DATE, 10, 0, &p.date, 0,
                                &p.indicator);
    }
    default:
        // Text (and anything else, by its text form).  Sent as character
        // data of unknown type, so that the server resolves it like a quoted
        // literal: '12' reaches an integer parameter as 12.
        p.text = value.toString().toUtf8();
        p.indicator = p.text.size();
        return SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                std::max<SQLULEN>(1, p.text.size()), 0, p.text.data(), p.text.size(),
                                &p.indicator);
    }
}

}  // namespace

bool CVekSqlOdbc::ExecuteSql(const QString& sql, const QVariantList& params)
{
    if (m_link->broken) {
        // Outside a unit the lost connection is simply made again; inside
        // one the unit's transaction is gone and the unit must end first.
        if (m_link->unitDepth == 0)
            Reconnect();
        else
            Raise(SQL_ERROR, QStringLiteral("08003"),
                  QStringLiteral("no connection to the server: the unit of work was lost"));
    }
    SQLRETURN rc;
    const SQLHSTMT stmt = m_link->hstmt;
    ODBC_REPEAT(rc, SQLFreeStmt(stmt, SQL_CLOSE));
    ODBC_REPEAT(rc, SQLFreeStmt(stmt, SQL_RESET_PARAMS));
    QByteArray text = sql.toUtf8();
    ODBC_REPEAT(rc, SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));

    // In an open transaction each statement runs inside a savepoint of its
    // own, so a failure undoes that statement alone.  (The driver's own
    // per-statement savepoints are switched off in the connection string:
    // they would also release the savepoints of CSaveTransaction.)
    const bool wrap = !IsAutoCommit();
    if (wrap)
        ExecuteControl("savepoint tessarium_statement");
    try {
        std::vector<BoundParameter> bound(params.size());
        for (int i = 0; i < params.size(); ++i) {
            ODBC_REPEAT(rc, BindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), params[i], bound[i]));
            CheckReturn(rc, kStatement);
        }
        ODBC_REPEAT(rc, SQLExecute(stmt));
        CheckReturn(rc, kStatement);
    } catch (const CDBException&) {
        if (wrap && !m_link->broken) {
            ExecuteControl("rollback to savepoint tessarium_statement");
            ExecuteControl("release savepoint tessarium_statement");
        }
        throw;
    }
    if (wrap)
        ExecuteControl("release savepoint tessarium_statement");
    return true;
}

void CVekSqlOdbc::ExecuteControl(const char* sql)
{
    SQLRETURN rc;
    const SQLHSTMT control = m_link->hstmtControl;
    ODBC_REPEAT(rc, SQLFreeStmt(control, SQL_CLOSE));
    ODBC_REPEAT(rc, SQLExecDirect(control, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS));
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    SQLCHAR state[6] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(SQL_HANDLE_STMT, control, 1, state, &nativeError, message, 511, &length);
    Raise(static_cast<short>(rc), QString::fromLatin1(reinterpret_cast<const char*>(state)),
          QString::fromUtf8(reinterpret_cast<const char*>(message)));
}

short CVekSqlOdbc::Fetch()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLFetchScroll(m_link->hstmt, SQL_FETCH_NEXT, 0));
    return rc;
}

bool CVekSqlOdbc::GetText(int column, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return false;
    SQLRETURN rc;
    SQLLEN indicator = 0;
    ODBC_REPEAT(rc, SQLGetData(m_link->hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, bufferSize,
                               &indicator));
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return false;
    if (indicator == SQL_NULL_DATA) {
        buffer[0] = '\0';
        return true;
    }
    // A cut never ends inside a character.
    buffer[bufferSize - 1] = '\0';
    GbkText::DropIncompleteUtf8Tail(buffer);
    return true;
}

bool CVekSqlOdbc::GetString(int column, QString& value)
{
    // Keep what fits into 254 bytes (counted as GBK widths), and trim ASCII
    // white space at both ends.
    if (!GetWholeString(*this, column, value))
        return false;
    value = GbkText::TrimAscii(GbkText::LeftByWidth(value, 254));
    return true;
}

bool GetWholeString(CVekSqlOdbc& db, int column, QString& value)
{
    // Read the value in pieces until the driver has no more.
    QByteArray all;
    char piece[256];
    for (;;) {
        SQLRETURN rc;
        SQLLEN indicator = 0;
        ODBC_REPEAT(rc, SQLGetData(db.StatementHandle(), static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, piece,
                                   sizeof piece, &indicator));
        if (rc == SQL_NO_DATA)
            break;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            return false;
        if (indicator == SQL_NULL_DATA) {
            value.clear();
            return true;
        }
        all.append(piece, static_cast<int>(std::strlen(piece)));
        if (rc == SQL_SUCCESS)
            break;
    }
    value = QString::fromUtf8(all);
    return true;
}

bool CVekSqlOdbc::GetLong(int column, qint32& value)
{
    SQLRETURN rc;
    SQLINTEGER v = 0;
    SQLLEN indicator = 0;
    ODBC_REPEAT(rc, SQLGetData(m_link->hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_SLONG, &v, sizeof v, &indicator));
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return false;
    value = indicator == SQL_NULL_DATA ? 0 : v;
    return true;
}

bool CVekSqlOdbc::GetFloat(int column, float& value)
{
    SQLRETURN rc;
    SQLREAL v = 0;
    SQLLEN indicator = 0;
    ODBC_REPEAT(rc, SQLGetData(m_link->hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_FLOAT, &v, sizeof v, &indicator));
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return false;
    value = indicator == SQL_NULL_DATA ? 0.0f : v;
    return true;
}

bool CVekSqlOdbc::GetDate(int column, VekSystemTime& value)
{
    SQLRETURN rc;
    DATE_STRUCT d{};
    SQLLEN indicator = 0;
    // Type code 9: the ODBC 2 date of the environment this session opens.
    ODBC_REPEAT(rc, SQLGetData(m_link->hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_DATE, &d, sizeof d, &indicator));
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return false;
    if (indicator == SQL_NULL_DATA)
        d = DATE_STRUCT{};
    value.wYear = static_cast<quint16>(d.year);
    value.wMonth = d.month;
    value.wDay = d.day;
    value.wHour = value.wMinute = value.wSecond = value.wMilliseconds = 0;
    return true;
}

void CVekSqlOdbc::CommitTrans()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLEndTran(SQL_HANDLE_DBC, m_link->hdbc, SQL_COMMIT));
    CheckReturn(rc, kConnection);
}

void CVekSqlOdbc::RollbackTrans()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLEndTran(SQL_HANDLE_DBC, m_link->hdbc, SQL_ROLLBACK));
    CheckReturn(rc, kConnection);
}

bool CVekSqlOdbc::IsAutoCommit()
{
    SQLUINTEGER value = SQL_AUTOCOMMIT_ON;
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLGetConnectAttr(m_link->hdbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr));
    return value == SQL_AUTOCOMMIT_ON;
}

void CVekSqlOdbc::SetAutoCommit(bool on)
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLSetConnectOption(m_link->hdbc, SQL_AUTOCOMMIT, on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF));
    CheckReturn(rc, kConnection);
}

void CVekSqlOdbc::Disconnect()
{
    Link& l = *m_link;
    l.Release();
    l.unitDepth = 0;
    l.unitBegun = false;
}

bool CVekSqlOdbc::CheckReturn(SQLRETURN code, int kind)
{
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO || code == SQL_NEED_DATA || code == SQL_NO_DATA)
        return true;

    SQLCHAR state[16] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT messageLength = 0;
    SQLSMALLINT handleType = 0;
    SQLHANDLE handle = SQL_NULL_HANDLE;
    switch (kind) {
    case kEnvironment:
        handleType = SQL_HANDLE_ENV;
        handle = m_link->henv;
        break;
    case kConnection:
        handleType = SQL_HANDLE_DBC;
        handle = m_link->hdbc;
        break;
    case kStatement:
        handleType = SQL_HANDLE_STMT;
        handle = m_link->hstmt;
        break;
    default:
        break;
    }
    if (handleType != 0)
        SQLGetDiagRec(handleType, handle, 1, state, &nativeError, message, 511, &messageLength);

    Raise(static_cast<short>(code), QString::fromLatin1(reinterpret_cast<const char*>(state)),
          QString::fromUtf8(reinterpret_cast<const char*>(message)));
}

int CVekSqlOdbc::ColumnCount()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_link->hstmt, &count)))
        return 0;
    return count;
}

bool CVekSqlOdbc::DescribeColumn(int column, ColumnInfo& info)
{
    SQLCHAR name[256] = {0};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT nullable = 0;
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLDescribeCol(m_link->hstmt, static_cast<SQLUSMALLINT>(column), name, sizeof name, &nameLength,
                                   &info.sqlType, &info.size, &info.decimals, &nullable));
    if (!SQL_SUCCEEDED(rc))
        return false;
    info.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
    return true;
}
