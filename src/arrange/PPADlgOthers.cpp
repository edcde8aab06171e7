/*
 * Writes one user text into many timetable cells of a room at once, covering one weekday, a week
 * range with optional parity, and the periods checked in the week controls. OnInitDialog must run
 * before use; it fills the room chooser, the week controls and the conflict columns from the
 * semester in work. OnFill checks the input in order, then asks about closed slots and used cells,
 * widening the target's overwrite mode with each yes. It then writes the fill, together with a
 * return entry when the text is empty. LoadConflicts fills the side list, both before the
 * overwrite question and after another clerk has taken cells.
 */
#include "PPADlgOthers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "DlgHelp.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "HistoryStore.h"
#include "SemesterState.h"
#include "TimetableStore.h"
#include "UsageText.h"
#include "VekSqlOdbc.h"

namespace {

// Cells of the fill were taken by another clerk after the user saw them.
const char* const kTakenMeanwhile = "你所选的教室刚被其他用户使用，请查看其使用情况后重新填充。";

}  // namespace

CPPADlgOthers::CPPADlgOthers(const WorkContext& work, QWidget* parent)
    : QWidget(parent), m_work(work), m_week(this)
{
    setWindowTitle(QStringLiteral("填充"));
    m_comboRoom = new QComboBox(this);
    m_comboRoom->setObjectName(QStringLiteral("roomList"));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QStringLiteral("userEdit"));
    m_checkAutoReset = new QCheckBox(QStringLiteral("每次填充后自动重置"), this);
    m_btnFill = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("填充"), this);
    m_btnReset = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("重置"), this);
    m_btnHelp = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("帮助"), this);
    m_listConflicts = new QTreeWidget(this);
    m_listConflicts->setObjectName(QStringLiteral("conflictList"));
    m_listConflicts->setRootIsDecorated(false);
    // The list keeps its place while hidden, so that the controls do not
    // jump when it appears.
    QSizePolicy keep = m_listConflicts->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_listConflicts->setSizePolicy(keep);
    m_listConflicts->hide();

    // activated fires only when the user makes a choice, not on setCurrentIndex, which is why
    // SelectRoom calls OnRoomChanged itself.
    connect(m_comboRoom, &QComboBox::activated, this, &CPPADlgOthers::OnRoomChanged);
    connect(m_btnFill, &QPushButton::clicked, this, [this] { OnFill(); });
    connect(m_btnReset, &QPushButton::clicked, this, &CPPADlgOthers::OnReset);
    connect(m_btnHelp, &QPushButton::clicked, this, &CPPADlgOthers::OnHelp);

    auto* left = new QVBoxLayout;
    left->addLayout(m_week.ListsLayout(), 1);
    left->addWidget(m_week.WeeksBox());
    left->addWidget(Captioned(QStringLiteral("教室"), m_comboRoom, this));
    left->addWidget(Captioned(QStringLiteral("使用者、用途"), m_editUser, this));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_week.m_checkParity);
    boxes->addWidget(m_checkAutoReset);
    left->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnFill);
    buttons->addWidget(m_btnReset);
    buttons->addWidget(m_btnHelp);
    left->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addWidget(m_listConflicts, 3);
}

void CPPADlgOthers::OnInitDialog()
{
    const CSemesterState& state = *m_work.semester;
    m_comboRoom->clear();
    CVekSqlOdbc db = *m_work.db;
    for (const TimetableStore::Choice& room : TimetableStore::FillRooms(db, state.m_nXueqi))
        m_comboRoom->addItem(room.name, room.id);
    // No room is chosen after loading, so a fill is refused until the user picks one.
    m_comboRoom->setCurrentIndex(-1);
    m_week.Init(state);

    QStringList titles = {QStringLiteral("周"), QStringLiteral("几")};
    // The columns are week, weekday, then one per period of the semester in the semester's order;
    // LoadConflicts writes period i into column 2 + i.
    for (int i = 0; i < state.m_nJieciCount; ++i)
        titles << state.m_sJieciName[i];
    m_listConflicts->setHeaderLabels(titles);
    m_listConflicts->setColumnWidth(0, 35);
    m_listConflicts->setColumnWidth(1, 35);
    for (int i = 0; i < state.m_nJieciCount; ++i)
        m_listConflicts->setColumnWidth(2 + i, 60);
    m_listConflicts->hide();
}

