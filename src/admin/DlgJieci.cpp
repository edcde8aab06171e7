/*
 * Edits the day's periods in a grid and saves them through AdminStore statements. CJieciGrid
 * checks each cell edit in ValidateEdit. BuildSaveSql checks the whole grid before handing the
 * rows to the base class. RowStatement turns each row that needs saving into one statement, and
 * raises m_bDelete for deletions so BuildSaveSql can ask before they run. CDlgJieci owns the grid
 * on its own copy of the connection, loads it on construction and re-checks every 200 ms whether
 * "保存" should be enabled; OK and Cancel first commit the open cell edit so that it counts as a
 * change.
 */
#include "DlgJieci.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "AdminLayout.h"
#include "AdminStore.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "NumberText.h"

// ---- CJieciGrid --------------------------------------------------------------

CJieciGrid::CJieciGrid(QWidget* parent) : CAdminGrid(parent)
{
    SetStandardIcons();
    m_bDeleteByIcon = true;
    AddColumn(80, QStringLiteral("节次"), true);
    AddColumn(40, QStringLiteral("顺序"), true);
    AddColumn(100, QStringLiteral("说明"), true);
    AddColumn(40, QStringLiteral("宽度"), true);
    AddColumn(60, QStringLiteral("开始时间"), true);
    AddColumn(60, QStringLiteral("结束时间"), true);
    // One hidden cell per row holds the period id that RowStatement reads back as the key.
    SetExtraCells(1);
    // Seven texts: the six columns, then "0" for the hidden id of a period not yet stored.
    SetNewRowTexts({QStringLiteral("新节次"), QStringLiteral("0"), QString(), QStringLiteral("1"), QString(), QString(),
                    QStringLiteral("0")});
    SetQuery(AdminStore::PeriodsWithTimesQuery());
}

