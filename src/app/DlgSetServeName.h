#pragma once
// The server-name dialog: one field with the database server's name.  "确定"
// stores a changed name in the settings and in the application object.
//
// Names: "(local)" for this PC's own server, "name" or "name:port" for the
// office server, "a,b" for a main server and its standby (each may carry a
// port).  A name of another form is refused with a message.
// "导入服务器证书…" copies the certificate of the office's certificate
// authority into the settings folder, so that connections to network
// servers can verify them; the dialog shows the fingerprint of the
// certificate in use, to compare with the one the server's set-up printed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class CTessariumApp;

class CDlgSetServeName : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSetServeName(CTessariumApp& app, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_pName; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* ImportButton() const { return m_pImport; }
    QLabel* CertificateLabel() const { return m_pCertificate; }

    // The longest name the settings hold (GBK width).
    static constexpr int kMaxWidth = 99;

    void accept() override;

    // Copies a PEM certificate of a certificate authority to `target`;
    // returns an empty string on success, else the Chinese reason.
    static QString ImportCertificate(const QString& source, const QString& target);
    // "SHA-256 指纹：AB:CD:..." of the certificate at `path`, or the note
    // that none is imported.
    static QString CertificateText(const QString& path);

private:
    void OnImport();

    CTessariumApp& m_app;
    QString m_sShown;
    QLineEdit* m_pName;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QPushButton* m_pImport;
    QLabel* m_pCertificate;
};
