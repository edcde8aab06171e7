#include "DlgHelp.h"

#include <QLabel>
#include <QVBoxLayout>

CDlgHelp::CDlgHelp(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), m_pTitle(new QLabel(title)), m_pText(new QLabel(text))
{
    setWindowTitle(QStringLiteral("帮助"));
    setModal(true);
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_pTitle->setFont(bold);
    m_pTitle->setAlignment(Qt::AlignHCenter);
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setWordWrap(true);
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pText->setMinimumWidth(360);

    auto* layout = new QVBoxLayout;
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pText, 1);
    setLayout(layout);
}

QString CDlgHelp::Title() const { return m_pTitle->text(); }

QString CDlgHelp::Text() const { return m_pText->text(); }
