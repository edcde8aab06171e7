/*
 * Builds a modal prompt with an editable combo box listing the given user texts, a note and
 * OK/Cancel buttons; the caller runs it and, after acceptance, reads the typed or picked text with
 * Text.
 */
#include "DlgFilter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CDlgFilter::CDlgFilter(const QStringList& users, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("筛选对话框"));
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list stays exactly the given users.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->addItems(users);
    // No entry is preselected, so the field opens empty.
    m_combo->setCurrentIndex(-1);
    m_combo->setMinimumWidth(260);
    auto* note = new QLabel(
        QStringLiteral("这里是不完全匹配，是对当前显示内容进行筛选。选择”取消”将恢复原所有数据显示。"), this);
    note->setWordWrap(true);
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("在此输入或选择要筛选的内容"), this));
    layout->addWidget(m_combo);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

QString CDlgFilter::Text() const
{
    // On an editable combo box this is the edit text, so text that is not in the list comes back
    // as typed.
    return m_combo->currentText();
}