int CPPADlgOthers::SelectRoom(const QString& name)
{
    // With no match findText gives -1, which clears the choice; the user text is emptied either
    // way.
    const int index = m_comboRoom->findText(name);
    m_comboRoom->setCurrentIndex(index);
    OnRoomChanged();
    return index;
}

void CPPADlgOthers::OnRoomChanged()
{
    m_editUser->clear();
    m_editUser->selectAll();
    m_editUser->setFocus();
}

void CPPADlgOthers::OnReset()
{
    m_week.Reset();
    m_editUser->clear();
    // Deselecting the room makes the next fill ask for a room again.
    m_comboRoom->setCurrentIndex(-1);
}

bool CPPADlgOthers::OnFill()
{
    bool filled = false;
    // If Fill raises a database error, filled stays false, so the caller sees that nothing was
    // written.
    Guarded(this, [&] { filled = Fill(); });
    return filled;
}

bool CPPADlgOthers::Fill()
{
    const CSemesterState& state = *m_work.semester;
    m_listConflicts->hide();
    const QString user = m_editUser->text();
    const int weekday = m_week.Weekday();
    // The input is checked in this order and only the first failure is reported: weekday, room,
    // week range, user text, then periods.
    if (weekday <= 0) {
        Modal::MessageBox(this, QStringLiteral("你必须选择一个Day！"));
        return false;
    }
    if (m_comboRoom->currentIndex() < 0) {
        Modal::MessageBox(this, QStringLiteral("你必须选择一个教室！"));
        return false;
    }
    // Restricted rooms carry negative ids in the chooser. The sign is kept only for the
    // closed-slot question below, and the target gets the plain id, so -12 gives room 12.
    const int signedId = m_comboRoom->currentData().toInt();
    const int roomId = std::abs(signedId);
    const int start = m_week.StartWeek();
    const int end = m_week.EndWeek();
    if (start > end) {
        Modal::MessageBox(this, QStringLiteral("结束周必须不小于起始周！"));
        return false;
    }
    // A user text that would break the usage strings of the timetable (which
    // the summary reads back and rewrites) is refused as the lending pages
    // refuse it; the empty text is a return.
    const QString refusal = CheckUserText(user, true, UserTextMessage::LendByWeek);
    if (!refusal.isEmpty()) {
        Modal::MessageBox(this, refusal);
        m_editUser->setFocus();
        m_editUser->setSelection(0, 1);
        return false;
    }
    // Only the empty text asks for confirmation, because it returns the room instead of lending
    // it.
    if (user.isEmpty() &&
        Modal::AskYesNo(this, QStringLiteral("用空值来填充在教室安排中表示退还教室，肯定吗?")) != QMessageBox::Yes)
        return false;

    QString description = DescribeWeeks(start, end, weekday);
    const QString ids = m_week.CheckedIds();
    const QString jieciNames = m_week.CheckedNames();
    if (ids.isEmpty()) {
        Modal::MessageBox(this, QStringLiteral("必须在节次中选择一个！"));
        return false;
    }
    // The parity text is appended to the week description, which is kept for Description() even if
    // a later question stops the fill.
    description += m_week.ParityText();
    m_sDescription = description;

    FillStore::Target target =
        TimetableStore::FillTarget(roomId, user, weekday, start, end, ids, m_week.Parity());

    CVekSqlOdbc db = *m_work.db;
    // Only a restricted room can have closed slots. If the user agrees, FreeOnly widens to
    // FreeAndClosed so the write opens them; a mode that is already wider is left as it is.
    if (signedId < 0 && TimetableStore::ClosedSlots(db, state.m_nXueqi, target) > 0) {
        if (Modal::MessageBox(this,
                              QStringLiteral("你所选择的教室是受到限制使用的教室，你准备填充的时间段没有被启用，你仍然是要"
                                             "填充进去吗？\n此时系统将自动启用这些时间段。"),
                              Modal::Buttons::YesNo, Modal::Icon::Question, QMessageBox::No) != QMessageBox::Yes)
            return false;
        if (target.overwrite == FillStore::Overwrite::FreeOnly)
            target.overwrite = FillStore::Overwrite::FreeAndClosed;
    }

    // Answering no shows the loaded conflicts and writes nothing; answering yes widens the
    // overwrite mode to Everything.
    if (LoadConflicts(db, state.m_nXueqi, target) > 0) {
        if (Modal::AskYesNo(this, QStringLiteral("你所选的教室已经被使用,选择“是”将覆盖原先安排,选择“否”查看其使用情况。")) !=
            QMessageBox::Yes) {
            m_listConflicts->show();
            return false;
        }
        target.overwrite = FillStore::Overwrite::Everything;
    }

    // The fill and its return entry are written together or not at all.
    QVector<StoreStatement> history;
    // Only a return is recorded in the lending history; a fill with text is not, as the help text
    // says.
    if (user.isEmpty())
        history << HistoryStore::FillReturn(m_comboRoom->currentText(), description, jieciNames);
    if (TimetableStore::Fill(db, state.m_nXueqi, {target}, history) > 0) {
        // Another clerk took cells since the check: nothing was written.
        // The list shows what the cells hold now.
        LoadConflicts(db, state.m_nXueqi, target);
        m_listConflicts->show();
        Modal::MessageBox(this, QString::fromUtf8(kTakenMeanwhile));
        return false;
    }
    // modified is emitted only after a successful write, and the automatic reset follows it.
    emit modified();
    if (m_checkAutoReset->isChecked())
        OnReset();
    return true;
}

