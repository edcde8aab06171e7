/*
 * Implements the settings page's text and check fields and its whole-database backup and restore
 * buttons. Load fills the controls from the application object and the published web settings.
 * TakeValues checks the GBK byte widths, then copies the values into public members for the sheet.
 * Backup and restore share the helpers in the anonymous namespace: they propose a folder
 * remembered in ProgramSettings, add the .dat extension, keep the program's seed file out of
 * reach, and show a wait cursor while the application's DatabaseRestore tool works. A successful
 * restore emits restored.
 */
#include "PPAConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "BackupStore.h"
#include "DatabaseRestore.h"
#include "ErrorGuard.h"
#include "GbkText.h"
#include "Modal.h"
#include "ProgramSettings.h"
#include "TessariumApp.h"
#include "WebStore.h"

namespace {

const char kFilter[] = "数据文件(*.dat)";
// The seed file's name in the program folder; IsSeedFile compares against it without regard to
// case.
const char kFileName[] = "roomback.dat";

// An edit box that takes no more than `limit` bytes of GBK width.
QLineEdit* LimitedEdit(QWidget* parent, int limit)
{
    auto* edit = new QLineEdit(parent);
    // A limit of 0 or less leaves the box unlimited, which is how the database name box is
    // created.
    if (limit > 0)
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString& text) {
            if (GbkText::Width(text) > limit)
                edit->setText(GbkText::LeftByWidth(text, limit));
        });
    return edit;
}

// The chosen file with the default extension when it was given none.
QString WithExtension(const QString& file)
{
    // "backup" becomes "backup.dat", while "old.bak" keeps its own suffix and is used as it is.
    return QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".dat") : file;
}

// The folder the backup and restore choosers open in: the last one used,
// else the user's documents.  The program's own folder (where the seed file
// roomback.dat lives) is never proposed, so one click cannot overwrite it.
const char kBackupFolderKey[] = "BackupFolder";

bool IsProgramFolder(const QString& folder)
{
    // Canonical paths resolve links and "..", so different spellings of the program folder still
    // match. A folder that does not exist gives an empty path and never matches.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical == QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
}

QString BackupFolder()
{
    const QString remembered =
        ProgramSettings().value(QLatin1String(kBackupFolderKey)).toString();
    // A remembered folder is used only if it is set, still exists and is not the program folder.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir() && !IsProgramFolder(remembered))
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder is missing or is the program folder.
    return !QFileInfo(documents).isDir() || IsProgramFolder(documents) ? QDir::homePath() : documents;
}

void RememberBackupFolder(const QString& file)
{
    // Stores the chosen file's folder, not the file, so the next chooser opens there.
    ProgramSettings()
        .setValue(QLatin1String(kBackupFolderKey), QFileInfo(file).absolutePath());
}

