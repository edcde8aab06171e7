/*
 * Puts a week-by-weekday calendar in the upper ten cell rows of the view and the main room grid
 * below it. Clicking an open calendar cell runs a period chooser that adds, changes or removes a
 * chosen day in m_doc; Query then fills the grid from one timetable search per chosen day. Lend,
 * CancelLend and Return rewrite the chosen-period cells of selected rows and their row states, and
 * Save, print and preview all go through RunPrepareSave, which first checks that the semester's
 * first day and week count still match the database before PrepareSave runs. Steps that drop the
 * grid's rows or change the semester first go through AskSaveFirst.
 */
#include "TessariumView.h"

#include "CalendarStore.h"
#include "ScreenRouter.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <qdrawutil.h>

#include "Calendar.h"
#include "ConditionBar.h"
#include "DLGChooseJieci.h"
#include "DlgChooseXueqi.h"
#include "DrawMenu.h"
#include "ErrorGuard.h"
#include "LendingNotice.h"
#include "LendingSave.h"
#include "MainRoom.h"
#include "Modal.h"
#include "Semester.h"
#include "ThreadRunSQL.h"
#include "TimetableStore.h"
#include "VEKDialogPrintDC.h"
#include "VekSqlOdbc.h"

namespace {
const QString kDisabled = QStringLiteral("禁用");
const QString kReturned = QStringLiteral("退还");
const QColor kTeal(0, 128, 128);
const QColor kGreen(0, 255, 0);

// The grid columns of a chosen day's periods, in the day's order (periods
// no longer in the list are left out).
QVector<int> DayColumns(const CSemesterState& state, const CRoom& day)
{
    QVector<int> columns;
    // sJieciChoosed holds comma-separated period ids; e.g. "3,5" where period 5 is no longer in
    // the list gives only the column of period 3.
    for (const QString& id : day.sJieciChoosed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int column = PeriodColumn(state, id.toInt());
        if (column >= 0)
            columns << column;
    }
    return columns;
}
}  // namespace

// m_pMenuPictures is owned by the view and deleted in the destructor.
CTessariumView::CTessariumView(const WorkContext& work, CConditionBar* bar, QWidget* parent)
    : QWidget(parent), m_work(work), m_pBar(bar), m_pMenuPictures(new CDrawMenu)
{
    setObjectName(QStringLiteral("tessariumView"));
    if (!m_pBar) {
        // A view without a frame (tests) keeps a bar of its own.
        m_pBar = new CConditionBar(this);
        m_pBar->hide();
    }
    setMouseTracking(true);
    // The time is taken once here; it decides which calendar cells are open and dates the lending
    // notices.
    m_tNow = QDateTime::currentDateTime();
    m_grid = new CMainRoom(work.semester, work.statusText, this);
    connect(m_grid, &CVEKGrid::rightButtonPressed, this, &CTessariumView::ShowContextMenu);

    // A tooltip-style label that shows the period names of the chosen day under the mouse.
    m_tip = new QLabel(this, Qt::ToolTip);
    m_tip->setFixedSize(100, 40);
    m_tip->setWordWrap(true);
    m_tip->setFrameShape(QFrame::Box);
    m_tip->hide();

    // The context menu's own pictures: "借用" and "撤销借用".
    m_pMenuPictures->LoadToolBar(
        {static_cast<int>(Cmd::Lend), static_cast<int>(Cmd::CancelLend)},
        {style()->standardIcon(QStyle::SP_ArrowRight), style()->standardIcon(QStyle::SP_ArrowBack)});
}

CTessariumView::~CTessariumView() { delete m_pMenuPictures; }

// ---------------------------------------------------------------- set-up

void CTessariumView::OnInitialUpdate()
{
    CVekSqlOdbc& db = Db();
    m_grid->show();
    const char* fixed[] = {"教室", "周", "几", "座位", "考试"};
    for (const char* title : fixed)
        m_grid->AddColumn(0, QString::fromUtf8(title), false);
    m_grid->SetFixedColumn(CMainRoom::kExam);

    // Four extra cells per row, matching kBuilding to kSecondKey; FillFromSearch fills them from
    // result columns 6 to 9.
    m_grid->SetExtraCells(4);
    LoadPeriodColumns();
    m_grid->SetRoomIcons();

    // The semester's week count must be loaded before DoLayout, which sizes the calendar columns
    // from it.
    ReloadSemester();
    m_pBar->InitBar(db, State().m_nXueqi);
    DoLayout(width(), height());
    CommandsChanged();
}

