// The calendar's month labels and numbers typed with full-width digits.
#include <gtest/gtest.h>

#include "Calendar.h"
#include "NumberText.h"

namespace {

struct MonthCase {
    QDate start;
    int weeks;
    QVector<MonthRun> runs;
};

TEST(MonthRuns, AMonthsLabelBeginsAtTheWeekHoldingItsFirstDay)
{
    const std::vector<MonthCase> cases = {
        // Monday 31 August: week 1 ends in September, which is shown from
        // week 1; the year turns in week 18.
        {QDate(2026, 8, 31), 20, {{1, 4, 9}, {5, 8, 10}, {9, 13, 11}, {14, 17, 12}, {18, 20, 1}}},
        // No 1st in week 1: it carries the month it lies in.
        {QDate(2026, 9, 7), 5, {{1, 3, 9}, {4, 5, 10}}},
        // A 1st on the first day of a week starts that week's month.
        {QDate(2027, 2, 22), 2, {{1, 1, 2}, {2, 2, 3}}},
        // A semester starting on a Thursday, the 1st.
        {QDate(2026, 10, 1), 2, {{1, 2, 10}}},
        {QDate(2026, 9, 7), 0, {}},
    };
    for (const MonthCase& c : cases)
        EXPECT_EQ(MonthRuns(QDateTime(c.start, QTime(8, 0)), c.weeks), c.runs) << c.start.toString().toStdString();
}

struct NumberCase {
    const char* text;
    int value;
    bool ok;
};

TEST(TypedNumber, FullWidthDigitsSignsAndBlanksReadAsAscii)
{
    const std::vector<NumberCase> cases = {
        {"120", 120, true},  {"１２０", 120, true}, {"　６０　", 60, true}, {" 4５ ", 45, true},
        {"－３", -3, true},   {"＋７", 7, true},     {"１２ａ", 0, false},   {"", 0, false},
        {"一百", 0, false},
    };
    for (const NumberCase& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(TypedNumber(QString::fromUtf8(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // Only digits, signs and the blank change.
    EXPECT_EQ(NormaliseDigits(QString::fromUtf8("第１周，　ａ")), QString::fromUtf8("第1周， ａ"));
}

}  // namespace
