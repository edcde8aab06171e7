// The signs that a timetable file belongs to another term than the
// semester it is previewed against: weeks beyond the semester's week count
// and a term named by the title lines or a term column.  No database: the
// campus is made by hand (no rooms, so every row is an error, but its
// weeks are read all the same).
#include <gtest/gtest.h>

#include "TimetableImport.h"

namespace {

struct TermCase {
    const char* name;
    int xueqi;
    int weekCount;
    const char* startDay;  // "" for a semester without a first day
    const char* file;
    const char* warning;   // part of the warning, "" for none
};

const TermCase kTerms[] = {
    {"next_term_in_title", 0, 18, "2026-09-07",
     "2027-2028学年第一学期课表\n课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n",
     "这个课表看来属于另一个学期：文件标明“2027-2028学年第一学期”(约2027年9月开学)，而本学期从2026年9月7日开始。"},
    {"this_term_in_title", 0, 18, "2026-09-07",
     "2026-2027学年第一学期课表\n课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n", ""},
    {"full_width_title", 1, 18, "2026-09-07",
     "２０２６－２０２７学年 第２学期 课程表\n课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n",
     "文件标明“2026-2027学年 第2学期”(约2027年3月开学)，而下学期从2026年9月7日开始"},
    {"term_column", 0, 18, "2026-09-07",
     "学年学期,课程名称,上课地点,上课时间\n2026-2027-2,高数,一教101,星期一第1-2节{1-16周}\n"
     "2026-2027-2,英语,一教102,星期二第1-2节{1-16周}\n",
     "文件标明“2026-2027-2”(约2027年3月开学)"},
    {"season_in_title", 0, 18, "2026-09-07",
     "2027年春季学期课表\n课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n", "“2027年春季学期”"},
    {"spring_term_starting_in_february", 0, 18, "2027-02-22",
     "开课学期,课程名称,上课地点,上课时间\n2026-2027学年第二学期,高数,一教101,星期一第1-2节{1-16周}\n", ""},
    {"several_terms_named", 0, 18, "2026-09-07",
     "学年学期,课程名称,上课地点,上课时间\n2026-2027-1,高数,一教101,星期一第1-2节{1-16周}\n"
     "2026-2027-2,英语,一教102,星期二第1-2节{1-16周}\n",
     ""},
    {"school_year_without_term", 0, 18, "2026-09-07",
     "2027-2028学年课表\n课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n", ""},
    {"semester_without_first_day", 0, 18, "",
     "2027-2028学年第一学期课表\n课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n", ""},
    {"term_weeks_into_holiday", 2, 6, "2027-01-18",
     "课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n英语,一教102,星期二第1-2节{1-18周}\n"
     "体育,操场,星期三第1节{1-4周}\n",
     "这个课表看来属于另一个学期：文件中2条上课时间(共3条)用到第18周，而假期只有6周。"},
    {"weeks_in_separate_columns", 2, 6, "2027-01-18",
     "课程名称,上课地点,星期,节次,周次\n高数,一教101,1,1-2,1-16\n英语,一教102,2,1-2,3-17\n", "用到第17周"},
    {"one_week_too_many", 0, 18, "2026-09-07",
     "课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n英语,一教102,星期二第1-2节{1-19周}\n"
     "体育,操场,星期三第1节{1-18周}\n",
     ""},
    {"half_beyond_is_not_most", 2, 6, "2027-01-18",
     "课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-16周}\n英语,一教102,星期二第1-2节{1-18周}\n"
     "体育,操场,星期三第1节{1-4周}\n美术,操场,星期三第2节{1-6周}\n",
     ""},
    {"typing_errors_are_no_term", 2, 6, "2027-01-18",
     "课程名称,上课地点,上课时间\n高数,一教101,星期一第1-2节{1-99999周}\n英语,一教102,星期二第1-2节{1-99999周}\n", ""},
};

class OtherTerm : public ::testing::TestWithParam<TermCase> {};

TEST_P(OtherTerm, Warning)
{
    const TermCase& c = GetParam();
    CImportCampus campus;
    campus.xueqi = c.xueqi;
    campus.weekCount = c.weekCount;
    campus.startDay = QDate::fromString(QString::fromUtf8(c.startDay), Qt::ISODate);
    for (int i = 1; i <= 11; ++i) {
        campus.periods.ids << i;
        campus.periods.names << QStringLiteral("第%1节").arg(i);
    }
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvBytes(QByteArray(c.file), table, error)) << error.toStdString();
    CTimetablePreview preview;
    ASSERT_TRUE(preview.Build(table, GuessColumns(table.header), campus)) << preview.FileError().toStdString();
    const QString warning = OtherTermWarning(preview, campus);
    const QString expected = QString::fromUtf8(c.warning);
    if (expected.isEmpty())
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    else
        EXPECT_TRUE(warning.contains(expected)) << warning.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, OtherTerm, ::testing::ValuesIn(kTerms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