void CTessariumView::LoadPeriodColumns()
{
    // The grid's rows hold the cells of the columns they were queried with.
    m_grid->ClearRows();
    // Every column after the five fixed ones goes, so period columns are rebuilt from the current
    // period list.
    while (m_grid->GetColumnCount() > CMainRoom::kFirstPeriod)
        m_grid->DeleteColumn(m_grid->GetColumnCount() - 1);
    m_nColWid.clear();
    // LoadPeriods also fills m_nColWid, the relative widths DoLayout uses; a false return only
    // means periods beyond kMaxJieci were dropped, and loading goes on with the rest.
    if (!CalendarStore::LoadPeriods(Db(), State(), &m_nColWid))
        Modal::MessageBox(this, QStringLiteral("节次超过了%1个，系统只使用前%1个节次。").arg(kMaxJieci));
    for (int i = 0; i < State().m_nJieciCount; ++i)
        m_grid->AddColumn(0, State().m_sJieciName[i], false);
}

bool CTessariumView::ReloadWorkspace()
{
    // Returns false only when the clerk cancels or the offered save fails; nothing is reloaded
    // then.
    if (!AskSaveFirst())
        return false;
    m_grid->ClearSql();
    LoadPeriodColumns();
    m_pBar->FillBar(Db(), State().m_nXueqi);
    m_pBar->GetValues();
    Reset();
    return true;
}

bool CTessariumView::CalendarStillHeld()
{
    // The database is read into a copy so the state in use stays as it is until Reset reloads it.
    CSemesterState held = State();
    CalendarStore::LoadSemester(Db(), held);
    if (held.m_tStartDay.date() == m_tStart.date() && held.m_nWeekCount == State().m_nWeekCount)
        return true;
    // The days chosen (and the rooms queried for them) were counted from
    // a first day the database no longer holds: saved now, they would land
    // on other dates than the notice and the history name.
    Modal::MessageBox(this,
                      QStringLiteral("%1的日期已经改变(第一天现在是%2，共%3周)，请重新选择日期和教室后再借用。")
                          .arg(Semester::FromIndex(State().m_nXueqi).Caption(),
                               held.m_tStartDay.date().toString(QStringLiteral("yyyy年MM月dd日")))
                          .arg(held.m_nWeekCount),
                      Modal::Buttons::Ok, Modal::Icon::Warning);
    // Reset drops the grid's rows and the chosen days, so the lendings must be chosen again on the
    // new dates.
    Reset();
    return false;
}

void CTessariumView::ReloadSemester()
{
    // Chosen days are cleared first because they were counted from the old first day.
    m_doc.ClearDays();
    CalendarStore::LoadSemester(Db(), State());
    // m_tStart is the first day the calendar draws and the one CalendarStillHeld compares against.
    m_tStart = State().m_tStartDay;
    FindTodayCell();
    CheckCompleteness();
}

void CTessariumView::CheckCompleteness()
{
    CVekSqlOdbc& db = Db();
    const int xueqi = State().m_nXueqi;
    // Only a semester with missing cells is offered the make-up; a zero or negative count returns
    // at once.
    if (TimetableStore::MissingCells(db, xueqi) <= 0)
        return;
    if (Modal::AskYesNo(this, QStringLiteral("该学期的教室安排缺乏完整性，你是否要使其完整？此项操作不会影响现有数据")) !=
        QMessageBox::Yes)
        return;
    const StoreStatement makeUp = TimetableStore::MakeUp(xueqi);
    RunSqlInBackground(this, db, makeUp);
}

void CTessariumView::Reset()
{
    // Saving rows of another semester's query would write their cells in
    // that semester under this semester's days and history prefix.
    m_grid->ClearRows();
    m_grid->ClearSql();
    // The rows were just dropped, so nothing remains to save.
    m_bModified = false;
    ReloadSemester();
    DoLayout(width(), height());
    update();
    CommandsChanged();
}

void CTessariumView::DoLayout(int cx, int cy)
{
    // The calendar has the week columns plus two label columns, and the height is split into 21
    // rows; the grid starts below ten of them.
    const int columns = State().m_nWeekCount + 2;
    m_nCellWidth = columns > 0 ? cx / columns : 0;
    m_nCellHeight = cy / 21;
    m_grid->setGeometry(5, 10 * m_nCellHeight + 4, std::max(0, cx - 10), std::max(0, cy - 10 * m_nCellHeight - 6));

    // u is one fiftieth of the usable width; the five fixed columns take 4u, u, u, 2u and 2u, and
    // the rest is shared among period columns by their weights. E.g. cx=1026 gives u=20 and 200
    // pixels fixed; weights summing to 10 give v=(1026-10-200-16)/10=80, so a weight-2 column is
    // 160 wide.
    const int u = (cx - 10 - 16) / 50;
    const int fixed[] = {4 * u, u, u, 2 * u, 2 * u};
    for (int i = 0; i < 5; ++i)
        m_grid->SetColumnWidth(i, fixed[i]);
    int sum = 0;
    for (int w : m_nColWid)
        sum += w;
    // With no weights the sum would be zero; 1 avoids dividing by it.
    if (sum <= 0)
        sum = 1;
    const int v = (cx - 10 - 10 * u - 16) / sum;
    for (int i = 0; i < State().m_nJieciCount && i < m_nColWid.size(); ++i)
        m_grid->SetColumnWidth(CMainRoom::kFirstPeriod + i, v * m_nColWid[i]);
    // Updates are switched off around Redraw so the grid repaints once after all widths are set.
    m_grid->setUpdatesEnabled(false);
    m_grid->Redraw();
    m_grid->setUpdatesEnabled(true);
}

