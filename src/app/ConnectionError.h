#pragma once
// Why a connection to the database server failed, told to the user in one
// Chinese sentence.  The driver reports every failed connection with the
// same SQLSTATE (08001); the reason is in libpq's message (English, or
// Chinese when the PC runs in Chinese) and the server's.

#include <QString>

class CDBException;

namespace ConnectionError {

enum class Kind {
    NoCertificate,   // no authority certificate imported on this PC
    OtherAuthority,  // the server's certificate is not from the imported authority
    WrongName,       // the certificate does not carry the name used
    Unencrypted,     // the server (or this connection) is not encrypted
    NotAllowed,      // the server refuses this PC's network (or "sa" from afar)
    WrongPassword,   // wrong password or unknown user
    ReadOnly,        // only a standby answered: no server accepts writes
    Unreachable,     // no server answered at the name given
    NoDatabase,      // the server has no database of that name
    Other,
};

Kind Classify(const CDBException& e);
// The sentence shown to the user for a kind.
QString Message(Kind kind);
inline QString Message(const CDBException& e) { return Message(Classify(e)); }

}  // namespace ConnectionError
