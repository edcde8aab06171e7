#include "DlgRoomMain.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "AdminLayout.h"
#include "AdminStore.h"
#include "DlgBuilding.h"
#include "DlgHelp.h"
#include "DlgJieci.h"
#include "DlgUseRoom.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "RoomGrid.h"
#include "ScreenRouter.h"
#include "Semester.h"
#include "SemesterState.h"

namespace {

const QList<int> kWeights = {4, 2, 2, 2, 3};

}  // namespace

CDlgRoomMain::CDlgRoomMain(const CVekSqlOdbc& db, CSemesterState& state, QWidget* parent)
    : QDialog(parent), m_db(db), m_state(state)
{
    setWindowTitle(QStringLiteral("教室维护"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));

    m_pSemester = new QComboBox(this);
    m_pSemester->addItem(QStringLiteral("全部教室"));
    m_pSemester->addItems(Semester::Captions());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择学期"), this));
    top->addWidget(m_pSemester);
    top->addStretch(1);

    // Both grids lie over the same framed area; one is visible.
    m_pFrame = new QFrame(this);
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    auto* area = new QGridLayout(m_pFrame);
    area->setContentsMargins(2, 2, 2, 2);
    m_pRoomGrid = new CRoomGrid(m_pFrame);
    m_pXueqiGrid = new CRoomXueqiGrid(m_pFrame);
    m_pXueqiGrid->SetSession(&m_db);
    area->addWidget(m_pRoomGrid, 0, 0);
    area->addWidget(m_pXueqiGrid, 0, 0);
    m_pXueqiGrid->hide();

    auto makeButton = [this](const QString& text, QStyle::StandardPixmap icon) {
        auto* button = new QPushButton(style()->standardIcon(icon), text, this);
        button->setAutoDefault(false);
        return button;
    };
    m_pSave = makeButton(QStringLiteral("数据保存"), QStyle::SP_DialogSaveButton);
    QPushButton* help = makeButton(QStringLiteral("帮助说明"), QStyle::SP_MessageBoxQuestion);
    QPushButton* buildings = makeButton(QStringLiteral("大楼配置"), QStyle::SP_DirIcon);
    QPushButton* periods = makeButton(QStringLiteral("节次配置"), QStyle::SP_FileDialogDetailedView);
    QPushButton* initialise = makeButton(QStringLiteral("  初始化"), QStyle::SP_BrowserReload);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_pSave, help, buildings, periods, initialise})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pFrame, 1);
    layout->addLayout(buttons);
    resize(660, 520);

    connect(m_pSave, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnSave(); }); });
    connect(help, &QPushButton::clicked, this, &CDlgRoomMain::OnHelp);
    connect(buildings, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnBuildings(); }); });
    connect(periods, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnPeriods(); }); });
    connect(initialise, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OnInitialise(); }); });
    connect(m_pSemester, &QComboBox::currentIndexChanged, this, &CDlgRoomMain::OnSemesterChanged);
    connect(m_pXueqiGrid, &CVEKGrid::rightButtonPressed, this,
            [this](Qt::KeyboardModifiers, const QPoint& globalPos) { OnContextMenu(globalPos); });
    // "数据保存" follows the grids' modified state.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CDlgRoomMain::UpdateCommandUI);
    timer->start(200);

    m_pRoomGrid->LoadOptionPools(m_db);
    m_pXueqiGrid->LoadOptionPools(m_db);
    m_pRoomGrid->Requery(m_db);
    UpdateCommandUI();
}

void CDlgRoomMain::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int width = m_pFrame->contentsRect().width() - 4;
    SetColumnWeights(*m_pRoomGrid, kWeights, width);
    SetColumnWeights(*m_pXueqiGrid, kWeights, width);
}

void CDlgRoomMain::UpdateCommandUI()
{
    m_pSave->setEnabled(m_pRoomGrid->IsModified() || m_pXueqiGrid->IsModified());
}

