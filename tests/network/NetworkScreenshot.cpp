// Pictures for scripts/screenshot.sh: the server-name dialog with an
// imported office certificate, and the message of each refused connection
// (the driver's text behind the details button).

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include "ConnectionError.h"
#include "DBException.h"
#include "DlgSetServeName.h"
#include "Modal.h"
#include "ScreenshotSupport.h"
#include "TessariumApp.h"

namespace {

// Builds an authority certificate with the openssl command in a temporary folder, imports it and
// saves one picture of the server-name dialog and one per refusal; it returns false at once if the
// certificate can't be made or imported, and otherwise returns true only if every Save succeeded.
bool Take(CTessariumApp& app, const QString& folder)
{
    // Each Save below runs before the "&& ok", so one failed picture does not stop the later ones
    // from being taken.
    bool ok = true;
    QTemporaryDir dir;
    // An authority certificate as serve.sh makes it, imported where the
    // dialog keeps it (a folder of this run, not the user's settings).
    QProcess openssl;
    // The same kind of self-signed authority as serve.sh: a P-256 key without a passphrase, valid
    // for 30 days, with its key and certificate written into the temporary folder.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), dir.filePath(QStringLiteral("ca.key")), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Tessarium office CA"), QStringLiteral("-days"), QStringLiteral("30"),
                   QStringLiteral("-out"), dir.filePath(QStringLiteral("ca.crt"))});
    // waitForFinished waits at most its default 30 seconds; a missing openssl binary or a nonzero
    // exit ends the run before any picture is taken.
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        return false;
    // The import target lies inside the temporary folder, so the run never writes to the user's
    // own settings.
    const QString imported = dir.filePath(QStringLiteral("settings/Tessarium-server-ca.crt"));
    qputenv("TESSARIUM_SERVER_CA", imported.toLocal8Bit());
    // ImportCertificate reports success with an empty string; any other text counts as a failure.
    if (!CDlgSetServeName::ImportCertificate(dir.filePath(QStringLiteral("ca.crt")), imported).isEmpty())
        return false;
    {
        // A main server and a standby with its own port, separated by a comma, as the dialog
        // should show them.
        app.m_sServerName = QStringLiteral("room-server,room-standby:5433");
        // The inner block destroys the dialog before the message boxes are shown.
        CDlgSetServeName dialog(app);
        dialog.show();
        Screenshot::Settle();
        ok = Screenshot::Save(&dialog, folder, QStringLiteral("server-name-certificate")) && ok;
    }

    // Each refusal as the login shows it, with a driver's text of its kind.
    struct Refusal {
        const char* name;
        const char* driverText;
    } refusals[] = {
        {"no-certificate", "root certificate file \"/home/clerk/.config/VEK/Tessarium-server-ca.crt\" does not exist"},
        {"other-authority", "SSL error: certificate verify failed"},
        {"wrong-name", "server certificate for \"room-server\" does not match host name \"10.0.0.5\""},
        {"unencrypted", "server does not support SSL, but SSL was required"},
        {"network-not-allowed",
         "FATAL:  no pg_hba.conf entry for host \"10.1.2.3\", user \"clerk\", database \"vek_tessarium\", SSL encryption"},
        {"wrong-password", "FATAL:  password authentication failed for user \"clerk\""},
        {"read-only", "session is read-only"},
        {"unreachable", "Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?"},
    };
    for (const Refusal& r : refusals) {
        // Each driver text gets the prefix libpq puts before a failed connection, and the full
        // text goes in as the details of the box.
        const CDBException e(-1, QStringLiteral("connection to server at \"room-server\" (10.0.0.5), port 5432 failed: ") +
                                     QString::fromUtf8(r.driverText),
                             QStringLiteral("08001"));
        const auto box = Modal::NewMessageBox(nullptr, ConnectionError::Message(e), Modal::Buttons::Ok,
                                              Modal::Icon::Warning, QMessageBox::NoButton, {}, e.m_strError);
        box->show();
        // Clicking the action-role button opens the details, so the picture also shows the
        // driver's text.
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                b->click();
        Screenshot::Settle();
        ok = Screenshot::Save(box.get(), folder, QStringLiteral("connection-error-") + QString::fromLatin1(r.name)) &&
             ok;
    }
    // Clears the variable so it does not remain for the rest of the process.
    qunsetenv("TESSARIUM_SERVER_CA");
    return ok;
}

}  // namespace

// Screenshot::Run is given Take as the routine that draws the pictures.
int main(int argc, char* argv[])
{
    return Screenshot::Run(argc, argv, Take);
}