bool CJieciGrid::IsClockText(const QString& text)
{
    // The hour alternatives admit 00–19 and 20–23, so "23:59" matches while "24:00" and a
    // one-digit "8:00" do not.
    static const QRegularExpression clock(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return clock.match(text).hasMatch();
}

bool CJieciGrid::ValidateEdit(const QString& text)
{
    bool ok = false;
    // ok is false when the text is no number; n matters only for the order and width columns.
    const int n = TypedNumber(text, &ok);
    if (GetEditColumn() == kOrder && !ok) {
        Modal::Warn(this, QStringLiteral("显示顺序必须是整数！"));
        return false;
    }
    if (GetEditColumn() == kWidth && (!ok || n < 1)) {
        Modal::Warn(this, QStringLiteral("宽度必须是大于0的整数！"));
        return false;
    }
    // An empty time passes here; BuildSaveSql later insists that start and end are both empty or
    // both filled.
    if ((GetEditColumn() == kStart || GetEditColumn() == kEnd) && !text.trimmed().isEmpty() &&
        !IsClockText(text.trimmed())) {
        Modal::Warn(this, QStringLiteral("时间必须写成“时:分”，例如08:00！"));
        return false;
    }
    return true;
}

bool CJieciGrid::BuildSaveSql()
{
    const int rows = GetRowCount() - 1;  // the trailing new row takes no part
    // Orders are compared as texts, pair by pair, over every row above the new row, deleted rows
    // included.
    for (int a = 0; a < rows; ++a) {
        for (int b = a + 1; b < rows; ++b) {
            if (GetItemTextAt(kOrder, a) == GetItemTextAt(kOrder, b)) {
                Modal::Info(this, QStringLiteral("你输入的显示顺序有相同的，无法保存，必须更改！"));
                return false;
            }
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (GetRowStateAt(row) == kDeleted)
            continue;
        const QString start = GetItemTextAt(kStart, row).trimmed();
        const QString end = GetItemTextAt(kEnd, row).trimmed();
        const QString name = GetItemTextAt(kName, row);
        if (start.isEmpty() != end.isEmpty()) {
            Modal::Info(this, QStringLiteral("“%1”的开始时间和结束时间要么都填，要么都不填！").arg(name));
            return false;
        }
        // "HH:MM" texts compare as times.
        if (!start.isEmpty() && start >= end) {
            // Equal times are refused too: "08:00" to "08:00" gives start >= end.
            Modal::Info(this, QStringLiteral("“%1”的结束时间必须晚于开始时间！").arg(name));
            return false;
        }
    }
    // Cleared first so that only deletions met in this build count; RowStatement raises it for
    // each deleted row it handles.
    m_bDelete = false;
    if (!CAdminGrid::BuildSaveSql())
        return false;
    if (m_bDelete &&
        Modal::MessageBox(this,
                          QStringLiteral("你进行了节次的删除操作，这一操作将同时引发对教室数据库的删除，请再审查，并且这一操作"
                                         "是比较耗时的，你确定要删除吗？"),
                          Modal::Buttons::YesNo, Modal::Icon::Question, QMessageBox::No) != QMessageBox::Yes) {
        // Dropping the built statements on "No" means nothing of this save runs.
        ClearSql();
        return false;
    }
    return true;
}

bool CJieciGrid::IsSavedState(int state) const
{
    // Rows in any other state need no statement.
    return state == kDeleted || state == kModified || state == kNew;
}

bool CJieciGrid::RowStatement(int row, GridStatement& statement)
{
    const int state = GetRowStateAt(row);
    if (state == kDeleted)
        m_bDelete = true;
    const int id = GetExtraTextAt(0, row).toInt();
    const QString name = GetItemTextAt(kName, row);
    const int order = TypedNumber(GetItemTextAt(kOrder, row));
    const QString remark = GetItemTextAt(kRemark, row);
    const int width = TypedNumber(GetItemTextAt(kWidth, row));
    // A deleted row is written without its times; every other row carries both trimmed times,
    // empty when the period has none.
    statement = state == kDeleted ? AdminStore::SavePeriod(state, id, name, order, remark, width)
                                  : AdminStore::SavePeriodWithTimes(state, id, name, order, remark, width,
                                                                    GetItemTextAt(kStart, row).trimmed(),
                                                                    GetItemTextAt(kEnd, row).trimmed());
    return true;
}

// ---- CDlgJieci ---------------------------------------------------------------

CDlgJieci::CDlgJieci(const CVekSqlOdbc& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("节次配置"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_pGrid = new CJieciGrid(this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    m_pSave = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::ApplyRole);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_pSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Turned off so that Enter does not press one of these buttons by default.
    for (QPushButton* b : {ok, cancel, m_pSave})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgJieci::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CDlgJieci::reject);
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CDlgJieci::UpdateCommandUI);
    timer->start(200);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGrid, 1);
    layout->addWidget(buttons);
    resize(640, 420);

    // Loading can raise; the constructor does not catch it.
    m_pGrid->Requery(m_db);
    UpdateCommandUI();
}

void CDlgJieci::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // One weight per column, in Column order, shared out over the grid's width.
    SetColumnWeights(*m_pGrid, {4, 2, 5, 2, 3, 3}, m_pGrid->width());
}

void CDlgJieci::UpdateCommandUI()
{
    m_pSave->setEnabled(m_pGrid->IsModified());
}

bool CDlgJieci::OnSave()
{
    bool saved = false;
    Guarded(this, [&] {
        // If SaveRows raises, saved stays false and Guarded deals with the error.
        saved = m_pGrid->SaveRows(m_db);
        // Reloaded only after a successful save, so the grid shows what was stored.
        if (saved)
            m_pGrid->Requery(m_db);
    });
    UpdateCommandUI();
    return saved;
}

void CDlgJieci::OnOK()
{
    // Commits a cell still being edited so its text is checked and counted before IsModified is
    // asked.
    m_pGrid->CommitEdit();
    bool saved = true;
    if (m_pGrid->IsModified()) {
        saved = false;
        // A refused or failed save keeps the dialog open.
        Guarded(this, [&] { saved = m_pGrid->SaveRows(m_db); });
    }
    if (saved)
        accept();
}

void CDlgJieci::reject()
{
    m_pGrid->CommitEdit();
    // An unmodified grid closes without a question.
    if (m_pGrid->IsModified() &&
        Modal::AskYesNo(this, QStringLiteral("已经对内容进行了修改，你仍然要退出吗？按“是”将不作保存。")) != QMessageBox::Yes)
        return;
    QDialog::reject();
}
