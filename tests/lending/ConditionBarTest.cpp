// The condition bar's user-text rules, driven with real focus changes.

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "ConditionBar.h"
#include "Modal.h"

TEST(ConditionBar, UserTextRules)
{
    // The messages are compared exactly, down to the trailing space, because CheckText's result
    // goes through EXPECT_EQ.
    const QString characters = QStringLiteral("使用者中不能输入如下字符: ',|()即眼号,分割号,逗号或者括号 ");
    const QString reserved = QStringLiteral("“退还”和“禁用”字符串是系统保留字符串，你不能在此使用！");
    // An empty message means the text is accepted. "退还教室" passes, so the reserved words are
    // refused only as the whole text.
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral("数学系开会"), QString()},
        {QStringLiteral("数学,系"), characters},
        {QStringLiteral("O'Neil"), characters},
        {QStringLiteral("张三(讲座)"), characters},
        {QStringLiteral("a|b"), characters},
        {QStringLiteral("退还"), reserved},
        {QStringLiteral("禁用"), reserved},
        {QStringLiteral("退还教室"), QString()},
        {CConditionBar::SaveSentinel(),
         QStringLiteral("很高兴你跟我有一样的想法，但是不能在这里输入这句话，因为我已经使用它了！")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CConditionBar::CheckText(c.text), c.message) << c.text.toStdString();
}

TEST(ConditionBar, RefusedTextKeepsTheFocusWithItsFirstCharacterSelected)
{
    QWidget window;
    auto* bar = new CConditionBar(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 100);
    window.show();
    // The window is made active so that the setFocus calls below really move the focus and the bar
    // sees it leave.
    QApplication::setActiveWindow(&window);

    Modal::Script script;
    bar->UserEdit()->setFocus();
    bar->UserEdit()->setText(QStringLiteral("退还"));
    // The check runs when focus leaves the user edit; processEvents delivers the focus change.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral("“退还”和“禁用”字符串是系统保留字符串，你不能在此使用！")});
    EXPECT_EQ(bar->UserEdit()->text(), QStringLiteral("退还"));
    // After a refusal the focus goes back to the user edit, with only its first character
    // selected.
    EXPECT_TRUE(bar->UserEdit()->hasFocus());
    EXPECT_EQ(bar->UserEdit()->selectionStart(), 0);
    EXPECT_EQ(bar->UserEdit()->selectedText().size(), 1);

    bar->UserEdit()->setText(QStringLiteral("物理系"));
    other->setFocus();
    QCoreApplication::processEvents();
    // Accepted text adds no message, so the count stays at the one refusal.
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("上课人数对话框"));
}
