#include "TessariumApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTranslator>

#include "BackupStore.h"
#include "ConnectString.h"
#include "ConnectionError.h"
#include "DatabaseRestore.h"
#include "DlgSetServeName.h"
#include "ErrorGuard.h"
#include "GbkText.h"
#include "Modal.h"
#include "ProgramSettings.h"
#include "ScreenRouter.h"
#include "WelcomeDlg.h"

static CTessariumApp* g_app = nullptr;

CTessariumApp& App() { return *g_app; }
bool HasApp() { return g_app != nullptr; }

WorkContext WorkOf(const ScreenRequest& request)
{
    WorkContext work = HasApp() ? App().Work() : WorkContext{};
    if (request.db)
        work.db = request.db;
    if (request.semester)
        work.semester = request.semester;
    if (request.settings)
        work.settings = request.settings;
    return work;
}

CTessariumApp::CTessariumApp() { g_app = this; }

CTessariumApp::~CTessariumApp()
{
    m_pMainWnd.reset();
    if (g_app == this)
        g_app = nullptr;
}

// ---- settings ---------------------------------------------------------------

namespace {

const char* const kDatabaseName = "DatabaseName";
const char* const kServerName = "ServerName";
const char* const kSchoolName = "SchoolName";
const char* const kUserName = "UserName";
const char* const kPrintBeforeSave = "PrintBeforeSave";

// Each text value holds at most 99 bytes of GBK text.
constexpr int kMaxSettingWidth = 99;

// A text value, or `fallback` when it is missing, not text or too wide.
QString ReadText(const QSettings& settings, const char* key, const QString& fallback)
{
    const QVariant v = settings.value(QLatin1String(key));
    QString text;
    if (v.typeId() == QMetaType::QString)
        text = v.toString();
    else if (v.typeId() == QMetaType::QStringList)  // an unquoted "a, b" in the file
        text = v.toStringList().join(QStringLiteral(", "));
    else
        return fallback;
    return GbkText::Width(text) <= kMaxSettingWidth ? text : fallback;
}

}  // namespace

void CTessariumApp::ReadSettings()
{
    QString databaseName = QStringLiteral("vek_tessarium");
    QString serverName = QStringLiteral("(local)");
    QString schoolName = QStringLiteral("学校名称");
    QString userName = QStringLiteral("UserName");
    int printBeforeSave = 0;

    QSettings settings = ProgramSettings();
    bool anyValue = false;
    for (const char* key : {kDatabaseName, kServerName, kSchoolName, kUserName, kPrintBeforeSave})
        anyValue = anyValue || settings.contains(QLatin1String(key));

    if (!anyValue) {
        // First run for this user: the defaults go into the store.
        settings.setValue(QLatin1String(kDatabaseName), databaseName);
        settings.setValue(QLatin1String(kServerName), serverName);
        settings.setValue(QLatin1String(kSchoolName), schoolName);
        settings.setValue(QLatin1String(kUserName), userName);
        settings.setValue(QLatin1String(kPrintBeforeSave), printBeforeSave);
    } else {
        databaseName = ReadText(settings, kDatabaseName, databaseName);
        serverName = ReadText(settings, kServerName, serverName);
        schoolName = ReadText(settings, kSchoolName, schoolName);
        userName = ReadText(settings, kUserName, userName);
        bool ok = false;
        const int value = settings.value(QLatin1String(kPrintBeforeSave)).toInt(&ok);
        if (ok)
            printBeforeSave = value;
    }
    m_sDatabaseName = databaseName;
    m_sServerName = serverName;
    m_sSchoolName = schoolName;
    m_sUserName = userName;
    m_bPrintBeforeSave = printBeforeSave;
}

void CTessariumApp::WriteSettings() const
{
    QSettings settings = ProgramSettings();
    settings.setValue(QLatin1String(kDatabaseName), GbkText::LeftByWidth(m_sDatabaseName, kMaxSettingWidth));
    settings.setValue(QLatin1String(kServerName), GbkText::LeftByWidth(m_sServerName, kMaxSettingWidth));
    settings.setValue(QLatin1String(kSchoolName), GbkText::LeftByWidth(m_sSchoolName, kMaxSettingWidth));
    settings.setValue(QLatin1String(kUserName), GbkText::LeftByWidth(m_sUserName, kMaxSettingWidth));
    settings.setValue(QLatin1String(kPrintBeforeSave), m_bPrintBeforeSave);
}

void CTessariumApp::WriteServerName(const QString& serverName)
{
    QSettings settings = ProgramSettings();
    settings.setValue(QLatin1String(kServerName), GbkText::LeftByWidth(serverName, kMaxSettingWidth));
}

