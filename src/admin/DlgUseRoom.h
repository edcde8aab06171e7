#pragma once
// CDlgUseRoom: opens ("启用") or closes ("禁用") time slots of a restricted
// room: one weekday of a range of weeks, in the chosen periods, by one call
// of room_limit.  The dialog stays open so that several ranges can be set
// in a row.
//
// Threading: user-interface thread only.

#include <QDialog>

#include "VekSqlOdbc.h"

class QComboBox;
class QLabel;
struct CSemesterState;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

class CDlgUseRoom : public QDialog {
    Q_OBJECT
public:
    // `state` gives the period list; it must outlive the dialog.
    CDlgUseRoom(const CVekSqlOdbc& db, const CSemesterState& state, QWidget* parent = nullptr);

    // Set by the caller before OnInitDialog.
    int m_nMode = 1;  // 1 enable, 0 disable
    QString m_sRoomId;
    QString m_sRoomName;
    // The slider positions as last read.
    int m_nStartWeek = 0;
    int m_nEndWeek = 0;

    // Fills the controls from the members, the periods and the week count.
    void OnInitDialog();
    // The radio buttons.
    void OnEnable();
    void OnDisable();
    // A slider moved: reads both positions and shows them.
    void OnSliderMoved();
    // The action button: checks the choice and calls room_limit.  A
    // database error raises CDBException.
    void OnAction();

    QListWidget* PeriodList() const { return m_pPeriods; }
    QSlider* StartSlider() const { return m_pStart; }
    QSlider* EndSlider() const { return m_pEnd; }
    QLabel* StartText() const { return m_pStartText; }
    QLabel* EndText() const { return m_pEndText; }
    QComboBox* WeekdayList() const { return m_pWeekday; }
    QPushButton* ActionButton() const { return m_pAction; }
    QRadioButton* EnableRadio() const { return m_pEnable; }
    QRadioButton* DisableRadio() const { return m_pDisable; }

private:
    void ShowMode();

    CVekSqlOdbc m_db;
    const CSemesterState& m_state;
    QListWidget* m_pPeriods = nullptr;
    QSlider* m_pStart = nullptr;
    QSlider* m_pEnd = nullptr;
    QLabel* m_pStartText = nullptr;
    QLabel* m_pEndText = nullptr;
    QRadioButton* m_pEnable = nullptr;
    QRadioButton* m_pDisable = nullptr;
    QComboBox* m_pWeekday = nullptr;
    QPushButton* m_pAction = nullptr;
};
