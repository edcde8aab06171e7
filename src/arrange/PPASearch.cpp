/*
 * Implements the week-lending page. WeekQuery turns the chosen weekday, weeks, periods, parity and
 * use type into a room search and into fills. CPPASearch keeps a chain of such queries in
 * m_queries and their readable descriptions in m_sDescriptions. Each query either replaces the
 * grid's rows or narrows them to the rooms the new query also offers, and the user ticks rows
 * through CWeekSearchGrid's icons. A lend turns each ticked room and each remembered query into a
 * fill, groups the ticked rooms by building into history entries, and writes both through
 * TimetableStore::Fill. OnInitDialog must run before a query so the week controls and use types
 * are filled.
 */
#include "PPASearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "DlgHelp.h"
#include "ErrorGuard.h"
#include "HistoryStore.h"
#include "LendingSave.h"
#include "Modal.h"
#include "Semester.h"
#include "SemesterState.h"
#include "TimetableStore.h"
#include "UsageText.h"
#include "WeekControls.h"
#include "VekSqlOdbc.h"

QString WeekQuery::Key() const
{
    // Two queries with the same key count as equal through operator==, so Query never stores the
    // same query twice in a chain.
    return QString::asprintf("'%d','%d','%d'", weekday, startWeek, endWeek) + QStringLiteral(",'") + jieciIds +
           QStringLiteral("',") + QString::number(parity) + QString::asprintf(",%d,'%d'", useType, xueqi);
}

StoreStatement WeekQuery::Search() const
{
    return TimetableStore::SearchByWeek(weekday, startWeek, endWeek, jieciIds, parity, useType, xueqi, jieciCount);
}

FillStore::Target WeekQuery::Fill(int roomId, const QString& user) const
{
    return TimetableStore::FillTarget(roomId, user, weekday, startWeek, endWeek, jieciIds, parity);
}

CWeekSearchGrid::CWeekSearchGrid(QWidget* parent) : CVEKGrid(parent)
{
    // Two visible columns and four extra cells per row, matching the Column and Extra enums.
    AddColumn(160, QStringLiteral("教室"), false);
    AddColumn(80, QStringLiteral("人数"), false);
    SetExtraCells(4);
    // A row's mark is a check box: empty for an offered room, ticked for a
    // room to lend (states 1 and 3 do not occur).
    const QIcon unticked = CheckBoxIcon(false);
    const QIcon ticked = CheckBoxIcon(true);
    SetIcons(unticked, unticked, ticked, ticked);
}

QIcon CWeekSearchGrid::CheckBoxIcon(bool checked) const
{
    // Draws the style's check-box indicator into a transparent 16 x 16 pixmap with a one-pixel
    // margin, so the marks match the platform's look.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    return QIcon(pixmap);
}

void CWeekSearchGrid::OnIconClick(bool clicked)
{
    CVEKGrid::OnIconClick(clicked);
    const int row = GetCurrentRow();
    if (row < 0)
        return;
    // abs(state − kModified) turns kModified into 0 and 0 into kModified, so each click toggles
    // the row between untouched and ticked.
    SetRowState(row, std::abs(GetRowState(row) - kModified));
    SetModifiedFlag(IsModified());
    // Lets the page re-check whether "借用" can be enabled.
    emit ticked();
}


