#pragma once
// Connection strings of the program.  "(local)" names the PostgreSQL server
// of this machine: the private server that the run command starts (found
// through its data directory) or, when there is none, the system's server.

#include <QString>

namespace ConnectString {

// DRIVER={PostgreSQL Unicode};SERVER=...;UID=...;PWD=...;DATABASE=...;
// Values that would break the string's syntax are quoted in braces.
QString Build(const QString& server, const QString& user, const QString& password,
              const QString& database);

// The host (or socket directory) and port that a server name stands for.
struct Endpoint {
    QString host;
    int port = 5432;
};
Endpoint Resolve(const QString& serverName);

// Data directory of the private server: $TESSARIUM_PGDATA, or the user's
// data folder (/var/lib/tessarium/pgdata for root).
QString PrivateDataDir();

// The maintenance database that stands in for the server's "master".
inline const char* const kMaintenanceDatabase = "postgres";

}  // namespace ConnectString
