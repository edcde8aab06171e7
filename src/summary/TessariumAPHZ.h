#pragma once
// CTessariumAPHZ: the arrangement summary grid.  One row per room; columns
// 0..4 hold the room data (name, seats, exam seats, use type, restriction),
// then one column per weekday and shown period with the room's usage string
// for the semester ("张三(1-9,12)李四(13)").  The room's per-semester id is
// the row's extra cell.
//
// Edited cells become change records; saving clears the edited weekday and
// period of the room in every week, writes the new usage string back entry
// by entry and records the correction in the lending history.  After a
// successful save the records are emptied, so a later save sends only what
// was edited since.
//
// Threading: user-interface thread only.

#include <QString>
#include <QStringList>
#include <QVector>

#include "VEKGrid.h"

class CVekSqlOdbc;

class CTessariumAPHZ : public CVEKGrid {
    Q_OBJECT
public:
    // Columns of the room data; the period columns start at kFirstPeriod.
    enum { kRoom = 0, kSeats = 1, kExamSeats = 2, kUse = 3, kLimit = 4, kFirstPeriod = 5 };

    // One edited arrangement cell.
    struct ChangeRecord {
        QString roomId;       // per-semester room id
        QString periodId;
        QString description;  // weekday name followed by the period name
        QString oldText;      // the cell's text when it was first edited
        QString newText;
        QString roomName;
        QString weekday;      // 1..7 as decimal text
    };

    explicit CTessariumAPHZ(QWidget* parent = nullptr);

    // "星期一" .. "星期日" for d = 0..6.
    static QString WeekdayName(int d);

    // The five room-data columns and the room id's extra cell.
    void CreateFixedColumns();
    // Replaces the period columns with one per weekday and period name
    // (title: weekday name and period name without trailing blanks, width
    // 120); `editable` decides the edit mode (1 editable, 0 read-only).
    // Empties the rows: they belong to the former columns.
    void BuildPeriodColumns(const QStringList& periodNames, bool editable);

    // Fills the grid from the session's current result: groups of 7 x n
    // rows per room (room name, seats, exam seats, use type, restriction,
    // room id, usage string), then sorts by room name.
    void LoadSummaryRows(CVekSqlOdbc& db, int n);

    // Number of period columns per weekday ((column count - 5) div 7).
    int PeriodsPerDay() const;

    // Page plan of the printout with data lines of `width` bytes: the first
    // row of every page; returns the number of pages (0 without rows).
    int CountPages(int width);
    const QVector<int>& PageStarts() const { return m_pageStarts; }

    // Empties the change records and the shown periods (a new summary).
    void ResetChanges();
    // Empties the change records only (rows replaced by a history summary).
    void ClearChanges() { m_changes.clear(); }
    const QVector<ChangeRecord>& Changes() const { return m_changes; }
    int ChangeCount() const { return m_changes.size(); }

    // The refusal message for an edited usage string, empty when it may be
    // stored: entries "user text(week list)" one after the other, a week
    // list of week numbers or ranges a-b (a <= b) within 1..weekCount
    // (no upper bound when weekCount is 0), user texts not blank and free
    // of the characters every user text refuses (CheckUserText).  The
    // empty text (return every week) is fine.
    static QString CheckUsageString(const QString& text, int weekCount);

    // Saves the change records as one unit of work, committed when it
    // succeeds.  False when nothing could be built (an open editor's text
    // was refused); database errors raise CDBException.
    bool SaveChanges(CVekSqlOdbc& db);
    // AskSave, saving on Yes the same way.  False when the user cancelled
    // or the save was refused.
    bool AskSaveChanges(CVekSqlOdbc& db);

signals:
    // A committed edit, a load or a save changed whether there is something
    // to save.
    void modifiedChanged();

public:
    // Names and ids of the shown periods, in column order (the live summary
    // only; the history keeps the ones of the last live summary).
    QStringList m_sShowJieciName;
    QStringList m_sShowJieciId;
    // Week count of the semester, for checking edited week lists.
    int m_nWeekCount = 0;
    // The first week the shown usage strings cover (1, or the current week
    // with "只显示本周后的").  A correction clears the cell only from this
    // week on: the earlier weeks were not shown, so they are kept.
    int m_nFirstWeek = 1;

protected:
    bool ValidateEdit(const QString& text) override;
    void OnItemChanged() override;
    bool BuildSaveSql() override;
    void OnAfterSave() override;
    void OnAfterDraw(QPainter& painter) override;

private:
    // Queues a statement of the store for the save.
    void AddStatement(const StoreStatement& statement);

    QVector<int> m_pageStarts;
    QVector<ChangeRecord> m_changes;
    // The edited cell's text before the commit that is under way.
    QString m_sEditOldText;
};
