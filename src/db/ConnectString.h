#pragma once
// Connection strings of the program.  "(local)" names the PostgreSQL server
// of this machine: the private server that the run command starts (found
// through its data directory) or, when there is none, the system's server.
//
// Any other name is a server on the office network: "name", "name:port",
// or several servers "a,b" (each may carry its port), of which the session
// takes the one that accepts writes, so that after a standby was promoted
// the next connection finds it.  Such connections are always encrypted and
// verify the server's certificate and name against the office's
// certificate authority that the user imported (ServerCaPath).

#include <QList>
#include <QString>

namespace ConnectString {

// DRIVER={PostgreSQL Unicode};SERVER=...;UID=...;PWD=...;DATABASE=...;
// Values that would break the string's syntax are quoted in braces.
// Network servers are verified against the certificate at `caFile`
// (ServerCaPath() when empty).
QString Build(const QString& server, const QString& user, const QString& password, const QString& database,
              const QString& caFile = {});

// The host (or socket directory) and port that a server name stands for.
struct Endpoint {
    QString host;
    int port = 5432;
};
// The first (for "(local)" the only) server that the name stands for.
Endpoint Resolve(const QString& serverName);
// Every server of the name, in order.
QList<Endpoint> ResolveAll(const QString& serverName);

// Whether the name means the private server of this machine.
bool IsLocal(const QString& serverName);
// Whether the name can be connected to: "(local)", or one or more
// comma-separated "host" / "host:port" / "[v6-address]:port": host names
// without blanks, quotes, brackets, slashes or the separators of connection
// strings (",:;={}"), ports 1..65535.
bool IsValidName(const QString& serverName);

// Where the imported certificate of the office's certificate authority is
// kept: beside the user's settings ($TESSARIUM_SERVER_CA overrides).
QString ServerCaPath();

// Data directory of the private server: $TESSARIUM_PGDATA, or the user's
// data folder (/var/lib/tessarium/pgdata for root).
QString PrivateDataDir();

// The maintenance database that stands in for the server's "master".
inline const char* const kMaintenanceDatabase = "postgres";

// Seconds a connection attempt waits for each server of the name.
inline constexpr int kConnectTimeoutSeconds = 3;

}  // namespace ConnectString
