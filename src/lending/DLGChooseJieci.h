#pragma once
// The period chooser ("借用节次对话框"): the user checks the periods of one
// chosen day.  The caller sets the title and head counts, the ids to check
// and the periods' clock times, calls InitDialog(), runs it, and on OK
// reads the chosen ids, names and count.  A period with clock times shows
// them after its name ("第一节 08:00–08:45"); the chosen names are the bare
// names.

#include <QDialog>
#include <QHash>
#include <QString>

#include "AdminStore.h"

class QLabel;
class QListWidget;
struct CSemesterState;

class CDLGChooseJieci : public QDialog {
    Q_OBJECT
public:
    CDLGChooseJieci(const CSemesterState& state, QWidget* parent = nullptr);

    // The help text of the "帮助" button.
    static QString HelpText();

    // The clock times to show, before InitDialog(); periods not among them
    // show their name alone.
    void SetPeriodClocks(const QVector<AdminStore::PeriodClock>& clocks);
    // Fills the period list and checks the entries of m_sChoosedIds.
    void InitDialog();
    // "确定": collects the checked periods; refuses an empty choice.
    void OnOK();
    // "帮助".
    void OnHelp();

    QListWidget* PeriodList() const { return m_listJieci; }

    QString m_sTitle;
    QString m_sMax;
    QString m_sMin;
    QString m_sChoosedIds;
    QString m_sChoosedNames;
    int m_nChoosedCount = 0;

private:
    // Makes the period list tall enough to show every period.
    void FitListToPeriods();

    const CSemesterState& m_state;
    QHash<int, QString> m_clockTexts;  // period id -> "08:00–08:45"
    QLabel* m_labelTitle;
    QLabel* m_labelMax;
    QLabel* m_labelMin;
    QListWidget* m_listJieci;
};
