#pragma once
// What the main frame needs from the view it carries.  The frame lives in
// the application shell and must not know the lending workspace, so the
// view reaches it through this small interface: the frame turns menu and
// toolbar commands into OnCommand calls, asks IsCommandEnabled whenever it
// refreshes its commands, and asks about unsaved changes when it closes.

#include <functional>

class QWidget;

// Every command of the main window's menus, toolbar and context menu.
enum class Cmd {
    Save = 1,  // 0 marks a gap between toolbar buttons
    Print,
    PrintPreview,
    PrintSetup,
    DirectPrint,
    Exit,
    Query,
    Clear,
    Advanced,
    Summary,
    ExamExchange,
    DataTransfer,
    RoomConfig,
    SystemSettings,
    ViewToolBar,
    ViewStatusBar,
    ChooseXueqi,
    About,
    Lend,
    CancelLend,
    ShowRoom,
    ReturnRoom,
    ImportTimetable,
};

class CFrameView {
public:
    virtual ~CFrameView() = default;

    // The widget that fills the frame's client area.
    virtual QWidget* ViewWidget() = 0;
    // First update: loads periods and semester, fills the condition bar.
    virtual void OnInitialUpdate() = 0;
    // The grid holds lendings, cancellations or returns not yet saved.
    virtual bool HasUnsavedChanges() const = 0;
    // Saves the lendings; true when everything was written.
    virtual bool SaveLendings() = 0;
    virtual bool IsCommandEnabled(Cmd cmd) const = 0;
    virtual void OnCommand(Cmd cmd) = 0;

    // Set by the frame: the view calls it after every change that may
    // enable or disable a command.
    std::function<void()> m_fnCommandsChanged;

protected:
    void CommandsChanged()
    {
        if (m_fnCommandsChanged)
            m_fnCommandsChanged();
    }
};
