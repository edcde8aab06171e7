#pragma once
// The period chooser ("借用节次对话框"): the user checks the periods of one
// chosen day.  The caller sets the title and head counts and the ids to
// check, calls InitDialog(), runs it, and on OK reads the chosen ids, names
// and count.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
struct CSemesterState;

class CDLGChooseJieci : public QDialog {
    Q_OBJECT
public:
    CDLGChooseJieci(const CSemesterState& state, QWidget* parent = nullptr);

    // The help text of the "帮助" button.
    static QString HelpText();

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
    QLabel* m_labelTitle;
    QLabel* m_labelMax;
    QLabel* m_labelMin;
    QListWidget* m_listJieci;
};
