#include "ConnectString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

#include "ProgramSettings.h"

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

// A value of libpq's own key=value syntax (inside pqopt): single quotes,
// with quote and backslash escaped.
static QString LibpqValue(const QString& value)
{
    QString inner = value;
    inner.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    inner.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// The hosts and ports of a network name as libpq's lists "a,b" and "p1,p2".
static QPair<QString, QString> HostAndPortLists(const QString& serverName)
{
    QStringList hosts;
    QStringList ports;
    for (const Endpoint& e : ResolveAll(serverName)) {
        hosts << e.host;
        ports << QString::number(e.port);
    }
    return {hosts.join(QLatin1Char(',')), ports.join(QLatin1Char(','))};
}

QString Build(const QString& server, const QString& user, const QString& password, const QString& database,
              const QString& caFile)
{
    // CommLog and Debug stay off so the driver never writes the connection
    // (and its password) into a log file.  Protocol 7.4-0: the driver adds
    // no savepoints of its own; the session rolls back failed statements.
    const QString tail = QStringLiteral(";UID=") + Quote(user) + QStringLiteral(";PWD=") + Quote(password) +
                         QStringLiteral(";DATABASE=") + Quote(database) +
                         QStringLiteral(";CommLog=0;Debug=0;Protocol=7.4-0;");
    if (IsLocal(server)) {
        const Endpoint e = Resolve(server);
        return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=") + Quote(e.host) + QStringLiteral(";PORT=") +
               QString::number(e.port) + tail;
    }
    // A network server: the host lists go to libpq directly (the driver's
    // own fields hold one host and a short port).  verify-full: the
    // connection is encrypted, the server's certificate must come from the
    // imported authority and carry the name used.  read-write: of several
    // servers the one that accepts writes, i.e. the main server.
    const auto [hosts, ports] = HostAndPortLists(server);
    const QString options = QStringLiteral("host=") + LibpqValue(hosts) + QStringLiteral(" port=") +
                            LibpqValue(ports) + QStringLiteral(" sslrootcert=") +
                            LibpqValue(caFile.isEmpty() ? ServerCaPath() : caFile) +
                            QStringLiteral(" target_session_attrs=read-write connect_timeout=") +
                            QString::number(kConnectTimeoutSeconds);
    return QStringLiteral("DRIVER={PostgreSQL Unicode};sslmode=verify-full;pqopt=") + Quote(options) + tail;
}

QString ServerCaPath()
{
    const QByteArray env = qgetenv("TESSARIUM_SERVER_CA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // The folder of the program's settings.
    const QSettings settings = ProgramSettings();
    return QFileInfo(settings.fileName()).absolutePath() + QStringLiteral("/Tessarium-server-ca.crt");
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

bool IsLocal(const QString& serverName)
{
    const QString name = serverName.trimmed();
    return name.isEmpty() || name.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0;
}

// One "host", "host:port" or "[v6]:port"; false when it is none of them.
static bool ParseOne(const QString& text, Endpoint& e)
{
    static const QRegularExpression hostPattern(QStringLiteral("^[^\\s,:;={}'\"\\\\/\\[\\]()]+$"));
    static const QRegularExpression v6Pattern(QStringLiteral("^\\[([0-9A-Fa-f:.]+)\\](?::([0-9]+))?$"));
    const QString item = text.trimmed();
    QString host = item;
    QString port;
    if (const auto m = v6Pattern.match(item); m.hasMatch()) {
        host = m.captured(1);
        port = m.captured(2);
    } else if (const int colon = item.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host = item.left(colon);
        port = item.mid(colon + 1);
        if (port.isEmpty())
            return false;
    }
    if (host.isEmpty() || (!item.startsWith(QLatin1Char('[')) && !hostPattern.match(host).hasMatch()))
        return false;
    e.host = host;
    e.port = 5432;
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return false;
        e.port = number;
    }
    return true;
}

bool IsValidName(const QString& serverName)
{
    if (IsLocal(serverName))
        return true;
    Endpoint e;
    for (const QString& item : serverName.split(QLatin1Char(',')))
        if (!ParseOne(item, e))
            return false;
    return true;
}

QList<Endpoint> ResolveAll(const QString& serverName)
{
    if (IsLocal(serverName))
        return {Resolve(serverName)};
    QList<Endpoint> all;
    for (const QString& item : serverName.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        Endpoint e;
        if (!ParseOne(item, e))
            e.host = item.trimmed();  // refused by the server lookup, with its own message
        all << e;
    }
    if (all.isEmpty())
        all << Endpoint{serverName.trimmed()};
    return all;
}

Endpoint Resolve(const QString& serverName)
{
    if (!IsLocal(serverName))
        return ResolveAll(serverName).constFirst();
    Endpoint e;
    // postmaster.pid of a running server: line 4 is the port, line 5 the
    // socket directory.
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

}  // namespace ConnectString
