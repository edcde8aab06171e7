/*
 * Edits the first Monday and week count of the three semesters that Semester::FromIndex numbers 0
 * to 2. Load reads them into two parallel sets of arrays, the working values and the loaded
 * values. IsChanged compares the two sets, and Save writes both to AdminStore and then makes the
 * loaded copies equal the working ones. One semester is shown at a time, at index m_nShown.
 * TakeWeeks validates its week box when the user switches semester, and a new day goes through
 * OnSelectDay; both call AcceptMove, which asks the store what the change does to existing
 * arrangements.
 */
#include "PPASetDate.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "AdminStore.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "NumberText.h"
#include "Semester.h"
#include "VekSqlOdbc.h"

namespace {

QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy年MM月dd日"));
}

}  // namespace

CPPASetDate::CPPASetDate(CVekSqlOdbc& db, QWidget* parent)
    : QWidget(parent),
      m_db(db),
      m_pCalendar(new QCalendarWidget(this)),
      m_pDayLine(new QLabel(this)),
      m_pWeeksLabel(new QLabel(this)),
      m_pWeeks(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("设置日期"));
    m_pCalendar->setFirstDayOfWeek(Qt::Monday);
    m_pCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The office works in Chinese: month and weekday names follow it.
    m_pCalendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_pWeeks->setObjectName(QStringLiteral("weeks"));
    m_pWeeks->setMaximumWidth(80);

    auto* group = new QGroupBox(QStringLiteral("选择学期"), this);
    auto* groupLayout = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        m_pRadio[i] = new QRadioButton(Semester::FromIndex(i).Caption(), group);
        groupLayout->addWidget(m_pRadio[i]);
        // Each radio passes its own index; OnRadio validates the shown semester before switching.
        connect(m_pRadio[i], &QRadioButton::clicked, this, [this, i] { OnRadio(i); });
    }
    auto* weeks = new QHBoxLayout;
    weeks->addWidget(m_pWeeksLabel);
    weeks->addWidget(m_pWeeks);
    weeks->addStretch();
    groupLayout->addLayout(weeks);
    groupLayout->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(m_pCalendar);
    left->addWidget(m_pDayLine);
    auto* row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addWidget(group);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("在此设置本学期、下学期和假期的开始日期"), this));
    layout->addLayout(row);

    connect(m_pCalendar, &QCalendarWidget::selectionChanged, this, [this] {
        // Selections made by code while m_bShowing is set are ignored, so showing or restoring a
        // date never runs the checks.
        if (!m_bShowing)
            OnSelectDay(m_pCalendar->selectedDate());
    });
    // Every change of the box that reads as a week count is taken at once;
    // a text that does not is refused when the page is left.
    connect(m_pWeeks, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int weeks = TypedNumber(text, &ok);
        if (ok && weeks >= 0 && weeks <= kMaxWeeks)
            m_nWeeks[m_nShown] = weeks;
    });
}

void CPPASetDate::Load()
{
    const QVector<AdminStore::SemesterDates> dates = AdminStore::LoadSemesterDates(m_db);
    // With fewer than three rows the rest keep their defaults, and rows past the third are
    // ignored. The working and loaded copies start equal, so IsChanged is false right after
    // loading.
    for (int i = 0; i < dates.size() && i < 3; ++i) {
        m_nWeeks[i] = m_nWeeksLoaded[i] = dates[i].weeks;
        m_tDay[i] = m_tDayLoaded[i] = dates[i].firstDay;
    }
    m_pRadio[0]->setChecked(true);
    ShowIndex(0);
}

void CPPASetDate::ShowIndex(int xueqi)
{
    m_nShown = xueqi;
    // Guards the calendar update below. setChecked does not emit clicked, so OnRadio is not
    // entered again either.
    m_bShowing = true;
    m_pRadio[xueqi]->setChecked(true);
    m_pWeeks->setText(QString::number(m_nWeeks[xueqi]));
    // An unset date leaves the calendar on whatever it showed before.
    if (m_tDay[xueqi].isValid())
        m_pCalendar->setSelectedDate(m_tDay[xueqi]);
    m_pDayLine->setText(Semester::FromIndex(xueqi).Caption() + QStringLiteral("第一天是") + DayText(m_tDay[xueqi]));
    m_pWeeksLabel->setText(Semester::FromIndex(xueqi).Caption() + QStringLiteral("的周数"));
    m_bShowing = false;
}

