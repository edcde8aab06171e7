/*
 * Runs the room summary dialog: a CTessariumAPHZ grid over a row of buttons and a history box.
 * "显示" and "显示历史" ask CDlgHzJieci for periods and buildings, build a summary statement, run it
 * through RunSqlInBackground and load the rows into the grid. The grid's modified flag drives the
 * Save button and the question asked on closing; print and export work on the rows the grid shows.
 */
#include "DlgTessariumAPHZ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "DlgFilter.h"
#include "DlgHelp.h"
#include "DlgHzJieci.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "SummaryExport.h"
#include "SummaryPrint.h"
#include "SummaryStore.h"
#include "TessariumAPHZ.h"
#include "SemesterState.h"
#include "ThreadRunSQL.h"
#include "VEKDlgPreviewFrame.h"
#include "VekSqlOdbc.h"

namespace {

// A push button parented to `parent`, with an icon from that widget's style.
QPushButton* Button(QWidget* parent, QStyle::StandardPixmap icon, const QString& text)
{
    return new QPushButton(parent->style()->standardIcon(icon), text, parent);
}

}  // namespace

CDlgTessariumAPHZ::CDlgTessariumAPHZ(const WorkContext& work, QWidget* parent) : QDialog(parent), m_work(work)
{
    setWindowTitle(QStringLiteral("教室汇总情况表"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_grid = new CTessariumAPHZ(this);
    // The fixed columns come first and column 0 stays frozen; each show adds the period columns.
    m_grid->CreateFixedColumns();
    m_grid->SetFixedColumn(0);
    if (CVEKGrid::StandardIconSet().size() > 4)
        m_grid->SetStandardIcons();
    // Copied once here from the semester state; later shows do not refresh it.
    m_grid->m_nWeekCount = State().m_nWeekCount;
    connect(m_grid, &CTessariumAPHZ::modifiedChanged, this, &CDlgTessariumAPHZ::UpdateButtons);

    auto* show = Button(this, QStyle::SP_BrowserReload, QStringLiteral("显示"));
    m_btnSave = Button(this, QStyle::SP_DialogSaveButton, QStringLiteral("保存"));
    m_btnSave->setEnabled(false);
    auto* filter = Button(this, QStyle::SP_FileDialogContentsView, QStringLiteral("筛选"));
    auto* print = Button(this, QStyle::SP_FileDialogDetailedView, QStringLiteral("打印"));
    auto* exportButton = Button(this, QStyle::SP_DriveFDIcon, QStringLiteral("导出"));
    auto* help = Button(this, QStyle::SP_DialogHelpButton, QStringLiteral("帮助"));
    auto* close = Button(this, QStyle::SP_DialogCloseButton, QStringLiteral("关闭"));
    m_checkThisWeek = new QCheckBox(QStringLiteral("只显示本周后的"), this);
    m_comboXueqi = new QComboBox(this);
    m_comboXueqi->setMinimumWidth(140);
    auto* history = Button(this, QStyle::SP_FileDialogBack, QStringLiteral("显示历史"));

    // Handlers that reach the database go through Guarded; print, export and help are connected
    // directly.
    connect(show, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnShow(); }); });
    connect(m_btnSave, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnSave(); }); });
    connect(filter, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnFilter(); }); });
    connect(print, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(close, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnClose(); }); });
    connect(history, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnShowHistory(); }); });
    // The flag flips on every clicked signal rather than reading isChecked; clicked comes from
    // user clicks, not from setChecked.
    connect(m_checkThisWeek, &QCheckBox::clicked, this, [this] { m_bFromThisWeek = !m_bFromThisWeek; });

    auto* historyBox = new QGroupBox(QStringLiteral("汇总历史纪录"), this);
    auto* historyLayout = new QHBoxLayout(historyBox);
    historyLayout->addWidget(m_comboXueqi);
    historyLayout->addWidget(history);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(show);
    buttons->addWidget(m_checkThisWeek);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(filter);
    buttons->addWidget(print);
    buttons->addWidget(exportButton);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(historyBox);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1200, 760);

    // The semesters kept in the backup tables.
    if (Db().IsConnected()) {
        // Only with a connected session; no semester is selected afterwards, so history needs an
        // explicit pick.
        Guarded(this, [this] {
            m_comboXueqi->addItems(SummaryStore::BackedUpSemesters(Db()));
            m_comboXueqi->setCurrentIndex(-1);
        });
    }
}

