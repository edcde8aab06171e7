/*
 * Asks for a login's password twice and either hands it back or, in change mode, stores it at once
 * through AdminStore::ChangePassword. Both boxes come from PasswordBox, which masks the text and
 * cuts it to kMaxWidth bytes of GBK width as it is typed. OnOK checks the two texts in order
 * (equal, no blank at either end, empty only when confirmed) before saving or closing. OnCancel
 * confirms an empty password for a new login and clears it in change mode, so Password() is empty
 * after a cancelled change.
 */
#include "DlgPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AdminStore.h"
#include "ErrorGuard.h"
#include "GbkText.h"
#include "Modal.h"
#include "VekSqlOdbc.h"

namespace {

QLineEdit* PasswordBox(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    // The box holds at most 128 bytes of GBK width.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // textEdited comes only from the user's typing, so the setText here does not fire it
        // again.
        if (GbkText::Width(text) > CDlgPassword::kMaxWidth)
            edit->setText(GbkText::LeftByWidth(text, CDlgPassword::kMaxWidth));
    });
    return edit;
}

}  // namespace

CDlgPassword::CDlgPassword(CVekSqlOdbc& db, const QString& login, bool changeMode, QWidget* parent)
    : QDialog(parent), m_db(db), m_sLogin(login), m_bChangeMode(changeMode)
{
    setWindowTitle(changeMode ? QStringLiteral("修改") + login + QStringLiteral("的密码")
                              : QStringLiteral("设置新登录名：") + login + QStringLiteral("的密码"));
    setObjectName(QStringLiteral("输入登录密码"));
    m_pPassword = PasswordBox(this);
    m_pPassword->setObjectName(QStringLiteral("password"));
    m_pConfirm = PasswordBox(this);
    m_pConfirm->setObjectName(QStringLiteral("confirm"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("密码"), m_pPassword);
    form->addRow(QStringLiteral("密码确认"), m_pConfirm);
    auto* note = new QLabel(QStringLiteral("说明：\n如果你创建的是新的登录，你必须为它确定一个密码。"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPassword::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPassword::OnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

bool CDlgPassword::ConfirmEmpty()
{
    return Modal::MessageBox(this, QStringLiteral("你确定将密码设为空值吗？"), Modal::Buttons::YesNo,
                             Modal::Icon::Question, QMessageBox::No) == QMessageBox::Yes;
}

void CDlgPassword::OnOK()
{
    // The mismatch is checked first, so a blank-ended password is reported only once both boxes
    // agree.
    if (m_pPassword->text() != m_pConfirm->text()) {
        Modal::MessageBox(this, QStringLiteral("“密码”和“确认密码”不一致！"));
        return;
    }
    const QString typed = m_pPassword->text();
    // The login cannot tell a password from the same one with blanks
    // around it, so no password begins or ends with one.
    if (typed != typed.trimmed()) {
        Modal::MessageBox(this, BlankEndsMessage());
        return;
    }
    // Kept before the empty question; declining it leaves the dialog open with an empty
    // m_sPassword.
    m_sPassword = typed;
    if (m_sPassword.isEmpty() && !ConfirmEmpty())
        return;
    if (m_bChangeMode) {
        // Committed at once: the new password holds for the next login
        // whatever else this run of the program leaves undone.
        const bool set = Guarded(this, [this] { AdminStore::ChangePassword(m_db, m_sLogin, m_sPassword); });
        // When the change raised, Guarded returns false and the dialog stays open for another try.
        if (!set)
            return;
        Modal::MessageBox(this, ChangedMessage(m_sLogin));
    }
    done(QDialog::Accepted);
}

void CDlgPassword::OnCancel()
{
    // A new login left with no accepted password would get an empty one, so that is confirmed
    // first; declining keeps the dialog open.
    if (!m_bChangeMode && m_sPassword.isEmpty() && !ConfirmEmpty())
        return;
    if (m_bChangeMode)
        m_sPassword.clear();
    done(QDialog::Rejected);
}

QString CDlgPassword::BlankEndsMessage()
{
    return QStringLiteral("密码的开头和结尾不能是空格！");
}

QString CDlgPassword::ChangedMessage(const QString& login)
{
    return QStringLiteral("“%1”的密码已经修改。").arg(login);
}
