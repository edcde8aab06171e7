// The summary printout (line breaking, page plan, a PDF read back with
// pdftotext) and the export to XLSX (read back with openpyxl) and CSV.

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SummaryExport.h"
#include "SummaryPrint.h"
#include "TessariumAPHZ.h"
#include "VEKDialogPrintDC.h"

namespace {

// A summary grid of `rooms` rooms and the given periods, every cell
// holding `cell` (empty cells when it is empty).
void Fill(CTessariumAPHZ& grid, int rooms, const QStringList& periods, const QString& cell)
{
    // The fixed room columns must exist before the period columns are added behind them.
    grid.CreateFixedColumns();
    grid.BuildPeriodColumns(periods, true);
    for (int r = 0; r < rooms; ++r) {
        const int row = grid.AddRow(QStringLiteral("一教%1").arg(101 + r), 0);
        // Columns 1 to 3 are the room's data columns; rooms are named 一教101 upward.
        grid.SetItemTextAt(1, row, QString::number(60 + r));
        grid.SetItemTextAt(2, row, QStringLiteral("30"));
        grid.SetItemTextAt(3, row, QStringLiteral("普通"));
        // Every period column of every weekday gets the same text.
        for (int c = CTessariumAPHZ::kFirstPeriod; c < grid.GetColumnCount(); ++c)
            grid.SetItemTextAt(c, row, cell);
    }
}

// The program's standard output is returned with its error output behind it, so a failure message
// shows up in the test output.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

}  // namespace

TEST(SummaryPrint, CellLinesAndPagePlan)
{
    struct Case {
        QString text;
        int a;
        QStringList lines;
    };
    // Widths count bytes: a Chinese character takes two, and a digit, letter or bracket one.
    // "a数学系" at width 6 keeps a and 数学 (5 bytes) on the first line, because 系 would make 7.
    const Case cases[] = {
        {QString(), 6, {}},
        {QStringLiteral("张三"), 6, {QStringLiteral("张三")}},
        // A bracket group that does not fit behind the text moves whole.
        {QStringLiteral("张三(12)"), 6, {QStringLiteral("张三"), QStringLiteral("(12)")}},
        // A week number inside brackets is not split.
        {QStringLiteral("(1-9,12)"), 6, {QStringLiteral("(1-9,"), QStringLiteral("12)")}},
        // A two-byte character is never split.
        {QStringLiteral("a数学系"), 6, {QStringLiteral("a数学"), QStringLiteral("系")}},
        {QStringLiteral("数学系课程"), 6, {QStringLiteral("数学系"), QStringLiteral("课程")}},
        {QStringLiteral("总座位数"), 4, {QStringLiteral("总座"), QStringLiteral("位数")}},
        {QStringLiteral("数学系(1-9,12)物理系(10)"), 12,
         {QStringLiteral("数学系"), QStringLiteral("(1-9,12)"), QStringLiteral("物理系(10)")}},
        {QStringLiteral("数学系(1-9,12)物理系(10)"), 24, {QStringLiteral("数学系(1-9,12)物理系(10)")}},
    };
    // Begin is called once on the painter before PrintCellText. An empty grid with fixed columns
    // is enough for drawing single cells.
    QImage image(2000, 1400, QImage::Format_RGB32);
    QPainter painter(&image);
    CTessariumAPHZ empty;
    empty.CreateFixedColumns();
    CSummaryPrintout printout(empty, {QStringLiteral("第一节")}, QString(), QString());
    printout.Begin(painter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SummaryCellLines(c.text, c.a), c.lines);
        // PrintCellText returns the number of lines it drew, which must equal the line breaking
        // above for every case.
        EXPECT_EQ(printout.PrintCellText(painter, c.text, 0, 100, 0, c.a, 3, Qt::AlignHCenter), c.lines.size());
    }
    // The cell width depends on the number of periods shown: 24 bytes for one period, 12 for two
    // and 6 for six.
    EXPECT_EQ(SummaryLineWidth(1), 24);
    EXPECT_EQ(SummaryLineWidth(2), 12);
    EXPECT_EQ(SummaryLineWidth(6), 6);
    painter.end();

    // Page plans: rows of at most 3 lines put 26 rows on a page; a cell of
    // 5 lines makes its row 5 lines tall.
    struct Plan {
        int rooms;
        QString cell;
        int width;
        QVector<int> starts;
    };
    // "数学系(1-9)" is 11 bytes, one line at width 12. So 60 rooms start pages at rows 0, 26 and 52,
    // while 26 rooms fill one page exactly.
    const Plan plans[] = {
        {0, QString(), 6, {}},
        {60, QStringLiteral("数学系(1-9)"), 12, {0, 26, 52}},
        {26, QStringLiteral("数学系(1-9)"), 12, {0}},
        {20, QStringLiteral("数学系课程甲乙丙丁戊己"), 6, {0, 19}},  // 22 bytes: 4 lines, 19 rows fill 76
    };
    for (const Plan& p : plans) {
        CTessariumAPHZ grid;
        Fill(grid, p.rooms, {QStringLiteral("第一节"), QStringLiteral("第二节")}, p.cell);
        // An empty grid has no pages. PageStarts lists the first row of each page.
        EXPECT_EQ(grid.CountPages(p.width), p.starts.size()) << p.rooms;
        EXPECT_EQ(grid.PageStarts(), p.starts) << p.rooms;
    }
}

