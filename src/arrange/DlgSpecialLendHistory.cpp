/*
 * Builds a lending-history query from a date range (or all dates) and a text the entries must
 * contain. The page reads the query through Query() once the dialog is accepted. The constructor
 * lays out the fields, OnAll keeps the date edits' enabled state in step with "全部显示", and OnOK
 * turns the fields into the query and closes the dialog.
 */
#include "DlgSpecialLendHistory.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "TimetableStore.h"

CDlgSpecialLendHistory::CDlgSpecialLendHistory(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("指定显示借用历史纪录"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    auto* explanation = new QLabel(QStringLiteral("借用纪录默认显示的是当天的借用情况，但是你可以在这里指定在某个时间段的借用"
                                                  "历史纪录，以及指定借用记录里包含的文字内容。"),
                                   this);
    explanation->setWordWrap(true);
    // Both dates start at today, the day the history page shows by default, so accepting the
    // dialog unchanged asks for that same day.
    const QDate today = QDate::currentDate();
    m_start = new QDateEdit(today, this);
    m_end = new QDateEdit(today, this);
    for (QDateEdit* edit : {m_start, m_end}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // The pop-up calendar names months and weekdays in Chinese.
        edit->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        edit->calendarWidget()->setLocale(edit->locale());
    }
    m_all = new QCheckBox(QStringLiteral("全部显示"), this);
    m_contains = new QLineEdit(this);
    m_contains->setObjectName(QStringLiteral("containsEdit"));

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), this);
    // OK is the default button, so pressing Enter in the text field accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgSpecialLendHistory::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_all, &QCheckBox::clicked, this, &CDlgSpecialLendHistory::OnAll);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("起始日期"), m_start);
    form->addRow(QStringLiteral("结束日期"), m_end);
    form->addRow(QString(), m_all);
    form->addRow(QStringLiteral("包含内容"), m_contains);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void CDlgSpecialLendHistory::OnAll()
{
    // When the box is checked, every date is shown: both date edits are disabled but keep their
    // values.
    const bool dated = !m_all->isChecked();
    m_start->setEnabled(dated);
    m_end->setEnabled(dated);
}

void CDlgSpecialLendHistory::OnOK()
{
    // The dates are handed over even when everything is shown, and the store decides from the flag
    // whether they apply. Cancel never reaches this line, so Query() then keeps its earlier value.
    m_query = TimetableStore::HistoryFiltered(m_all->isChecked(), m_start->date(), m_end->date(), m_contains->text());
    accept();
}
