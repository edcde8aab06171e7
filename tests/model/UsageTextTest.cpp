// Usage strings, week lists, wrapping, parity and room lists.
#include <gtest/gtest.h>

#include "UsageText.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct ExpandCase {
    const char* input;
    const char* expected;
};

class ExpandWeekListTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandWeekListTest, Expands)
{
    EXPECT_EQ(ExpandWeekList(U(GetParam().input)), U(GetParam().expected)) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandWeekListTest,
    ::testing::Values(
        ExpandCase{"1-3,5", "1,2,3,5"}, ExpandCase{"1-9,12", "1,2,3,4,5,6,7,8,9,12"}, ExpandCase{"2-2", "2"},
        ExpandCase{"5-3", ""},          // start above end appends nothing
        ExpandCase{"3-", ""},           // no end reads as week 0
        ExpandCase{"-3", "-3"},         // a leading minus keeps the item literal
        ExpandCase{",,4,", "4"},        // empty items are skipped
        ExpandCase{"1-3,2", "1,2,3,2"}, // duplicates and written order kept
        ExpandCase{"", ""}, ExpandCase{",", ""},
        ExpandCase{"1-3-5", "1,2,3"},   // the end stops at its first non-digit
        ExpandCase{" 2- 4", "2,3,4"},   // blanks before the numbers are skipped
        ExpandCase{"x-2", "0,1,2"},     // a start without digits reads as 0
        ExpandCase{"abc,7", "abc,7"},   // items without a minus sign stay literal
        ExpandCase{"1--3", ""},         // the end reads no sign: "-3" is week 0
        ExpandCase{"20-22,1", "20,21,22,1"}));

TEST(ExpandWeekList, HugeRangesStayBounded)
{
    // Numbers too large for an int, and ranges far beyond any semester,
    // give a bounded result instead of overflowing or exhausting memory.
    const QString huge = ExpandWeekList("1-99999999999999999999");
    EXPECT_TRUE(huge.startsWith("1,2,3,"));
    EXPECT_LT(huge.size(), 10000);
    EXPECT_EQ(ExpandWeekList("99999999999999999999-1"), QString());
}

TEST(ExpandWeekList, HasNoLengthLimit)
{
    QStringList items;
    for (int i = 1; i <= 60; ++i)
        items.append(QString::number(i));
    const QString list = items.join(',');  // well over 99 characters
    EXPECT_EQ(ExpandWeekList(list), list);
}

struct SplitCase {
    const char* input;
    std::vector<std::pair<const char*, const char*>> expected;
};

class SplitUsageStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitUsageStringTest, Splits)
{
    const QList<UsagePair> pairs = SplitUsageString(U(GetParam().input));
    ASSERT_EQ(pairs.size(), int(GetParam().expected.size())) << GetParam().input;
    for (int i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].user, U(GetParam().expected[i].first)) << GetParam().input << " entry " << i;
        EXPECT_EQ(pairs[i].weeks, U(GetParam().expected[i].second)) << GetParam().input << " entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitUsageStringTest,
    ::testing::Values(
        SplitCase{"张三(1-9,12)", {{"张三", "1-9,12"}}},
        SplitCase{"张三(1-3)李四(5)", {{"张三", "1-3"}, {"李四", "5"}}},
        SplitCase{"数学课", {{"数学课", ""}}},                    // no brackets: empty week list
        SplitCase{"张三(1-3) 李四(5)", {{"张三", "1-3"}, {" 李四", "5"}}},  // blank kept
        SplitCase{"", {}},
        SplitCase{"((张三(4", {{"张三", "4"}}},                   // leading "(" skipped, ")" missing
        SplitCase{"张三(", {{"张三", ""}}},
        SplitCase{"张三())", {{"张三", ""}}},                     // ")" skipped before the end
        SplitCase{"张三()李四(2)", {{"张三", "李四(2"}}},          // an empty week list swallows the next entry
        SplitCase{"(1-3)", {{"1-3)", ""}}},
        SplitCase{"a(1)b(2)c(3)d(4)e(5)f(6)g(7)h(8)i(9)j(10)k(11)l(12)m(13)n(14)o(15)p(16)q(17)r(18)s(19)t(20)u(21)",
                  {{"a", "1"},  {"b", "2"},  {"c", "3"},  {"d", "4"},  {"e", "5"},  {"f", "6"},  {"g", "7"},
                   {"h", "8"},  {"i", "9"},  {"j", "10"}, {"k", "11"}, {"l", "12"}, {"m", "13"}, {"n", "14"},
                   {"o", "15"}, {"p", "16"}, {"q", "17"}, {"r", "18"}, {"s", "19"}, {"t", "20"}, {"u", "21"}}}));

struct WrapCase {
    const char* text;
    int width;
    std::vector<const char*> lines;
};

class WrapLinesTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLinesTest, Wraps)
{
    const WrapCase& c = GetParam();
    QStringList expected;
    for (const char* line : c.lines)
        expected.append(U(line));
    EXPECT_EQ(WrapLines(U(c.text), c.width), expected) << c.text << " at " << c.width;
    EXPECT_EQ(CountWrappedLines(U(c.text), c.width), int(c.lines.size())) << c.text << " at " << c.width;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLinesTest,
    ::testing::Values(
        WrapCase{"", 6, {}}, WrapCase{"abc", 6, {"abc"}}, WrapCase{"abcdef", 6, {"abcdef"}},
        // The sixth and seventh characters are digits in brackets: the
        // number moves whole to the next line.
        WrapCase{"(1-9,12)", 6, {"(1-9,", "12)"}},
        WrapCase{"12345", 3, {"123", "45"}},              // digits outside brackets are cut
        WrapCase{"(12345)", 3, {"(1", "23", "45)"}},      // the bracket mark carries over lines
        WrapCase{"(12)(345)", 4, {"(12)", "(345", ")"}},
        WrapCase{"a张三b", 4, {"a张", "三b"}},             // a wide character never sticks out
        WrapCase{"a张三b", 5, {"a张三", "b"}},
        WrapCase{"中中中", 2, {"中", "中", "中"}},
        WrapCase{"张三(1-9,12)", 6, {"张三(1", "-9,12)"}},
        WrapCase{"a\xF0\x9F\x98\x80" "b", 2, {"a", "\xF0\x9F\x98\x80", "b"}},  // a surrogate pair stays whole
        WrapCase{"abc", 1, {"ab", "c"}},                  // widths below 2 count as 2
        WrapCase{"中文", 0, {"中", "文"}}));

TEST(CheckUserText, RefusesSeparatorsWithTheScreensMessage)
{
    const QString bar = U("使用者中不能输入如下字符: ',|()即眼号,分割号,逗号或者括号 ");
    const QString week = U("使用者中不能输入如下字符: '|,()即眼号,分割号,逗号或者括号 ");
    for (const char* text : {"a,b", "O'Neil", "甲|乙", "数学(1)", "x)"}) {
        EXPECT_EQ(CheckUserText(U(text), true, UserTextMessage::ConditionBar), bar) << text;
        EXPECT_EQ(CheckUserText(U(text), false, UserTextMessage::LendByWeek), week) << text;
    }
}

TEST(CheckUserText, ReservedWordsOnlyWhenAskedAndOnlyWhole)
{
    const QString reserved = U("“退还”和“禁用”字符串是系统保留字符串，你不能在此使用！");
    EXPECT_EQ(CheckUserText(U("退还"), true, UserTextMessage::ConditionBar), reserved);
    EXPECT_EQ(CheckUserText(U("禁用"), true, UserTextMessage::ConditionBar), reserved);
    EXPECT_EQ(CheckUserText(U("退还"), false, UserTextMessage::LendByWeek), QString());
    EXPECT_EQ(CheckUserText(U("已退还"), true, UserTextMessage::ConditionBar), QString());
    EXPECT_EQ(CheckUserText(U("禁用 "), true, UserTextMessage::ConditionBar), QString());
    EXPECT_EQ(CheckUserText(U("数学系 期中考试"), true, UserTextMessage::ConditionBar), QString());
    EXPECT_EQ(CheckUserText(QString(), true, UserTextMessage::ConditionBar), QString());
    // The character check comes first.
    EXPECT_NE(CheckUserText(U("退还,"), true, UserTextMessage::ConditionBar), reserved);
}

TEST(WeekParity, FlagAndCaption)
{
    EXPECT_EQ(ParityCaption(1), U("单周"));
    EXPECT_EQ(ParityCaption(2), U("双周"));
    EXPECT_EQ(ParityCaption(17), U("单周"));
    EXPECT_EQ(WeekParity(false, U("单周")), 0);
    EXPECT_EQ(WeekParity(false, U("双周")), 0);
    EXPECT_EQ(WeekParity(true, U("单周")), 1);
    EXPECT_EQ(WeekParity(true, U("双周")), 2);
    EXPECT_EQ(WeekParity(true, U("单双周")), 2);  // the dialog's caption before any change
}

TEST(DescribeWeeks, OneWeekOrARange)
{
    EXPECT_EQ(DescribeWeeks(3, 3, 2), U("第3周星期2"));
    EXPECT_EQ(DescribeWeeks(3, 9, 7), U("第3周至第9周星期7"));
}

struct MergeStep {
    const char* key;
    const char* shortName;
    const char* fullName;
    const char* after;
};

TEST(MergeRoomList, GroupsRoomsByBuilding)
{
    const std::vector<MergeStep> steps = {
        {"教1", "101", "教1101", "教1101,"},
        {"教1", "102", "教1102", "教1102,101,"},          // most recent first
        {"实验楼", "A1", "实验楼A1", "教1102,101,|实验楼A1,"},
        {"教1", "103", "教1103", "教1103,102,101,|实验楼A1,"},
        {"实验楼", "A2", "实验楼A2", "教1103,102,101,|实验楼A2,A1,"},
        // "教" occurs inside "教1": the room goes to that first occurrence.
        {"教", "9", "教9", "教9,1103,102,101,|实验楼A2,A1,"},
    };
    QString list;
    for (const MergeStep& s : steps) {
        MergeRoomList(list, U(s.key), U(s.shortName), U(s.fullName));
        EXPECT_EQ(list, U(s.after)) << s.fullName;
    }
}

}  // namespace
