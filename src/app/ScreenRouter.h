#pragma once
// The one routing point from the main window's commands to the screens that
// answer them.
//
// The lending workspace asks the router to open the screen of a command
// ("高级选项", "显示教室汇总情况", "考试调换教室", "数据转换", "教室和节次配置",
// "系统设置", "显示此教室安排").  The program's main() registers one factory
// per command from the libraries above the lending workspace, so the lending
// library links none of them and libraries depend only downward.  Screens
// may open each other the same way (room maintenance opens the single-room
// view through Cmd::ShowRoom).  A command without a registered screen tells
// the user plainly that it is not available yet.
//
// Threading: user-interface thread only.

#include <QDialog>
#include <QString>

#include <functional>

#include "FrameView.h"

class QWidget;

// What a screen is opened with.
struct ScreenRequest {
    // The window the screen is modal to.
    QWidget* parent = nullptr;
    // For Cmd::ShowRoom: the per-semester room id and the window caption.
    QString roomId;
    QString caption;
};

// Runs a screen modally; returns QDialog::Accepted when it ended with OK or
// Finish, QDialog::Rejected otherwise.
using ScreenFactory = std::function<int(const ScreenRequest& request)>;

namespace ScreenRouter {

// Registers (or replaces) the screen of a command; an empty factory removes it.
void Register(Cmd cmd, ScreenFactory factory);
bool Has(Cmd cmd);
// Opens the screen of `cmd` and returns its result; without a screen it
// shows the not-available message and returns -1.
int Open(Cmd cmd, const ScreenRequest& request);
// The command's caption, as its menu item and messages name it.
QString Caption(Cmd cmd);

}  // namespace ScreenRouter

// The caption of the single-room view: the room's name followed by
// "本学期的整个教室安排情况", "下学期的整个教室安排情况" or "假期的整个教室安排情况"
// for semester 0, 1 or 2.
QString SingleRoomCaption(const QString& roomName, int xueqi);
