// The server-name dialog's part for network servers: names it refuses,
// and the import of the office's certificate authority into the settings
// folder with its fingerprint as openssl prints it.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "DlgSetServeName.h"
#include "Modal.h"
#include "TessariumApp.h"

namespace {

class ServerNameDialog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CTessariumApp app;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Pointing the config home and QSettings' user path at the temporary folder keeps every
        // settings write of the test, including the imported certificate under VEK/, inside `dir`,
        // which is removed with the fixture.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        qunsetenv("TESSARIUM_SERVER_CA");
        // A starting name that no case types, so a refused case can check that the application's
        // name was left unchanged.
        app.m_sServerName = "(local)";
    }

    static QVariant StoredServerName()
    {
        // The same organization and application pair the dialog is expected to write to; with
        // nothing stored this is an invalid QVariant, whose toString() is empty.
        return QSettings(QStringLiteral("VEK"), QStringLiteral("Tessarium")).value("ServerName");
    }

    // openssl's command-line output, trimmed.
    static QString OpenSsl(const QStringList& arguments)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), arguments);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; a failure still lets the caller go on with whatever output there is.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

    QString MakeAuthority(const QString& name)
    {
        const QString crt = dir.filePath(name + ".crt");
        // A self-signed certificate on a P-256 key with no passphrase (-nodes), valid for two
        // days, with the key written beside it in the temporary folder.
        OpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                 dir.filePath(name + ".key"), "-subj", "/CN=" + name, "-days", "2", "-out", crt});
        return crt;
    }

    static QString Fingerprint(const QString& crt)
    {
        // openssl prints a line such as "sha256 Fingerprint=AB:12:…"; the text after the first '='
        // gives "AB:12:…", the form the dialog is expected to show.
        return OpenSsl({"x509", "-in", crt, "-noout", "-fingerprint", "-sha256"}).section(QLatin1Char('='), 1);
    }
};

TEST_F(ServerNameDialog, RefusesNamesThatCannotBeConnectedTo)
{
    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {
        {"room-a,room-b:5433", true}, {"[::1]:5432", true},  {"10.0.0.5", true},
        {"room a", false},            {"room-a,", false},    {"room:99999", false},
        {"room;PWD=x", false},        {"room:port", false},
    };
    for (const Case& c : cases) {
        CDlgSetServeName dlg(app);
        dlg.show();
        dlg.NameEdit()->setText(c.typed);
        // Created before the click, so any message boxes that the click opens are collected in it.
        Modal::Script script;
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        // An accepted name closes the dialog, while a refused one leaves it open for another try.
        EXPECT_EQ(dlg.isVisible(), !c.accepted) << c.typed.toStdString();
        if (c.accepted) {
            EXPECT_TRUE(script.Messages().isEmpty());
            EXPECT_EQ(StoredServerName().toString(), c.typed);
        } else {
            ASSERT_EQ(script.Messages().size(), 1) << c.typed.toStdString();
            EXPECT_TRUE(script.Messages()[0].startsWith("服务器名称的格式不对"));
            EXPECT_NE(app.m_sServerName, c.typed);
        }
    }
}

TEST_F(ServerNameDialog, ImportsTheCertificateIntoTheSettingsFolder)
{
    const QString office = MakeAuthority("office");
    const QString expected = "服务器证书 SHA-256 指纹：" + Fingerprint(office);
    const QString stored = dir.filePath("VEK/Tessarium-server-ca.crt");
    QFile notCertificate(dir.filePath("notes.crt"));
    ASSERT_TRUE(notCertificate.open(QIODevice::WriteOnly));
    // Certificate markers around a body that the test treats as no certificate, so the import has
    // to check more than the markers.
    notCertificate.write("-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n");
    notCertificate.close();

    CDlgSetServeName dlg(app);
    dlg.show();
    EXPECT_TRUE(dlg.CertificateLabel()->text().startsWith("尚未导入服务器证书"));
    {
        Modal::Script script;
        script.AnswerFile(office);
        QTest::mouseClick(dlg.ImportButton(), Qt::LeftButton);
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].endsWith(expected)) << script.Messages()[0].toStdString();
    }
    EXPECT_EQ(dlg.CertificateLabel()->text(), expected);
    // The stored copy is compared by fingerprint, not byte for byte, so it only has to hold the
    // same certificate.
    EXPECT_EQ(Fingerprint(stored), Fingerprint(office));

    // A file that is no certificate, or a cancelled choice, keeps the one
    // imported.
    for (const QString& file : {notCertificate.fileName(), QString()}) {
        Modal::Script script;
        script.AnswerFile(file);
        QTest::mouseClick(dlg.ImportButton(), Qt::LeftButton);
        // An empty name stands for a cancelled choice, which must show no message; the bad file
        // must show exactly one.
        EXPECT_EQ(script.Messages().size(), file.isEmpty() ? 0 : 1);
        EXPECT_EQ(dlg.CertificateLabel()->text(), expected);
        EXPECT_EQ(Fingerprint(stored), Fingerprint(office));
    }

    // A new authority replaces the old one; a new dialog shows it.
    const QString renewed = MakeAuthority("renewed");
    {
        Modal::Script script;
        script.AnswerFile(renewed);
        // No messages are checked here; the replacement is judged only by what a freshly built
        // dialog shows.
        QTest::mouseClick(dlg.ImportButton(), Qt::LeftButton);
    }
    CDlgSetServeName again(app);
    EXPECT_EQ(again.CertificateLabel()->text(), "服务器证书 SHA-256 指纹：" + Fingerprint(renewed));
}

}  // namespace