void CTessariumView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    DoLayout(width(), height());
}

// ---------------------------------------------------------------- commands

bool CTessariumView::IsCommandEnabled(Cmd cmd) const
{
    // A login that may only look gets no lending, cancelling, returning or
    // saving (the context menu included).
    if (!ScreenRouter::Refusal(cmd, m_work.rights).isEmpty())
        return false;
    // Lending, returning, querying and clearing need at least one chosen day.
    const bool days = !m_doc.IsEmpty();
    switch (cmd) {
    case Cmd::Query:
    case Cmd::Clear:
    case Cmd::Lend:
    case Cmd::ReturnRoom:
        return days;
    case Cmd::CancelLend:
        // Cancelling only applies while the current row holds unsaved changes.
        return days && m_grid->GetCurrentRowState() == CVEKGrid::kModified;
    case Cmd::Save:
    case Cmd::Print:
    case Cmd::DirectPrint:
    case Cmd::PrintPreview:
        // Saving and printing need unsaved changes, since the notices are built from the changed
        // rows.
        return m_bModified;
    default:
        return true;
    }
}

void CTessariumView::OnCommand(Cmd cmd)
{
    switch (cmd) {
    case Cmd::Save:
        SaveLendings();
        break;
    case Cmd::Print:
        OnPrint();
        break;
    case Cmd::DirectPrint:
        OnDirectPrint();
        break;
    case Cmd::PrintPreview:
        OnPrintPreview();
        break;
    case Cmd::PrintSetup: {
        QPageSetupDialog dlg(&DefaultPrinter(), this);
        Modal::Exec(&dlg);
        break;
    }
    case Cmd::Query:
        OnQuery();
        break;
    case Cmd::Clear:
        OnClear();
        break;
    case Cmd::Lend:
        OnLend();
        break;
    case Cmd::CancelLend:
        OnCancelLend();
        break;
    case Cmd::ReturnRoom:
        OnReturn();
        break;
    case Cmd::ShowRoom:
        OnShowRoom();
        break;
    case Cmd::ChooseXueqi:
        OnChooseXueqi();
        break;
    case Cmd::Advanced:
    case Cmd::Summary:
    case Cmd::ExamExchange:
    case Cmd::DataTransfer:
    case Cmd::RoomConfig:
    case Cmd::SystemSettings:
    case Cmd::ImportTimetable:
        OpenScreen(cmd);
        break;
    default:
        break;
    }
    // Run after every command so enabled states follow the new days, rows and modified flag.
    CommandsChanged();
}

void CTessariumView::UpdateModified()
{
    // The flag follows the grid's own changed rows, so a cancel that leaves no changed row
    // disables Save.
    m_bModified = m_grid->IsModified();
    CommandsChanged();
}

bool CTessariumView::AskSaveFirst()
{
    if (m_bModified) {
        const int answer = Modal::AskYesNoCancel(this, QStringLiteral("您是否要保存刚才对教室安排所做的修改!"));
        if (answer == QMessageBox::Cancel)
            return false;
        // What follows goes on whether the save wrote everything or not,
        // but not after a database error (a lost connection, a cell held by
        // another clerk): the unsaved lendings then stay on the screen for
        // the next save instead of being dropped with the grid's rows.
        if (answer == QMessageBox::Yes && !Guarded(this, [this] { SaveLendings(); }))
            return false;
    }
    // Reached after a save, after "No" and when nothing was changed; the caller then drops or
    // reloads the rows.
    m_bModified = false;
    return true;
}

void CTessariumView::OnQuery()
{
    if (!AskSaveFirst())
        return;

    m_grid->ClearRows();
    m_pBar->GetValues();
    CVekSqlOdbc& db = Db();
    for (const CRoom* day : m_doc.Days()) {
        TimetableStore::SearchDay(db, day->nJieciCount, day->nDay, day->nWeek, State().m_nXueqi, m_pBar->UseTypeCode(),
                                  day->sJieciChoosed, m_pBar->m_sMin, m_pBar->m_sMax);
        // Each room takes as many result records as the semester has periods, not as the day has
        // chosen.
        FillFromSearch(State().m_nJieciCount);
    }
    // Rows of all chosen days are merged and ordered by room.
    m_grid->SortByColumn(CMainRoom::kRoom, 1, true);
    m_grid->Redraw();
    CommandsChanged();
}