CPPASearch::CPPASearch(const WorkContext& work, QWidget* parent)
    : QWidget(parent), m_work(work), m_week(this)
{
    setWindowTitle(QStringLiteral("按周借教室"));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QStringLiteral("userEdit"));
    m_editUser->installEventFilter(this);
    m_checkContinue = new QCheckBox(QStringLiteral("接着上次查询"), this);
    m_comboUse = new QComboBox(this);
    m_btnQuery = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("查询"), this);
    m_btnLend = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("借用"), this);
    m_btnHelp = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("帮助"), this);
    m_busy = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an endless busy indicator; keeping its size while hidden
    // stops the layout from shifting when it appears.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    QSizePolicy keep = m_busy->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_busy->setSizePolicy(keep);
    m_busy->hide();
    m_grid = new CWeekSearchGrid(this);
    m_grid->setObjectName(QStringLiteral("weekSearchGrid"));
    m_grid->installEventFilter(this);

    connect(m_checkContinue, &QCheckBox::clicked, this, &CPPASearch::OnContinueClicked);
    connect(m_btnQuery, &QPushButton::clicked, this, &CPPASearch::OnQuery);
    connect(m_btnLend, &QPushButton::clicked, this, [this] { OnLend(); });
    connect(m_btnHelp, &QPushButton::clicked, this, &CPPASearch::OnHelp);
    connect(m_grid, &CWeekSearchGrid::ticked, this, &CPPASearch::UpdateButtons);

    auto* left = new QVBoxLayout;
    left->addLayout(m_week.ListsLayout(), 1);
    left->addWidget(m_week.WeeksBox());
    left->addWidget(Captioned(QStringLiteral("使用者和用途"), m_editUser, this));
    left->addWidget(Captioned(QStringLiteral("教室性质"), m_comboUse, this));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_week.m_checkParity);
    boxes->addWidget(m_checkContinue);
    left->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnQuery);
    buttons->addWidget(m_btnLend);
    buttons->addWidget(m_btnHelp);
    left->addLayout(buttons);
    left->addWidget(m_busy);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("以下教室符合您的要求"), this));
    right->addWidget(m_grid, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    // Starts with "借用" disabled, since no query is remembered yet.
    UpdateButtons();
}

void CPPASearch::OnInitDialog()
{
    const CSemesterState& state = *m_work.semester;
    m_week.Init(state);
    m_comboUse->clear();
    // The "全部" entry carries -2, the same value WeekQuery::useType starts with.
    m_comboUse->addItem(QStringLiteral("全部"), -2);
    CVekSqlOdbc db = *m_work.db;
    for (const TimetableStore::Choice& type : TimetableStore::UseTypes(db))
        m_comboUse->addItem(type.name.isEmpty() ? QStringLiteral("普通") : type.name, type.id);
    m_comboUse->setCurrentIndex(0);
    m_busy->hide();
}

void CPPASearch::SizeColumns()
{
    // The grid's width less 16 split 2 : 1 between room and head count.
    const int width = std::max(90, m_grid->width() - 16);
    // Example: a grid 316 wide gives 300, so 200 for the room and 100 for the count; any grid
    // narrower than 106 still gets 60 and 30.
    m_grid->SetColumnWidth(CWeekSearchGrid::kRoom, width * 2 / 3);
    m_grid->SetColumnWidth(CWeekSearchGrid::kCount, width / 3);
}

void CPPASearch::OnContinueClicked()
{
    // Unticking forgets the chain at once, so the next query or lend cannot reuse the earlier
    // queries; ticking keeps what is remembered.
    if (!m_checkContinue->isChecked())
        m_queries.clear();
    UpdateButtons();
}

