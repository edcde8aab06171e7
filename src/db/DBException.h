#pragma once
// A failed database call: the ODBC return code and the driver's message
// (or a fixed fallback text when the driver gave none).

#include <QString>
#include <exception>

class CDBException : public std::exception {
public:
    CDBException() = default;
    CDBException(short retCode, const QString& error) : m_nRetCode(retCode), m_strError(error) {}

    const char* what() const noexcept override;

    short m_nRetCode = 0;
    QString m_strError;
    // Kept for the shape of the type; this session leaves them empty.
    QString m_strStateNativeOrigin;

private:
    mutable QByteArray m_what;
};

// Text used when the driver gives no diagnostic message.
inline const char* const kOdbcFallbackError = "ODBC错误,刚才操作无效";
