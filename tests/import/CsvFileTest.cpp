// Reading timetable files: encodings and separators as a table of small
// fixture files, and the files that cannot be imported at all.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CsvFile.h"
#include "ColumnMap.h"
#include "TimeText.h"

namespace {

QString Fixture(const char* name) { return QStringLiteral(TESS_IMPORT_FIXTURES "/") + QString::fromUtf8(name); }

struct FileCase {
    const char* file;
    const char* encoding;  // or nullptr when the file is refused
    char separator;
    int rows;
    const char* secondRowClass;  // field 2 of the second data row ("教学班")
    const char* error;           // part of the refusal
};

const FileCase kFiles[] = {
    {"utf8_bom_comma.csv", "UTF-8", ',', 2, "英语2302", nullptr},
    {"utf8_semicolon.csv", "UTF-8", ';', 2, "英语2302", nullptr},
    {"gbk_tab.csv", "GB18030", '\t', 2, "英语2302", nullptr},
    {"gb18030_comma.csv", "GB18030", ',', 2, "英语㐀班", nullptr},
    {"quoted_multiline.csv", "UTF-8", ',', 2, "英语2302", nullptr},
    {"title_line_semicolon.csv", "GB18030", ';', 2, "英语2302", nullptr},
    {"utf16.csv", nullptr, 0, 0, nullptr, "不是UTF-8或GB18030"},
    {"latin1.csv", nullptr, 0, 0, nullptr, "编码无法识别"},
    {"utf8_damaged.csv", nullptr, 0, 0, nullptr, "文件是UTF-8编码，但第3行有不是UTF-8的字节"},
    {"unclosed_quote.csv", nullptr, 0, 0, nullptr, "第2行的引号不成对"},
    {"empty.csv", nullptr, 0, 0, nullptr, "文件是空的"},
    {"header_only.csv", nullptr, 0, 0, nullptr, "只有标题行"},
    {"missing.csv", nullptr, 0, 0, nullptr, "无法打开文件"},
};

class CsvFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(CsvFiles, Read)
{
    const FileCase& c = GetParam();
    CsvTable table;
    QString error;
    const bool ok = ReadCsvFile(Fixture(c.file), table, error);
    if (!c.encoding) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        return;
    }
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(table.encoding, QString::fromUtf8(c.encoding));
    EXPECT_EQ(table.separator, QLatin1Char(c.separator));
    EXPECT_EQ(table.header, (QStringList{"课程名称", "教学班", "上课地点", "上课时间"}));
    ASSERT_EQ(table.rows.size(), c.rows);
    EXPECT_EQ(table.rows[1].value(1), QString::fromUtf8(c.secondRowClass));
    EXPECT_EQ(table.rows[1].value(3), QStringLiteral("周三第3,4节{1-15周(单)}"));
    // The columns are recognised from the header.
    const CColumnMap map = GuessColumns(table.header);
    EXPECT_EQ(map.room, 2);
    EXPECT_EQ(map.time, 3);
    EXPECT_EQ(map.user, (QVector<int>{0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CsvFiles, ::testing::ValuesIn(kFiles));

// Quoted fields keep separators, doubled quotes and line breaks; the line
// numbers count the lines of the file.
TEST(CsvText, QuotedFieldsAndLineNumbers)
{
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvFile(Fixture("quoted_multiline.csv"), table, error));
    EXPECT_EQ(table.rows[0].value(1), QStringLiteral("数学\"A\"班"));
    EXPECT_EQ(table.rows[0].value(3), QStringLiteral("星期一第1-2节{第1-16周}\n星期三第1-2节{第1-16周}"));
    EXPECT_EQ(table.lines, (QVector<int>{2, 4}));
}

TEST(CsvText, MissingCellsAndBlankLines)
{
    const QVector<QStringList> rows = ParseCsvText(QStringLiteral("a,b,c\n\n1,2\n,,\n3,,\"x,y\"\n"), QLatin1Char(','));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1], (QStringList{"1", "2"}));
    EXPECT_EQ(rows[2], (QStringList{"3", "", "x,y"}));
}

// Quotes that do not pair up would take the following lines into one
// field: the line of the field where they went wrong is named.
TEST(CsvText, QuotesThatDoNotPairUp)
{
    const std::pair<const char*, int> cases[] = {
        {"a,b\n1,\"x\n2,y\n", 2},           // never closed
        {"a,b\n1,\"x\n2,\"y\"\n", 2},       // closed by the next field's opening quote
        {"a,b\n\"1\"\"\",2\n", 0},           // doubled quote
        {"a,b\r\n\"1\",\"2\"\r\n", 0},       // closing quotes before separator and CRLF
    };
    for (const auto& [text, line] : cases) {
        int bad = -1;
        ParseCsvText(QString::fromUtf8(text), QLatin1Char(','), nullptr, &bad);
        EXPECT_EQ(bad, line) << text;
    }
}

