/*
 * Builds a semester label from a school-year list and an editable semester list. SchoolYears fills
 * the year list around the given first day. OnOK joins the two trimmed texts, so a year "Y-Y+1"
 * and ".1" give "Y-Y+1.1". It closes the dialog only when both texts are filled.
 */
#include "DlgTransXueqi.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "GbkText.h"
#include "Modal.h"

QStringList CDlgTransXueqi::SchoolYears(const QDate& firstDay)
{
    const QDate day = firstDay.isValid() ? firstDay : QDate::currentDate();
    // A school year begins in August: a first day in month 9 of year Y gives Y, one in month 3
    // gives Y-1.
    const int current = day.month() >= 8 ? day.year() : day.year() - 1;
    QStringList years;
    // Seven years, from five before the current one to one after it.
    for (int year = current - 5; year <= current + 1; ++year)
        years << QStringLiteral("%1-%2").arg(year).arg(year + 1);
    return years;
}

CDlgTransXueqi::CDlgTransXueqi(const QDate& firstDay, QWidget* parent)
    : QDialog(parent), m_pYear(new QComboBox(this)), m_pSemester(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("数据转换学期选择"));
    const QStringList years = SchoolYears(firstDay);
    m_pYear->addItems(years);
    // The list ends one past the current year, so the second-to-last entry is the current one.
    m_pYear->setCurrentIndex(years.size() - 2);
    m_pSemester->setEditable(true);
    m_pSemester->addItems({QStringLiteral(".1"), QStringLiteral(".2"), QStringLiteral("寒假"), QStringLiteral("暑假")});
    // No semester is chosen beforehand: the label is stored for good, so
    // the user names the semester himself.
    m_pSemester->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("选择学年"), m_pYear);
    form->addRow(QStringLiteral("选择学期"), m_pSemester);
    auto* note = new QLabel(QStringLiteral("数据转换时必须选择学期，此学期指的是现在所处的学期，或者上一个假期。"
                                           "学期中的.1表示第一学期，你也可以在学期中输入.3、.4等"),
                            this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTransXueqi::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(480);
}

void CDlgTransXueqi::OnOK()
{
    const QString year = m_pYear->currentText().trimmed();
    const QString semester = m_pSemester->currentText().trimmed();
    if (year.isEmpty() || semester.isEmpty()) {
        Modal::MessageBox(this, QStringLiteral("你必须输入或选择学年和学期！"));
        return;
    }
    // The semester text is appended as given, so a typed ".3" yields the year followed by ".3".
    m_sLabel = year + semester;
    done(QDialog::Accepted);
}
