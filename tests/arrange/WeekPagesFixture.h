#pragma once
// Helpers for the pages that choose periods, weeks and a weekday.

#include <QCheckBox>
#include <QListWidget>
#include <QSlider>

#include "ArrangeFixture.h"
#include "WeekControls.h"

// Sets the controls: weeks, weekday (0: none), period ids, parity box.
inline void Choose(const CWeekControls& week, int start, int end, int weekday, const QVector<int>& periods,
                   bool parity = false)
{
    week.m_sliderEnd->setValue(end);
    week.m_sliderStart->setValue(start);
    week.m_listWeekday->clearSelection();
    if (weekday > 0)
        week.m_listWeekday->setCurrentRow(weekday - 1);
    for (int i = 0; i < week.m_listJieci->count(); ++i) {
        QListWidgetItem* item = week.m_listJieci->item(i);
        item->setCheckState(periods.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
    week.m_checkParity->setChecked(parity);
}
