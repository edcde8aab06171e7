#pragma once
// A failed database call: the ODBC return code and the driver's message
// (or a fixed fallback text when the driver gave none).

#include <QString>
#include <exception>

class CDBException : public std::exception {
public:
    CDBException() = default;
    CDBException(short retCode, const QString& error) : m_nRetCode(retCode), m_strError(error) {}
    CDBException(short retCode, const QString& error, const QString& state)
        : m_nRetCode(retCode), m_strError(error), m_strStateNativeOrigin(state)
    {
    }

    const char* what() const noexcept override;

    short m_nRetCode = 0;
    QString m_strError;
    // The five-character SQLSTATE of the diagnostic ("08S01", "55P03"...),
    // empty when the driver gave none.
    QString m_strStateNativeOrigin;

    // The connection to the server is gone (server stopped or restarted,
    // network lost): nothing of the unit in progress was kept.
    bool IsConnectionLost() const;
    // Another session held the rows longer than the lock timeout.
    bool IsLockTimeout() const;

private:
    mutable QByteArray m_what;
};

// Text used when the driver gives no diagnostic message.
inline const char* const kOdbcFallbackError = "ODBC错误,刚才操作无效";
