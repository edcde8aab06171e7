/*
 * Lets the user pick a CSV timetable, map its columns, preview every meeting and import it into a
 * chosen semester, using the widget-free import functions. OpenFile reads the file, fills the
 * column choices, applies the columns remembered for that header and runs Preview. Preview loads
 * the campus of the selected semester, builds and checks the preview, and hands it to the model,
 * which the table shows through a sorting and filtering proxy. m_bPreviewed gates Import: any
 * change to the columns clears it, while a change of semester runs a new preview. Import runs
 * RunImport under a progress dialog, then writes the side files and shows the report.
 */
#include "DlgImportTimetable.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "Calendar.h"
#include "DBException.h"
#include "ErrorGuard.h"
#include "Modal.h"

namespace {

// Shown in the file-info label until a file has been read, and again after choosing columns is
// explained; the literal is UTF-8, hence QString::fromUtf8.
const char* const kHelpColumns =
    "教务系统导出的课表另存为CSV文件(UTF-8或GBK编码均可)。上课时间可以是一列“星期一第1-2节{第1-16周}”"
    "(多次上课用分号或换行隔开)，也可以分为“星期”、“节次”和“周次”三列。";

// One background per status, given through Qt::BackgroundRole to every cell of a row; the empty
// QColor after the switch is reached only for a value outside the four enumerators.
QColor StatusColor(ImportStatus status)
{
    switch (status) {
    case ImportStatus::Ready:
        return QColor(0xE8, 0xF5, 0xE9);
    case ImportStatus::Conflict:
        return QColor(0xFF, 0xF3, 0xCD);
    case ImportStatus::Duplicate:
        return QColor(0xE3, 0xEB, 0xF7);
    case ImportStatus::Error:
        return QColor(0xFB, 0xDE, 0xDE);
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- model

void CImportPreviewModel::SetRows(const CTimetablePreview* preview, const CImportCampus* campus)
{
    // The model keeps only pointers to the dialog's own preview and campus, so the reset tells
    // views to drop every cached row; passing nullptr empties the table because rowCount then
    // gives 0.
    beginResetModel();
    m_pPreview = preview;
    m_pCampus = campus;
    endResetModel();
}

int CImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() || !m_pPreview ? 0 : m_pPreview->Rows().size();
}

int CImportPreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CImportPreviewModel::data(const QModelIndex& index, int role) const
{
    // Guards against a row index past the rows, such as when the preview's rows changed without a
    // reset.
    if (!m_pPreview || !index.isValid() || index.row() >= m_pPreview->Rows().size())
        return {};
    const ImportRow& row = m_pPreview->Rows()[index.row()];
    // The proxy filters on this role: the status as an int (Ready 0 … Error 3), matched as text by
    // SetStatusFilter.
    if (role == kStatusRole)
        return int(row.status);
    if (role == Qt::BackgroundRole)
        return StatusColor(row.status);
    if (role == kSortRole) {
        switch (index.column()) {
        case kLine:
            return row.line;
        case kWeekday:
            return row.weekday;
        case kStatus:
            return int(row.status) * 1000000 + row.line;
        default:
            break;
        }
        role = Qt::DisplayRole;
    }
    // Tooltips repeat the display text, so a reason cut off by the column width can still be read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case kLine:
        return row.line;
    case kRoom:
        // The campus room's name when the text matched a room, else the text as the file gave it.
        return row.roomName.isEmpty() ? row.roomText : row.roomName;
    case kWeekday:
        // Weekday 0 means the time was not read, so the raw time text is shown instead and an
        // error row shows what the file said.
        return row.weekday > 0 ? WeekdayName(row.weekday) : row.timeText;
    case kPeriods:
        // The campus pointer is null only while the model is empty.
        return m_pCampus ? m_pCampus->PeriodNames(row.periodIds) : QString();
    case kWeeks:
        return FormatWeeks(row.weeks);
    case kUser:
        return row.user;
    case kStatus:
        return StatusCaption(row.status);
    case kReason:
        return row.reason;
    default:
        return {};
    }
}

QVariant CImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles must stay in the order of the column enum, from kLine to kReason; a section
    // outside that range gets no title.
    static const char* const kTitles[] = {"行", "教室", "星期", "节次", "周次", "使用者和用途", "状态", "原因"};
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

// ---------------------------------------------------------------- dialog

CDlgImportTimetable::CDlgImportTimetable(CVekSqlOdbc& db, int xueqi, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("导入课表"));

