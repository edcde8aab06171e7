/*
 * Builds the main window and routes its commands. The constructor creates the toolbar from
 * kToolButtons, then the condition bar, status bar and menus. Every action carries its Cmd number
 * in data() and is stored in m_actions. OnCommand handles the frame's own commands itself and
 * sends the rest to the CFrameView, after checking the view's IsCommandEnabled and
 * ScreenRouter::Refusal, inside Guarded. UpdateCommandUI recomputes every action's enabled state;
 * it runs after SetView, SetRights, each command, each menu show and each view callback. An
 * application-wide event filter keeps the title and the status pane current, and closeEvent offers
 * to save unsaved lendings.
 */
#include "MainFrame.h"

#include "ScreenRouter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "AboutDlg.h"
#include "ConditionBar.h"
#include "ErrorGuard.h"
#include "Modal.h"
#include "RightsStore.h"
#include "TessariumApp.h"

namespace {

// The theme's icon is preferred; where the theme has none, the style's standard pixmap is used.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// The toolbar's buttons, left to right; Cmd::Exit stands for a gap.  The
// label of each is the short form of its command's prompt.
struct ToolButton {
    Cmd cmd;
    const char* label;
    const char* prompt;
    const char* icon;
    QStyle::StandardPixmap fallback;
};

// Entries with a null label become toolbar separators; their cmd and fallback are never used.
const ToolButton kToolButtons[] = {
    {Cmd::Save, "保存", "保存借用的教室", "document-save", QStyle::SP_DialogSaveButton},
    {Cmd::PrintPreview, "打印预览", "预览教室借用通知单", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {Cmd::DirectPrint, "打印", "直接打印教室借用单", "document-print", QStyle::SP_DriveFDIcon},
    {Cmd::Exit, nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {Cmd::Query, "查询", "查询可用的教室", "edit-find", QStyle::SP_FileDialogDetailedView},
    {Cmd::Clear, "清除时间", "清除所选的日期和节次", "edit-clear", QStyle::SP_DialogResetButton},
    {Cmd::Advanced, "高级选项", "教室管理高级选项", "preferences-other", QStyle::SP_FileDialogListView},
    {Cmd::SystemSettings, "系统设置", "Tessarium系统设置", "preferences-system", QStyle::SP_ComputerIcon},
    {Cmd::Exit, nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
    {Cmd::About, "关于", "显示程序信息、版本号和版权", "help-about", QStyle::SP_MessageBoxInformation},
};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainFrame"));
    // The toolbar must be built before CreateMenus, because ConvertMenu looks up the pictures that
    // LoadToolBar registers. It is also added before the condition bar, so it sits first in the
    // top area.
    CreateToolBar();
    m_wndConditionBar = new CConditionBar(this);
    addToolBar(Qt::TopToolBarArea, m_wndConditionBar);
    CreateStatusBar();
    CreateMenus();
    RefreshTitle();
    // Where no window manager maximises the window (a bare X server, some
    // thin clients) it keeps the size it has: give it the screen's area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The filter is installed on the application, so it sees events for every object, not only
    // this window; the destructor removes it.
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    QVector<int> commands;
    QVector<QIcon> pictures;
    for (const ToolButton& b : kToolButtons) {
        if (!b.label) {
            m_wndToolBar->addSeparator();
            // The 0 keeps the command list aligned with the gaps. LoadToolBar skips it, and no
            // picture is added, so the pictures line up with the non-zero commands only.
            commands << 0;
            continue;
        }
        const QIcon icon = ThemeIcon(b.icon, b.fallback);
        QAction* action = m_wndToolBar->addAction(icon, QString::fromUtf8(b.label));
        action->setToolTip(QString::fromUtf8(b.prompt));
        action->setStatusTip(QString::fromUtf8(b.prompt));
        action->setData(static_cast<int>(b.cmd));
        // cmd is captured by value from the table entry, so each action dispatches its own
        // command.
        connect(action, &QAction::triggered, this, [this, cmd = b.cmd] { OnCommand(cmd); });
        m_actions.insert(static_cast<int>(b.cmd), action);
        commands << static_cast<int>(b.cmd);
        pictures << icon;
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    m_menu.LoadToolBar(commands, pictures);
    m_menu.SetCheckedPicture(ThemeIcon("object-select", QStyle::SP_DialogApplyButton));
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    m_paneMessage = new QLabel(this);
    m_paneMessage->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(m_paneMessage, 1);
    // Keyboard lock indicators, shown as in every desktop program of its
    // kind, and a narrow last pane.
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(text), this);
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    // The narrow last pane; a login that may only look reads there why
    // the writing commands are disabled.
    m_paneRights = new QLabel(this);
    m_paneRights->setObjectName(QStringLiteral("rightsPane"));
    m_paneRights->setMinimumWidth(12);
    bar->addPermanentWidget(m_paneRights);
}

// The tab part of the text only displays the key; the actual shortcut is set here. The action goes
// into both m_actions and m_menuActions; MenuAction lookups use the latter.
QAction* CMainFrame::AddMenuItem(QMenu* menu, const QString& text, Cmd cmd, const QKeySequence& key)
{
    QAction* action = menu->addAction(text);
    action->setData(static_cast<int>(cmd));
    if (!key.isEmpty())
        action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, cmd] { OnCommand(cmd); });
    m_actions.insert(static_cast<int>(cmd), action);
    m_menuActions.insert(static_cast<int>(cmd), action);
    return action;
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    AddMenuItem(file, QStringLiteral("保存(&S)\tCtrl+S"), Cmd::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    AddMenuItem(file, QStringLiteral("打印(&P)...\tCtrl+P"), Cmd::Print, QKeySequence(Qt::CTRL | Qt::Key_P));
    AddMenuItem(file, QStringLiteral("打印预览(&V)"), Cmd::PrintPreview);
    AddMenuItem(file, QStringLiteral("打印设置(&R)..."), Cmd::PrintSetup);
    file->addSeparator();
    AddMenuItem(file, QStringLiteral("退出(&X)"), Cmd::Exit);

    QMenu* work = bar->addMenu(QStringLiteral("操作"));
    AddMenuItem(work, QStringLiteral("查询(&Q)\tCtrl+Q"), Cmd::Query, QKeySequence(Qt::CTRL | Qt::Key_Q));
    AddMenuItem(work, QStringLiteral("清除(&Q)\tCtrl+T"), Cmd::Clear, QKeySequence(Qt::CTRL | Qt::Key_T));
    // The screens' entries, as the command router declares them.
    for (const ScreenEntry& entry : ScreenRouter::Entries())
        if (*entry.menuEntry)
            AddMenuItem(work, QString::fromUtf8(entry.menuEntry), entry.cmd);

    QMenu* view = bar->addMenu(QStringLiteral("查看(&V)"));
    QAction* tool = AddMenuItem(view, QStringLiteral("工具栏(&T)"), Cmd::ViewToolBar);
    tool->setCheckable(true);
    // Both toggles start checked; UpdateCommandUI later syncs them with the real visibility.
    tool->setChecked(true);
    QAction* status = AddMenuItem(view, QStringLiteral("状态栏(&S)"), Cmd::ViewStatusBar);
    status->setCheckable(true);
    status->setChecked(true);
    AddMenuItem(view, QStringLiteral("选择学期"), Cmd::ChooseXueqi);

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    AddMenuItem(help, QStringLiteral("关于 Tessarium(&A)..."), Cmd::About);

    // Each menu is converted once now and again before every show, so items added later also get
    // their pictures; converted actions are skipped. The enabled states are refreshed at each show
    // as well.
    for (QMenu* menu : {file, work, view, help}) {
        m_menu.ConvertMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            m_menu.ConvertMenu(menu);
            UpdateCommandUI();
        });
    }
}