bool CPPASetDate::TakeWeeks()
{
    bool ok = false;
    const int weeks = TypedNumber(m_pWeeks->text(), &ok);
    QString message;
    if (!ok)
        message = QStringLiteral("请输入一个整数。");
    else if (weeks < 0 || weeks > kMaxWeeks)
        message = QStringLiteral("请输入一个在 %1 和 %2 之间的整数。").arg(0).arg(kMaxWeeks);
    if (!message.isEmpty()) {
        Modal::MessageBox(this, message, Modal::Buttons::Ok, Modal::Icon::Warning);
        m_pWeeks->setFocus();
        m_pWeeks->selectAll();
        return false;
    }
    // Only a week count that differs from the loaded one is checked against the arrangements.
    // AcceptMove is told not to ask, so it can refuse only for arrangements that fall outside the
    // weeks.
    if (weeks != m_nWeeksLoaded[m_nShown]) {
        if (!AcceptMove(m_tDay[m_nShown], weeks, false)) {
            m_pWeeks->setFocus();
            m_pWeeks->selectAll();
            return false;
        }
    }
    m_nWeeks[m_nShown] = weeks;
    return true;
}

bool CPPASetDate::AcceptMove(const QDate& firstDay, int weeks, bool ask)
{
    const int xueqi = m_nShown;
    // Going back to exactly the loaded day and week count needs no store check.
    if (firstDay == m_tDayLoaded[xueqi] && weeks == m_nWeeksLoaded[xueqi])
        return true;
    AdminStore::SemesterMove move;
    // A failed store check counts as a refusal, so the old day or week count stays.
    if (!Guarded(this, [&] { move = AdminStore::CheckSemesterMove(m_db, xueqi, {weeks, firstDay}); }))
        return false;
    const QString name = Semester::FromIndex(xueqi).Caption();
    if (move.outside > 0) {
        Modal::MessageBox(this,
                          QStringLiteral("%1有%2个安排会落到学期的周数之外，例如：%3。请先处理这些安排，再改变%1的日期。")
                              .arg(name)
                              .arg(move.outside)
                              .arg(move.examples),
                          Modal::Buttons::Ok, Modal::Icon::Warning);
        return false;
    }
    // The question is shown only when asking and the arrangements really shift. A move.weeks of -2
    // reads "提前2周", and 3 reads "推后3周".
    if (!ask || move.arrangements == 0 || move.weeks == 0)
        return true;
    return Modal::AskYesNo(this, QStringLiteral("%1已有%2个安排。改变第一天后，每个安排都留在原来的日期上（周次%3%4周）。你确定吗？")
                                     .arg(name)
                                     .arg(move.arrangements)
                                     .arg(move.weeks > 0 ? QStringLiteral("推后") : QStringLiteral("提前"))
                                     .arg(std::abs(move.weeks))) == QMessageBox::Yes;
}

bool CPPASetDate::OnRadio(int xueqi)
{
    if (!TakeWeeks()) {
        // The clicked radio is already checked, so checking the shown semester's radio again keeps
        // the display on the semester that is still being edited.
        m_pRadio[m_nShown]->setChecked(true);
        return false;
    }
    ShowIndex(xueqi);
    return true;
}

bool CPPASetDate::OnSelectDay(const QDate& day)
{
    // Only a Monday is accepted as a first day.
    if (day.dayOfWeek() != Qt::Monday) {
        Modal::MessageBox(this, QStringLiteral("你必须选择某个星期一作为开学第一天"));
        // The calendar is put back to the stored day under m_bShowing, so this does not re-enter
        // OnSelectDay; with no stored day it stays on the refused one.
        m_bShowing = true;
        if (m_tDay[m_nShown].isValid())
            m_pCalendar->setSelectedDate(m_tDay[m_nShown]);
        m_bShowing = false;
        return false;
    }
    // Checked with the working week count, and the user is asked before existing arrangements
    // shift.
    if (!AcceptMove(day, m_nWeeks[m_nShown], true)) {
        m_bShowing = true;
        if (m_tDay[m_nShown].isValid())
            m_pCalendar->setSelectedDate(m_tDay[m_nShown]);
        m_bShowing = false;
        return false;
    }
    m_tDay[m_nShown] = day;
    m_pDayLine->setText(QStringLiteral("你现在设定") + Semester::FromIndex(m_nShown).Caption() + QStringLiteral("的第一天是") + DayText(day));
    return true;
}

bool CPPASetDate::IsChanged() const
{
    for (int i = 0; i < 3; ++i)
        if (m_nWeeks[i] != m_nWeeksLoaded[i] || m_tDay[i] != m_tDayLoaded[i])
            return true;
    return false;
}

void CPPASetDate::Save()
{
    QVector<AdminStore::SemesterDates> loaded;
    QVector<AdminStore::SemesterDates> dates;
    for (int i = 0; i < 3; ++i) {
        loaded.append({m_nWeeksLoaded[i], m_tDayLoaded[i]});
        dates.append({m_nWeeks[i], m_tDay[i]});
    }
    // The store is given the loaded values alongside the working ones.
    AdminStore::SaveSemesterDates(m_db, loaded, dates);
    // Runs only if SaveSemesterDates returned. If it throws, the loaded copies stay as they were
    // and IsChanged still reports changes.
    for (int i = 0; i < 3; ++i) {
        m_nWeeksLoaded[i] = m_nWeeks[i];
        m_tDayLoaded[i] = m_tDay[i];
    }
}
