#pragma once
// CDlgHzJieci ("汇总表节次选择"): chooses the periods and buildings a summary
// shows.  The caller fills the lists with InitDialog (the buildings, and for
// a backed-up semester its periods) and runs the dialog; on OK it reads the
// chosen period names and ids and the two id lists that the summary
// procedures take.  With "显示所有节次" the period-id list begins with a
// comma; with "显示所有教学楼" the building-id list is empty (all buildings).

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include "SummaryStore.h"

class QCheckBox;
class QListWidget;
struct CSemesterState;

class CDlgHzJieci : public QDialog {
    Q_OBJECT
public:
    explicit CDlgHzJieci(const CSemesterState& state, QWidget* parent = nullptr);

    // Fills the lists: the given buildings with the periods of the
    // semester in work, or with the given periods.
    void InitDialog(const QVector<SummaryStore::NamedId>& buildings);
    void InitDialog(const QVector<SummaryStore::NamedId>& buildings, const QVector<SummaryStore::NamedId>& periods);
    // OK: collects the choice; refuses an empty one and stays open.
    void OnOK();

    QListWidget* PeriodList() const { return m_listJieci; }
    QListWidget* BuildingList() const { return m_listLou; }
    QCheckBox* AllPeriods() const { return m_allJieci; }
    QCheckBox* AllBuildings() const { return m_allLou; }

    QStringList m_sChoosedNames;
    QStringList m_sChoosedIds;
    QString m_sJieciList;
    QString m_sLouList;

private:
    const CSemesterState& m_state;
    QListWidget* m_listJieci;
    QListWidget* m_listLou;
    QCheckBox* m_allJieci;
    QCheckBox* m_allLou;
};
