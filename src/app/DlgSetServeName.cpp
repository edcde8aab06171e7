#include "DlgSetServeName.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "GbkText.h"
#include "TessariumApp.h"

CDlgSetServeName::CDlgSetServeName(CTessariumApp& app, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_sShown(app.m_sServerName),
      m_pName(new QLineEdit(app.m_sServerName)),
      m_pOk(new QPushButton(QStringLiteral("确定"))),
      m_pCancel(new QPushButton(QStringLiteral("取消")))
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

    auto* note = new QLabel(QStringLiteral("当你将数据库转移到别的机器后，你需要在此重新设定服务器名称。"));
    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("服务器名称")));
    field->addWidget(m_pName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout;
    layout->addLayout(field);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setLayout(layout);
}

void CDlgSetServeName::accept()
{
    const QString name = GbkText::LeftByWidth(GbkText::TrimAscii(m_pName->text()), kMaxWidth);
    if (name != m_sShown) {
        CTessariumApp::WriteServerName(name);
        m_app.m_sServerName = name;
    }
    QDialog::accept();
}
