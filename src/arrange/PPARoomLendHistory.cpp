/*
 * Shows the lending history in an editable grid, saves corrections, lets the user choose which
 * entries are shown, and prints notices for selected rows. CLendHistoryGrid turns modified rows
 * into corrections keyed by a hidden id cell and reports edits and saves as signals. The page uses
 * those signals to update the save button and to pass modified on. LoadHistory sets the grid's
 * query and requeries; in wizard mode it shows the entries after the given id instead. Printing
 * turns each selected row into a HistoryNoticeEntry and hands the entries to CHistoryNotice page
 * by page.
 */
#include "PPARoomLendHistory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ErrorGuard.h"
#include "HistoryNotice.h"
#include "HistoryStore.h"
#include "Modal.h"
#include "SemesterState.h"
#include "TimetableStore.h"
#include "VEKDialogPrintDC.h"
#include "VekSqlOdbc.h"

CLendHistoryGrid::CLendHistoryGrid(QWidget* parent) : CVEKGrid(parent)
{
    AddColumn(90, QStringLiteral("教室"), true);
    AddColumn(150, QStringLiteral("使用时间"), true);
    AddColumn(90, QStringLiteral("节次"), true);
    AddColumn(90, QStringLiteral("使用人"), false);
    AddColumn(90, QStringLiteral("借用时间"), false);
    AddColumn(60, QStringLiteral("经办人"), false);
    // One extra cell per row holds the entry's id, which BuildSaveSql reads back as kId.
    SetExtraCells(1);
    // The row marks of the other editing grids (unchanged, deleted, edited,
    // new).
    SetStandardIcons();
    SetEditMode(1);
}

bool CLendHistoryGrid::BuildSaveSql()
{
    ClearSql();
    for (int row = 0; row < GetRowCount(); ++row) {
        // Only edited rows become corrections, one statement per row; rows in any other state are
        // skipped, and the result is always true.
        if (GetRowStateAt(row) != kModified)
            continue;
        const StoreStatement correction =
            HistoryStore::Correct(GetExtraTextAt(kId, row).toInt(), GetItemTextAt(kRoom, row),
                                  GetItemTextAt(kUseTime, row), GetItemTextAt(kJieci, row), GetItemTextAt(kLender, row));
        AddSql(correction.sql, correction.params);
    }
    return true;
}

void CLendHistoryGrid::OnItemChanged()
{
    // The base class handles the change before edited is emitted, so connected slots see the
    // updated grid.
    CVEKGrid::OnItemChanged();
    emit edited();
}

void CLendHistoryGrid::OnAfterSave()
{
    CVEKGrid::OnAfterSave();
    emit saved();
}

CPPARoomLendHistory::CPPARoomLendHistory(const WorkContext& work, QWidget* parent)
    : QWidget(parent), m_work(work)
{
    setWindowTitle(QStringLiteral("借用历史记录"));
    m_grid = new CLendHistoryGrid(this);
    m_grid->setObjectName(QStringLiteral("historyGrid"));
    m_btnSave = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"), this);
    m_btnSpecial =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("指定显示"), this);
    m_btnPrint = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("打印通知单"), this);
    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_btnSpecial, &QPushButton::clicked, this, &CPPARoomLendHistory::OnSpecial);
    connect(m_btnPrint, &QPushButton::clicked, this, &CPPARoomLendHistory::OnPrintNotice);
    connect(m_grid, &CLendHistoryGrid::edited, this, &CPPARoomLendHistory::UpdateButtons);
    // Corrections saved through the reload's save question change the
    // database as much as "保存" does: the sheet must ask before closing.
    connect(m_grid, &CLendHistoryGrid::saved, this, &CPPARoomLendHistory::modified);
    // Resizes of the grid reach eventFilter, which spreads the columns over the new width.
    m_grid->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnSpecial);
    buttons->addWidget(m_btnPrint);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    UpdateButtons();
}

void CPPARoomLendHistory::SetWizardMode(int lastHistoryId)
{
    m_bWizardMode = true;
    // From now on every load shows the entries after this id and ignores the query it is given,
    // including the one from the filter dialog.
    m_nLastHistoryId = lastHistoryId;
}