TEST(SummaryPrint, PdfHoldsHeadersCellsAndFooter)
{
    // Thirty rooms at width 12 fill page 1 with rows 0-25, so 一教127 (row 26) opens page 2. Only
    // Tuesday's first period of row 0 gets text.
    CTessariumAPHZ grid;
    const QStringList periods{QStringLiteral("第一节"), QStringLiteral("第二节")};
    Fill(grid, 30, periods, QString());
    grid.SetItemTextAt(CTessariumAPHZ::kFirstPeriod + 2, 0, QStringLiteral("数学系(1-9,12)"));
    const int pages = grid.CountPages(SummaryLineWidth(2));
    ASSERT_EQ(pages, 2);
    CSummaryPrintout printout(grid, periods, QStringLiteral("示范大学"), QStringLiteral("教务处"),
                              QDateTime(QDate(2026, 9, 1), QTime(8, 5)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // PrintPages calls the lambda for each page; DrawPage is given the page number and the page
    // total.
    ASSERT_TRUE(PrintPages(printer, pages, [&](QPainter& p, int page) { printout.DrawPage(p, page, pages); }));
    EXPECT_GT(printout.m_nT, printout.m_nH * 29);  // landscape
    // The printout uses the width of two periods, 12 bytes.
    EXPECT_EQ(printout.m_nW, 12);

    // Whitespace is removed because pdftotext breaks lines and spaces columns; NFKC folds
    // compatibility forms on both sides of the comparison.
    auto text = [&](int page) {
        QString t = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                      QString::number(page), pdf, QStringLiteral("-")});
        t.remove(QRegularExpression(QStringLiteral("\\s")));
        // The CJK fonts map some characters to radical forms; give the
        // ordinary characters back.
        t.replace(QChar(0x2EDA), QChar(0x9875));  // 页
        return t.normalized(QString::NormalizationForm_KC);
    };
    const QString first = text(1);
    for (const QString& expected :
         {QStringLiteral("教室情况"), QStringLiteral("星期一"), QStringLiteral("星期日"), QStringLiteral("教室"),
          QStringLiteral("总座"), QStringLiteral("位数"), QStringLiteral("第一节"), QStringLiteral("一教101"),
          QStringLiteral("数学系(1-9,"), QStringLiteral("12)"), QStringLiteral("备注：扩号内为使用起止时间。"),
          QStringLiteral("2026年09月01日08点05分"), QStringLiteral("示范大学教务处打印"), QStringLiteral("第1页总2页")})
        EXPECT_TRUE(first.contains(expected.normalized(QString::NormalizationForm_KC)))
            << expected.toStdString() << "\n" << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("一教127")));
    const QString second = text(2);
    EXPECT_TRUE(second.contains(QStringLiteral("一教127")));
    EXPECT_TRUE(second.contains(QStringLiteral("第2页总2页")));
}