void CDlgRoomMain::OnSemesterChanged(int position)
{
    const int s = position - 1;
    if (s < 0) {
        m_pXueqiGrid->hide();
        m_pRoomGrid->show();
        m_nShownXueqi = s;
        return;
    }
    // A semester other than the one last shown (also the same one after
    // "全部教室", where rooms may have changed) is loaded again.
    if (s != m_nShownXueqi) {
        // The save question of Requery saves the rows on screen under the
        // semester they belong to (m_nRoomXueqi is still theirs).
        bool loaded = false;
        Guarded(this, [&] {
            m_pXueqiGrid->SetSemesterQuery(s);
            loaded = m_pXueqiGrid->Requery(m_db);
        });
        if (!loaded) {
            // The rows on screen stay, and so does the semester they belong to.
            m_pXueqiGrid->SetSemesterQuery(m_nLoadedXueqi);
            const QSignalBlocker block(m_pSemester);
            m_pSemester->setCurrentIndex(m_pRoomGrid->isVisible() ? 0 : m_nLoadedXueqi + 1);
            UpdateCommandUI();
            return;
        }
        m_nLoadedXueqi = s;
        m_pXueqiGrid->m_nRoomXueqi = s;
    }
    m_pRoomGrid->hide();
    m_pXueqiGrid->show();
    m_nShownXueqi = s;
    UpdateCommandUI();
}

void CDlgRoomMain::OnSave()
{
    if (m_nShownXueqi < 0) {
        if (m_pRoomGrid->SaveRows(m_db))
            ReloadRooms();
    } else if (m_pXueqiGrid->SaveRows(m_db)) {
        m_pXueqiGrid->Requery(m_db);
    }
    UpdateCommandUI();
}

void CDlgRoomMain::ReloadRooms()
{
    m_pRoomGrid->LoadOptionPools(m_db);
    m_pRoomGrid->Requery(m_db);
    m_pXueqiGrid->LoadOptionPools(m_db);
}

void CDlgRoomMain::OnHelp()
{
    const QString text =
        QStringLiteral("说明：\n2、如果是第一次使用本系统，你需要先输入基本数据，在这里，你应该先进行“大楼配置”再“节次配置”再输入具体"
                       "教室再“初始化”") +
        QStringLiteral("\n2、在“选择学期”列表框中选择“全部教室”可以对教室的座位、使用性质等数据作修改。选择某个学期可以确定该学"
                       "期哪些教室被启用及启用状态。") +
        QStringLiteral("\n3、点击“大楼配置”按钮可以对教学楼和教室使用性质进行配置，在本系统中一个教室的名字是由大楼名称和房间"
                       "号来确定的") +
        QStringLiteral("\n4、点击“节次配置”按钮对上课节次进行配置，节次中的“显示顺序”将是你在各类表格中节次从左到右的显示顺序，“宽"
                       "度”表示在主界面中该节次显示的宽度大小，因为受窗口宽度限制，你可以将某些常用的节次宽度设大。") +
        QStringLiteral("\n5、点击“初始化”按钮按学期对教室的启用进行初始化，如果当前学期是本学期，系统会对本学期启用所有未被启用"
                       "教室，如果当前学期是下学期(假期)，系统会对下学期(假期)启用本学期(下学期)被启用而下学期(假期)未启用的"
                       "教室，并且启用性质相同。");
    CDlgHelp help(QStringLiteral("教室、节次、大楼和使用性质数据修改帮助"), text, this);
    Modal::Exec(&help);
}

void CDlgRoomMain::OnBuildings()
{
    // The nested screens' work does not belong to this screen: every save
    // of the buildings, the use types, the periods and every "启用"/"禁用"
    // of a restricted room is a unit of its own, committed when it
    // succeeds (room maintenance holds no unit to nest in).  Closing a
    // nested screen, or this one, undoes nothing.
    CDlgBuilding dialog(m_db, this);
    Modal::Exec(&dialog);
    // The rows stay as they are; the drop-downs offer the buildings and
    // use types as they are now, so new ones can be given to rooms.
    m_pRoomGrid->LoadOptionPools(m_db);
}

