#pragma once
// CDlgHzJieci ("汇总表节次选择"): chooses the periods and buildings a summary
// shows.  The caller sets the building query (and for a backed-up semester
// the period query), runs InitDialog() and the dialog; on OK it reads the
// chosen period names and ids and the two id lists that the summary
// procedures take.  With "显示所有节次" the period-id list begins with a
// comma; with "显示所有教学楼" the building-id list is empty (all buildings).

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QListWidget;
class CVekSqlOdbc;
struct CSemesterState;

class CDlgHzJieci : public QDialog {
    Q_OBJECT
public:
    CDlgHzJieci(CVekSqlOdbc& db, const CSemesterState& state, QWidget* parent = nullptr);

    // Fills both lists; raises CDBException.
    void InitDialog();
    // OK: collects the choice; refuses an empty one and stays open.
    void OnOK();

    QListWidget* PeriodList() const { return m_listJieci; }
    QListWidget* BuildingList() const { return m_listLou; }
    QCheckBox* AllPeriods() const { return m_allJieci; }
    QCheckBox* AllBuildings() const { return m_allLou; }

    // Empty: the application's period list.  Values for the '?' follow.
    QString m_sJieciQuery;
    QVariantList m_jieciParams;
    QString m_sLouQuery;
    QVariantList m_louParams;

    QStringList m_sChoosedNames;
    QStringList m_sChoosedIds;
    QString m_sJieciList;
    QString m_sLouList;

private:
    CVekSqlOdbc& m_db;
    const CSemesterState& m_state;
    QListWidget* m_listJieci;
    QListWidget* m_listLou;
    QCheckBox* m_allJieci;
    QCheckBox* m_allLou;
};
