// Lending notices rendered into a PDF and read back with poppler.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GbkText.h"
#include "LendingNotice.h"
#include "TessariumDoc.h"
#include "Modal.h"
#include "VEKDialogPrintDC.h"
#include "VEKDlgPreviewFrame.h"

namespace {

CRoom* Day(int week, int weekday, const QString& buildings, const QString& rooms)
{
    auto* day = new CRoom(weekday, week);
    day->sBuildings = buildings;
    day->sRooms = rooms;
    day->sJieciNames = QStringLiteral("第一节,第二节");
    day->sJieciChoosed = QStringLiteral("1,2");
    day->sUser = QStringLiteral("数学系开会");
    day->sDayLabel = QStringLiteral("2026年09月%1日\n第%2周星期二").arg(7 + weekday, 2, 10, QLatin1Char('0')).arg(week);
    return day;
}

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of a page with all white space removed (pdftotext breaks lines).
QString PageText(const QString& pdf, int page)
{
    QString text = RunTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                        QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // The CJK fonts map some characters to their radical forms (U+2F00..);
    // compatibility normalisation gives the ordinary characters back.
    return text.normalized(QString::NormalizationForm_KC);
}

}  // namespace

TEST(LendingNotice, FiveNoticesMakeTwoPagesOfFourAndOne)
{
    CTessariumDoc doc;
    doc.AddDay(Day(1, 2, QStringLiteral("一教|二教"), QStringLiteral("一教102,101,|二教201,")));
    doc.AddDay(Day(2, 2, QStringLiteral("一教|二教"), QStringLiteral("一教101,|二教202,201,")));
    doc.AddDay(Day(3, 2, QStringLiteral("三教"), QStringLiteral("三教301,")));
    CLendingNotice notice(doc, QStringLiteral("示范大学"), QStringLiteral("教务处"), QDate(2026, 9, 1));
    ASSERT_EQ(notice.NoticeCount(), 5);
    ASSERT_EQ(CLendingNotice::PageCount(5), 2);
    EXPECT_EQ(CLendingNotice::PageCount(4), 1);
    EXPECT_EQ(CLendingNotice::PageCount(0), 0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("notices.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    notice.BeginPrinting(printer);
    EXPECT_EQ(notice.m_nW, 2100);
    EXPECT_EQ(notice.m_nH, 2970);
    EXPECT_EQ(notice.m_nL, 2970 / 24);
    ASSERT_TRUE(PrintPages(printer, CLendingNotice::PageCount(notice.NoticeCount()), [&](QPainter& p, int page) {
        notice.DrawPage(p, page, printer.resolution());
    }));

    // TESSARIUM_KEEP_PDF=file keeps the printout for a look at it.
    if (qEnvironmentVariableIsSet("TESSARIUM_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("TESSARIUM_KEEP_PDF"));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();

    const QString page1 = PageText(pdf, 1);
    const QString page2 = PageText(pdf, 2);
    EXPECT_EQ(page1.count(QStringLiteral("示范大学教室借用通知单")), 4) << page1.toStdString();
    EXPECT_EQ(page2.count(QStringLiteral("示范大学教室借用通知单")), 1) << page2.toStdString();
    for (const QString& text : {QStringLiteral("一教教室管理组,请协助借用如下教室："), QStringLiteral("教室:一教102,101,"),
                                QStringLiteral("二教教室管理组,请协助借用如下教室："), QStringLiteral("教室:二教202,201,"),
                                QStringLiteral("使用时间:2026年09月09日第1周星期二,第一节,第二节"),
                                QStringLiteral("借用人(用途):数学系开会"), QStringLiteral("谢谢合作!"),
                                QStringLiteral("教务处2026年09月01日")})
        EXPECT_TRUE(page1.contains(text.normalized(QString::NormalizationForm_KC))) << text.toStdString() << "\n" << page1.toStdString();
    EXPECT_TRUE(page2.contains(QStringLiteral("三教教室管理组,请协助借用如下教室：").normalized(QString::NormalizationForm_KC))) << page2.toStdString();
    EXPECT_TRUE(page2.contains(QStringLiteral("教室:三教301,")));
    EXPECT_FALSE(page2.contains(QStringLiteral("一教教室管理组")));
}

TEST(LendingNotice, PiecesAndTitleWidth)
{
    CTessariumDoc doc;
    CLendingNotice notice(doc, QStringLiteral("示范大学"), QStringLiteral("教务处"), QDate(2026, 9, 1));
    notice.SetPaper(210, 297);
    const int L = notice.m_nL;
    const int x2 = notice.m_nX0 + 100;
    int c = (notice.m_nX1 - x2) / (5 * L / 27);
    c -= c % 2;
    // A text exactly c bytes long: one full piece and one empty piece.
    const QString exact(c / 2, QChar(0x6559));
    EXPECT_EQ(notice.CutPieces(exact, x2), (QStringList{exact, QString()}));
    // Shorter: one piece; longer: cut at c bytes without splitting a character.
    EXPECT_EQ(notice.CutPieces(QStringLiteral("一教101,"), x2).size(), 1);
    const QString mixed = QStringLiteral("a") + QString(c, QChar(0x6559));
    const QStringList pieces = notice.CutPieces(mixed, x2);
    EXPECT_EQ(pieces.join(QString()), mixed);
    for (const QString& piece : pieces)
        EXPECT_LE(GbkText::Width(piece), c);

    // A short title keeps half-height characters; a long one is narrowed
    // to fit three quarters of the page.
    EXPECT_EQ(notice.m_fontTitle.stretch(), 100);
    CLendingNotice longTitle(doc, QString(40, QChar(0x5B66)), QString(), QDate(2026, 9, 1));
    longTitle.SetPaper(210, 297);
    EXPECT_LT(longTitle.m_fontTitle.stretch(), 100);
}

// The user text is drawn on one line after its label and ends at the right
// margin X1, however long it is.
TEST(LendingNotice, UserTextEndsAtTheRightMargin)
{
    CTessariumDoc doc;
    CRoom* day = Day(1, 2, QStringLiteral("一教"), QStringLiteral("一教101,"));
    day->sDayLabel = QStringLiteral("2026年09月08日");
    day->sJieciNames = QStringLiteral("第一节");
    day->sUser = QString(100, QChar(0x4F1A));
    doc.AddDay(day);
    CLendingNotice notice(doc, QStringLiteral("示范大学"), QStringLiteral("教务处"), QDate(2026, 9, 1));
    notice.SetPaper(210, 297);
    // 127 dots per inch: one pixel is 0.2 mm, two units.
    QImage image(notice.m_nW / 2, notice.m_nH / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    notice.DrawPage(painter, 1, 127);
    painter.end();
    // Lines: title, addressee, rooms, use time, user.
    const int L = notice.m_nL;
    int inked = 0;
    for (int y = 4 * L / 2 + 1; y < 5 * L / 2 - 1; ++y)
        for (int x = notice.m_nX1 / 2 + 2; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 128;
    EXPECT_EQ(inked, 0);
    int before = 0;
    for (int y = 4 * L / 2 + 1; y < 5 * L / 2 - 1; ++y)
        for (int x = notice.m_nX1 / 2 - 40; x < notice.m_nX1 / 2; ++x)
            before += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(before, 0) << "the user text reaches the margin";
}

// The dialogs' print services: a direct print of the preview frame writes
// every page in the frame's orientation.
TEST(PrintServices, PreviewFrameDirectPrintToPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dialog.pdf"));
    DefaultPrinter().setOutputFileName(QString());
    Modal::Script script;
    script.AnswerFile(pdf);
    QStringList drawn;
    QString data = QStringLiteral("汇总");
    CVEKDlgPreviewFrame frame(
        [&](QPainter& painter, QPrinter&, int page, void* d) {
            drawn << QStringLiteral("%1:%2").arg(*static_cast<QString*>(d)).arg(page);
            painter.drawText(100, 100, QStringLiteral("第%1页").arg(page));
        },
        nullptr, &data, true, QString(), 3, 2, -1);
    EXPECT_EQ(frame.Title(), QStringLiteral("打印预览"));
    ASSERT_TRUE(frame.Run());
    EXPECT_EQ(drawn, (QStringList{"汇总:1", "汇总:2", "汇总:3"}));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());  // landscape
}

// A direct print that prints nothing reports it: a cancelled file choice
// quietly, a file that cannot be written with a message.
TEST(PrintServices, PreviewFrameDirectPrintThatPrintsNothingFails)
{
    const struct {
        const char* file;
        QStringList messages;
    } cases[] = {
        {"", {}},
        {"/no-such-folder/notices.pdf", {QStringLiteral("打印没有成功，请检查打印机或者输出文件。")}},
    };
    for (const auto& c : cases) {
        DefaultPrinter().setOutputFileName(QString());
        Modal::Script script;
        script.AnswerFile(QString::fromUtf8(c.file));
        CVEKDlgPreviewFrame frame([](QPainter&, QPrinter&, int, void*) {}, nullptr, nullptr, true, QString(), 1, 1,
                                  -1);
        EXPECT_FALSE(frame.Run()) << c.file;
        EXPECT_EQ(script.Messages(), c.messages) << c.file;
    }
}

// A closed file chooser ends the printout quietly; a file that cannot be
// written says so instead of printing nothing without a word.
TEST(PrintServices, DialogPrintDcThatCannotStartFails)
{
    const struct {
        const char* file;
        QStringList messages;
    } cases[] = {
        {"", {}},
        {"/no-such-folder/notices.pdf", {QStringLiteral("打印没有成功，请检查打印机或者输出文件。")}},
    };
    for (const auto& c : cases) {
        DefaultPrinter().setOutputFileName(QString());
        CVEKDialogPrintDC dc(QPageLayout::Landscape);
        EXPECT_EQ(dc.Printer().pageLayout().orientation(), QPageLayout::Landscape);
        Modal::Script script;
        script.AnswerFile(QString::fromUtf8(c.file));
        EXPECT_FALSE(dc.StartPrinting()) << c.file;
        EXPECT_EQ(script.Messages(), c.messages) << c.file;
        EXPECT_TRUE(dc.ResetToDefault());
    }
}