// Cells full of digits and Latin letters stay inside their column: the
// layout gives every byte the same width, so the printout must not set them
// in a face whose digits are wider than half a Chinese character.
TEST(SummaryPrint, CellTextStaysInsideItsColumn)
{
    struct Case {
        int periods;
        QString cell;
    };
    const Case cases[] = {
        {1, QStringLiteral("ABC2024级管理学原理W(1-16)")},
        {2, QStringLiteral("化学系2024级(1,3,5,7,9,11,13)")},
        {6, QStringLiteral("2024WW(10,12,14)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periods);
        QStringList periods;
        for (int j = 1; j <= c.periods; ++j)
            periods << QStringLiteral("第%1节").arg(j);
        CTessariumAPHZ grid;
        Fill(grid, 1, periods, QString());
        grid.SetItemTextAt(CTessariumAPHZ::kFirstPeriod, 0, c.cell);
        // A single room always fits one page, so only page 1 is drawn.
        ASSERT_EQ(grid.CountPages(SummaryLineWidth(c.periods)), 1);
        QImage image(1754, 1240, QImage::Format_RGB32);  // A4 landscape, 150 dpi
        image.fill(Qt::white);
        CSummaryPrintout printout(grid, periods, QString(), QString());
        {
            QPainter painter(&image);
            printout.DrawPage(painter, 1, 1);
        }
        // The row's band, between the column lines left and right of the
        // cell's column (Monday's first period, from B to B + U).
        const int B = printout.m_nB, U = printout.m_nU, h = printout.m_nH;
        auto inked = [&](int x0, int x1) {
            for (int y = 2 * h + 2; y < 3 * h - 2; ++y)
                for (int x = x0; x < x1; ++x) {
                    const QColor p = image.pixelColor(x, y);
                    // A pixel darker than 160 in all three channels counts as ink.
                    if (p.red() < 160 && p.green() < 160 && p.blue() < 160)
                        return true;
                }
            return false;
        };
        // The text must ink its own column, and neither the strip just left of its left line nor
        // the next column.
        EXPECT_TRUE(inked(B + 3, B + U - 3));
        EXPECT_FALSE(inked(B - 5 * B / 32 + 3, B - 3)) << "over the left column line";
        EXPECT_FALSE(inked(B + U + 3, B + 2 * U - 3)) << "over the right column line";
    }
}

TEST(SummaryExport, XlsxAndCsvHoldWhatTheGridShows)
{
    CTessariumAPHZ grid;
    Fill(grid, 3, {QStringLiteral("第一节")}, QString());
    grid.SetItemTextAt(CTessariumAPHZ::kFirstPeriod, 0, QStringLiteral("数学系(1-9,12)"));
    grid.SetItemTextAt(CTessariumAPHZ::kFirstPeriod + 1, 1, QStringLiteral("他说\"好\",行"));
    grid.SetItemTextAt(CTessariumAPHZ::kFirstPeriod, 2, QStringLiteral("物理系(3)"));
    // Only rows 0 and 2 contain "系(". Row 1's text holds quotes and a comma but no such match.
    grid.SetFilter(QStringLiteral("系("), true);  // rows 0 and 2
    ASSERT_EQ(grid.GetViewRowCount(), 2);

    // The expected sheet is the header row plus the rows in view, so the export writes only what
    // the filter shows.
    QJsonArray expected;
    QJsonArray header;
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        header.append(grid.GetColumnTitle(c));
    expected.append(header);
    for (int r = 0; r < grid.GetViewRowCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            row.append(grid.GetItemText(c, r));
        expected.append(row);
    }

    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("summary.xlsx"));
    ASSERT_TRUE(ExportGrid(grid, xlsx));
    // The script prints the sheet's rows, its frozen cell and the width of column A as one JSON
    // object.
    const QString script = QStringLiteral(
        "import json,sys,openpyxl\n"
        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
        "rows=[[('' if v is None else str(v)) for v in r] for r in ws.iter_rows(values_only=True)]\n"
        "print(json.dumps({'rows':rows,'freeze':ws.freeze_panes,'widthA':ws.column_dimensions['A'].width}))\n");
    const QString out = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xlsx});
    const QJsonObject read = QJsonDocument::fromJson(out.toUtf8()).object();
    ASSERT_FALSE(read.isEmpty()) << out.toStdString();
    EXPECT_EQ(read.value(QStringLiteral("rows")).toArray(), expected);
    // Freezing at B2 keeps the header row and the room column in place.
    EXPECT_EQ(read.value(QStringLiteral("freeze")).toString(), QStringLiteral("B2"));
    EXPECT_GT(read.value(QStringLiteral("widthA")).toDouble(), 10.0);

    // CSV: UTF-8 with a byte-order mark; quotes and commas survive.
    grid.SetFilter(QString(), false);
    const QString csv = dir.filePath(QStringLiteral("summary.csv"));
    ASSERT_TRUE(ExportGrid(grid, csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString csvScript = QStringLiteral(
        "import csv,json,sys\n"
        "print(json.dumps(list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))))\n");
    const QJsonArray rows =
        QJsonDocument::fromJson(RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), csvScript, csv}).toUtf8())
            .array();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("教室"));
    // CSV row 2 is grid row 1. Its quotes and comma must come back unchanged through the CSV
    // reader.
    EXPECT_EQ(rows[2].toArray()[CTessariumAPHZ::kFirstPeriod + 1].toString(), QStringLiteral("他说\"好\",行"));
    EXPECT_EQ(rows[1].toArray()[CTessariumAPHZ::kFirstPeriod].toString(), QStringLiteral("数学系(1-9,12)"));

    // A file that cannot be written is reported.
    QString error;
    // The directory does not exist, so the export returns false and fills the error text.
    EXPECT_FALSE(ExportGrid(grid, dir.filePath(QStringLiteral("missing/summary.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SummaryGrid, GreenSeparatorsStandAfterTheRoomDataAndEveryWeekday)
{
    CTessariumAPHZ grid;
    QStringList periods;
    for (int j = 1; j <= 6; ++j)
        periods << QStringLiteral("第%1节").arg(j);
    // Six periods give 5 + 7 * 6 = 47 columns.
    Fill(grid, 5, periods, QStringLiteral("甲(1)"));
    grid.resize(7000, 300);
    const QImage image = grid.grab().toImage();
    const int y = grid.GetRowHeight() * 2 + 2;
    QVector<int> green;
    // A column counts when the pixel at its right edge is pure green.
    for (int i = 0; i < grid.GetColumnCount(); ++i) {
        const int x = grid.GetColumnLeft(i) + grid.GetColumnWidth(i);
        if (image.pixelColor(x, y) == QColor(0, 255, 0))
            green << i;
    }
    // Column 4 is the last room-data column, and every six columns after it a weekday ends, up to
    // column 46, the last.
    EXPECT_EQ(green, (QVector<int>{4, 10, 16, 22, 28, 34, 40, 46}));
}
