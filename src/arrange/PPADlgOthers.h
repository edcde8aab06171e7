#pragma once
// CPPADlgOthers ("填充"): writes a user text into the timetable of one room
// for one weekday, a range of weeks (optionally odd or even weeks only) and
// a set of periods in one step.  It serves to enter an existing paper
// timetable and to return rooms in bulk: the empty text returns the room
// and records the return ("退还") in the lending history.
//
// Before writing it asks before opening closed slots of a restricted room
// and before overwriting used cells, whose use it shows on request.  Cells
// taken by another clerk after those questions are not overwritten: the fill
// writes nothing and shows what they hold now.

#include <QWidget>

#include "FillStore.h"
#include "WeekControls.h"
#include "WorkContext.h"

class CVekSqlOdbc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CPPADlgOthers : public QWidget {
    Q_OBJECT
public:
    // `work` gives the session, the semester in work with its periods and
    // the settings; it must outlive the page.
    CPPADlgOthers(const WorkContext& work, QWidget* parent = nullptr);

    // Fills the room chooser (restricted rooms with a negative id), the
    // sliders, the periods and the conflict list's columns.  Raises
    // CDBException.
    void OnInitDialog();

    // "填充"; a database error is shown.  True when the fill was written.
    bool OnFill();
    // "重置" and the automatic reset after a fill.
    void OnReset();
    // "帮助".
    void OnHelp();
    static QString HelpText();
    // A room was chosen: the user text is emptied and gets the focus.
    void OnRoomChanged();

    const CWeekControls& Week() const { return m_week; }
    QComboBox* RoomList() const { return m_comboRoom; }
    QLineEdit* UserEdit() const { return m_editUser; }
    QCheckBox* AutoResetBox() const { return m_checkAutoReset; }
    QTreeWidget* ConflictList() const { return m_listConflicts; }
    // The week range description of the last fill.
    const QString& Description() const { return m_sDescription; }
    // Chooses the room of that name (-1 when there is none).
    int SelectRoom(const QString& name);

signals:
    // The page changed the database (a fill).
    void modified();

private:
    WorkContext m_work;
    bool Fill();
    // Loads the used target days of `target` into the conflict list;
    // returns their number.
    int LoadConflicts(CVekSqlOdbc& db, int xueqi, const FillStore::Target& target);

    CWeekControls m_week;
    QComboBox* m_comboRoom;
    QLineEdit* m_editUser;
    QCheckBox* m_checkAutoReset;
    QPushButton* m_btnFill;
    QPushButton* m_btnReset;
    QPushButton* m_btnHelp;
    QTreeWidget* m_listConflicts;

    QString m_sDescription;
};
