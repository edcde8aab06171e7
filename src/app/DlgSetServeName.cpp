/*
 * Edits the database server's name and imports the server certificate used to verify network
 * servers. The constructor fills the field from the application object and the certificate label
 * from the file at ConnectString::ServerCaPath(). Typing is cut to kMaxWidth GBK bytes as it
 * happens. accept trims, cuts and validates the name, and writes it to the settings and the
 * application object only when it differs from the name shown at opening. OnImport runs
 * ImportCertificate, which keeps only the first PEM certificate of the chosen file and rewrites it
 * to the target through QSaveFile; the label is then refreshed from the file just written.
 */
#include "DlgSetServeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QCryptographicHash>
#include <QVBoxLayout>

#include "ConnectString.h"
#include "GbkText.h"
#include "Modal.h"
#include "TessariumApp.h"

namespace {

// The DER bytes of the first PEM certificate in `pem`; empty when there is
// none.  (The fingerprint is the SHA-256 of these bytes, as openssl prints it.)
QByteArray FirstCertificate(const QByteArray& pem)
{
    static const QByteArray begin = "-----BEGIN CERTIFICATE-----";
    static const QByteArray end = "-----END CERTIFICATE-----";
    // The end marker is searched for only after the begin marker. If there is no begin marker,
    // `to` becomes -1 and the function returns empty, the same as when the end marker is missing.
    const qsizetype from = pem.indexOf(begin);
    const qsizetype to = from < 0 ? -1 : pem.indexOf(end, from);
    if (to < 0)
        return {};
    // simplified() turns every run of whitespace, including line breaks, into one space, and the
    // replace then removes those spaces. This leaves one unbroken base64 string between the
    // markers.
    const QByteArray body = pem.mid(from + begin.size(), to - from - begin.size()).simplified().replace(' ', "");
    // With AbortOnBase64DecodingErrors, any character outside the base64 alphabet makes the decode
    // fail instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    // A certificate is a DER sequence.
    const QByteArray& der = *decoded;
    // Anything shorter than 64 bytes, or not starting with the sequence tag 0x30, is treated as no
    // certificate.
    if (!decoded || der.size() < 64 || static_cast<unsigned char>(der.at(0)) != 0x30)
        return {};
    return der;
}

// Re-encodes the DER bytes as PEM with 64-character lines. For 1000 DER bytes, base64 gives 1336
// characters: 20 lines of 64 and one of 56. Only this one certificate reaches the target, so any
// other text in the source file is dropped.
QByteArray ToPem(const QByteArray& der)
{
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray base64 = der.toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    return pem + "-----END CERTIFICATE-----\n";
}

// Shown by accept when ConnectString::IsValidName refuses the trimmed name; the dialog then stays
// open.
const char* const kBadName =
    "服务器名称的格式不对。请填写(local)、机器名称或地址（可带“:端口”），两台服务器之间用逗号分隔，例如 room-a,room-b:5433。";

}  // namespace

CDlgSetServeName::CDlgSetServeName(CTessariumApp& app, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_sShown(app.m_sServerName),
      m_pName(new QLineEdit(app.m_sServerName)),
      m_pOk(new QPushButton(QStringLiteral("确定"))),
      m_pCancel(new QPushButton(QStringLiteral("取消"))),
      m_pImport(new QPushButton(QStringLiteral("导入服务器证书…"))),
      m_pCertificate(new QLabel)
{
    setWindowTitle(QStringLiteral("设置服务器名称"));
    m_pName->setObjectName(QStringLiteral("serverName"));
    // The field holds what the settings can hold: 99 bytes of GBK text.
    connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (GbkText::Width(text) > kMaxWidth)
            m_pName->setText(GbkText::LeftByWidth(text, kMaxWidth));
    });
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CDlgSetServeName::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pImport->setObjectName(QStringLiteral("importCertificate"));
    connect(m_pImport, &QPushButton::clicked, this, &CDlgSetServeName::OnImport);
    m_pCertificate->setObjectName(QStringLiteral("certificate"));
    m_pCertificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pCertificate->setWordWrap(true);
    // The label reflects whatever file is at the path when the dialog opens. It changes only after
    // a successful import.
    m_pCertificate->setText(CertificateText(ConnectString::ServerCaPath()));

    auto* note = new QLabel(QStringLiteral("当你将数据库转移到别的机器后，你需要在此重新设定服务器名称。"));
    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("服务器名称")));
    field->addWidget(m_pName, 1);
    auto* certificate = new QHBoxLayout;
    certificate->addWidget(m_pCertificate, 1);
    certificate->addWidget(m_pImport);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout;
    layout->addLayout(field);
    layout->addWidget(note);
    layout->addLayout(certificate);
    layout->addLayout(buttons);
    setLayout(layout);
}

