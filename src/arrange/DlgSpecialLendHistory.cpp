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

namespace {

// The history's dates as the condition compares them: "yyyy.mm.dd" texts.
const QString kDayText = QStringLiteral("to_char(lend_date,'YYYY.MM.DD')");

QString DayText(const QDate& day) { return day.toString(QStringLiteral("yyyy.MM.dd")); }

}  // namespace

HistoryCondition HistoryCondition::OfDay(const QDate& day)
{
    return {QStringLiteral(" where ") + kDayText + QStringLiteral("=?"), {DayText(day)}};
}

HistoryCondition HistoryCondition::Filter(bool allDates, const QDate& start, const QDate& end, const QString& text)
{
    HistoryCondition c{QStringLiteral(" where 1=1 "), {}};
    if (!allDates) {
        c.where += QStringLiteral(" and ") + kDayText + QStringLiteral(">=? and ") + kDayText + QStringLiteral("<=? ");
        c.params << DayText(start) << DayText(end);
    }
    if (!text.isEmpty()) {
        // Any case, as the office has always searched.
        c.where += QStringLiteral(" and ( room ilike ? or lender ilike ? or use_date ilike ? or douser ilike ? or "
                                  "jieci ilike ?)");
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        for (int i = 0; i < 5; ++i)
            c.params << pattern;
    }
    return c;
}

CDlgSpecialLendHistory::CDlgSpecialLendHistory(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("指定显示借用历史纪录"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    auto* explanation = new QLabel(QStringLiteral("借用纪录默认显示的是当天的借用情况，但是你可以在这里指定在某个时间段的借用"
                                                  "历史纪录，以及指定借用记录里包含的文字内容。"),
                                   this);
    explanation->setWordWrap(true);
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
    const bool dated = !m_all->isChecked();
    m_start->setEnabled(dated);
    m_end->setEnabled(dated);
}

void CDlgSpecialLendHistory::OnOK()
{
    m_condition = HistoryCondition::Filter(m_all->isChecked(), m_start->date(), m_end->date(), m_contains->text());
    accept();
}
