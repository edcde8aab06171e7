/*
 * Checks the GbkText helpers. Width counts an ASCII character as one and a Chinese character as
 * two, cuts by width stop before a character that would overflow, and Compare follows GBK order
 * rather than Unicode order.
 */
#include <gtest/gtest.h>

#include "GbkText.h"

TEST(GbkText, WidthsAndCuts)
{
    EXPECT_EQ(GbkText::Width(""), 0);
    EXPECT_EQ(GbkText::Width("abc"), 3);
    EXPECT_EQ(GbkText::Width(QString::fromUtf8("教室1")), 5);
    // A width of 3 takes 教 (2) but not 室, which would bring it to 4.
    EXPECT_EQ(GbkText::LeftByWidth(QString::fromUtf8("教室1"), 3), QString::fromUtf8("教"));
    EXPECT_EQ(GbkText::LeftByWidth(QString::fromUtf8("a教室"), 4), QString::fromUtf8("a教"));
    EXPECT_EQ(GbkText::TrimAscii(QString::fromUtf8("\t 教 \r\n")), QString::fromUtf8("教"));
}

TEST(GbkText, ComparesInGbkOrder)
{
    // 阿 (a) sorts before 张 (zhang) in GBK, though not in Unicode order.
    EXPECT_LT(GbkText::Compare(QString::fromUtf8("阿"), QString::fromUtf8("张")), 0);
    EXPECT_LT(GbkText::Compare("A", QString::fromUtf8("阿")), 0);
    EXPECT_EQ(GbkText::Compare("abc", "abc"), 0);
    EXPECT_LT(GbkText::Compare("ab", "abc"), 0);
}