// ---- login ----------------------------------------------------------------

namespace {

const char* const kAskCreate = "你目前没有创建教室数据库，如果你不创建，本系统将无法使用，是否现在创建？";
const char* const kNoBackupFile =
    "系统没有找到默认的用来创建原始数据库的文件，文件名是roomback.dat，并且应当与应用程序在同一个目录下面。系统将退出.";
const char* const kRetryAdministrator =
    "如果你是第一次使用本系统，请确保已经安装了PostgreSQL数据库！否则请检查口令、用户名和网络连接情况。\n"
    "如果是因为更改了数据库服务器导致连接失败，按“否”重新设定你的服务器名称（安装了PostgreSQL的机器名称） ";
const char* const kRetry =
    "请检查口令、用户名和网络连接情况!\n"
    "如果是因为更改了数据库服务器导致连接失败，按“否”重新设定你的服务器名称（安装了PostgreSQL的机器名称） ";

// Connects; a failed connection is explained first (wrong password,
// unreachable server, certificate refused ...), with the driver's text
// behind the details button, before the login asks to retry.
void ConnectShowingWhy(CVekSqlOdbc& db, const QString& connectString)
{
    try {
        db.Connect(connectString);
    } catch (const CDBException& e) {
        Modal::WarnDetails(nullptr, ConnectionError::Message(e), e.m_strError);
        throw;
    }
}

// Trailing blanks (ASCII white space) removed; leading ones stay.
QString TrimRight(const QString& text)
{
    int end = text.size();
    while (end > 0) {
        const ushort c = text[end - 1].unicode();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            break;
        --end;
    }
    return text.left(end);
}

// "roomback.dat" in the working directory, else beside the program; empty
// when neither exists.
QString FindBackupFile()
{
    const QString name = QStringLiteral("roomback.dat");
    for (const QString& dir : {QDir::currentPath(), QCoreApplication::applicationDirPath()}) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

}  // namespace

bool CTessariumApp::Login()
{
    // Every attempt starts with a fresh dialog; there is no limit on attempts.
    for (;;) {
        m_nXueqi = 0;
        QString user;
        QString password;
        {
            CWelcomeDlg welcome(*this);
            if (Modal::Exec(&welcome) != QDialog::Accepted)
                return false;
            user = TrimRight(welcome.UserName());
            password = TrimRight(welcome.Password());
        }
        m_sServerName = TrimRight(m_sServerName);
        // An empty name would let the driver fall back to the system user;
        // this one the server refuses.
        if (user.isEmpty())
            user = QStringLiteral("NoThisUser");

        if (user == QLatin1String("sa")) {
            // The administrator makes sure the working database exists.
            bool retry = false;
            try {
                const QString master = ConnectString::Build(m_sServerName, user, password,
                                                            QString::fromLatin1(ConnectString::kMaintenanceDatabase));
                ConnectShowingWhy(m_db, master);
                m_sMasterConnect = master;
                // Leftovers of a restore that was interrupted go first; the
                // office's data is put back under its name when only a
                // temporary name holds it.
                if (CDatabaseRestore::CleanUpInterrupted(m_db, m_sDatabaseName))
                    Modal::MessageBox(nullptr, CDatabaseRestore::PutBackMessage(m_sDatabaseName), Modal::Buttons::Ok,
                                      Modal::Icon::Warning);
                if (!BackupStore::CanConnectTo(m_db, m_sDatabaseName) &&
                    Modal::AskYesNo(nullptr, QString::fromUtf8(kAskCreate)) == QMessageBox::Yes) {
                    const QString file = FindBackupFile();
                    if (file.isEmpty()) {
                        m_db.Disconnect();
                        Modal::MessageBox(nullptr, QString::fromUtf8(kNoBackupFile), Modal::Buttons::Ok,
                                          Modal::Icon::Warning);
                        return false;
                    }
                    try {
                        CDatabaseRestore(m_sServerName, user, password).Create(file, m_sDatabaseName);
                    } catch (const CDBException& e) {
                        // Why the creation failed, before the usual question.
                        ShowDatabaseError(nullptr, e);
                        throw;
                    }
                }
                m_db.Disconnect();
            } catch (const CDBException&) {
                if (m_db.IsConnected())
                    m_db.Disconnect();
                retry = true;
            }
            if (retry) {
                if (Modal::AskYesNo(nullptr, QString::fromUtf8(kRetryAdministrator)) == QMessageBox::No) {
                    CDlgSetServeName dialog(*this);
                    Modal::Exec(&dialog);
                }
                continue;
            }
        }

        const QString connect = ConnectString::Build(m_sServerName, user, password, m_sDatabaseName);
        m_sLoginName = user;
        try {
            ConnectShowingWhy(m_db, connect);
        } catch (const CDBException&) {
            if (Modal::AskYesNo(nullptr, QString::fromUtf8(kRetry)) == QMessageBox::No) {
                CDlgSetServeName dialog(*this);
                Modal::Exec(&dialog);
            }
            continue;
        }
        m_sConnect = connect;
        m_sLoginPassword = password;
        return true;
    }
}

CDatabaseRestore CTessariumApp::DatabaseRestore() const
{
    return CDatabaseRestore(m_sServerName, m_sLoginName, m_sLoginPassword);
}

// ---- start-up -------------------------------------------------------------

namespace {

// One 16 x 16 icon drawn by `draw` on a transparent square.
template <typename Draw>
QIcon DrawIcon(Draw draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QList<QIcon> CTessariumApp::MakeImageList()
{
    QList<QIcon> icons;
    // 0: an unchanged row: a small grey pointer.
    icons << DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 128, 128));
        p.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(11, 8), QPointF(5, 12)}));
    });
    // 1: marked for deletion: a red cross.
    icons << DrawIcon([](QPainter& p) {
        p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
    // 2: modified: a pencil.
    icons << DrawIcon([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(240, 180, 0));
        p.drawPolygon(QPolygonF({QPointF(10, 2), QPointF(14, 6), QPointF(6, 14), QPointF(2, 14), QPointF(2, 10)}));
        p.drawLine(QPointF(2, 10), QPointF(6, 14));
    });
    // 3: new: a green plus.
    icons << DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 0));
        p.drawRect(QRectF(6.5, 2.5, 3, 11));
        p.drawRect(QRectF(2.5, 6.5, 11, 3));
    });
    // 4: a room of the main grid: a blue door.
    icons << DrawIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0, 40, 120), 1));
        p.setBrush(QColor(70, 120, 210));
        p.drawRect(QRectF(4.5, 2.5, 7, 12));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(9.5, 9), 0.8, 0.8);
    });
    return icons;
}

