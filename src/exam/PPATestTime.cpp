/*
 * Collects the exam time on the wizard's first page and turns it into the values the later pages
 * read. The constructor fills the period list from the semester state, one checkable item per
 * period carrying its id, and leaves the week and weekday boxes with no selection. OnWizardNext
 * copies the choices into public members, checks them in a fixed order and asks for confirmation.
 * Only then does it finish the name list, show Back and move to the exam rooms page. Day() hands
 * the stored weekday, week and semester to the exam statements.
 */
#include "PPATestTime.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Calendar.h"
#include "Modal.h"
#include "PPSRoomExchange.h"
#include "SemesterState.h"
#include "UsageText.h"
#include "VEKStatic.h"

CPPATestTime::CPPATestTime(CPPSRoomExchange& sheet)
    : CExamPage(sheet, QStringLiteral("考试时间")),
      m_pWeek(new QComboBox),
      m_pDay(new QComboBox),
      m_pJieci(new QListWidget),
      m_pUser(new QLineEdit)
{
    const CSemesterState& state = sheet.State();
    for (int i = 0; i < state.m_nJieciCount; ++i) {
        auto* item = new QListWidgetItem(state.m_sJieciName[i], m_pJieci);
        // The period id travels in the item's user role, and OnWizardNext reads it back from
        // there. The list order, not the id, therefore decides the order of m_saJieciId.
        item->setData(Qt::UserRole, state.m_nJieciId[i]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (int week = 1; week <= state.m_nWeekCount; ++week)
        m_pWeek->addItem(WeekHeading(week));
    for (int weekday = 1; weekday <= 7; ++weekday)
        m_pDay->addItem(WeekdayName(weekday));
    // Index -1 leaves both boxes empty, so Next refuses until the user picks a week and a day.
    m_pWeek->setCurrentIndex(-1);
    m_pDay->setCurrentIndex(-1);

    auto* box = new QGroupBox(QStringLiteral("考试时间"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("周次")), 0, 0);
    grid->addWidget(m_pWeek, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Day")), 1, 0);
    grid->addWidget(m_pDay, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("使用者和用途")), 2, 0);
    grid->addWidget(m_pUser, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("节次")), 0, 2, Qt::AlignTop);
    grid->addWidget(m_pJieci, 0, 3, 4, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* note = new QLabel(QStringLiteral("注意事项：\n"
                                           "1.一次只能进行一天的调换，并且最好一天内的上下午分开进行。\n"
                                           "2.请慎重操作，因为一旦确认后再想恢复将非常费力。"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(note);
}

int CPPATestTime::OnWizardNext()
{
    m_sUser = m_pUser->text();

    // Every list is rebuilt on each Next. Going Back and changing the ticks never leaves earlier
    // periods behind.
    m_sJieciIds.clear();
    m_sJieciNames.clear();
    m_saJieciId.clear();
    m_saJieciName.clear();
    m_nChosenJieci = 0;
    for (int i = 0; i < m_pJieci->count(); ++i) {
        const QListWidgetItem* item = m_pJieci->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString id = QString::number(item->data(Qt::UserRole).toInt());
        m_saJieciId << id;
        // Each id is written with a leading comma. The first comma is cut off below once at least
        // one id was found, so ",1,3" becomes "1,3".
        m_sJieciIds += QLatin1Char(',') + id;
        m_saJieciName << item->text();
        m_sJieciNames += QLatin1Char(',') + item->text();
        ++m_nChosenJieci;
    }

    if (m_sJieciIds.isEmpty()) {
        Modal::Info(this, QStringLiteral("请至少在节次中选择一个!"));
        return -1;
    }
    m_sJieciIds.remove(0, 1);
    if (m_sUser.isEmpty()) {
        Modal::Info(this, QStringLiteral("请填入使用者!"));
        return -1;
    }
    if (m_pDay->currentIndex() < 0) {
        Modal::Info(this, QStringLiteral("请选择一个Day!"));
        return -1;
    }
    if (m_pWeek->currentIndex() < 0) {
        Modal::Info(this, QStringLiteral("请选择一个周次!"));
        return -1;
    }
    const QString refusal = CheckUserText(m_sUser, false, UserTextMessage::ConditionBar);
    if (!refusal.isEmpty()) {
        Modal::Info(this, refusal);
        m_pUser->setSelection(0, 1);
        m_pUser->setFocus();
        return -1;
    }

    // Box indexes start at 0, while weeks and weekdays start at 1, so the third week's entry gives
    // week 3.
    const int week = m_pWeek->currentIndex() + 1;
    const int weekday = m_pDay->currentIndex() + 1;
    const QDateTime date = DayDate(m_sheet.State().m_tStartDay, week, weekday);
    m_sExamTime = DayInMessage(week, weekday) + date.toString(QStringLiteral(",  yyyy年MM月dd日"));
    // For example, weekday 2, week 3 and semester 0 give '2','3','0'.
    m_sDayArgs = QString::asprintf("'%d','%d','%d'", weekday, week, m_sheet.State().m_nXueqi);
    m_nWeek = week;
    m_nWeekday = weekday;

    // Saying No keeps the page. The members set above are recomputed by the next Next.
    if (Modal::AskYesNo(this, QStringLiteral("考试时间：\n") + m_sExamTime) != QMessageBox::Yes)
        return -1;
    // The names lose their leading comma only after confirmation. A refused confirmation leaves
    // the comma in place, and the next Next clears the list anyway.
    m_sJieciNames.remove(0, 1);

    m_sheet.BackButton()->show();
    m_sheet.TitleStrip()->SetText(QStringLiteral("考试时间：") + m_sExamTime);
    return CPPSRoomExchange::kChooseRoom;
}

ExamStore::ExamDay CPPATestTime::Day() const
{
    return {m_nWeekday, m_nWeek, m_sheet.State().m_nXueqi};
}
