#pragma once
// The main window: menu bar, toolbar with text labels, the dockable
// condition bar, the status bar with its five panes, and the view in the
// middle.  Commands go to the view (see FrameView.h); closing the window
// asks to save unsaved lendings.

#include <QHash>
#include <QList>
#include <QMainWindow>

#include "DrawMenu.h"
#include "FrameView.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class CConditionBar;
struct LoginRights;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Puts the view into the client area (the frame does not own it as an
    // interface, but as a child widget) and wires the commands to it.
    void SetView(CFrameView* view);
    CFrameView* View() const { return m_pView; }

    CConditionBar* ConditionBar() const { return m_wndConditionBar; }
    QToolBar* ToolBar() const { return m_wndToolBar; }
    QLabel* MessagePane() const { return m_paneMessage; }
    CDrawMenu& DrawMenu() { return m_menu; }

    // The menu or toolbar actions of a command (menu action first).
    QList<QAction*> Actions(Cmd cmd) const { return m_actions.values(static_cast<int>(cmd)); }
    QAction* MenuAction(Cmd cmd) const { return m_menuActions.value(static_cast<int>(cmd)); }

    // What the login may do: the commands it may not use stay disabled,
    // their tooltips and the status bar say why.  Null: everything as the
    // view says.
    void SetRights(const LoginRights* rights);
    // The status bar's last pane: the note on the login's restricted rights
    // (empty when it has every right).
    QLabel* RightsPane() const { return m_paneRights; }

    // Enables and disables every command as the view and the rights say.
    void UpdateCommandUI();
    // Title = school name + office name + "Tessarium".
    void RefreshTitle();
    // Shows m_sStatusText in the message pane.
    void RefreshStatusText();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();
    QAction* AddMenuItem(QMenu* menu, const QString& text, Cmd cmd, const QKeySequence& key = {});
    void OnCommand(Cmd cmd);

    CDrawMenu m_menu;
    CConditionBar* m_wndConditionBar = nullptr;
    QLabel* m_paneMessage = nullptr;
    QLabel* m_paneRights = nullptr;
    const LoginRights* m_pRights = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    CFrameView* m_pView = nullptr;
    QMultiHash<int, QAction*> m_actions;
    QHash<int, QAction*> m_menuActions;
};