// Resizing the grid re-splits its columns, the queued call runs CheckUserField after the focus
// change, and the event is always passed on to the base filter.
bool CPPASearch::eventFilter(QObject* watched, QEvent* event)
{
    // Checked once the field has finished losing the focus, so that the
    // selection made after a refusal is not cleared by the field itself.
    if (watched == m_grid && event->type() == QEvent::Resize)
        SizeColumns();
    if (watched == m_editUser && event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &CPPASearch::CheckUserField, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

bool CPPASearch::RefuseUserText()
{
    const QString message = CheckUserText(m_editUser->text(), false, UserTextMessage::LendByWeek);
    // An empty message means the text is accepted.
    if (message.isEmpty())
        return false;
    Modal::MessageBox(this, message);
    m_editUser->setFocus();
    // Focus returns to the field with its first character selected.
    m_editUser->setSelection(0, 1);
    return true;
}

void CPPASearch::CheckUserField() { RefuseUserText(); }

// Lending needs the grid to report changes (ticked rows) and at least one remembered query.
void CPPASearch::UpdateButtons() { m_btnLend->setEnabled(m_grid->IsModified() && !m_queries.isEmpty()); }

void CPPASearch::OnQuery()
{
    // Guarded shows a database error; the busy bar is hidden and the buttons refreshed whether
    // Query finished, stopped at a check or failed.
    Guarded(this, [this] { Query(); });
    m_busy->hide();
    UpdateButtons();
}

void CPPASearch::Query()
{
    const CSemesterState& state = *m_work.semester;
    // Re-enables the grid, which a successful lend disables.
    m_grid->setEnabled(true);
    WeekQuery q;
    q.weekday = m_week.Weekday();
    // The checks run in the order weekday, weeks, periods; the first failure shows its message
    // before anything is queried or forgotten.
    if (q.weekday <= 0) {
        Modal::MessageBox(this, QStringLiteral("你必须选择一个Day！"));
        return;
    }
    q.startWeek = m_week.StartWeek();
    q.endWeek = m_week.EndWeek();
    if (q.startWeek > q.endWeek) {
        Modal::MessageBox(this, QStringLiteral("结束周必须不小于起始周！"));
        return;
    }
    QString description = DescribeWeeks(q.startWeek, q.endWeek, q.weekday);
    q.jieciIds = m_week.CheckedIds();
    q.jieciCount = m_week.CheckedCount();
    if (q.jieciCount == 0) {
        Modal::MessageBox(this, QStringLiteral("你必须选择一个节次！"));
        return;
    }
    // CheckedNames starts each name with a comma, so the description reads as the week text
    // followed by ",name,name".
    description += m_week.CheckedNames();
    if (!m_week.ParityText().isEmpty())
        description += QLatin1Char(' ') + m_week.ParityText();
    q.parity = m_week.Parity();
    q.useType = m_comboUse->currentData().toInt();
    q.xueqi = state.m_nXueqi;

    m_busy->show();
    // Without "接着上次查询" the chain restarts with this query; with it, the query joins the chain
    // unless an equal one is already there.
    const bool chained = m_checkContinue->isChecked();
    if (!chained)
        m_queries.clear();
    if (!m_queries.contains(q))
        m_queries.append(q);

    if (!chained)
        m_sDescriptions.clear();
    Offer(q, chained);
    // Each query's description is stored once, in braces and followed by a comma, so two queries
    // give "{A},{B},"; Lend uses the whole string in the history use time.
    const QString braced = QLatin1Char('{') + description + QLatin1Char('}');
    if (!m_sDescriptions.contains(braced))
        m_sDescriptions += braced + QLatin1Char(',');

    // An empty grid is reported, whether it comes from a fresh search or a narrowed chain.
    if (m_grid->GetRowCount() == 0)
        Modal::MessageBox(this, QStringLiteral("不幸啊!没有合适的教室,可能是在当中有考试,你可能需要退掉一些教室或者分段借用."));
    m_grid->Redraw();
}

void CPPASearch::Offer(const WeekQuery& q, bool chained)
{
    CVekSqlOdbc db = *m_work.db;
    if (chained) {
        // Keep only the offered rooms that this query offers too.
        Store::Query(db, q.Search());
        const QStringList offered = Store::FetchTexts(db);
        const QSet<QString> names(offered.begin(), offered.end());
        // Rows are removed from the last one up, so a deletion never shifts a row still to be
        // checked; rooms match by the name shown in the room column.
        for (int row = m_grid->GetRowCount() - 1; row >= 0; --row)
            if (!names.contains(m_grid->GetItemTextAt(CWeekSearchGrid::kRoom, row)))
                m_grid->DeleteRow(row);
    } else {
        // Ticks only choose rooms to lend; a fresh query replaces them
        // without offering to save them.
        m_grid->SetModifiedFlag(false);
        // The grid keeps this search's text and parameters, so Requery loads exactly the rooms it
        // offers.
        const StoreStatement search = q.Search();
        m_grid->m_sQuery = search.sql;
        m_grid->m_queryParams = search.params;
        m_grid->Requery(db);
    }
}

QVector<FillStore::Target> CPPASearch::FillTargets(const QString& user) const
{
    QVector<FillStore::Target> targets;
    // Rooms form the outer loop: two ticked rooms with three chained queries give six targets, the
    // first three for the first room.
    for (int row = 0; row < m_grid->GetViewRowCount(); ++row) {
        if (m_grid->GetRowState(row) != CVEKGrid::kModified)
            continue;
        const int roomId = m_grid->GetExtraText(CWeekSearchGrid::kRoomId, row).toInt();
        for (const WeekQuery& q : m_queries)
            targets.append(q.Fill(roomId, user));
    }
    return targets;
}

bool CPPASearch::OnLend()
{
    bool lent = false;
    Guarded(this, [&] { lent = Lend(); });
    UpdateButtons();
    return lent;
}

bool CPPASearch::Lend()
{
    const CSemesterState& state = *m_work.semester;
    // Cleared first so that a refused or failed lend leaves no stale room groups.
    m_sRoomList.clear();
    const QString user = m_editUser->text();
    // The user text is checked before the empty-text question; a refusal or a No stops the lend
    // with nothing written.
    if (RefuseUserText())
        return false;
    if (user.isEmpty() &&
        Modal::AskYesNo(this, QStringLiteral("肯定是用空值来填充在教室安排中吗?")) != QMessageBox::Yes)
        return false;

    // Each ticked row merges its room into the group of its building key; the '|'-separated groups
    // then give one history entry each.
    for (int row = 0; row < m_grid->GetViewRowCount(); ++row)
        if (m_grid->GetRowState(row) == CVEKGrid::kModified)
            MergeRoomList(m_sRoomList, m_grid->GetExtraText(CWeekSearchGrid::kGroupKey, row),
                          m_grid->GetExtraText(CWeekSearchGrid::kShortName, row),
                          m_grid->GetItemText(CWeekSearchGrid::kRoom, row));
    // The use time is the semester's history prefix followed by the chain's braced descriptions.
    const QString useTime = Semester::FromIndex(state.m_nXueqi).HistoryPrefix() + m_sDescriptions;
    QVector<StoreStatement> history;
    for (const QString& group : m_sRoomList.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        history << HistoryStore::LendingByWeek(group, useTime, user);

    // The fills and their history entries are saved together or not at all.
    CVekSqlOdbc db = *m_work.db;
    if (TimetableStore::Fill(db, state.m_nXueqi, FillTargets(user), history) > 0) {
        // Another clerk took some of the rooms since the query: nothing was
        // lent.  The queries run again and offer what is free now.
        m_sRoomList.clear();
        // The first query runs fresh and each later one narrows, rebuilding the chain's
        // intersection from the current data.
        for (int i = 0; i < m_queries.size(); ++i)
            Offer(m_queries[i], i > 0);
        m_grid->Redraw();
        Modal::MessageBox(this, QStringLiteral("你所选的教室刚被其他用户使用，请重新选择要借用的教室。"));
        return false;
    }

    // The ticked rooms are lent: the ticks are no longer changes.
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        m_grid->SetRowStateAt(row, CVEKGrid::kUnchanged);
    m_grid->SetModifiedFlag(false);
    m_grid->Redraw();
    // The grid stays disabled until the next query, so the lent rows cannot be ticked and lent
    // again.
    m_grid->setEnabled(false);
    // Raises the sheet's modified flag, so closing the sheet asks whether to keep the lend.
    emit modified();
    return true;
}

void CPPASearch::OnHelp()
{
    CDlgHelp help(QStringLiteral("按周借教室使用帮助"), HelpText(), this);
    Modal::Exec(&help);
}

QString CPPASearch::HelpText()
{
    return QStringLiteral(
        "\n当你想长期按周次借用教室时，一般在此操作，当然你也可以在主窗口一天一天选过来，但这太麻烦，而且速度慢。"
        "使用步骤：\n1、先将“节次”，“起始周数”，“星期”、“使用者和用途”和“教室类型”等选项条件确定。"
        "\n2、按下“查询”按钮，在右边的列表中将会列出所有符合条件的教室，选中要借用的教室(在左边的方框中打勾表示选中)。"
        "\n3、按下“借用”按钮，系统才会借用这些教室，并将数据存入数据库，如需打印借用通知单，在“借用历史纪录”中执行，注意，"
        "如果在退出对话框的时候如果选择了“取消”则刚才操作将被取消。"
        "\n4、当你想连续同时借用不同Day,起始周次等时间段的教室你可以参考下例，比如你想借用1-18周星期1第1节的教室、2-18周星期2"
        "第2节有空的教室,那你在查询1-18周星期1第1节的教室后选中“接着上次查询”，再查询2-18周星期2第2节的教室，这样在右边的列表中"
        "列出的教室将同时满足这两次查询的条件。然后重复2、3步骤。");
}