QString CDlgTessariumAPHZ::HelpText()
{
    return QStringLiteral(
               "需要注意的有关事项：\n1：当显示汇总时(非历史数据)可以直接输入教室安排进行修改，但你必须遵循系统所规定的格式，"
               "同时保证所选择的时间段是没被禁用的，系统将不会对禁用的有效性进行检验。") +
           QStringLiteral("\n2：打印时你可以选择纸张的大小，最大可以是A3。") +
           QStringLiteral("\n3：筛选是对当前所有显示内容进行筛选，即是说你在筛选前必须先进行显示。"
                          "在“筛选”内容对话框中选择“取消”可以取消筛选，恢复原有内容显示。");
}

int CDlgTessariumAPHZ::CurrentWeek() const
{
    const QDateTime now = m_tNow.isValid() ? m_tNow : QDateTime::currentDateTime();
    // Hours truncate toward zero, then the floor of hours/168 counts whole weeks: 252 hours after
    // the first day give floor(1.5)+1 = 2, and one hour before it gives floor(-1/168)+1 = 0.
    const qint64 hours = State().m_tStartDay.secsTo(now) / 3600;
    return int(std::floor(double(hours) / 168.0)) + 1;
}

StoreStatement CDlgTessariumAPHZ::SummaryStatement(const QString& jieciList, const QString& louList) const
{
    // Without "只显示本周后的" the summary starts at week 1; with it, CurrentWeek is passed unclamped.
    return SummaryStore::Summary(m_bFromThisWeek ? CurrentWeek() : 1, State().m_nXueqi, jieciList, louList);
}

bool CDlgTessariumAPHZ::RunSummary(const StoreStatement& statement, int n, QString* resultText)
{
    // Recorded before running, so LastStatement names a failed run too.
    m_lastStatement = statement;
    if (!RunSqlInBackground(this, Db(), statement, resultText)) {
        // On failure the old rows are cleared so the grid shows nothing stale.
        m_grid->ClearRows();
        m_grid->Redraw();
        return false;
    }
    m_grid->LoadSummaryRows(Db(), n);
    return true;
}

void CDlgTessariumAPHZ::OnShow()
{
    CVekSqlOdbc& db = Db();
    if (!m_grid->AskSaveChanges(db))
        return;
    // The filter is cleared before the chooser opens, so it stays cleared even if the chooser is
    // cancelled.
    m_grid->SetFilter(QString(), false);
    CDlgHzJieci choose(State(), this);
    choose.InitDialog(SummaryStore::Buildings(db));
    if (Modal::Exec(&choose) != QDialog::Accepted)
        return;
    // Pending changes are reset only once the choice is accepted.
    m_grid->ResetChanges();
    m_grid->BuildPeriodColumns(choose.m_sChoosedNames, true);
    const StoreStatement summary = SummaryStatement(choose.m_sJieciList, choose.m_sLouList);
    QString elapsed;
    m_sPrintJieciName = choose.m_sChoosedNames;
    m_grid->m_sShowJieciName = choose.m_sChoosedNames;
    m_grid->m_sShowJieciId = choose.m_sChoosedIds;
    // CurrentWeek is 0 or less before the semester starts, so the grid's first week is clamped to
    // 1.
    m_grid->m_nFirstWeek = m_bFromThisWeek ? std::max(CurrentWeek(), 1) : 1;
    if (!RunSummary(summary, choose.m_sChoosedIds.size(), &elapsed))
        return;
    // On success the worker's result text goes into the title in brackets.
    setWindowTitle(QStringLiteral("教室汇总情况表[") + elapsed + QStringLiteral("]"));
    UpdateButtons();
}

void CDlgTessariumAPHZ::OnShowHistory()
{
    CVekSqlOdbc& db = Db();
    if (!m_grid->AskSaveChanges(db))
        return;
    m_grid->SetFilter(QString(), false);
    // Checked after the save question and the filter reset, so those happen even without a
    // semester picked.
    if (m_comboXueqi->currentIndex() < 0) {
        Modal::MessageBox(this, QStringLiteral("你必须选择一个学期！"));
        return;
    }
    const QString label = m_comboXueqi->currentText();
    CDlgHzJieci choose(State(), this);
    // Buildings and periods come from the backup tables of the picked label, not from the semester
    // in work.
    choose.InitDialog(SummaryStore::BackupBuildings(db, label), SummaryStore::BackupPeriods(db, label));
    if (Modal::Exec(&choose) != QDialog::Accepted)
        return;
    // The rows are replaced by a read-only summary: no correction is left.
    m_grid->ClearChanges();
    m_grid->BuildPeriodColumns(choose.m_sChoosedNames, false);
    m_sPrintJieciName = choose.m_sChoosedNames;
    // The result is not checked; a failed run leaves the grid cleared by RunSummary and the title
    // unchanged.
    RunSummary(SummaryStore::BackupSummary(label, choose.m_sJieciList, choose.m_sLouList),
               choose.m_sChoosedIds.size(), nullptr);
    UpdateButtons();
}

