#pragma once
// The one view of the main window: the semester calendar at the top and the
// main room grid below it.  The user clicks open days and picks their
// periods, queries the rooms of those days, lends rooms to the user text of
// the condition bar, cancels or returns, saves and prints lending notices.

#include <QDateTime>
#include <QVector>
#include <QWidget>

#include "FrameView.h"
#include "TessariumDoc.h"
#include "WorkContext.h"

class QLabel;
class QMenu;
class QPrinter;
class CConditionBar;
class CDrawMenu;
class CMainRoom;

class CTessariumView : public QWidget, public CFrameView {
    Q_OBJECT
public:
    // `work` is what the view works on: the session, the semester state
    // (which the view loads and changes), the settings and the status text;
    // it must outlive the view.  `bar` is the frame's condition bar (the
    // view reads its values).
    CTessariumView(const WorkContext& work, CConditionBar* bar, QWidget* parent = nullptr);
    ~CTessariumView() override;

    // ---- CFrameView ----
    QWidget* ViewWidget() override { return this; }
    void OnInitialUpdate() override;
    bool HasUnsavedChanges() const override { return m_bModified; }
    bool SaveLendings() override;
    bool IsCommandEnabled(Cmd cmd) const override;
    void OnCommand(Cmd cmd) override;

    // ---- commands ----
    void OnQuery();
    void OnClear();
    void OnLend();
    void OnCancelLend();
    void OnReturn();
    void OnShowRoom();
    // Opens the screen of a command through the router, inside the
    // transaction and with the follow-up that the command asks for.
    void OpenScreen(Cmd cmd);
    void OnChooseXueqi();
    // Prints the notices: through the print dialog, directly, or previews them.
    void OnPrint();
    void OnDirectPrint();
    void OnPrintPreview();

    // Deletes the chosen days, reloads the semester, lays out and repaints.
    // The rows of the last query belong to the semester before and go too.
    void Reset();
    // Unsaved lendings are about to be dropped (a new query, another
    // semester): asks whether to save them first and saves on Yes.  False
    // when the user cancels.
    bool AskSaveFirst();
    // Loads the semester in work and checks its timetable's completeness.
    void ReloadSemester();
    // Reloads what the administration screens change: the period list with
    // the grid's period columns, the condition bar's lists, and the
    // semester's calendar (Reset).  Unsaved lendings are offered for saving
    // first; false (nothing reloaded) when the user cancels.
    bool ReloadWorkspace();
    // Whether the semester's first day and week count in the database are
    // still those the calendar shows.  When not, says so and resets the
    // view: the chosen days would be dated wrongly.
    bool CalendarStillHeld();
    // Asks to complete an incomplete timetable and completes it on Yes.
    void CheckCompleteness();

    // Runs the save preparation for printing and prints every page of the
    // notices on `printer` (nothing when the preparation failed).
    bool PrintNotices(QPrinter& printer);
    // Prints the notices before a save; false when the save must not go on
    // (nothing to save, or the clerk would not save unprinted).
    bool PrintBeforeSaving();

    // ---- calendar ----
    // The day of an open calendar cell under a point, or false.
    bool DayAt(const QPoint& point, int& week, int& weekday) const;
    // Whether the cell (column, row) may be chosen (not before today).
    bool IsOpenCell(int column, int row) const;
    // Left click on a day: opens the period chooser (see ChoosePeriods).
    void ClickDay(int week, int weekday);
    // Opens the period chooser for a day record; true when confirmed.
    bool ChoosePeriods(CRoom& day);
    // The calendar cell of a day.
    QRect CellRect(int column, int row) const;
    // Recomputes today's cell (column 100, row 100 outside the semester).
    void FindTodayCell();

    // The grid's context menu with its enabling rules.
    QMenu* BuildContextMenu();
    // Lays the calendar and the grid out for a client size.
    void DoLayout(int cx, int cy);

    CMainRoom* Grid() const { return m_grid; }
    CTessariumDoc& Doc() { return m_doc; }
    CConditionBar* Bar() const { return m_pBar; }

    CMainRoom* m_grid;
    QVector<int> m_nColWid;
    bool m_bModified = false;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nTodayCol = 100;
    int m_nTodayRow = 100;
    int m_nHotCol = -1;
    int m_nHotRow = -1;
    QDateTime m_tStart;
    QDateTime m_tNow;
    int m_nNoticeCount = 0;
    QLabel* m_tip;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Loads the period list and puts one grid column per period after the
    // fixed columns (the grid's rows are emptied).
    void LoadPeriodColumns();
    // The save preparation (for saving and printing): the number of
    // notices, or 0 after showing why the save cannot go on.
    int RunPrepareSave();
    // Sets the modified flag from the grid and tells the frame.
    void UpdateModified();
    void ShowContextMenu(Qt::KeyboardModifiers modifiers, const QPoint& globalPos);
    void FillFromSearch(int rowsPerRoom);
    void DrawCalendar(QPainter& painter);
    void HideTip();

    CVekSqlOdbc& Db() const { return *m_work.db; }
    CSemesterState& State() const { return *m_work.semester; }

    WorkContext m_work;
    CTessariumDoc m_doc;
    CConditionBar* m_pBar;
    CDrawMenu* m_pMenuPictures;
};
