#include "ScreenRouter.h"

#include <QHash>

#include "Modal.h"
#include "RightsStore.h"
#include "Semester.h"
#include "UnitOfWork.h"

namespace {

QHash<int, ScreenFactory>& Factories()
{
    static QHash<int, ScreenFactory> factories;
    return factories;
}

// Tells the user plainly that the screen of a command is not available in
// this version yet.
void ShowNotAvailable(QWidget* parent, const QString& caption)
{
    Modal::Info(parent, QStringLiteral("“%1”在这个版本中还不能使用，请等待以后的版本。").arg(caption));
}

}  // namespace

namespace ScreenRouter {

const QVector<ScreenEntry>& Entries()
{
    // "高级选项" asks on "取消" whether to keep its fills and lendings;
    // the exam wizard keeps its exchange until "完成".  Everything else
    // commits each save when it succeeds: room maintenance and its nested
    // screens (buildings, periods, restricted rooms, the single-room view),
    // the semester transfer (committed before it says "操作完成!"), the
    // summary, the import and the settings, whose pages save, back up,
    // restore and change passwords at once.
    //
    // Screens that are there to lend, fill, exchange, transfer, import or
    // maintain rooms need the right to change data; the summary, the
    // single-room view and the settings (whose writing parts are disabled
    // by the sheet itself) are open to every user.
    static const QVector<ScreenEntry> entries = {
        {Cmd::Advanced, "高级选项", "高级选项", UnitRule::WholeScreen, Right::ChangeData},
        {Cmd::Summary, "显示教室汇总情况", "显示教室汇总情况", UnitRule::PerSave},
        {Cmd::ExamExchange, "考试调换教室", "考试调换教室", UnitRule::WholeScreen, Right::ChangeData},
        {Cmd::DataTransfer, "数据转换", "数据转换", UnitRule::PerSave, Right::ChangeData},
        {Cmd::ImportTimetable, "导入课表…", "导入课表…", UnitRule::PerSave, Right::ChangeData},
        {Cmd::RoomConfig, "教室和节次配置", "教室和节次配置", UnitRule::PerSave, Right::ChangeData},
        {Cmd::SystemSettings, "系统设置", "系统设置", UnitRule::PerSave},
        {Cmd::ShowRoom, "显示此教室安排", "", UnitRule::PerSave},
    };
    return entries;
}

namespace {
const ScreenEntry* Find(Cmd cmd)
{
    for (const ScreenEntry& e : Entries())
        if (e.cmd == cmd)
            return &e;
    return nullptr;
}
}  // namespace

void Register(Cmd cmd, ScreenFactory factory)
{
    if (factory)
        Factories().insert(static_cast<int>(cmd), std::move(factory));
    else
        Factories().remove(static_cast<int>(cmd));
}

bool Has(Cmd cmd)
{
    return Factories().contains(static_cast<int>(cmd));
}

int Open(Cmd cmd, const ScreenRequest& request)
{
    const auto it = Factories().constFind(static_cast<int>(cmd));
    if (it == Factories().constEnd()) {
        ShowNotAvailable(request.parent, Caption(cmd));
        return -1;
    }
    // A copy: the screen may register or replace factories while it runs.
    const ScreenFactory factory = it.value();
    if (!request.db || Rule(cmd) != UnitRule::WholeScreen)
        return factory(request);
    // The screen's unit: undone when the screen is cancelled or fails.
    CUnitOfWork unit(*request.db, CUnitOfWork::Start::AtFirstWrite);
    const int result = factory(request);
    if (result == QDialog::Accepted)
        unit.Commit();
    else
        unit.Rollback();
    return result;
}

QString Caption(Cmd cmd)
{
    const ScreenEntry* e = Find(cmd);
    return e ? QString::fromUtf8(e->caption) : QString();
}

QString MenuEntry(Cmd cmd)
{
    const ScreenEntry* e = Find(cmd);
    return e ? QString::fromUtf8(e->menuEntry) : QString();
}

UnitRule Rule(Cmd cmd)
{
    const ScreenEntry* e = Find(cmd);
    return e ? e->rule : UnitRule::PerSave;
}

Right Needs(Cmd cmd)
{
    switch (cmd) {
    case Cmd::Save:
    case Cmd::Lend:
    case Cmd::CancelLend:
    case Cmd::ReturnRoom:
        return Right::ChangeData;
    default:
        break;
    }
    const ScreenEntry* e = Find(cmd);
    return e ? e->right : Right::Look;
}

QString Refusal(Cmd cmd, const LoginRights* rights)
{
    if (!rights || Needs(cmd) == Right::Look || rights->changeData)
        return {};
    const QString role = rights->role.isEmpty() ? QStringLiteral("没有本系统的身份") :
                                                  QStringLiteral("的身份是“%1”").arg(rights->role);
    return QStringLiteral("你登录的用户%1，只能浏览数据，不能借用或修改教室安排；需要时请用“管理”身份的用户登录。").arg(role);
}

}  // namespace ScreenRouter

QString SingleRoomCaption(const QString& roomName, int xueqi)
{
    return roomName + Semester::FromIndex(xueqi).Caption() + QStringLiteral("的整个教室安排情况");
}
