#pragma once
// "输入登录密码": asks for a login's password twice.  In new-login mode it
// only hands the accepted password back (the users grid passes it on when
// it creates the login); in change mode its OK sets the password on the
// server at once, through sp_password with the password bound as a
// parameter.
//
// Threading: user-interface thread only.

#include <QDialog>

class CVekSqlOdbc;
class QLineEdit;

class CDlgPassword : public QDialog {
    Q_OBJECT
public:
    CDlgPassword(CVekSqlOdbc& db, const QString& login, bool changeMode, QWidget* parent = nullptr);

    // The accepted password (empty until OK, or when an empty one was
    // confirmed).
    QString Password() const { return m_sPassword; }
    bool IsChangeMode() const { return m_bChangeMode; }

    QLineEdit* PasswordEdit() const { return m_pPassword; }
    QLineEdit* ConfirmEdit() const { return m_pConfirm; }

    // The buttons: OK checks (refusing blanks at either end), confirms an
    // empty password, sets it in change mode (and says so) and closes; Cancel (also Escape and the close box)
    // confirms an empty password of a new login first.
    void OnOK();
    void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // What the dialog says to a password with a blank at either end, and
    // after it changed the password of `login`.
    static QString BlankEndsMessage();
    static QString ChangedMessage(const QString& login);

    // Longest password, in bytes of GBK width.
    static constexpr int kMaxWidth = 128;

private:
    bool ConfirmEmpty();

    CVekSqlOdbc& m_db;
    QString m_sLogin;
    bool m_bChangeMode;
    QString m_sPassword;
    QLineEdit* m_pPassword;
    QLineEdit* m_pConfirm;
};
