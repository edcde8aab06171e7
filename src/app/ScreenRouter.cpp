#include "ScreenRouter.h"

#include <QHash>

#include "Modal.h"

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
    return factory(request);
}

QString Caption(Cmd cmd)
{
    switch (cmd) {
    case Cmd::Advanced:
        return QStringLiteral("高级选项");
    case Cmd::Summary:
        return QStringLiteral("显示教室汇总情况");
    case Cmd::ExamExchange:
        return QStringLiteral("考试调换教室");
    case Cmd::DataTransfer:
        return QStringLiteral("数据转换");
    case Cmd::RoomConfig:
        return QStringLiteral("教室和节次配置");
    case Cmd::SystemSettings:
        return QStringLiteral("系统设置");
    case Cmd::ShowRoom:
        return QStringLiteral("显示此教室安排");
    case Cmd::ImportTimetable:
        return QStringLiteral("导入课表…");
    default:
        return QString();
    }
}

}  // namespace ScreenRouter

QString SingleRoomCaption(const QString& roomName, int xueqi)
{
    static const char* const kSuffix[] = {"本学期的整个教室安排情况", "下学期的整个教室安排情况",
                                          "假期的整个教室安排情况"};
    return roomName + QString::fromUtf8(kSuffix[xueqi >= 0 && xueqi <= 2 ? xueqi : 0]);
}
