/*
 * Builds the settings sheet as three tabs (settings, semester dates, users) above OK and Cancel,
 * loads the dates and users pages at once, and disables what the login's rights forbid. Closing
 * with OK, or with Yes to Cancel's question, first takes the settings page's values and the dates
 * page's week count, and shows the page that refused one. Unsaved users are only warned about,
 * since that page saves on its own. After acceptance, Apply saves the dates first, then the shared
 * web settings, then the local settings. A restore signalled by the settings page reloads the
 * other two pages.
 */
#include "PPSConfig.h"

#include <QCheckBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ErrorGuard.h"
#include "Modal.h"
#include "PPAConfig.h"
#include "PPASetDate.h"
#include "PPAUsers.h"
#include "ScreenRouter.h"
#include "TessariumApp.h"
#include "UserGrid.h"
#include "WebStore.h"

namespace {

// Yes to this question keeps the sheet open on the users page, where its own "保存" must be pressed.
const char kUsersModified[] =
    "已经对“用户管理”选项中的数据进行了修改，如果要保存须点击“用户管理”中的“保存”按钮。";
const char kAskKeep[] = "已经对内容进行了修改，要保存吗?";

}  // namespace

CPPSConfig::CPPSConfig(CTessariumApp& app, QWidget* parent)
    : QDialog(parent),
      m_pConfig(new CPPAConfig(app, this)),
      m_pDates(new CPPASetDate(app.m_db, this)),
      m_pUsers(new CPPAUsers(app.m_db, app.m_sLoginName, this)),
      m_pTabs(new QTabWidget(this)),
      m_pOk(new QPushButton(QStringLiteral("确定"), this)),
      m_pCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("Tessarium配置框"));
    // Every tab shows the same small icon.
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    m_pTabs->addTab(m_pConfig, icon, QStringLiteral("配置对话框"));
    m_pTabs->addTab(m_pDates, icon, QStringLiteral("设置日期"));
    m_pTabs->addTab(m_pUsers, icon, QStringLiteral("用户管理"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    m_pOk->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addLayout(buttons);

    connect(m_pOk, &QPushButton::clicked, this, &CPPSConfig::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CPPSConfig::OnCancel);
    connect(m_pConfig, &CPPAConfig::restored, this, &CPPSConfig::OnRestored);

    m_pDates->Load();
    m_pUsers->Load();
    LimitToRights(app.Rights());
}

void CPPSConfig::LimitToRights(const LoginRights* rights)
{
    if (!rights)
        return;
    // Semester dates are changed data: a login that may only look still
    // switches between the semesters to see their dates.
    if (!rights->changeData) {
        const QString why = ScreenRouter::Refusal(Cmd::Save, rights);
        for (QWidget* w : {static_cast<QWidget*>(m_pDates->Calendar()), static_cast<QWidget*>(m_pDates->WeeksEdit()),
                           static_cast<QWidget*>(m_pConfig->WebUserCheck())}) {
            w->setEnabled(false);
            w->setToolTip(why);
        }
    }
    // Users and passwords: "超级管理员" only, as the database checks.
    if (!rights->manageUsers) {
        const QString why = QStringLiteral("只有超级管理员才能管理用户和修改密码");
        for (QWidget* w : {static_cast<QWidget*>(m_pUsers->Grid()), static_cast<QWidget*>(m_pUsers->SaveButton())}) {
            w->setEnabled(false);
            w->setToolTip(why);
        }
    }
}

bool CPPSConfig::TakeValues()
{
    // The settings page is checked before the dates page, so only the first refusal is shown.
    if (!m_pConfig->TakeValues()) {
        m_pTabs->setCurrentWidget(m_pConfig);
        return false;
    }
    if (!m_pDates->TakeWeeks()) {
        m_pTabs->setCurrentWidget(m_pDates);
        return false;
    }
    return true;
}

bool CPPSConfig::KeepOpenForUsers()
{
    if (!m_pUsers->IsModified())
        return false;
    // Only Yes keeps the sheet open; No lets the close go on and leaves the users unsaved.
    return Modal::MessageBox(this, QString::fromUtf8(kUsersModified), Modal::Buttons::YesNo, Modal::Icon::Question) ==
           QMessageBox::Yes;
}

void CPPSConfig::OnOK()
{
    if (!TakeValues())
        return;
    // Values are taken before the users question, so a refused value is shown even when users are
    // also unsaved.
    if (KeepOpenForUsers()) {
        m_pTabs->setCurrentWidget(m_pUsers);
        return;
    }
    done(QDialog::Accepted);
}

void CPPSConfig::AskKeepChanges(bool countUsers)
{
    // With countUsers false (close box or Escape), unsaved users were already handled by
    // KeepOpenForUsers. Changes made only on the settings page never bring up the question, so the
    // sheet closes rejected.
    if (!m_pDates->IsChanged() && !(countUsers && m_pUsers->IsModified())) {
        done(QDialog::Rejected);
        return;
    }
    const int answer = Modal::AskYesNoCancel(this, QString::fromUtf8(kAskKeep));
    // Yes closes only when the values are taken; a refusal leaves the sheet open on the failing
    // page. Any answer other than Yes or No keeps the sheet open.
    if (answer == QMessageBox::Yes) {
        if (TakeValues())
            done(QDialog::Accepted);
    } else if (answer == QMessageBox::No) {
        done(QDialog::Rejected);
    }
}

void CPPSConfig::OnCancel()
{
    AskKeepChanges(true);
}

void CPPSConfig::reject()
{
    if (KeepOpenForUsers()) {
        m_pTabs->setCurrentWidget(m_pUsers);
        return;
    }
    AskKeepChanges(false);
}

void CPPSConfig::OnRestored()
{
    // The flag is set before the reload, so it stays set even if the reload below does not
    // complete.
    m_bRestored = true;
    Guarded(this, [this] {
        m_pDates->Load();
        m_pUsers->Load();
    });
}

void CPPSConfig::Apply(CTessariumApp& app)
{
    // The dates are committed together before the settings are written.
    m_pDates->Save();
    // The web pages' settings live in the database, shared by every PC:
    // written only when this sheet changed them (a PC whose own school name
    // differs does not overwrite the office's), and only by a login that
    // may change data (a look-only login still keeps its own settings).
    const bool mayChangeData = !app.Rights() || app.Rights()->changeData;
    // The school name is compared with app.m_sSchoolName, which still holds the value from before
    // this sheet, and the web-user flag with its loaded value. Null rights count as allowed to
    // change data.
    if (mayChangeData && (m_pConfig->m_bWebShowUser != m_pConfig->m_bWebShowUserLoaded ||
                          m_pConfig->m_sSchoolName != app.m_sSchoolName))
        WebStore::SavePublished(app.m_db, {m_pConfig->m_sSchoolName, m_pConfig->m_bWebShowUser});
    // These copies come after both saves, so if either raises CDBException, app keeps its old
    // values.
    app.m_sUserName = m_pConfig->m_sUserName;
    app.m_sSchoolName = m_pConfig->m_sSchoolName;
    app.m_sServerName = m_pConfig->m_sServerName;
    app.m_sDatabaseName = m_pConfig->m_sDatabaseName;
    // The app keeps this setting as 1 or 0.
    app.m_bPrintBeforeSave = m_pConfig->m_bPrintBeforeSave ? 1 : 0;
    app.WriteSettings();
}