// The sample that the README offers reads as GBK, and every meeting in it
// is understood (12 meetings in 10 rows).
TEST(CsvText, SampleOfTheReadmeReads)
{
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvFile(QStringLiteral(TESS_IMPORT_FIXTURES "/../../../docs/timetable-sample.csv"), table, error))
        << error.toStdString();
    EXPECT_EQ(table.encoding, QStringLiteral("GB18030"));
    const CColumnMap map = GuessColumns(table.header);
    ASSERT_TRUE(map.Missing().isEmpty());
    PeriodList periods;
    for (int i = 1; i <= 11; ++i) {
        periods.ids << i;
        periods.names << QString::number(i);
    }
    int meetings = 0;
    for (const QStringList& row : table.rows) {
        for (const Meeting& m : ParseTimeText(row.value(map.time), periods, 16)) {
            EXPECT_TRUE(m.error.isEmpty()) << m.error.toStdString();
            ++meetings;
        }
    }
    EXPECT_EQ(meetings, 12);
}

// A file far larger than any term's timetable is refused before it is read.
TEST(CsvText, HugeFileIsRefusedUnread)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(200LL * 1024 * 1024));  // sparse: nothing is written
    file.close();
    CsvTable table;
    QString error;
    EXPECT_FALSE(ReadCsvFile(file.fileName(), table, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("文件太大(200 MB)"))) << error.toStdString();
}

// Invisible characters (a byte-order mark inside the text, zero-width
// spaces and joiners, direction marks, soft hyphens, control characters)
// are removed from every field, header included.
TEST(CsvText, InvisibleCharactersAreRemoved)
{
    const QString text = QStringLiteral("\uFEFF课程名称,\u200B上课地点\n高等\u200D数学\u00AD,一教\u200E101\a\n"
                                        "\u2060线性代数\uFEFF,\u202A二教201\u202C\n");
    CsvTable table;
    QString error;
    ASSERT_TRUE(ReadCsvBytes(text.toUtf8(), table, error)) << error.toStdString();
    EXPECT_EQ(table.header, (QStringList{"课程名称", "上课地点"}));
    EXPECT_EQ(table.rows[0], (QStringList{"高等数学", "一教101"}));
    EXPECT_EQ(table.rows[1], (QStringList{"线性代数", "二教201"}));
    // Tabs and line breaks inside a field are text, not invisible.
    EXPECT_EQ(RemoveInvisible(QStringLiteral("a\tb\nc")), QStringLiteral("a\tb\nc"));
}

// Files with more rows, longer lines or more columns than a timetable are
// given up early with the limit named; a file at the limits is read.
TEST(CsvText, LimitsOfRowsLinesAndColumns)
{
    const QByteArray header = "课程名称,上课地点\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;  // nullptr: read
    };
    const Case cases[] = {
        {"rows at the limit", header + QByteArray("a,b\n").repeated(kMaxCsvRows), nullptr},
        {"one row too many", header + QByteArray("a,b\n").repeated(kMaxCsvRows + 11), "文件超过50000行"},
        {"millions of short lines", header + QByteArray("a\n").repeated(3000000), "文件超过50000行"},
        {"line at the limit", header + QByteArray(kMaxCsvRecordChars - 2, 'x') + ",b\n", nullptr},
        {"line too long", header + QByteArray(kMaxCsvRecordChars, 'x') + ",b\n", "第2行超过2000个字符"},
        {"one huge line", header + QByteArray(12 * 1024 * 1024, 'x'), "第2行超过2000个字符"},
        {"quoted field too long", header + "a,\"" + QByteArray(3000, '\n') + "\"\n", "第2行超过2000个字符"},
        {"too many columns", header + QByteArray("a,").repeated(kMaxCsvColumns) + "\n", "第2行超过64列"},
    };
    for (const Case& c : cases) {
        CsvTable table;
        QString error;
        const bool read = ReadCsvBytes(c.bytes, table, error);
        EXPECT_EQ(read, c.error == nullptr) << c.what << " " << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.what << " " << error.toStdString();
        }
    }
}

TEST(CsvText, LineRoundTrip)
{
    const QStringList fields{"a,b", "say \"hi\"", "two\nlines", "plain"};
    EXPECT_EQ(ParseCsvText(CsvLine(fields), QLatin1Char(','))[0], fields);
}

}  // namespace