void CDlgRoomMain::OnPeriods()
{
    // Each save of the periods is committed when it succeeds (see
    // OnBuildings).
    CDlgJieci dialog(m_db, this);
    Modal::Exec(&dialog);
}

void CDlgRoomMain::OnInitialise()
{
    const int s = m_pSemester->currentIndex() - 1;
    if (s < 0) {
        Modal::Info(this, QStringLiteral("只用当你选“本学期”或“下学期”或“假期”的时候才能进行初始化！"));
        return;
    }
    static const char* const kQuestion[] = {"系统将在本学期启用所有未被启用的教室",
                                            "系统将在下学期启用本学期被启用而下学期未启用的教室，并且启用性质同本学期",
                                            "系统将在假期启用下学期被启用而假期未启用的教室，并且启用性质同下学期"};
    if (Modal::MessageBox(this, QString::fromUtf8(kQuestion[s]) + QStringLiteral(",你确定吗？"),
                          Modal::Buttons::YesNo, Modal::Icon::Question, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Committed at once, whatever ran before in this run of the program.
    AdminStore::InitialiseSemester(m_db, s);
    m_pXueqiGrid->Requery(m_db);
    UpdateCommandUI();
}

QStringList CDlgRoomMain::ContextMenuItems() const
{
    const int row = m_pXueqiGrid->GetCurrentRow();
    if (!m_pXueqiGrid->isVisible() || row < 0 || m_pXueqiGrid->GetRowState(row) == CVEKGrid::kNew)
        return {};
    QStringList items{QStringLiteral("显示此教室具体安排")};
    if (!m_pXueqiGrid->GetItemText(CRoomXueqiGrid::kLimit, row).isEmpty())
        items << QStringLiteral("启用受限教室") << QStringLiteral("禁用受限教室");
    return items;
}

void CDlgRoomMain::OnContextMenu(const QPoint& globalPos)
{
    const QStringList items = ContextMenuItems();
    if (items.isEmpty())
        return;
    QMenu menu(this);
    for (const QString& item : items)
        menu.addAction(item);
    QAction* chosen = menu.exec(globalPos);
    if (!chosen)
        return;
    const int index = items.indexOf(chosen->text());
    if (index == 0)
        OnShowRoomArrangement();
    else
        OnUseRoom(index == 1 ? 1 : 0);
}

void CDlgRoomMain::OnShowRoomArrangement()
{
    const int row = m_pXueqiGrid->GetCurrentRow();
    if (row < 0)
        return;
    // The caption names the semester the row belongs to: the view shows
    // that semester's timetable of the room.
    ScreenRequest request;
    request.parent = this;
    request.roomId = m_pXueqiGrid->GetExtraText(CRoomXueqiGrid::kId, row);
    request.caption =
        SingleRoomCaption(m_pXueqiGrid->GetItemText(CRoomXueqiGrid::kRoomName, row), m_pXueqiGrid->m_nRoomXueqi);
    request.semester = &m_state;
    ScreenRouter::Open(Cmd::ShowRoom, request);
}

void CDlgRoomMain::OnUseRoom(int mode)
{
    const int row = m_pXueqiGrid->GetCurrentRow();
    if (row < 0)
        return;
    // Each "启用"/"禁用" is committed when it succeeds (see OnBuildings).
    CDlgUseRoom dialog(m_db, m_state, this);
    dialog.m_nMode = mode;
    dialog.m_sRoomName = m_pXueqiGrid->GetItemText(CRoomXueqiGrid::kRoomName, row);
    dialog.m_sRoomId = m_pXueqiGrid->GetExtraText(CRoomXueqiGrid::kId, row);
    dialog.OnInitDialog();
    Modal::Exec(&dialog);
}

void CDlgRoomMain::reject()
{
    bool close = false;
    Guarded(this, [&] {
        close = AskSaveOnClose(this, m_db, {m_pRoomGrid, m_pXueqiGrid});
    });
    if (close)
        QDialog::reject();
}
