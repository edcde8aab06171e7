/*
 * A modal help dialog that shows a bold, centred title above a read-only, scrollable plain-text
 * body. Title() and Text() read back what the two widgets hold.
 */
#include "DlgHelp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CDlgHelp::CDlgHelp(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), m_pTitle(new QLabel(title)), m_pText(new QPlainTextEdit(text))
{
    setWindowTitle(QStringLiteral("帮助"));
    setModal(true);
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    // The title font is 1.2 times the default size; for example, 10 pt becomes 12 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_pTitle->setFont(bold);
    m_pTitle->setAlignment(Qt::AlignHCenter);
    // Read-only and scrollable: some help texts are long lists.
    m_pText->setReadOnly(true);
    m_pText->setFrameShape(QFrame::NoFrame);
    // Both the editor and its viewport take the window colour, because the viewport paints the
    // text area.
    m_pText->setBackgroundRole(QPalette::Window);
    m_pText->viewport()->setBackgroundRole(QPalette::Window);
    m_pText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pText->setMinimumSize(460, 240);

    auto* layout = new QVBoxLayout;
    layout->addWidget(m_pTitle);
    // Stretch factor 1 gives all extra height to the text, while the title keeps its natural size.
    layout->addWidget(m_pText, 1);
    setLayout(layout);
}

QString CDlgHelp::Title() const { return m_pTitle->text(); }

QString CDlgHelp::Text() const { return m_pText->toPlainText(); }