void CDlgSetServeName::accept()
{
    // The cut is applied again here because text put into the field by code, for example through
    // NameEdit(), never passes the textEdited handler.
    const QString name = GbkText::LeftByWidth(GbkText::TrimAscii(m_pName->text()), kMaxWidth);
    if (!ConnectString::IsValidName(name)) {
        Modal::Warn(this, QString::fromUtf8(kBadName));
        m_pName->setFocus();
        return;
    }
    // Example: the field shows "room-a" and the user types " room-a ". Trimming makes it equal to
    // m_sShown, so neither the settings nor m_app are written.
    if (name != m_sShown) {
        CTessariumApp::WriteServerName(name);
        m_app.m_sServerName = name;
    }
    QDialog::accept();
}

void CDlgSetServeName::OnImport()
{
    const QString file = Modal::GetOpenFileName(this, QStringLiteral("导入服务器证书"), QString(),
                                                QStringLiteral("证书 (*.crt *.pem *.cer);;所有文件 (*)"));
    // An empty path means the user cancelled the file dialog.
    if (file.isEmpty())
        return;
    const QString target = ConnectString::ServerCaPath();
    const QString error = ImportCertificate(file, target);
    if (!error.isEmpty()) {
        Modal::Warn(this, error);
        return;
    }
    // The fingerprint is read back from the written file, so the label and the message show what
    // is actually stored.
    m_pCertificate->setText(CertificateText(target));
    Modal::Info(this, QStringLiteral("服务器证书已导入。请核对它的指纹与服务器上显示的是否一致：\n") +
                          CertificateText(target));
}

// This is static and touches no dialog state. It reads at most 1 << 20 = 1048576 bytes, so a
// certificate starting beyond that is not found.
QString CDlgSetServeName::ImportCertificate(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件%1。").arg(QDir::toNativeSeparators(source));
    const QByteArray der = FirstCertificate(in.read(1 << 20));
    if (der.isEmpty())
        return QStringLiteral("文件%1不是服务器证书（应是服务器设置时生成的 ca.crt）。")
            .arg(QDir::toNativeSeparators(source));
    // Creates the settings folder when it is missing. If creating it fails, the failure shows up
    // when the save file is opened.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QSaveFile replaces the target only on commit(), so a failed open, write or commit leaves any
    // earlier certificate untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(ToPem(der)) < 0 || !out.commit())
        return QStringLiteral("无法保存服务器证书到%1。").arg(QDir::toNativeSeparators(target));
    return {};
}

// Three outcomes: an unreadable or missing file gives the not-imported note; a file without a
// valid certificate gives the re-import note; otherwise the fingerprint is shown.
QString CDlgSetServeName::CertificateText(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("尚未导入服务器证书（只连接本机的服务器时不需要）。");
    const QByteArray der = FirstCertificate(in.read(1 << 20));
    if (der.isEmpty())
        return QStringLiteral("已导入的服务器证书无法读取，请重新导入。");
    // SHA-256 gives 32 bytes, which is 64 upper-case hex characters. The loop splits them into 32
    // pairs, and joining them with colons gives 95 characters after the prefix.
    const QByteArray digest = QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (int i = 0; i < digest.size(); i += 2)
        pairs << QString::fromLatin1(digest.mid(i, 2));
    return QStringLiteral("服务器证书 SHA-256 指纹：") + pairs.join(QLatin1Char(':'));
}