void CTessariumView::FillFromSearch(int rowsPerRoom)
{
    // A zero count would make the k % rowsPerRoom tests divide by zero.
    if (rowsPerRoom <= 0)
        return;
    CVekSqlOdbc& db = Db();
    int k = 0;
    int row = -1;
    // 0 and 1 are the ODBC success codes. k counts records: every rowsPerRoom-th one starts a grid
    // row, and each record fills one period cell; e.g. with 12 periods, records 0 to 11 fill
    // columns 5 to 16 of one row and record 12 starts the next.
    for (short rc = db.Fetch(); rc == 0 || rc == 1; rc = db.Fetch(), ++k) {
        if (k % rowsPerRoom == 0) {
            QString text;
            db.GetString(1, text);
            row = m_grid->AddRow(text, CVEKGrid::kUnchanged);
            // Result columns 2 to 5 go to grid columns 1 to 4: week, weekday, seats and exam
            // places.
            for (int column = 2; column <= 5; ++column) {
                qint32 value = 0;
                db.GetLong(column, value);
                m_grid->SetItemTextAt(column - 1, row, QString::number(value));
            }
            // Columns 6 and 7 are read as text into the building and room-number extra cells; 8
            // and 9 as numbers into room id and second key.
            for (int column = 6; column <= 7; ++column) {
                db.GetString(column, text);
                m_grid->SetExtraTextAt(column - 6, row, text);
            }
            for (int column = 8; column <= 9; ++column) {
                qint32 value = 0;
                db.GetLong(column, value);
                m_grid->SetExtraTextAt(column - 6, row, QString::number(value));
            }
        }
        QString cell;
        db.GetString(10, cell);
        // Column 10 holds the period cell's text, so the k-th record of a room lands in period
        // column k.
        m_grid->SetItemTextAt(CMainRoom::kFirstPeriod + k % rowsPerRoom, row, cell);
    }
}

void CTessariumView::OnClear()
{
    // Only the chosen days and the flag are dropped here; the grid's rows are not touched.
    m_doc.ClearDays();
    m_bModified = false;
    update();
    CommandsChanged();
}

void CTessariumView::OnLend()
{
    m_pBar->GetValues();
    const QString user = m_pBar->m_sUser;
    // An empty user gets a prompt; any other text goes through the bar's own check before it may
    // be lent.
    QString refusal = user.isEmpty() ? QStringLiteral("您得先在工具栏中填入使用者!") : CConditionBar::CheckText(user);
    if (!refusal.isEmpty()) {
        // A text the bar refuses is never lent either: "退还" would return
        // the rooms on saving instead of lending them.
        Modal::MessageBox(this, refusal);
        m_pBar->UserEdit()->setFocus();
        if (!user.isEmpty())
            m_pBar->UserEdit()->setSelection(0, 1);
        return;
    }

    QString problems;
    for (int row : m_grid->GetSelection()) {
        const CRoom* day = DayOfRow(*m_grid, m_doc, row);
        // Selected rows whose day is not chosen are skipped.
        if (!day)
            continue;
        const QString where = DayInMessage(day->nWeek, day->nDay) + m_grid->GetItemTextAt(CMainRoom::kRoom, row);
        QString rowProblems;
        const QVector<int> columns = DayColumns(State(), *day);
        // A row is lent only when every chosen-period cell is empty: one disabled or occupied cell
        // puts the row in the list and leaves all its cells as they were. E.g. periods 1 and 2
        // with period 2 already lent give one "被借用" line and no change to the row.
        for (int column : columns) {
            const QString cell = m_grid->GetItemTextAt(column, row);
            if (cell == kDisabled)
                rowProblems += where + QStringLiteral("被禁用\n");
            else if (!cell.isEmpty())
                rowProblems += where + QStringLiteral("被借用\n");
        }
        if (!rowProblems.isEmpty()) {
            problems += rowProblems;
            continue;
        }
        for (int column : columns)
            m_grid->SetItemTextAt(column, row, user);
        m_bModified = true;
        // Setting the state only when needed keeps an already modified row from being set again.
        if (m_grid->GetRowStateAt(row) != CVEKGrid::kModified)
            m_grid->SetRowStateAt(row, CVEKGrid::kModified);
    }
    UpdateModified();
    if (!problems.isEmpty())
        Modal::MessageBox(this, QStringLiteral("以下教室因为如下原因你不能借用!\n") + problems);
    else
        m_grid->Redraw();
}

void CTessariumView::OnCancelLend()
{
    for (int row : m_grid->GetSelection()) {
        const CRoom* day = DayOfRow(*m_grid, m_doc, row);
        if (!day)
            continue;
        for (int column : DayColumns(State(), *day))
            if (m_grid->GetItemTextAt(column, row) != kDisabled)
                m_grid->SetItemTextAt(column, row, QString());
        // Marked unchanged, the row is not written by a save, so the blanks never reach the
        // database.
        m_grid->SetRowStateAt(row, CVEKGrid::kUnchanged);
    }
    UpdateModified();
    m_grid->Redraw();
}

void CTessariumView::OnReturn()
{
    for (int row : m_grid->GetSelection()) {
        const CRoom* day = DayOfRow(*m_grid, m_doc, row);
        if (!day)
            continue;
        for (int column : DayColumns(State(), *day))
            m_grid->SetItemTextAt(column, row, kReturned);
        m_grid->SetRowStateAt(row, CVEKGrid::kModified);
    }
    UpdateModified();
    m_grid->Redraw();
}

