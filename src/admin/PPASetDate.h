#pragma once
// "设置日期", the second page of the settings sheet: the first day (always
// a Monday) and the number of weeks of each semester index (本学期, 下学期,
// 假期).  The page only holds the edits; the sheet's OK runs Save, which
// updates just what changed.
//
// Threading: user-interface thread only.

#include <QDate>
#include <QWidget>

class CVekSqlOdbc;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QRadioButton;

class CPPASetDate : public QWidget {
    Q_OBJECT
public:
    // `db` is the program's session, held by reference.
    explicit CPPASetDate(CVekSqlOdbc& db, QWidget* parent = nullptr);

    // Reads the three semesters' week counts and first days and shows
    // "本学期".  Raises CDBException.
    void Load();
    // Shows semester index `xueqi` in the controls.
    void ShowIndex(int xueqi);
    // A radio button: takes the week count of the index shown, then shows
    // `xueqi`.  False (the shown index stays) when the week count was refused.
    bool OnRadio(int xueqi);
    // A day chosen in the calendar: a Monday becomes the first day of the
    // index shown; any other day is refused with a message and the calendar
    // goes back to the stored first day.  True when taken.
    bool OnSelectDay(const QDate& day);
    // Takes the week count box's value for the index shown: a whole number
    // 0 to 53, otherwise the toolkit's message (false).  A count that would
    // leave arrangements outside the semester is refused (see AcceptMove).
    bool TakeWeeks();
    // Whether any week count or first day differs from what was loaded.
    bool IsChanged() const;
    // Updates the changed week counts and first days on the session, all
    // together, committed at once.  Raises CDBException (nothing written).
    void Save();

    int Shown() const { return m_nShown; }
    int Weeks(int xueqi) const { return m_nWeeks[xueqi]; }
    QDate FirstDay(int xueqi) const { return m_tDay[xueqi]; }

    QCalendarWidget* Calendar() const { return m_pCalendar; }
    QLineEdit* WeeksEdit() const { return m_pWeeks; }
    QRadioButton* Radio(int xueqi) const { return m_pRadio[xueqi]; }
    QLabel* DayLine() const { return m_pDayLine; }
    QLabel* WeeksLabel() const { return m_pWeeksLabel; }

    static constexpr int kMaxWeeks = 53;

private:
    // Whether the index shown may get `firstDay` and `weeks`: its
    // arrangements move with the first day to stay on their dates.  A
    // change that would push arrangements out of the semester is refused
    // with a message naming the first few; one that moves arrangements asks
    // first when `ask` is set.  True when taken.
    bool AcceptMove(const QDate& firstDay, int weeks, bool ask);

    CVekSqlOdbc& m_db;
    int m_nWeeks[3] = {0, 0, 0};
    int m_nWeeksLoaded[3] = {0, 0, 0};
    QDate m_tDay[3];
    QDate m_tDayLoaded[3];
    int m_nShown = 0;
    bool m_bShowing = false;

    QCalendarWidget* m_pCalendar;
    QLabel* m_pDayLine;
    QRadioButton* m_pRadio[3];
    QLabel* m_pWeeksLabel;
    QLineEdit* m_pWeeks;
};