int CPPADlgOthers::LoadConflicts(CVekSqlOdbc& db, int xueqi, const FillStore::Target& target)
{
    m_listConflicts->clear();
    // Each day of the target comes back as one row per period; with no periods there is nothing to
    // group, and the list stays empty.
    const int periods = m_work.semester->m_nJieciCount;
    if (periods <= 0)
        return 0;
    const QVector<QStringList> rows = TimetableStore::Conflicts(db, xueqi, target);
    QTreeWidgetItem* item = nullptr;
    for (int r = 0; r < rows.size(); ++r) {
        // Rows are grouped by day: every periods-th row starts a new list item with its week and
        // weekday, and the other rows fill that item's period columns. With 4 periods and 8 rows,
        // rows 0 and 4 start items, row 6 goes into column 4 of the second item, and 2 days are
        // returned.
        const int position = r % periods;
        if (position == 0)
            item = new QTreeWidgetItem(m_listConflicts, {rows[r][0], rows[r][1]});
        const QString& text = rows[r][2];
        item->setText(2 + position, text);
        // The period columns are narrow: the whole user text shows on hover.
        item->setToolTip(2 + position, text);
    }
    return rows.size() / periods;
}

void CPPADlgOthers::OnHelp()
{
    CDlgHelp help(QStringLiteral("教室填充使用帮助"), HelpText(), this);
    Modal::Exec(&help);
}

QString CPPADlgOthers::HelpText()
{
    return QStringLiteral(
        "\n如果你已经安排了教室，需要将其输入到数据库时在此完成，它一般用在你第一次从原来的纸上教室管理转移到使用本系统的时候以及"
        "成批退还教室"
        "\n1、先将“节次”，“起始周数”，“星期”、“使用者和用途”、“教室类型”和“教室”等选项条件确定。"
        "\n2、按下“填充”按钮，系统会将你刚才所输入的内容填入指定教室，此时操作不进入“教室借用历史纪录”。"
        "\n3、如果在“使用者和用途”不填入任何内容表示退还教室，此时操作进入“教室借用历史纪录”，你可以打印退还单。");
}