// The name proposed for a new backup: dated, never the seed file's name.
QString ProposedBackup()
{
    // The proposed name carries today's date in yyyyMMdd form, so it can never equal roomback.dat.
    return QDir(BackupFolder())
        .filePath(QStringLiteral("教室数据备份_%1.dat").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
}

// The seed file the program creates its database from.
bool IsSeedFile(const QString& file)
{
    const QFileInfo info(file);
    // Both the name and the folder must match; a roomback.dat anywhere else is an ordinary backup
    // file.
    return info.fileName().compare(QString::fromUtf8(kFileName), Qt::CaseInsensitive) == 0 &&
           IsProgramFolder(info.absolutePath());
}

// A wait cursor while a database tool runs.
struct WaitCursor {
    // The override cursor is restored when the object leaves scope, including when the tool
    // throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CPPAConfig::CPPAConfig(CTessariumApp& app, QWidget* parent)
    : QWidget(parent),
      m_app(app),
      m_pUser(LimitedEdit(this, kUserLimit)),
      m_pSchool(LimitedEdit(this, kSchoolLimit)),
      m_pServer(LimitedEdit(this, kServerLimit)),
      m_pDatabase(LimitedEdit(this, 0)),
      m_pPrint(new QCheckBox(QStringLiteral("单次借用后保存时打印"), this)),
      m_pWebUser(new QCheckBox(QStringLiteral("网页上显示借用者（不选则显示“已占用”）"), this)),
      m_pBackup(new QPushButton(QStringLiteral("备份"), this)),
      m_pRestore(new QPushButton(QStringLiteral("还原"), this))
{
    setWindowTitle(QStringLiteral("配置对话框"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("使用者"), m_pUser);
    form->addRow(QStringLiteral("学校名称"), m_pSchool);
    form->addRow(QStringLiteral("数据库服务器名字"), m_pServer);
    form->addRow(QStringLiteral("数据库名字"), m_pDatabase);
    form->addRow(QString(), m_pPrint);
    form->addRow(QString(), m_pWebUser);

    auto* tools = new QGroupBox(this);
    auto* toolsLayout = new QFormLayout(tools);
    toolsLayout->addRow(m_pBackup, new QLabel(QStringLiteral("备份整个数据库")));
    toolsLayout->addRow(m_pRestore, new QLabel(QStringLiteral("还原数据库(注:只有sa用户才可执行此操作)")));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tools);
    layout->addStretch();

    connect(m_pBackup, &QPushButton::clicked, this, [this] { OnBackup(); });
    connect(m_pRestore, &QPushButton::clicked, this, [this] { OnRestore(); });
    Load();
}

void CPPAConfig::Load()
{
    m_pUser->setText(m_app.m_sUserName);
    m_pSchool->setText(m_app.m_sSchoolName);
    m_pServer->setText(m_app.m_sServerName);
    m_pDatabase->setText(m_app.m_sDatabaseName);
    m_pPrint->setChecked(m_app.m_bPrintBeforeSave != 0);
    // The web setting comes from the database rather than the application fields. Its loaded value
    // is kept so the sheet can tell whether it changed.
    const WebStore::Published web = WebStore::ReadPublished(m_app.m_db);
    m_bWebShowUserLoaded = web.showUser;
    m_pWebUser->setChecked(web.showUser);
}

bool CPPAConfig::TakeValues()
{
    const struct {
        QLineEdit* edit;
        int limit;
    } boxes[] = {{m_pUser, kUserLimit}, {m_pSchool, kSchoolLimit}, {m_pServer, kServerLimit}};
    // Checked in order user, school, server. The first box over its limit gets the focus and its
    // text selected, and no member is written.
    for (const auto& box : boxes) {
        if (GbkText::Width(box.edit->text()) > box.limit) {
            Modal::MessageBox(this, QStringLiteral("请输入不多于 %1 个的字符。").arg(box.limit), Modal::Buttons::Ok,
                              Modal::Icon::Warning);
            box.edit->setFocus();
            box.edit->selectAll();
            return false;
        }
    }
    // Reached only when all three boxes fit, so the members are updated together or not at all.
    m_sUserName = m_pUser->text();
    m_sSchoolName = m_pSchool->text();
    m_sServerName = m_pServer->text();
    m_sDatabaseName = m_pDatabase->text();
    m_bPrintBeforeSave = m_pPrint->isChecked();
    m_bWebShowUser = m_pWebUser->isChecked();
    return true;
}

QString CPPAConfig::WorkingDatabase()
{
    return BackupStore::CurrentDatabase(m_app.m_db);
}

bool CPPAConfig::OnBackup()
{
    const QString chosen =
        Modal::GetSaveFileName(this, QStringLiteral("备份整个数据库"), ProposedBackup(), QString::fromUtf8(kFilter));
    // An empty name means the chooser was cancelled.
    if (chosen.isEmpty())
        return false;
    const QString file = WithExtension(chosen);
    // The seed test runs on the name with its extension, so "roomback" typed in the program folder
    // is refused too.
    if (IsSeedFile(file)) {
        Modal::Warn(this, QStringLiteral("%1是程序用来创建数据库的文件，不能用作备份文件；请另选文件夹或文件名。")
                              .arg(QDir::toNativeSeparators(file)));
        return false;
    }
    // The folder is remembered only once the seed file has been ruled out.
    RememberBackupFolder(file);
    // The chooser asked before replacing the name as typed; a name that
    // only now got its extension may be an older backup, which is not
    // replaced unasked.
    if (file != chosen && QFileInfo::exists(file) &&
        Modal::MessageBox(this, QFileInfo(file).fileName() + QStringLiteral(" 已经存在。\n要替换它吗？"),
                          Modal::Buttons::YesNo, Modal::Icon::Warning, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // WorkingDatabase runs inside Guarded, so failing to name the database is handled like a
    // failed backup. The wait cursor covers only the backup itself.
    const bool done = Guarded(this, [&] {
        const QString database = WorkingDatabase();
        WaitCursor wait;
        m_app.DatabaseRestore().Backup(database, file);
    });
    if (done)
        Modal::Info(this, QStringLiteral("备份操作完成，更复杂的数据库备份操作请在PostgreSQL的pgAdmin中完成。"));
    return done;
}

bool CPPAConfig::OnRestore()
{
    // Only a login name of exactly "sa" may restore; the comparison is case-sensitive.
    if (m_app.m_sLoginName != QLatin1String("sa")) {
        Modal::MessageBox(this, QStringLiteral("你不是以sa用户登录的，所以没有权限执行此操作！"));
        return false;
    }
    const QString chosen = Modal::GetOpenFileName(this, QStringLiteral("选择用来恢复数据库的文件"), BackupFolder(),
                                                  QString::fromUtf8(kFilter));
    if (chosen.isEmpty())
        return false;
    // Remembered before the file is checked, so even an unreadable choice moves the next chooser's
    // folder.
    RememberBackupFolder(chosen);
    const QFileInfo info(WithExtension(chosen));
    // Checked after the extension is added: choosing "backup" opens "backup.dat".
    if (!info.isFile() || !info.isReadable()) {
        Modal::Warn(this, QStringLiteral("无法读取所选文件：") + info.filePath());
        return false;
    }
    // The file's last modification time, in local time, is shown as the date the archive holds
    // data up to.
    const QString when = info.lastModified().toLocalTime().toString(QStringLiteral("yyyy年MM月dd日HH点mm分"));
    // No is the default answer, since going ahead clears the working database.
    if (Modal::MessageBox(this,
                          QStringLiteral("你所选择用来恢复数据库的文件有效期截至") + when +
                              QStringLiteral("，是否要恢复，注意此时数据库当前数据将全部被清除！"),
                          Modal::Buttons::YesNo, Modal::Icon::Question, QMessageBox::No) != QMessageBox::Yes)
        return false;
    const bool done = Guarded(this, [&] {
        const QString database = WorkingDatabase();
        WaitCursor wait;
        // Only an archive of this program's database (it holds the semester
        // table) may replace the working database.
        m_app.DatabaseRestore().ReplaceConnected(m_app.m_db, m_app.m_sConnect, info.filePath(), database,
                                                 QStringLiteral("configer"));
    });
    if (!done)
        return false;
    // Emitted only after ReplaceConnected returned without failure, and before the completion
    // message opens.
    emit restored();
    Modal::Info(this, QStringLiteral("恢复操作完成，更复杂的数据库恢复操作请在PostgreSQL的pgAdmin中完成。"));
    return true;
}
