#pragma once
// CPPASearch ("按周借教室"): lends rooms for a range of weeks at once.
//
// The user chooses periods, a start and an end week, a weekday, optionally
// odd or even weeks only, a room use type and the user text; "查询" offers
// the rooms that are free in all those weeks.  With "接着上次查询" each
// further query keeps only the rooms that every query of the chain offered,
// and "借用" lends the ticked rooms for every query of the chain: one fill
// per room and query, then one history entry per building.
//
// The lend writes the fills and their history entries as one unit, which
// nests in the sheet's unit: the sheet's OK keeps it, its Cancel undoes it.
// Rooms taken by another clerk since the query are not overwritten: the lend
// writes nothing and the queries run again.

#include <QVector>
#include <QWidget>

#include "FillStore.h"
#include "VEKGrid.h"
#include "WeekControls.h"
#include "WorkContext.h"

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QLineEdit;

// One query of a chain: the weekday, weeks, periods, parity, use type and
// semester that "查询" sent, and later the fills of "借用".
struct WeekQuery {
    int weekday = 0;
    int startWeek = 0;
    int endWeek = 0;
    QString jieciIds;  // "1,2"
    int jieciCount = 0;
    int parity = 0;
    int useType = -2;
    int xueqi = 0;

    // The query's parameters as the office reads them, for telling two
    // queries apart: "'2','1','18','1,2',0,-2,'0'".
    QString Key() const;
    // The search that offers the rooms free for this query.
    StoreStatement Search() const;
    // The fill that lends room `roomId` (per-semester id) to `user` for
    // this query: free cells only, unless the empty text returns them.
    FillStore::Target Fill(int roomId, const QString& user) const;
    bool operator==(const WeekQuery& other) const { return Key() == other.Key(); }
};

// The results grid: clicking a row's icon ticks or unticks the row.
class CWeekSearchGrid : public CVEKGrid {
    Q_OBJECT
public:
    enum Column { kRoom, kCount };
    // Extra cells: per-semester room id, building (group key), room number.
    enum Extra { kRoomId, kGroupKey, kShortName, kUnused };

    explicit CWeekSearchGrid(QWidget* parent = nullptr);
    void OnIconClick(bool clicked) override;

signals:
    void ticked();

private:
    // A 16 x 16 check box of the current style.
    QIcon CheckBoxIcon(bool checked) const;
};

class CPPASearch : public QWidget {
    Q_OBJECT
public:
    // `work` gives the session, the semester in work with its periods and
    // the settings; it must outlive the page.
    CPPASearch(const WorkContext& work, QWidget* parent = nullptr);

    // Fills the controls from the application state and the database
    // (periods, use types).  Raises CDBException.
    void OnInitDialog();

    // "查询"; a database error is shown.
    void OnQuery();
    // "借用"; a database error is shown.  True when the rooms were lent.
    bool OnLend();
    // "帮助".
    void OnHelp();
    static QString HelpText();

    // "接着上次查询" clicked: unticking it forgets the remembered queries.
    void OnContinueClicked();
    // The user text field lost the focus: refuses the characters that would
    // break the timetable's usage strings.
    void CheckUserField();

    // The fills a lend writes for the ticked rows, in order (one fill per
    // ticked room and remembered query).
    QVector<FillStore::Target> FillTargets(const QString& user) const;

    CWeekSearchGrid* Grid() const { return m_grid; }
    const CWeekControls& Week() const { return m_week; }
    QLineEdit* UserEdit() const { return m_editUser; }
    QCheckBox* ContinueBox() const { return m_checkContinue; }
    QComboBox* UseTypeList() const { return m_comboUse; }
    QPushButton* LendButton() const { return m_btnLend; }
    const QVector<WeekQuery>& Queries() const { return m_queries; }
    const QString& Descriptions() const { return m_sDescriptions; }
    const QString& RoomList() const { return m_sRoomList; }

signals:
    // The page changed the database (a lend).
    void modified();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkContext m_work;
    void UpdateButtons();
    void Query();
    // Runs query `q` into the grid: a fresh list, or (chained) keeps only
    // the offered rooms that it offers too.
    void Offer(const WeekQuery& q, bool chained);
    bool Lend();
    // Shows the refusal of the user text, if any; true when refused.
    bool RefuseUserText();
    void SizeColumns();

    CWeekControls m_week;
    QLineEdit* m_editUser;
    QCheckBox* m_checkContinue;
    QComboBox* m_comboUse;
    QPushButton* m_btnQuery;
    QPushButton* m_btnLend;
    QPushButton* m_btnHelp;
    QProgressBar* m_busy;
    CWeekSearchGrid* m_grid;

    QVector<WeekQuery> m_queries;
    QString m_sDescriptions;
    QString m_sRoomList;
};