    m_pFile = new QLineEdit;
    m_pFile->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("选择文件…"));
    m_pSemester = new QComboBox;
    // Each item carries its semester number 0–2 as data; currentData() is what Preview and
    // ShowTarget pass on as xueqi.
    for (int i = 0; i < 3; ++i)
        m_pSemester->addItem(SemesterCaption(i), i);
    // The target semester is the one of the last import, shown on the
    // import button too.
    m_pSemester->setCurrentIndex(RememberedSemester(xueqi));
    m_pFileInfo = new QLabel(QString::fromUtf8(kHelpColumns));
    m_pFileInfo->setWordWrap(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("课表文件")));
    fileRow->addWidget(m_pFile, 1);
    fileRow->addWidget(browse);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(QStringLiteral("导入到")));
    fileRow->addWidget(m_pSemester);

    // Column mapping.
    auto makeChoice = [] {
        // Adjusting to contents keeps long header names readable in the column choices.
        auto* box = new QComboBox;
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    m_pRoom = makeChoice();
    m_pTime = makeChoice();
    m_pWeekday = makeChoice();
    m_pPeriods = makeChoice();
    m_pWeeks = makeChoice();
    // The user columns are checkable items; Columns() takes the checked ones in their displayed
    // order, so their order in the list is the order of the columns in the map.
    m_pUser = new QListWidget;
    m_pUser->setFlow(QListView::LeftToRight);
    m_pUser->setWrapping(true);
    m_pUser->setMaximumHeight(52);
    auto* columns = new QGroupBox(QStringLiteral("列的对应"));
    auto* grid = new QFormLayout;
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(m_pTime);
    timeRow->addSpacing(16);
    timeRow->addWidget(new QLabel(QStringLiteral("或 星期")));
    timeRow->addWidget(m_pWeekday);
    timeRow->addWidget(new QLabel(QStringLiteral("节次")));
    timeRow->addWidget(m_pPeriods);
    timeRow->addWidget(new QLabel(QStringLiteral("周次")));
    timeRow->addWidget(m_pWeeks);
    timeRow->addStretch(1);
    auto* roomRow = new QHBoxLayout;
    roomRow->addWidget(m_pRoom);
    roomRow->addStretch(1);
    grid->addRow(QStringLiteral("教室"), roomRow);
    grid->addRow(QStringLiteral("上课时间"), timeRow);
    grid->addRow(QStringLiteral("使用者和用途"), m_pUser);
    columns->setLayout(grid);

    m_pPreviewButton = new QPushButton(QStringLiteral("预览"));
    m_pFilter = new QComboBox;
    m_pFilter->addItem(QStringLiteral("全部"));
    for (ImportStatus s : {ImportStatus::Ready, ImportStatus::Conflict, ImportStatus::Duplicate, ImportStatus::Error})
        m_pFilter->addItem(StatusCaption(s));
    m_pCounts = new QLabel;
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(m_pPreviewButton);
    previewRow->addSpacing(16);
    previewRow->addWidget(new QLabel(QStringLiteral("显示")));
    previewRow->addWidget(m_pFilter);
    previewRow->addSpacing(16);
    previewRow->addWidget(m_pCounts, 1);

    m_pModel = new CImportPreviewModel(this);
    // Filtering reads kStatusRole of the status column, and sorting reads kSortRole, so the
    // visible text of those cells plays no part.
    m_pProxy = new QSortFilterProxyModel(this);
    m_pProxy->setSourceModel(m_pModel);
    m_pProxy->setSortRole(CImportPreviewModel::kSortRole);
    m_pProxy->setFilterRole(CImportPreviewModel::kStatusRole);
    m_pProxy->setFilterKeyColumn(CImportPreviewModel::kStatus);
    m_pTable = new QTableView;
    m_pTable->setModel(m_pProxy);
    m_pTable->setSortingEnabled(true);
    // The table first shows the rows in the order of the file.
    m_pTable->sortByColumn(CImportPreviewModel::kLine, Qt::AscendingOrder);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setColumnWidth(CImportPreviewModel::kLine, 50);
    m_pTable->setColumnWidth(CImportPreviewModel::kRoom, 110);
    m_pTable->setColumnWidth(CImportPreviewModel::kWeekday, 70);
    m_pTable->setColumnWidth(CImportPreviewModel::kPeriods, 150);
    m_pTable->setColumnWidth(CImportPreviewModel::kWeeks, 90);
    m_pTable->setColumnWidth(CImportPreviewModel::kUser, 220);
    m_pTable->setColumnWidth(CImportPreviewModel::kStatus, 60);

    m_pOverwrite = new QCheckBox(QStringLiteral("覆盖冲突的原有安排"));
    m_pWhole = new QComboBox;
    m_pWhole->addItem(QStringLiteral("只覆盖重叠的时间段"));
    m_pWhole->addItem(QStringLiteral("删除被覆盖安排的全部时间段"));
    m_pWhole->setToolTip(QStringLiteral("同一教室、同一星期里同一安排的其余时间段也一并删除，不留残余"));
    // Enabled by ShowCounts only while overwriting is checked.
    m_pWhole->setEnabled(false);
    m_pDisplaced = new QPlainTextEdit;
    m_pDisplaced->setReadOnly(true);
    m_pDisplaced->setMaximumHeight(90);
    // Shown by ShowCounts only when overwriting would displace something.
    m_pDisplaced->setVisible(false);
    m_pOtherTerm = new QLabel;
    m_pOtherTerm->setWordWrap(true);
    m_pOtherTerm->setStyleSheet(QStringLiteral("color: #B00020; font-weight: bold;"));
    m_pOtherTerm->setVisible(false);
    m_pImport = new QPushButton(QStringLiteral("导入"));
    // Stays disabled until a preview succeeds with something to write.
    m_pImport->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pOverwrite);
    bottom->addWidget(m_pWhole);
    bottom->addStretch(1);
    bottom->addWidget(m_pImport);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout;
    layout->addLayout(fileRow);
    layout->addWidget(m_pFileInfo);
    layout->addWidget(columns);
    layout->addLayout(previewRow);
    layout->addWidget(m_pTable, 1);
    layout->addWidget(m_pDisplaced);
    layout->addWidget(m_pOtherTerm);
    layout->addLayout(bottom);
    setLayout(layout);
    resize(1000, 680);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pPreviewButton, &QPushButton::clicked, this, [this] { Preview(); });
    // Rooms, periods and existing cells differ between semesters, so a preview already shown is
    // rebuilt for the new one. When the columns have changed since the last preview, it is left to
    // the preview button.
    connect(m_pSemester, &QComboBox::currentIndexChanged, this, [this] {
        ShowTarget();
        if (m_bPreviewed)
            Preview();
    });
    connect(m_pFilter, &QComboBox::currentIndexChanged, this, [this](int i) { SetStatusFilter(i); });
    connect(m_pImport, &QPushButton::clicked, this, [this] { Import(); });
    // FindDisplaced reads every cell of the affected arrangements, so it runs only when
    // overwriting is switched on; when it is switched off, the list found earlier is kept but
    // ShowCounts hides it.
    connect(m_pOverwrite, &QCheckBox::toggled, this, [this](bool on) {
        if (m_bPreviewed && on)
            Guarded(this, [&] { m_preview.FindDisplaced(m_db); });
        if (m_bPreviewed)
            ShowCounts();
    });
    // Changed columns need a new preview before anything is imported.
    auto outdated = [this] {
        m_bPreviewed = false;
        m_pImport->setEnabled(false);
    };
    // FillColumnChoices and SetColumns also emit these signals while a file is opened; that does
    // no harm, because OpenFile ends with Preview, which sets the state again.
    for (QComboBox* box : {m_pRoom, m_pTime, m_pWeekday, m_pPeriods, m_pWeeks})
        connect(box, &QComboBox::currentIndexChanged, this, outdated);
    connect(m_pUser, &QListWidget::itemChanged, this, outdated);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ShowTarget();
}