void CPPARoomLendHistory::OnSetActive()
{
    // Each activation reloads and replaces the shown rows; a database error is shown to the user.
    Guarded(this, [this] { LoadHistory(TimetableStore::HistoryOfDay(QDate::currentDate())); });
    setFocus();
}

void CPPARoomLendHistory::LoadHistory(const StoreStatement& query)
{
    CVekSqlOdbc db = *m_work.db;
    const StoreStatement s = m_bWizardMode ? TimetableStore::HistorySince(m_nLastHistoryId) : query;
    m_grid->m_sQuery = s.sql;
    m_grid->m_queryParams = s.params;
    m_grid->Requery(db);
    UpdateButtons();
}

bool CPPARoomLendHistory::OnSave()
{
    bool saved = false;
    Guarded(this, [&] {
        CVekSqlOdbc db = *m_work.db;
        saved = m_grid->Save(db);
    });
    // The grid is redrawn and the button updated whether or not the save went through, so the row
    // marks and the button show the grid's current state.
    m_grid->Redraw();
    UpdateButtons();
    return saved;
}

void CPPARoomLendHistory::OnSpecial()
{
    CDlgSpecialLendHistory dialog(this);
    if (Modal::Exec(&dialog) != QDialog::Accepted)
        return;
    Guarded(this, [&] { LoadHistory(dialog.Query()); });
}

void CPPARoomLendHistory::OnPrintNotice()
{
    const QVector<int> rows = m_grid->GetSelection();
    if (rows.isEmpty()) {
        Modal::MessageBox(this, QStringLiteral(" 你必须至少选择一项!"));
        return;
    }
    QVector<HistoryNoticeEntry> entries;
    const bool prepared = Guarded(this, [&] {
        CVekSqlOdbc db = *m_work.db;
        for (int row : rows) {
            HistoryNoticeEntry entry;
            entry.room = m_grid->GetItemTextAt(CLendHistoryGrid::kRoom, row);
            // Use time and periods are joined with nothing between them, and the notice prints
            // this text on its use time line.
            entry.useTime =
                m_grid->GetItemTextAt(CLendHistoryGrid::kUseTime, row) + m_grid->GetItemTextAt(CLendHistoryGrid::kJieci, row);
            entry.lender = m_grid->GetItemTextAt(CLendHistoryGrid::kLender, row);
            entry.Prepare(db);
            entries.append(entry);
        }
    });
    // A database error while looking up buildings means nothing is printed at all.
    if (!prepared)
        return;

    CHistoryNotice notice(entries, m_work.settings->m_sSchoolName, m_work.settings->m_sUserName, QDate::currentDate());
    CVEKDialogPrintDC dc(this);
    const int pages = CNoticeLayout::PageCount(notice.NoticeCount());
    dc.SetMaxPage(pages);
    if (!dc.StartPrinting())
        return;
    notice.BeginPrinting(dc.Printer());
    // Pages run from 1. DrawPage draws entries 4*(page-1) up to 4*page-1, so page 2 draws entries
    // 4 to 7, and each page after the first starts a new sheet.
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            dc.NewPage();
        notice.DrawPage(dc.Painter(), page, dc.Printer().resolution());
    }
    dc.EndPrinting();
}

void CPPARoomLendHistory::UpdateButtons() { m_btnSave->setEnabled(m_grid->IsModified()); }

bool CPPARoomLendHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        SizeColumns();
    return QWidget::eventFilter(watched, event);
}

void CPPARoomLendHistory::SizeColumns()
{
    static const int kWeights[] = {3, 5, 3, 3, 3, 2};
    // The weights sum to 19 and split the width left after 16 pixels: at a grid width of 396 the
    // columns get 60, 100, 60, 60, 60 and 40. A grid 16 pixels wide or narrower keeps its column
    // widths.
    const int width = m_grid->width() - 16;
    if (width <= 0)
        return;
    for (int c = 0; c < 6; ++c)
        m_grid->SetColumnWidth(c, width * kWeights[c] / 19);
    m_grid->Redraw();
}
