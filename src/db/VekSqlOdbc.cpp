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

void CVekSqlOdbc::Connect(const QString& connectString)
{
    SQLRETURN rc;
    m_bConnected = false;
    ODBC_REPEAT(rc, SQLAllocEnv(&m_henv));
    CheckReturn(rc, kEnvironment);
    ODBC_REPEAT(rc, SQLAllocConnect(m_henv, &m_hdbc));

    QByteArray text = connectString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    ODBC_REPEAT(rc, SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                     out, sizeof out, &outLength, SQL_DRIVER_COMPLETE));
    // Both buffers hold the password: wipe them.
    text.fill('\0');
    std::memset(out, 0, sizeof out);
    try {
        CheckReturn(rc, kConnection);
        ODBC_REPEAT(rc, SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &m_hstmt));
        CheckReturn(rc, kConnection);
        ODBC_REPEAT(rc, SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &m_hstmtControl));
        CheckReturn(rc, kConnection);
    } catch (const CDBException&) {
        // A failed attempt leaves no handles behind; the caller may retry.
        SQLDisconnect(m_hdbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
        m_hdbc = SQL_NULL_HDBC;
        m_henv = SQL_NULL_HENV;
        m_hstmt = SQL_NULL_HSTMT;
        m_hstmtControl = SQL_NULL_HSTMT;
        throw;
    }
    m_bConnected = true;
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
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLFreeStmt(m_hstmt, SQL_CLOSE));
    ODBC_REPEAT(rc, SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS));
    QByteArray text = sql.toUtf8();
    ODBC_REPEAT(rc, SQLPrepare(m_hstmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));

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
            ODBC_REPEAT(rc, BindParameter(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), params[i], bound[i]));
            CheckReturn(rc, kStatement);
        }
        ODBC_REPEAT(rc, SQLExecute(m_hstmt));
        CheckReturn(rc, kStatement);
    } catch (const CDBException&) {
        if (wrap) {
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
    ODBC_REPEAT(rc, SQLFreeStmt(m_hstmtControl, SQL_CLOSE));
    ODBC_REPEAT(rc, SQLExecDirect(m_hstmtControl, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS));
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    SQLCHAR state[6] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(SQL_HANDLE_STMT, m_hstmtControl, 1, state, &nativeError, message, 511, &length);
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(message));
    if (text.isEmpty())
        text = QString::fromUtf8(kOdbcFallbackError);
    throw CDBException(static_cast<short>(rc), text);
}

short CVekSqlOdbc::Fetch()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLFetchScroll(m_hstmt, SQL_FETCH_NEXT, 0));
    return rc;
}

bool CVekSqlOdbc::GetText(int column, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return false;
    SQLRETURN rc;
    SQLLEN indicator = 0;
    ODBC_REPEAT(rc, SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, bufferSize,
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
    ODBC_REPEAT(rc, SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_SLONG, &v, sizeof v, &indicator));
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
    ODBC_REPEAT(rc, SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_FLOAT, &v, sizeof v, &indicator));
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
    ODBC_REPEAT(rc, SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_DATE, &d, sizeof d, &indicator));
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

bool CVekSqlOdbc::BeginTrans()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLSetConnectOption(m_hdbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    return CheckReturn(rc, kConnection);
}

bool CVekSqlOdbc::CommitTrans()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT));
    return CheckReturn(rc, kConnection);
}

bool CVekSqlOdbc::RollbackTrans()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK));
    return CheckReturn(rc, kConnection);
}

bool CVekSqlOdbc::IsAutoCommit()
{
    SQLUINTEGER value = SQL_AUTOCOMMIT_ON;
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLGetConnectAttr(m_hdbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr));
    return value == SQL_AUTOCOMMIT_ON;
}

void CVekSqlOdbc::SetAutoCommit(bool on)
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLSetConnectOption(m_hdbc, SQL_AUTOCOMMIT, on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF));
    CheckReturn(rc, kConnection);
}

void CVekSqlOdbc::Disconnect()
{
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLDisconnect(m_hdbc));
    ODBC_REPEAT(rc, SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc));
    ODBC_REPEAT(rc, SQLFreeHandle(SQL_HANDLE_ENV, m_henv));
    m_bConnected = false;
}

bool CVekSqlOdbc::CheckReturn(SQLRETURN code, int kind)
{
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO || code == SQL_NEED_DATA || code == SQL_NO_DATA)
        return true;

    SQLCHAR state[512] = {0};
    SQLCHAR message[512] = {0};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT messageLength = 0;
    SQLSMALLINT handleType = 0;
    SQLHANDLE handle = SQL_NULL_HANDLE;
    switch (kind) {
    case kEnvironment:
        handleType = SQL_HANDLE_ENV;
        handle = m_henv;
        break;
    case kConnection:
        handleType = SQL_HANDLE_DBC;
        handle = m_hdbc;
        break;
    case kStatement:
        handleType = SQL_HANDLE_STMT;
        handle = m_hstmt;
        break;
    default:
        break;
    }
    if (handleType != 0)
        SQLGetDiagRec(handleType, handle, 1, state, &nativeError, message, 511, &messageLength);

    QString text = QString::fromUtf8(reinterpret_cast<const char*>(message));
    if (text.isEmpty())
        text = QString::fromUtf8(kOdbcFallbackError);
    throw CDBException(static_cast<short>(code), text);
}

int CVekSqlOdbc::ColumnCount()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_hstmt, &count)))
        return 0;
    return count;
}

bool CVekSqlOdbc::DescribeColumn(int column, ColumnInfo& info)
{
    SQLCHAR name[256] = {0};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT nullable = 0;
    SQLRETURN rc;
    ODBC_REPEAT(rc, SQLDescribeCol(m_hstmt, static_cast<SQLUSMALLINT>(column), name, sizeof name, &nameLength,
                                   &info.sqlType, &info.size, &info.decimals, &nullable));
    if (!SQL_SUCCEEDED(rc))
        return false;
    info.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
    return true;
}