void CMainFrame::SetView(CFrameView* view)
{
    m_pView = view;
    setCentralWidget(view->ViewWidget());
    // The view asks the frame to refresh through this callback, without knowing the frame's type.
    view->m_fnCommandsChanged = [this] { UpdateCommandUI(); };
    UpdateCommandUI();
}

void CMainFrame::SetRights(const LoginRights* rights)
{
    m_pRights = rights;
    // The refused commands say why instead of what they do.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Only refused commands get the refusal as their tooltip and status tip; allowed commands
        // keep their texts.
        const QString why = ScreenRouter::Refusal(static_cast<Cmd>(it.key()), rights);
        if (why.isEmpty())
            continue;
        it.value()->setToolTip(why);
        it.value()->setStatusTip(why);
    }
    // A null rights pointer counts as unrestricted here, so the pane stays empty.
    const bool restricted = rights && !rights->changeData;
    m_paneRights->setText(restricted ? QStringLiteral("只能浏览：借用、保存和修改数据的命令已停用") : QString());
    m_paneRights->setToolTip(ScreenRouter::Refusal(Cmd::Save, rights));
    RefreshTitle();
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const Cmd cmd = static_cast<Cmd>(it.key());
        // Commands the frame handles itself depend only on the rights. Every other command also
        // needs a view that enables it, so with no view they are all disabled.
        bool enabled = ScreenRouter::Refusal(cmd, m_pRights).isEmpty();
        switch (cmd) {
        case Cmd::Exit:
        case Cmd::About:
        case Cmd::ViewToolBar:
        case Cmd::ViewStatusBar:
        case Cmd::PrintSetup:
            break;
        default:
            enabled = enabled && m_pView && m_pView->IsCommandEnabled(cmd);
        }
        it.value()->setEnabled(enabled);
    }
    // isVisibleTo(this) reports the bar's own setting even while the frame itself is hidden.
    if (QAction* a = MenuAction(Cmd::ViewToolBar))
        a->setChecked(m_wndToolBar->isVisibleTo(this));
    if (QAction* a = MenuAction(Cmd::ViewStatusBar))
        a->setChecked(statusBar()->isVisibleTo(this));
}