void CDlgImportTimetable::ShowTarget()
{
    // The import button names the target semester, so the user sees where rows will go.
    m_pImport->setText(QStringLiteral("导入到%1").arg(SemesterCaption(m_pSemester->currentData().toInt())));
}

// Index 1 is the choice that removes displaced arrangements whole.
void CDlgImportTimetable::SetRemoveDisplaced(bool on) { m_pWhole->setCurrentIndex(on ? 1 : 0); }

void CDlgImportTimetable::OnBrowse()
{
    // The file picker opens in the folder of the file opened last.
    const QString path = Modal::GetOpenFileName(this, QStringLiteral("选择课表文件"), QFileInfo(m_sPath).path(),
                                                 QStringLiteral("课表 (*.csv *.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        OpenFile(path);
}

bool CDlgImportTimetable::OpenFile(const QString& path)
{
    // Everything from the last file is cleared first, so a failed read cannot leave a preview that
    // could still be imported.
    m_bPreviewed = false;
    m_preview = CTimetablePreview();
    m_pModel->SetRows(nullptr, nullptr);
    m_pImport->setEnabled(false);
    m_pCounts->clear();
    m_sPath = path;
    m_pFile->setText(path);
    QString error;
    // On failure the table is emptied and the choices refilled, leaving only "(无)"; a later
    // Preview returns false at once on the empty table.
    if (!ReadCsvFile(path, m_table, error)) {
        m_table = CsvTable();
        FillColumnChoices();
        m_pFileInfo->setText(error);
        Modal::Warn(this, QStringLiteral("不能导入这个文件：%1").arg(error));
        return false;
    }
    m_pFileInfo->setText(QStringLiteral("%1编码，%2，%3行")
                             .arg(m_table.encoding, SeparatorName(m_table.separator))
                             .arg(m_table.rows.size()));
    FillColumnChoices();
    // Restores the column choices remembered for this header, then previews right away; the result
    // is Preview's.
    SetColumns(RememberedColumns(m_table.header));
    return Preview();
}

void CDlgImportTimetable::FillColumnChoices()
{
    for (QComboBox* box : {m_pRoom, m_pTime, m_pWeekday, m_pPeriods, m_pWeeks}) {
        box->clear();
        // "(无)" carries -1, meaning no column; each header column carries its index.
        box->addItem(QStringLiteral("(无)"), -1);
        for (int i = 0; i < m_table.header.size(); ++i)
            box->addItem(m_table.header[i], i);
    }
    m_pUser->clear();
    for (int i = 0; i < m_table.header.size(); ++i) {
        auto* item = new QListWidgetItem(m_table.header[i], m_pUser);
        item->setData(Qt::UserRole, i);
        item->setCheckState(Qt::Unchecked);
    }
}

void CDlgImportTimetable::SetColumns(const CColumnMap& map)
{
    // A column missing from the file gives findData -1, which qMax turns into index 0, "(无)"; e.g.
    // room column 7 in a file of five columns selects no room column.
    auto set = [](QComboBox* box, int column) { box->setCurrentIndex(qMax(0, box->findData(column))); };
    set(m_pRoom, map.room);
    set(m_pTime, map.time);
    set(m_pWeekday, map.weekday);
    set(m_pPeriods, map.periods);
    set(m_pWeeks, map.weeks);
    for (int i = 0; i < m_pUser->count(); ++i)
        m_pUser->item(i)->setCheckState(map.user.contains(i) ? Qt::Checked : Qt::Unchecked);
    // The order of the user columns is the map's: checked items move to the
    // front in that order.
    for (int k = map.user.size() - 1; k >= 0; --k) {
        for (int i = 0; i < m_pUser->count(); ++i) {
            if (m_pUser->item(i)->data(Qt::UserRole).toInt() == map.user[k]) {
                m_pUser->insertItem(0, m_pUser->takeItem(i));
                break;
            }
        }
    }
}

CColumnMap CDlgImportTimetable::Columns() const
{
    CColumnMap map;
    // -1 (from "(无)") means the role has no column.
    map.room = m_pRoom->currentData().toInt();
    map.time = m_pTime->currentData().toInt();
    map.weekday = m_pWeekday->currentData().toInt();
    map.periods = m_pPeriods->currentData().toInt();
    map.weeks = m_pWeeks->currentData().toInt();
    for (int i = 0; i < m_pUser->count(); ++i)
        if (m_pUser->item(i)->checkState() == Qt::Checked)
            map.user << m_pUser->item(i)->data(Qt::UserRole).toInt();
    return map;
}

// Clamped to the three entries of the semester choice.
void CDlgImportTimetable::SetSemester(int xueqi) { m_pSemester->setCurrentIndex(qBound(0, xueqi, 2)); }

// Filter 0 shows every row; filter n shows status n-1, because the entries after "全部" follow the
// enum's order. Setting the combo from outside emits currentIndexChanged, which calls back here
// with the same index; the check avoids setting it again.
void CDlgImportTimetable::SetStatusFilter(int filter)
{
    if (m_pFilter->currentIndex() != filter)
        m_pFilter->setCurrentIndex(filter);
    m_pProxy->setFilterFixedString(filter <= 0 ? QString() : QString::number(filter - 1));
}

void CDlgImportTimetable::SetOverwrite(bool on) { m_pOverwrite->setChecked(on); }

bool CDlgImportTimetable::Preview()
{
    // A preview that fails part-way leaves the import disabled and the table empty.
    m_bPreviewed = false;
    m_pImport->setEnabled(false);
    m_pModel->SetRows(nullptr, nullptr);
    m_pCounts->clear();
    m_sOtherTerm.clear();
    m_pOtherTerm->setVisible(false);
    if (m_table.rows.isEmpty())
        return false;
    const CColumnMap map = Columns();
    bool built = false;
    // The Restore object puts back the cursor even when Load, Build or CheckDatabase raises
    // CDBException; Guarded returns false in that case.
    const bool ok = Guarded(this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // The campus is loaded again on every preview, for the semester currently chosen.
        m_campus.Load(m_db, m_pSemester->currentData().toInt());
        built = m_preview.Build(m_table, map, m_campus);
        if (built)
            m_preview.CheckDatabase(m_db);
        // Displaced arrangements are looked up only when overwriting is already checked; the
        // checkbox looks them up when it is switched on later.
        if (built && m_pOverwrite->isChecked())
            m_preview.FindDisplaced(m_db);
    });
    if (!ok)
        return false;
    // Not built means the file as a whole cannot be imported, e.g. the map lacks columns.
    if (!built) {
        m_pCounts->setText(m_preview.FileError());
        Modal::Warn(this, QStringLiteral("不能导入这个文件：%1").arg(m_preview.FileError()));
        return false;
    }
    // Columns are remembered only after a preview that succeeded.
    RememberColumns(map, m_table.header);
    // A file that looks like another term's is said so at once, and asked
    // about again before anything is written.
    m_sOtherTerm = OtherTermWarning(m_preview, m_campus);
    // The text is set even when there is no warning; the label is then hidden.
    m_pOtherTerm->setText(m_sOtherTerm + QStringLiteral("请确认“导入到”选的学期。"));
    m_pOtherTerm->setVisible(!m_sOtherTerm.isEmpty());
    m_bPreviewed = true;
    // The model gets the preview only once it is complete, checked and marked.
    m_pModel->SetRows(&m_preview, &m_campus);
    ShowCounts();
    return true;
}

void CDlgImportTimetable::ShowCounts()
{
    const int ready = m_preview.Count(ImportStatus::Ready);
    const int conflicts = m_preview.Count(ImportStatus::Conflict);
    m_pCounts->setText(QStringLiteral("共%1条：可导入%2条，冲突%3条，重复%4条，错误%5条")
                           .arg(m_preview.Rows().size())
                           .arg(ready)
                           .arg(conflicts)
                           .arg(m_preview.Count(ImportStatus::Duplicate))
                           .arg(m_preview.Count(ImportStatus::Error)));
    // Conflicts alone give something to write only when they are to be
    // overwritten.
    m_pImport->setEnabled(m_bPreviewed && (ready > 0 || (conflicts > 0 && m_pOverwrite->isChecked())));
    // Before overwriting, the arrangements that would lose cells.
    m_pWhole->setEnabled(m_pOverwrite->isChecked());
    // The text is rebuilt on every call and hidden rather than cleared when not wanted.
    const QStringList displaced = DescribeDisplaced(m_preview.Displaced(), m_campus);
    m_pDisplaced->setVisible(m_pOverwrite->isChecked() && !displaced.isEmpty());
    m_pDisplaced->setPlainText(QStringLiteral("覆盖后以下%1项原有安排会失去时间段：\n").arg(displaced.size()) +
                               displaced.join(QLatin1Char('\n')));
}

ImportResult CDlgImportTimetable::Import()
{
    ImportResult result;
    // Without a preview nothing runs; the result is all zero and not marked cancelled.
    if (!m_bPreviewed)
        return result;
    const int xueqi = m_campus.xueqi;
    // The other-term warning is asked again; any answer but Yes (No is the default) gives a
    // cancelled result, with nothing remembered or written.
    if (!m_sOtherTerm.isEmpty() &&
        Modal::MessageBox(this, m_sOtherTerm + QStringLiteral("\n仍然导入到%1吗？").arg(SemesterCaption(xueqi)),
                          Modal::Buttons::YesNo, Modal::Icon::Warning, QMessageBox::No) != QMessageBox::Yes) {
        result.cancelled = true;
        return result;
    }
    // The semester is remembered only when an import actually starts.
    RememberSemester(xueqi);
    ImportOptions options;
    options.overwrite = m_pOverwrite->isChecked();
    options.removeDisplaced = m_pWhole->currentIndex() == 1;
    options.fileName = m_sPath;

    // The range is 0..1 until the first callback sets the maximum to the total; qMax keeps the
    // maximum at least 1 when there are no rows.
    QProgressDialog progress(QStringLiteral("正在导入课表…"), QStringLiteral("取消"), 0, 1, this);
    progress.setWindowTitle(QStringLiteral("导入课表"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // A progress function set on the dialog takes the place of the progress dialog. The default
    // one processes events so the cancel button can be clicked, and returning false cancels the
    // import.
    ImportProgress report = m_fnProgress ? m_fnProgress : ImportProgress([&](int done, int total) {
        progress.setMaximum(qMax(1, total));
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // RunImport rolls back before raising, so a false result here means the timetable is
    // unchanged.
    const bool ok = Guarded(this, [&] { result = RunImport(m_db, m_campus, m_preview, options, report); });
    // The progress dialog is closed before any message box appears.
    progress.reset();
    if (!ok) {
        Modal::Warn(this, QStringLiteral("导入失败，课表没有任何改动。"));
        return result;
    }
    // SaveImportFiles itself skips a dry run, a cancelled import and an import without a file
    // name.
    const ImportFiles files = SaveImportFiles(m_preview, result, m_campus, options);
    for (const QString& error : files.errors)
        Modal::Warn(this, error);
    Modal::Info(this, ImportReport(result, files.rejected, files.displaced));
    // The report is shown for a cancelled import too, but the dialog then stays open so the import
    // can be tried again.
    if (!result.cancelled)
        accept();
    return result;
}