void CDlgTessariumAPHZ::OnFilter()
{
    // Users are read once per dialog, always for the semester in work, even while history rows are
    // shown.
    if (!m_bUsersLoaded) {
        m_users << SummaryStore::Users(Db(), State().m_nXueqi);
        m_bUsersLoaded = true;
    }
    CDlgFilter filter(m_users, this);
    // Cancel clears the filter and brings back every row; OK filters by the text, which may be
    // empty.
    if (Modal::Exec(&filter) == QDialog::Accepted)
        m_grid->SetFilter(filter.Text(), true);
    else
        m_grid->SetFilter(QString(), false);
}

void CDlgTessariumAPHZ::OnSave()
{
    // The save result is not used here; UpdateButtons then follows the grid's modified flag.
    m_grid->SaveChanges(Db());
    UpdateButtons();
}

void CDlgTessariumAPHZ::OnPrint()
{
    if (m_grid->GetViewRowCount() == 0) {
        Modal::MessageBox(this, QStringLiteral("没有数据，所以你不能打印！"));
        return;
    }
    // At least one period a day, so the line width is never taken for zero periods; pages are
    // counted before the preview opens.
    const int n = std::max(m_grid->PeriodsPerDay(), 1);
    const int pages = m_grid->CountPages(SummaryLineWidth(n));
    CVEKDlgPreviewFrame preview(
        [](QPainter& painter, QPrinter&, int page, void* data) {
            auto* dlg = static_cast<CDlgTessariumAPHZ*>(data);
            CSummaryPrintout printout(*dlg->m_grid, dlg->m_sPrintJieciName, dlg->m_work.settings->m_sSchoolName,
                                     dlg->m_work.settings->m_sUserName);
            printout.DrawPage(painter, page, dlg->m_grid->PageStarts().size());
        },
        parentWidget(), this, false, QString(), pages, 2, -1);
    preview.Run();
}

bool CDlgTessariumAPHZ::ExportTo(const QString& fileName)
{
    QString error;
    if (ExportGrid(*m_grid, fileName, &error))
        return true;
    Modal::Warn(this, QStringLiteral("导出没有成功：") + error);
    return false;
}

void CDlgTessariumAPHZ::OnExport()
{
    if (m_grid->GetViewRowCount() == 0) {
        Modal::MessageBox(this, QStringLiteral("没有数据，所以你不能导出！"));
        return;
    }
    QString file = Modal::GetSaveFileName(this, QStringLiteral("导出"), QStringLiteral("教室汇总情况表.xlsx"),
                                          QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (file.isEmpty())
        return;
    const QString lower = file.toLower();
    // The extension test ignores case: "report" becomes "report.xlsx", while "A.CSV" is kept and
    // exported as CSV.
    if (!lower.endsWith(QLatin1String(".xlsx")) && !lower.endsWith(QLatin1String(".csv")))
        file += QStringLiteral(".xlsx");
    ExportTo(file);
}

void CDlgTessariumAPHZ::OnHelp()
{
    CDlgHelp help(QStringLiteral("教室汇总表帮助"), HelpText(), this);
    Modal::Exec(&help);
}

// An open editor is committed first; the close stops only when the commit fails and the editor is
// still open.
void CDlgTessariumAPHZ::OnClose()
{
    // A cell still being edited counts as a correction too.
    if (m_grid->IsEditorOpen() && !m_grid->CommitEdit() && m_grid->IsEditorOpen())
        return;
    if (m_grid->GetModifiedFlag()) {
        const int answer = Modal::MessageBox(this, QStringLiteral("是否保存对刚才教室汇总表的修改?"),
                                             Modal::Buttons::YesNoCancel, Modal::Icon::Question);
        // Cancel keeps the dialog open, Yes closes only once the save succeeds, and No closes
        // without saving.
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes && !m_grid->SaveChanges(Db()))
            return;
    }
    // Ends with Accepted whichever way the close came, Escape and the title bar included.
    done(QDialog::Accepted);
}

void CDlgTessariumAPHZ::reject()
{
    // Escape and the title-bar close end up here, so they ask about corrections as "关闭" does.
    Guarded(this, [this] { OnClose(); });
}

void CDlgTessariumAPHZ::UpdateButtons()
{
    // Save is enabled exactly while the grid reports changes.
    m_btnSave->setEnabled(m_grid->GetModifiedFlag());
}
