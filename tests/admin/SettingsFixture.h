#pragma once
// The settings sheet, the users and the data transfer on the small lending
// campus (tests/lending/LendingFixture.h), with the program's screens
// registered and the settings store in a private folder.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "AdminScreens.h"
#include "DlgWait.h"
#include "LendingFixture.h"
#include "ScreenRouter.h"
#include "WelcomeDlg.h"

// Readable texts in the test output.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Types `text` key by key, Chinese characters included (as an input
// method hands them over: a key press that carries the text).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class SettingsTest : public LendingTest {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_settingsDir.isValid());
        qputenv("XDG_CONFIG_HOME", m_settingsDir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        LendingTest::SetUp();
        m_app.m_sLoginName = QStringLiteral("sa");
        m_app.m_sServerName = QStringLiteral("(local)");
        m_app.m_sDatabaseName = m_database.Name();
        RegisterAdminScreens();
        CDlgWait::SetTickPeriod(20);
    }
    void TearDown() override
    {
        ScreenRouter::Register(Cmd::SystemSettings, {});
        ScreenRouter::Register(Cmd::DataTransfer, {});
        CDlgWait::SetTickPeriod(1000);
    }

    // The program's own login as "sa" through the login dialog, on a
    // session of its own (copies of a session share one connection).
    bool LoginAsSa()
    {
        m_app.m_db = CVekSqlOdbc();
        Modal::Script login([](const Modal::Event& e, QString&) {
            if (auto* welcome = qobject_cast<CWelcomeDlg*>(e.dialog)) {
                QTest::keyClicks(welcome->UserEdit(), QStringLiteral("sa"));
                QTest::keyClicks(welcome->PasswordEdit(), TestServer::SaPassword());
                return int(QDialog::Accepted);
            }
            return int(QMessageBox::No);
        });
        return m_app.Login();
    }

    // A login name of this test run that no other run uses.
    static QString UniqueLogin(const char* stem)
    {
        return QStringLiteral("%1_%2").arg(QString::fromLatin1(stem)).arg(QCoreApplication::applicationPid());
    }

    // One integer from a statement on the test database, on a connection
    // of its own (so only committed work counts).
    int Count(const QString& sql, const QVariantList& params = {})
    {
        CVekSqlOdbc db = m_database.Connect();
        db.ExecuteSql(sql, params);
        qint32 value = -1;
        if (db.Fetch() == SQL_SUCCESS)
            db.GetLong(1, value);
        db.Disconnect();
        return value;
    }

    // Whether `login` can open a session of its own with `password`.
    bool CanConnect(const QString& login, const QString& password)
    {
        try {
            CVekSqlOdbc db;
            db.Connect(TestServer::ConnectString(m_database.Name(), login, password));
            db.Disconnect();
            return true;
        } catch (const CDBException&) {
            return false;
        }
    }

    QTemporaryDir m_settingsDir;
};
