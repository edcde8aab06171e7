// The main frame's menus, toolbar and bars, without a view.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include "ConditionBar.h"
#include "MainFrame.h"

namespace {
// Turns each action into its text, and a separator into "-", so a whole menu or toolbar can be
// compared as one list, with the separators in their places.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}
}  // namespace

TEST(MainFrame, MenusToolbarAndBars)
{
    CMainFrame frame;
    const QList<QAction*> menus = frame.menuBar()->actions();
    // ASSERT and not EXPECT: the checks below index menus[0] to menus[3], which would run past the
    // end if the bar had fewer than four menus.
    ASSERT_EQ(Texts(menus), (QStringList{"文件(&F)", "操作", "查看(&V)", "帮助(&H)"}));
    EXPECT_EQ(Texts(menus[0]->menu()->actions()),
              (QStringList{"保存(&S)\tCtrl+S", "-", "打印(&P)...\tCtrl+P", "打印预览(&V)", "打印设置(&R)...", "-", "退出(&X)"}));
    EXPECT_EQ(Texts(menus[1]->menu()->actions()),
              (QStringList{"查询(&Q)\tCtrl+Q", "清除(&Q)\tCtrl+T", "高级选项", "显示教室汇总情况", "考试调换教室", "数据转换",
                           "导入课表…", "教室和节次配置", "系统设置"}));
    EXPECT_EQ(Texts(menus[2]->menu()->actions()), (QStringList{"工具栏(&T)", "状态栏(&S)", "选择学期"}));
    // Only the number of items in the help menu is checked, not their texts.
    EXPECT_EQ(menus[3]->menu()->actions().size(), 1);

    EXPECT_EQ(Texts(frame.ToolBar()->actions()),
              (QStringList{"保存", "打印预览", "打印", "-", "查询", "清除时间", "高级选项", "系统设置", "-", "关于"}));
    EXPECT_EQ(frame.ToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // Menu items of toolbar commands carry the toolbar's picture.
    for (Cmd cmd : {Cmd::Save, Cmd::PrintPreview, Cmd::Query, Cmd::Clear, Cmd::Advanced, Cmd::SystemSettings, Cmd::About})
        EXPECT_FALSE(frame.MenuAction(cmd)->icon().isNull()) << int(cmd);
    // Print has a toolbar button but is left out of the icon loop above, because the draw menu
    // gives it no picture index; Save and Query do get indexes.
    EXPECT_EQ(frame.DrawMenu().PictureIndex(static_cast<int>(Cmd::Print)), CDrawMenu::kNoPicture);
    EXPECT_EQ(frame.DrawMenu().PictureIndex(static_cast<int>(Cmd::Save)), 0);
    EXPECT_EQ(frame.DrawMenu().PictureIndex(static_cast<int>(Cmd::Query)), 3);

    EXPECT_EQ(frame.toolBarArea(frame.ConditionBar()), Qt::TopToolBarArea);
    EXPECT_EQ(frame.ConditionBar()->windowTitle(), QStringLiteral("上课人数对话框"));
    // The status bar is checked only by how many QLabel children it has, five, not by what they
    // show.
    EXPECT_EQ(frame.statusBar()->findChildren<QLabel*>().size(), 5);

    // Without a view nothing but the frame's own commands can run.
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.MenuAction(Cmd::Query)->isEnabled());
    EXPECT_FALSE(frame.MenuAction(Cmd::Save)->isEnabled());
    EXPECT_TRUE(frame.MenuAction(Cmd::Exit)->isEnabled());
    EXPECT_TRUE(frame.MenuAction(Cmd::About)->isEnabled());

    // The view menu shows and hides the bars.
    frame.show();
    // The bars start shown, so one trigger of the checkable item hides the toolbar and clears its
    // check mark.
    frame.MenuAction(Cmd::ViewToolBar)->trigger();
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    EXPECT_FALSE(frame.MenuAction(Cmd::ViewToolBar)->isChecked());
    frame.MenuAction(Cmd::ViewStatusBar)->trigger();
    EXPECT_FALSE(frame.statusBar()->isVisible());
}