void CTessariumView::OnShowRoom()
{
    const int row = m_grid->GetCurrentRow();
    if (row < 0)
        return;
    ScreenRequest request;
    request.parent = this;
    // Extra cell 2 is the room id; column 0 the room's name for the caption.
    request.roomId = m_grid->GetExtraText(2, row);
    request.caption = SingleRoomCaption(m_grid->GetItemText(0, row), State().m_nXueqi);
    request.db = m_work.db;
    request.semester = m_work.semester;
    request.settings = m_work.settings;
    ScreenRouter::Open(Cmd::ShowRoom, request);
}

void CTessariumView::OpenScreen(Cmd cmd)
{
    // These screens change what the view shows: the settings sheet the
    // semester dates (and, by a restore, everything), room maintenance the
    // rooms and, through its period dialog, the periods, the transfer the
    // semester itself.  Unsaved lendings were chosen on the calendar and
    // periods shown now, so they are offered for saving before the screen
    // opens (Cancel: it does not open); each screen saves as it goes, so
    // the view reloads however the screen was closed.
    const bool changesWorkspace = cmd == Cmd::SystemSettings || cmd == Cmd::RoomConfig || cmd == Cmd::DataTransfer;
    if (changesWorkspace && !AskSaveFirst())
        return;
    // The router opens the screen inside the unit of work its entry
    // declares; the view decides no transactions.
    const int result = ScreenRouter::Open(cmd, ScreenRequest{this, {}, {}, m_work.db, m_work.semester, m_work.settings});
    // The view reloads only after the screens that change the workspace, and not for a negative
    // result.
    if (!changesWorkspace || result < 0)
        return;
    if (cmd == Cmd::SystemSettings && window())
        window()->update();
    ReloadWorkspace();
}

void CTessariumView::OnChooseXueqi()
{
    CDlgChooseXueqi dlg(State().m_nXueqi, this);
    if (Modal::Exec(&dlg) != QDialog::Accepted)
        return;
    // The lendings of the grid belong to the semester in work: they are
    // saved (or dropped) before it changes.
    if (!AskSaveFirst())
        return;
    // Reset reloads the calendar and clears rows and days for the newly chosen semester.
    State().m_nXueqi = dlg.Xueqi();
    Reset();
}

int CTessariumView::RunPrepareSave()
{
    // A changed calendar resets the view, so nothing is saved or printed on the old dates.
    if (!CalendarStillHeld())
        return 0;
    QString message;
    // Returns the number of lending notices; 0 means nothing can be saved, with a message in most
    // such cases.
    const int notices = PrepareSave(*m_grid, m_doc, State(), message);
    // Nothing to save but changed rows of days that are no longer chosen:
    // say so, instead of doing nothing.
    if (notices == 0 && message.isEmpty())
        message = NoChosenDayMessage(*m_grid, m_doc);
    // The message is shown only when nothing can go on; a save that can go on shows nothing here.
    if (notices == 0 && !message.isEmpty())
        Modal::MessageBox(this, message);
    return notices;
}