void CMainFrame::OnCommand(Cmd cmd)
{
    switch (cmd) {
    case Cmd::Exit:
        close();
        return;
    case Cmd::About: {
        CAboutDlg dlg(this);
        Modal::Exec(&dlg);
        return;
    }
    case Cmd::ViewToolBar:
        m_wndToolBar->setVisible(!m_wndToolBar->isVisible());
        UpdateCommandUI();
        return;
    case Cmd::ViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        UpdateCommandUI();
        return;
    default:
        break;
    }
    // The same rules as UpdateCommandUI are checked again at dispatch, so a call reaching here by
    // any path cannot run a disabled or refused command.
    if (!m_pView || !m_pView->IsCommandEnabled(cmd) || !ScreenRouter::Refusal(cmd, m_pRights).isEmpty())
        return;
    Guarded(this, [&] { m_pView->OnCommand(cmd); });
    // Runs whether or not the view's command threw, so the enabled states follow whatever the
    // command managed to change.
    UpdateCommandUI();
}

void CMainFrame::RefreshTitle()
{
    // Without an application object the title is left as it is.
    if (!HasApp())
        return;
    const QString title = App().MainTitle();
    // The title is set only when it changed, because this runs on every paint in the window.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::RefreshStatusText()
{
    if (!HasApp() || !m_paneMessage)
        return;
    if (m_paneMessage->text() != App().m_sStatusText)
        m_paneMessage->setText(App().m_sStatusText);
}

void CMainFrame::paintEvent(QPaintEvent* event)
{
    RefreshTitle();
    QMainWindow::paintEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever reaches the program brings the status text up to date: the
    // grid changes it while the mouse moves over its cells.
    switch (event->type()) {
    case QEvent::Paint:
        // The title follows changed school and office names at the next
        // repaint of any part of the window.
        if (watched == this || (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this))
            RefreshTitle();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Enter:
    case QEvent::Leave:
        RefreshStatusText();
        break;
    default:
        break;
    }
    // The filter only observes events; every event still goes on to its receiver.
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_pView && m_pView->HasUnsavedChanges()) {
        const int answer = Modal::AskYesNoCancel(this, QStringLiteral("你是否保存刚才对教室安排的修改?"));
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            bool saved = false;
            // saved stays false when SaveLendings throws, so a failed save also keeps the window
            // open.
            Guarded(this, [&] { saved = m_pView->SaveLendings(); });
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    event->accept();
}
