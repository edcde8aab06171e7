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
#include <QVector>

#include <functional>

#include "FrameView.h"
#include "WorkContext.h"

class QWidget;
struct LoginRights;

// What a screen is opened with.
struct ScreenRequest {
    // The window the screen is modal to.
    QWidget* parent = nullptr;
    // For Cmd::ShowRoom: the per-semester room id and the window caption.
    QString roomId;
    QString caption;
    // The session the screen's unit of work runs on (none: the screen runs
    // without one, as in tests of the router alone).
    CVekSqlOdbc* db = nullptr;
    // The semester in work with its period list, and the settings the
    // screen reads (none: the registration supplies the application's).
    CSemesterState* semester = nullptr;
    CWorkSettings* settings = nullptr;
};

// How a screen's writes are grouped into units of work.
enum class UnitRule {
    // Every save or action of the screen is a unit of its own, committed
    // when it succeeds: closing the screen undoes nothing.
    PerSave,
    // The whole screen is one unit: its first write begins the transaction
    // (looking opens none), OK or Finish commits it, Cancel (or "否" to the
    // save question) undoes exactly what the screen wrote.  Saves inside
    // the screen nest as savepoints.
    WholeScreen,
};

// What a command needs of the login's rights.
enum class Right {
    Look,        // every user
    ChangeData,  // "管理" and "超级管理员"
};

// The router's declaration of one screen.
struct ScreenEntry {
    Cmd cmd;
    const char* caption;    // as messages name it
    const char* menuEntry;  // the item of the "操作" menu (empty: no menu item)
    UnitRule rule;
    Right right = Right::Look;
};

// Runs a screen modally; returns QDialog::Accepted when it ended with OK or
// Finish, QDialog::Rejected otherwise.
using ScreenFactory = std::function<int(const ScreenRequest& request)>;

namespace ScreenRouter {

// Registers (or replaces) the screen of a command; an empty factory removes it.
void Register(Cmd cmd, ScreenFactory factory);
bool Has(Cmd cmd);
// Opens the screen of `cmd` inside the unit of work its rule asks for and
// returns its result; without a screen it shows the not-available message
// and returns -1.  A screen that raises ends as cancelled: its unit is
// undone before the error goes on.
int Open(Cmd cmd, const ScreenRequest& request);
// The command's caption, as its menu item and messages name it.
QString Caption(Cmd cmd);
// The command's "操作" menu entry.
QString MenuEntry(Cmd cmd);
// The command's unit-of-work rule.
UnitRule Rule(Cmd cmd);
// Every declared screen, in menu order.
const QVector<ScreenEntry>& Entries();
// The right a command needs: a screen's as declared; of the main view's
// commands, lending, cancelling, returning and saving change data.
Right Needs(Cmd cmd);
// Why the login may not use `cmd`, as one sentence for its tooltip and the
// status bar; empty when it may (and when `rights` is null: no login was
// read, as in tests of the screens alone).
QString Refusal(Cmd cmd, const LoginRights* rights);

}  // namespace ScreenRouter

// The caption of the single-room view: the room's name followed by
// "本学期的整个教室安排情况", "下学期的整个教室安排情况" or "假期的整个教室安排情况"
// for semester 0, 1 or 2.
QString SingleRoomCaption(const QString& roomName, int xueqi);