bool CTessariumView::PrintBeforeSaving()
{
    // Preparing first means no notice is printed for a save that cannot go on.
    if (RunPrepareSave() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    CopyPrinterSettings(DefaultPrinter(), printer);
    // Without a printer the notices go to a PDF file; a clerk who cancels
    // choosing it decides whether the lendings are saved unprinted.
    if (!PrepareOutput(printer, this))
        return Modal::AskYesNo(this, QStringLiteral("教室借用通知单没有打印。要不打印通知单，直接保存吗？")) ==
               QMessageBox::Yes;
    // PrintNotices prepares the save again and asks for the output once more before printing.
    PrintNotices(printer);
    return true;
}

bool CTessariumView::SaveLendings()
{
    // With printing before saving required, a refused preparation or a clerk who declines to save
    // unprinted stops the save.
    if (m_work.settings->m_bPrintBeforeSave && !PrintBeforeSaving())
        return false;
    // The preparation runs again right before writing, so the statement list follows the rows as
    // they are now.
    if (RunPrepareSave() == 0)
        return false;
    // A database error raised here leaves the grid modified and skips the rest; callers run the
    // save inside Guarded.
    WriteLendings(Db(), *m_grid, m_doc, State().m_nXueqi);
    UpdateModified();
    // Changed rows of days that are no longer chosen were not written: they
    // keep their changes, and the save is not complete.
    const QString leftOut = NoChosenDayMessage(*m_grid, m_doc);
    if (!leftOut.isEmpty()) {
        Modal::MessageBox(this, leftOut);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- printing

bool CTessariumView::PrintNotices(QPrinter& printer)
{
    // The count is kept so page counts follow the notices of this preparation.
    m_nNoticeCount = RunPrepareSave();
    if (m_nNoticeCount == 0)
        return false;
    if (!PrepareOutput(printer, this))
        return false;
    CLendingNotice notice(m_doc, m_work.settings->m_sSchoolName, m_work.settings->m_sUserName, m_tNow.date());
    notice.BeginPrinting(printer);
    // PageCount turns the notice count into pages; each page is drawn at the printer's resolution.
    const bool printed = PrintPages(printer, CLendingNotice::PageCount(m_nNoticeCount), [&](QPainter& p, int page) {
        notice.DrawPage(p, page, printer.resolution());
    });
    if (!printed)
        WarnPrintFailed(this);
    return printed;
}

void CTessariumView::OnPrint()
{
    QPrinter& printer = DefaultPrinter();
    // The dialog edits the shared default printer, so the choice holds for later prints.
    QPrintDialog dlg(&printer, this);
    if (Modal::Exec(&dlg) != QDialog::Accepted)
        return;
    PrintNotices(printer);
}

void CTessariumView::OnDirectPrint()
{
    // A high-resolution copy of the default printer's settings, with no dialog.
    QPrinter printer(QPrinter::HighResolution);
    CopyPrinterSettings(DefaultPrinter(), printer);
    PrintNotices(printer);
}

void CTessariumView::OnPrintPreview()
{
    m_nNoticeCount = RunPrepareSave();
    if (m_nNoticeCount == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    CopyPrinterSettings(DefaultPrinter(), printer);
    QPrintPreviewDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    dlg.setWindowState(Qt::WindowMaximized);
    CLendingNotice notice(m_doc, m_work.settings->m_sSchoolName, m_work.settings->m_sUserName, m_tNow.date());
    // The slot captures the notice and the dialog by reference, which stays valid because Exec is
    // modal. BeginPrinting runs on every repaint, since the preview may ask for pages more than
    // once.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* p) {
        notice.BeginPrinting(*p);
        if (!PrintPages(*p, CLendingNotice::PageCount(m_nNoticeCount),
                        [&](QPainter& painter, int page) { notice.DrawPage(painter, page, p->resolution()); }))
            WarnPrintFailed(&dlg);
    });
    Modal::Exec(&dlg);
}

// ---------------------------------------------------------------- context menu

QMenu* CTessariumView::BuildContextMenu()
{
    auto* menu = new QMenu(QStringLiteral("listroom"), this);
    const std::pair<Cmd, const char*> items[] = {
        {Cmd::Lend, "借用"}, {Cmd::CancelLend, "撤销借用"}, {Cmd::ShowRoom, "显示此教室安排"}, {Cmd::ReturnRoom, "退还教室"}};
    for (const auto& [cmd, text] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(static_cast<int>(cmd));
        // Enabled states are fixed when the menu is built, before it is shown.
        action->setEnabled(IsCommandEnabled(cmd));
        // Guarded keeps a database error from a menu command inside the view's error handling.
        connect(action, &QAction::triggered, this, [this, cmd = cmd] { Guarded(this, [&] { OnCommand(cmd); }); });
    }
    // The command ids stored in each action's data are what ConvertMenu matches the pictures
    // against.
    m_pMenuPictures->ConvertMenu(menu);
    return menu;
}

void CTessariumView::ShowContextMenu(Qt::KeyboardModifiers, const QPoint& globalPos)
{
    // Without a current row there is nothing for the menu's commands to act on.
    if (m_grid->GetCurrentRow() < 0)
        return;
    QMenu* menu = BuildContextMenu();
    menu->exec(globalPos);
    // deleteLater frees the menu after exec returns and its signals are handled.
    menu->deleteLater();
}

// ---------------------------------------------------------------- calendar

void CTessariumView::FindTodayCell()
{
    int week = 0;
    int weekday = 0;
    if (FindToday(m_tStart, State().m_nWeekCount, m_tNow, week, weekday)) {
        // Calendar cells sit one column and one row past the week and weekday, the label column
        // and title row coming first.
        m_nTodayCol = week + 1;
        m_nTodayRow = weekday + 1;
    } else {
        // 100 lies past every cell, so while today is outside the semester, cells open only if the
        // semester has not begun yet.
        m_nTodayCol = 100;
        m_nTodayRow = 100;
    }
}

QRect CTessariumView::CellRect(int column, int row) const
{
    return QRect(column * m_nCellWidth, row * m_nCellHeight, m_nCellWidth, m_nCellHeight);
}

bool CTessariumView::IsOpenCell(int column, int row) const
{
    // A cell is open when its week is later than today's, or the same week on today or a later
    // weekday, or before the semester starts.
    return column > m_nTodayCol || (column == m_nTodayCol && row >= m_nTodayRow) || m_tNow < m_tStart;
}

bool CTessariumView::DayAt(const QPoint& point, int& week, int& weekday) const
{
    if (m_nCellWidth <= 0 || m_nCellHeight <= 0)
        return false;
    const int x = point.x();
    const int y = point.y();
    // Only the week columns and weekday rows count: x past the two label columns and inside the
    // last week, y strictly between rows 2 and 9. E.g. cells of 50 by 20 and the point (130, 50)
    // give column 2, row 2, so week 1, weekday 1.
    if (x <= 2 * m_nCellWidth || x >= (State().m_nWeekCount + 2) * m_nCellWidth)
        return false;
    if (y <= 2 * m_nCellHeight || y >= 9 * m_nCellHeight)
        return false;
    const int column = x / m_nCellWidth;
    const int row = y / m_nCellHeight;
    if (!IsOpenCell(column, row))
        return false;
    week = column - 1;
    weekday = row - 1;
    return true;
}

bool CTessariumView::ChoosePeriods(CRoom& day)
{
    CDLGChooseJieci dlg(State(), this);
    // The chooser shows the periods' clock times; without them (the read
    // failed, and said so) it still offers the periods by name.
    Guarded(this, [&] { dlg.SetPeriodClocks(AdminStore::PeriodClocks(Db())); });
    dlg.m_sChoosedIds = day.sJieciChoosed;
    m_pBar->GetValues();
    // Empty bar limits are shown to the clerk as "无限制".
    dlg.m_sMax = m_pBar->m_sMax.isEmpty() ? QStringLiteral("无限制") : m_pBar->m_sMax;
    dlg.m_sMin = m_pBar->m_sMin.isEmpty() ? QStringLiteral("无限制") : m_pBar->m_sMin;
    dlg.m_sTitle = DayLabel(m_tStart, day.nWeek, day.nDay);
    dlg.InitDialog();
    const int result = Modal::Exec(&dlg);
    // Rejection makes ClickDay drop the day; any result other than Accepted keeps it unchanged.
    if (result == QDialog::Rejected)
        return false;
    if (result == QDialog::Accepted) {
        // Other periods make the day a new lending, whatever was saved.
        if (day.sJieciChoosed != dlg.m_sChoosedIds)
            day.bLendingSaved = false;
        day.sDayLabel = dlg.m_sTitle;
        day.sJieciNames = dlg.m_sChoosedNames;
        day.sJieciChoosed = dlg.m_sChoosedIds;
        day.nJieciCount = dlg.m_nChoosedCount;
    }
    return true;
}

void CTessariumView::ClickDay(int week, int weekday)
{
    if (CRoom* day = m_doc.FindDay(weekday, week)) {
        // Rejecting the chooser for a chosen day removes it from the calendar.
        if (!ChoosePeriods(*day))
            m_doc.RemoveDay(day);
    } else {
        auto* fresh = new CRoom(weekday, week);
        // A new day is added only when accepted with at least one period; otherwise it is deleted
        // here since m_doc never got it.
        if (ChoosePeriods(*fresh) && !fresh->sJieciChoosed.isEmpty())
            m_doc.AddDay(fresh);
        else
            delete fresh;
    }
    // Only the clicked cell is repainted, at the same week+1, weekday+1 offsets the calendar uses.
    update(CellRect(week + 1, weekday + 1));
    CommandsChanged();
}

void CTessariumView::mousePressEvent(QMouseEvent* event)
{
    int week = 0;
    int weekday = 0;
    if (event->button() == Qt::LeftButton && DayAt(event->position().toPoint(), week, weekday)) {
        // The tip is hidden before the modal chooser opens over it.
        HideTip();
        Guarded(this, [&] { ClickDay(week, weekday); });
        return;
    }
    QWidget::mousePressEvent(event);
}

void CTessariumView::HideTip() { m_tip->hide(); }

void CTessariumView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    int week = 0;
    int weekday = 0;
    if (DayAt(pos, week, weekday)) {
        setCursor(Qt::PointingHandCursor);
        const int column = week + 1;
        const int row = weekday + 1;
        const CRoom* day = m_doc.FindDay(weekday, week);
        // The first move into a cell makes it hot and repaints it; the tip appears on a later move
        // inside the same hot cell, and only for a chosen day.
        if (column == m_nHotCol && row == m_nHotRow && day) {
            m_tip->setText(day->sJieciNames);
            const QPoint global = event->globalPosition().toPoint();
            // The tip sits left of the pointer, four pixels from it.
            m_tip->move(global.x() - m_tip->width() - 4, global.y());
            m_tip->show();
        } else {
            HideTip();
            if (m_nHotCol >= 0)
                update(CellRect(m_nHotCol, m_nHotRow));
            update(CellRect(column, row));
            m_nHotCol = column;
            m_nHotRow = row;
        }
    } else {
        unsetCursor();
        HideTip();
        if (m_nHotCol >= 0)
            update(CellRect(m_nHotCol, m_nHotRow));
        m_nHotCol = -1;
        m_nHotRow = -1;
    }
    QWidget::mouseMoveEvent(event);
}

void CTessariumView::leaveEvent(QEvent* event)
{
    HideTip();
    // Leaving clears the hot cell so its raised frame is not drawn again.
    if (m_nHotCol >= 0)
        update(CellRect(m_nHotCol, m_nHotRow));
    m_nHotCol = -1;
    m_nHotRow = -1;
    QWidget::leaveEvent(event);
}

void CTessariumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Nothing is drawn before a layout gives the cells a size or while the semester has no valid
    // first day.
    if (m_nCellWidth > 0 && m_nCellHeight > 0 && m_tStart.isValid())
        DrawCalendar(painter);
}

