#include "ConnectString.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

namespace ConnectString {

// A value that holds characters of the connection-string syntax is written
// in braces, with a closing brace doubled, so a password such as "a;b"
// cannot add or change attributes.
static QString Quote(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')) && !value.contains(QLatin1Char('=')) && value.trimmed() == value)
        return value;
    QString inner = value;
    inner.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

QString Build(const QString& server, const QString& user, const QString& password, const QString& database)
{
    const Endpoint e = Resolve(server);
    // CommLog and Debug stay off so the driver never writes the connection
    // (and its password) into a log file.  Protocol 7.4-0: the driver adds
    // no savepoints of its own; the session rolls back failed statements.
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=") + Quote(e.host) +
           QStringLiteral(";PORT=") + QString::number(e.port) + QStringLiteral(";UID=") + Quote(user) +
           QStringLiteral(";PWD=") + Quote(password) + QStringLiteral(";DATABASE=") + Quote(database) +
           QStringLiteral(";CommLog=0;Debug=0;Protocol=7.4-0;");
}

QString PrivateDataDir()
{
    const QByteArray env = qgetenv("TESSARIUM_PGDATA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    if (getuid() == 0)
        return QStringLiteral("/var/lib/tessarium/pgdata");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tessarium/pgdata");
}

Endpoint Resolve(const QString& serverName)
{
    Endpoint e;
    const QString name = serverName.trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0) {
        // postmaster.pid of a running server: line 4 is the port, line 5
        // the socket directory.
        QFile pid(PrivateDataDir() + QStringLiteral("/postmaster.pid"));
        if (pid.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QStringList lines = QString::fromLocal8Bit(pid.readAll()).split(QLatin1Char('\n'));
            if (lines.size() >= 5 && !lines[4].trimmed().isEmpty()) {
                e.port = lines[3].trimmed().toInt();
                e.host = lines[4].trimmed();
                if (e.port <= 0)
                    e.port = 5432;
                return e;
            }
        }
        e.host = QStringLiteral("localhost");
        return e;
    }
    // host or host:port
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !name.startsWith(QLatin1Char('['))) {
        bool ok = false;
        const int port = name.mid(colon + 1).toInt(&ok);
        if (ok && port > 0) {
            e.host = name.left(colon);
            e.port = port;
            return e;
        }
    }
    e.host = name;
    return e;
}

}  // namespace ConnectString
