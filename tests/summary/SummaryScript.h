#pragma once
// Scripted answer to the summary's period chooser, shared by the summary
// tests, the picture program and the benchmark.

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QVector>

#include "DlgHzJieci.h"
#include "Modal.h"

// Ticks the periods `ids` (all with an empty list) and the buildings
// `buildings` (all with an empty list) and presses OK; other messages are
// answered OK.
inline Modal::Handler ChooseInSummary(const QVector<int>& ids = {}, const QVector<int>& buildings = {})
{
    return [=](const Modal::Event& e, QString&) {
        auto* dlg = dynamic_cast<CDlgHzJieci*>(e.dialog);
        if (!dlg)
            return int(QMessageBox::Ok);
        dlg->AllPeriods()->setChecked(ids.isEmpty());
        dlg->AllBuildings()->setChecked(buildings.isEmpty());
        auto tick = [](QListWidget* list, const QVector<int>& chosen) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(chosen.contains(list->item(i)->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                                         : Qt::Unchecked);
        };
        tick(dlg->PeriodList(), ids);
        tick(dlg->BuildingList(), buildings);
        dlg->OnOK();
        return dlg->result();
    };
}