void CTessariumView::DrawCalendar(QPainter& painter)
{
    const int cw = m_nCellWidth;
    const int ch = m_nCellHeight;
    const int weeks = State().m_nWeekCount;
    const QPalette& pal = palette();
    painter.setBackgroundMode(Qt::TransparentMode);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;

    // Title.
    QFont font = this->font();
    font.setPixelSize(std::max(8, ch * 2 / 3));
    painter.setFont(font);
    painter.setPen(QColor(255, 0, 0));
    // The title row spans 22 cell widths from the left edge.
    painter.drawText(QRect(0, 0, 22 * cw, ch), flags,
                     QStringLiteral("您现在看见的校历是") + Semester::FromIndex(State().m_nXueqi).Caption() +
                         QStringLiteral("的校历!") + m_tStart.toString(QStringLiteral("从yyyy年MM月dd日开始")));

    // Labels of the two left columns.
    const QStringList labels = {QStringLiteral("月份"), WeekdayName(1), WeekdayName(2), WeekdayName(3),
                                WeekdayName(4),        WeekdayName(5), WeekdayName(6), WeekdayName(7),
                                QStringLiteral("周数")};
    for (int r = 1; r <= 9; ++r) {
        const QRect box(5, r * ch, 2 * cw - 5, ch);
        qDrawShadePanel(&painter, box, pal, false, 1);
        // Rows 7 and 8, the last two weekdays, are labelled in red.
        painter.setPen(r == 7 || r == 8 ? QColor(255, 0, 0) : kTeal);
        painter.drawText(box, flags, labels[r - 1]);
    }

    // Grey cell lines of the week columns.
    painter.setPen(QColor(128, 128, 128));
    for (int c = 2; c <= weeks + 1; ++c)
        for (int r = 2; r <= 9; ++r)
            painter.drawRect(CellRect(c, r).adjusted(0, 0, -1, -1));

    // Months: runs of week columns, closed where a new month begins.
    QFont monthFont = font;
    monthFont.setWeight(QFont::Black);
    monthFont.setPixelSize(std::max(6, 2 * ch / 3));
    // The stretch, in percent, makes month text about two thirds of a cell wide, held between 50
    // and 200; e.g. cells 30 wide and 21 high give 20*200/14=285, clamped to 200.
    monthFont.setStretch(std::clamp((2 * cw / 3) * 200 / std::max(1, 2 * ch / 3), 50, 200));
    auto closeRun = [&](int first, int last, int month) {
        const QRect top(first * cw, ch, (last - first + 1) * cw, ch);
        const QRect bottom(first * cw, 9 * ch, (last - first + 1) * cw, ch);
        qDrawShadePanel(&painter, top, pal, false, 1);
        qDrawShadePanel(&painter, bottom, pal, false, 1);
        painter.setFont(monthFont);
        painter.setPen(Qt::black);
        painter.drawText(top, flags, QStringLiteral("%1月").arg(month));
        painter.setPen(Qt::black);
        // A vertical line after the run's last week closes the month.
        painter.drawLine((last + 1) * cw, 2 * ch, (last + 1) * cw, 9 * ch);
    };
    for (const MonthRun& run : MonthRuns(m_tStart, weeks))
        closeRun(run.firstWeek + 1, run.lastWeek + 1, run.month);

    // Chosen days and the cell under the mouse.
    for (const CRoom* day : m_doc.Days()) {
        const QRect cell = CellRect(day->nWeek + 1, day->nDay + 1);
        qDrawShadePanel(&painter, cell, pal, true, 1);
        // Chosen days are painted green over the sunken panel.
        painter.fillRect(cell.adjusted(1, 1, -1, -1), kGreen);
    }
    if (m_nHotCol >= 0)
        qDrawShadePanel(&painter, CellRect(m_nHotCol, m_nHotRow), pal, false, 1);

    // Week numbers and days of the month.
    painter.setFont(font);
    for (int c = 2; c <= weeks + 1; ++c) {
        painter.setPen(Qt::black);
        painter.drawText(CellRect(c, 9), flags, QString::number(c - 1));
        for (int r = 2; r <= 8; ++r) {
            painter.setPen(r >= 7 ? QColor(255, 0, 0) : QColor(Qt::black));
            // Weekday rows 7 and 8 are red; each cell shows the day of the month for its week and
            // weekday counted from m_tStart.
            painter.drawText(CellRect(c, r), flags, QString::number(DayDate(m_tStart, c - 1, r - 1).date().day()));
        }
    }
}