QString CTessariumApp::MainTitle() const
{
    // The settings' default office name stands for "not set yet".
    const QString office = m_sUserName == QLatin1String("UserName") ? QString() : m_sUserName;
    QString title = m_sSchoolName + office + QStringLiteral("Tessarium");
    if (const LoginRights* rights = Rights()) {
        const QString role = rights->role.isEmpty() ? QStringLiteral("无身份") : rights->role;
        title += QStringLiteral(" - 用户：%1（%2）").arg(rights->login, role);
    }
    return title;
}

void CTessariumApp::ReadRights()
{
    try {
        m_rights = RightsStore::Read(m_db);
        m_bRightsRead = true;
    } catch (const CDBException&) {
        m_bRightsRead = false;
    }
}

bool CTessariumApp::InstallTranslations()
{
    // Debian keeps the toolkit's catalogues in its translations folder; the
    // program's own texts are Chinese already, so only the toolkit's
    // (file, print and preview dialogs, message box buttons) are loaded.
    auto* translator = new QTranslator(qApp);
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& folder : folders) {
        if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

// The program's large icon: a room plan in the program's blue.
static QIcon ProgramIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 40, 120), 3));
    p.setBrush(QColor(70, 120, 210));
    p.drawRoundedRect(QRectF(6, 6, 52, 52), 6, 6);
    p.setPen(QPen(Qt::white, 3));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(6 + i * 52 / 3.0, 10), QPointF(6 + i * 52 / 3.0, 54));
        p.drawLine(QPointF(10, 6 + i * 52 / 3.0), QPointF(54, 6 + i * 52 / 3.0));
    }
    p.end();
    return QIcon(pixmap);
}

bool CTessariumApp::InitInstance()
{
    for (int i = 0; i < kMaxJieci; ++i) {
        m_nJieciId[i] = 0;
        m_sJieciName[i].clear();
    }
    ReadSettings();
    if (!Login())
        return false;
    ReadRights();
    m_imageList = MakeImageList();

    QWidget* window = m_createMainWindow ? m_createMainWindow() : new QMainWindow;
    if (!window)
        return false;
    m_pMainWnd.reset(window);
    window->setWindowTitle(MainTitle());
    window->setWindowIcon(ProgramIcon());
    window->showMaximized();
    window->update();
    return true;
}
