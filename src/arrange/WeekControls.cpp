/*
 * Builds and reads the shared week-choice controls: a period list, a weekday list, start and end
 * week sliders with their labels, and a parity box. All are parented to the given widget, and the
 * owner places them through ListsLayout and WeeksBox. Init loads the week range and periods from
 * the semester state and must run before the getters mean anything. Moving a slider refreshes both
 * labels and the parity caption, which Parity then reads.
 */
#include "WeekControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QListWidget>
#include <QSlider>

#include <algorithm>

#include "Calendar.h"
#include "SemesterState.h"
#include "UsageText.h"

CWeekControls::CWeekControls(QWidget* parent) : m_pParent(parent)
{
    m_listJieci = new QListWidget(parent);
    m_listJieci->setObjectName(QStringLiteral("jieciList"));
    m_sliderStart = new QSlider(Qt::Horizontal, parent);
    m_sliderEnd = new QSlider(Qt::Horizontal, parent);
    for (QSlider* slider : {m_sliderStart, m_sliderEnd}) {
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        slider->setSingleStep(1);
        slider->setPageStep(5);
        // Either slider refreshes both labels and the parity caption; the parent as context ties
        // the connection to the parent's lifetime.
        QObject::connect(slider, &QSlider::valueChanged, parent, [this] { OnSliderMoved(); });
    }
    m_labelStart = new QLabel(parent);
    m_labelEnd = new QLabel(WeekLabel(1), parent);
    m_listWeekday = new QListWidget(parent);
    m_listWeekday->setObjectName(QStringLiteral("weekdayList"));
    // The days occupy rows 0 to 6, so Weekday returns the row plus 1.
    for (int day = 1; day <= 7; ++day)
        m_listWeekday->addItem(WeekdayName(day));
    m_checkParity = new QCheckBox(QStringLiteral("单双周"), parent);
}

QString CWeekControls::WeekLabel(int week) { return QStringLiteral("第%1周").arg(week); }

void CWeekControls::Init(const CSemesterState& state)
{
    // At least one week, so the range stays valid when the state has no week count.
    const int weeks = std::max(1, state.m_nWeekCount);
    for (QSlider* slider : {m_sliderStart, m_sliderEnd}) {
        // Signals are blocked while the ranges and values change, and the labels are set by hand
        // below.
        const QSignalBlocker block(slider);
        slider->setRange(1, weeks);
    }
    {
        const QSignalBlocker block(m_sliderStart);
        // The start slider begins at the last week; the end slider keeps whatever value the new
        // range clamps it to.
        m_sliderStart->setValue(weeks);
    }
    m_labelStart->setText(WeekLabel(weeks));
    m_labelEnd->setText(WeekLabel(m_sliderEnd->value()));

    m_listJieci->clear();
    for (int i = 0; i < state.m_nJieciCount; ++i) {
        auto* item = new QListWidgetItem(state.m_sJieciName[i], m_listJieci);
        // Each item carries its period id, which CheckedIds returns.
        item->setData(Qt::UserRole, state.m_nJieciId[i]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void CWeekControls::OnSliderMoved()
{
    m_labelStart->setText(WeekLabel(StartWeek()));
    m_labelEnd->setText(WeekLabel(EndWeek()));
    m_checkParity->setText(ParityCaption(StartWeek()));
}

void CWeekControls::Reset()
{
    for (int i = 0; i < m_listJieci->count(); ++i)
        m_listJieci->item(i)->setCheckState(Qt::Unchecked);
    m_listWeekday->clearSelection();
    m_listWeekday->setCurrentRow(-1);
    m_sliderEnd->setValue(1);
    // Signals are not blocked here, so the labels and the parity caption follow. Example: with 18
    // weeks the start slider goes to 18, and with 25 it goes to 20.
    m_sliderStart->setValue(std::min(20, m_sliderStart->maximum()));
}

int CWeekControls::StartWeek() const { return m_sliderStart->value(); }
int CWeekControls::EndWeek() const { return m_sliderEnd->value(); }

int CWeekControls::Weekday() const
{
    const QList<QListWidgetItem*> chosen = m_listWeekday->selectedItems();
    // 0 means that no weekday is selected, which Query refuses.
    return chosen.isEmpty() ? 0 : m_listWeekday->row(chosen.first()) + 1;
}

QString CWeekControls::CheckedIds() const
{
    QStringList ids;
    for (int i = 0; i < m_listJieci->count(); ++i)
        if (m_listJieci->item(i)->checkState() == Qt::Checked)
            ids << m_listJieci->item(i)->data(Qt::UserRole).toString();
    // Example: checked ids 1 and 2 give "1,2", and none give an empty string.
    return ids.join(QLatin1Char(','));
}

QString CWeekControls::CheckedNames() const
{
    QString names;
    for (int i = 0; i < m_listJieci->count(); ++i)
        if (m_listJieci->item(i)->checkState() == Qt::Checked)
            names += QLatin1Char(',') + m_listJieci->item(i)->text();
    return names;
}

int CWeekControls::CheckedCount() const
{
    int n = 0;
    for (int i = 0; i < m_listJieci->count(); ++i)
        n += m_listJieci->item(i)->checkState() == Qt::Checked;
    return n;
}

// Derived from the box's state and its caption, which OnSliderMoved sets from the start week.
int CWeekControls::Parity() const { return WeekParity(m_checkParity->isChecked(), m_checkParity->text()); }

QString CWeekControls::ParityText() const { return m_checkParity->isChecked() ? m_checkParity->text() : QString(); }

QHBoxLayout* CWeekControls::ListsLayout() const
{
    // Each call builds a new layout that the caller takes over.
    auto* lists = new QHBoxLayout;
    lists->addWidget(Captioned(QStringLiteral("选择节次"), m_listJieci, m_pParent));
    lists->addWidget(Captioned(QStringLiteral("星期"), m_listWeekday, m_pParent));
    return lists;
}

QGroupBox* CWeekControls::WeeksBox() const
{
    auto* weeks = new QGroupBox(QStringLiteral("起始周数"), m_pParent);
    auto* layout = new QGridLayout(weeks);
    layout->addWidget(new QLabel(QStringLiteral("起始周"), weeks), 0, 0);
    layout->addWidget(m_sliderStart, 0, 1);
    layout->addWidget(m_labelStart, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("结束周"), weeks), 1, 0);
    layout->addWidget(m_sliderEnd, 1, 1);
    layout->addWidget(m_labelEnd, 1, 2);
    return weeks;
}

QWidget* Captioned(const QString& caption, QWidget* control, QWidget* parent)
{
    // Wraps the control in a margin-free box under its caption, reparenting it; the control takes
    // the spare height.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, box));
    layout->addWidget(control, 1);
    return box;
}
