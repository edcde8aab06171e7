// The lending history page against the test server: what it lists, the
// corrections it saves, the filter dialog and the notices it prints.

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ArrangeFixture.h"
#include "HistoryNotice.h"
#include "PPARoomLendHistory.h"
#include "ProgramIcons.h"
#include "VEKDialogPrintDC.h"

namespace {

// Tests of the history page; entries are added through the fixture's AddEntry and checked through
// History and the grid.
class LendHistoryTest : public ArrangeTest {
public:
    CPPARoomLendHistory& MakePage()
    {
        // Built without OnSetActive: the tests that need the default list activate the page
        // themselves.
        m_page = std::make_unique<CPPARoomLendHistory>(m_app.Work());
        m_page->resize(900, 500);
        m_page->show();
        return *m_page;
    }

    // Column `column` of every row, top to bottom.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int r = 0; r < m_page->Grid()->GetViewRowCount(); ++r)
            texts << m_page->Grid()->GetItemText(column, r);
        return texts;
    }

    // Types `text` over a cell with real clicks and Enter.
    void EditCell(int column, int row, const QString& text)
    {
        CVEKGrid* grid = m_page->Grid();
        const int h = grid->GetRowHeight();
        // The point assumes a header as tall as one row: with h = 20, row 0 is hit at y = 30 and
        // row 2 at y = 70, with x 5 pixels into the column.
        const QPoint at(grid->GetColumnLeft(column) + 5, (row + 1) * h + h / 2);
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
        // The second click on the same cell opens the editor, which the assertion checks before
        // any typing.
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(grid->IsEditorOpen());
        grid->EditBox()->setText(text);
        // Return ends the edit, after which the tests expect 保存 to be enabled.
        QTest::keyClick(grid->EditBox(), Qt::Key_Return);
    }

    // Loads with the filter dialog answered by `fill`.
    void Filter(const std::function<void(CDlgSpecialLendHistory&)>& fill)
    {
        // Message boxes get Ok; the filter dialog is filled by the caller, accepted through OnOK,
        // and its own result is returned as the answer.
        Modal::Script script([&](const Modal::Event& e, QString&) {
            auto* dlg = dynamic_cast<CDlgSpecialLendHistory*>(e.dialog);
            if (!dlg)
                return int(QMessageBox::Ok);
            fill(*dlg);
            dlg->OnOK();
            return dlg->result();
        });
        m_page->OnSpecial();
        // Any message raised while loading fails the test here, with its text shown.
        ASSERT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    }

    std::unique_ptr<CPPARoomLendHistory> m_page;
};

}  // namespace

TEST_F(LendHistoryTest, ActivationListsTodaysEntriesNewestFirst)
{
    AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QStringLiteral(",第一节"), QStringLiteral("甲"));
    const int old = AddEntry(QStringLiteral("一教102,"), QStringLiteral("第2周星期1"), QString(), QStringLiteral("乙"));
    AddEntry(QStringLiteral("二教201,"), QStringLiteral("第3周星期1"), QString(), QStringLiteral("丙"));
    // Moves the middle entry three days back, so only the other two count as today's.
    Sql(QStringLiteral("update tessarium_lend_history set lend_date = lend_date - interval '3 days' where lhid = ?"),
        {old});

    CPPARoomLendHistory& page = MakePage();
    page.OnSetActive();
    // Newest first: 二教201 was added last, then comes 一教101; the lend day shows as yyyy.MM.dd, and
    // 保存 stays off after a fresh load.
    EXPECT_EQ(Column(CLendHistoryGrid::kRoom), (QStringList{QStringLiteral("二教201,"), QStringLiteral("一教101,")}));
    EXPECT_EQ(Column(CLendHistoryGrid::kLendDay).value(0), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    EXPECT_EQ(Column(CLendHistoryGrid::kJieci).value(1), QStringLiteral(",第一节"));
    EXPECT_FALSE(page.SaveButton()->isEnabled());

    // Wizard mode: exactly the entries after the given id, whatever their date.
    page.SetWizardMode(old - 1);
    page.OnSetActive();
    EXPECT_EQ(Column(CLendHistoryGrid::kRoom), (QStringList{QStringLiteral("二教201,"), QStringLiteral("一教102,")}));
}

// Correcting one entry, first or last in the list, sends exactly one kind-2
// update with that entry's id and leaves the others alone.
TEST_F(LendHistoryTest, EditSendsOneCorrectionWithTheEntrysId)
{
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        Sql(QStringLiteral("delete from tessarium_lend_history"));
        QVector<int> ids;
        // Prepending makes ids[row] the id of that grid row, because the grid lists newest first:
        // ids ends up as the third, second, then first entry.
        for (const char* room : {"一教101,", "一教102,", "二教201,"})
            ids.prepend(AddEntry(QString::fromUtf8(room), QStringLiteral("第1周星期1"), QStringLiteral(",第一节"),
                                 QStringLiteral("数学系")));
        CPPARoomLendHistory& page = MakePage();
        page.OnSetActive();
        ASSERT_EQ(page.Grid()->GetRowCount(), 3);

        EditCell(CLendHistoryGrid::kUseTime, row, QStringLiteral("第5周星期3"));
        EXPECT_TRUE(page.SaveButton()->isEnabled());
        // BuildSaveSql only gathers statements; the check reads the single one, whose last
        // parameter is the entry id and whose call starts with kind 2.
        ASSERT_TRUE(page.Grid()->BuildSaveSql());
        ASSERT_EQ(page.Grid()->GetStatements().size(), 1);
        EXPECT_EQ(page.Grid()->GetStatements()[0].params.last().toInt(), ids[row]);
        EXPECT_TRUE(page.Grid()->GetStatements()[0].sql.startsWith(QStringLiteral("{call tessarium_lend_history_update( 2,")));

        QSignalSpy modified(&page, &CPPARoomLendHistory::modified);
        // Saving runs the statements, sends modified once and turns 保存 off again.
        EXPECT_TRUE(page.OnSave());
        EXPECT_EQ(modified.count(), 1);
        EXPECT_FALSE(page.SaveButton()->isEnabled());
        QStringList expected = {QStringLiteral("一教101,|第1周星期1|,第一节|数学系"),
                                QStringLiteral("一教102,|第1周星期1|,第一节|数学系"),
                                QStringLiteral("二教201,|第1周星期1|,第一节|数学系")};
        // History lists oldest first, so grid row 0 maps to expected[2] and row 2 to expected[0].
        expected[2 - row].replace(QStringLiteral("第1周星期1"), QStringLiteral("第5周星期3"));
        EXPECT_EQ(History(), expected);
    }
}

TEST_F(LendHistoryTest, FilterByDatesAndContainedTextInAnyColumnAnyCase)
{
    AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QStringLiteral(",第一节"), QStringLiteral("Maths系"));
    AddEntry(QStringLiteral("二教201,"), QStringLiteral("第7周星期2"), QStringLiteral(",第三节"), QStringLiteral("退还"));
    const int old = AddEntry(QStringLiteral("一教102,"), QStringLiteral("第2周星期5"), QStringLiteral(",第五节"),
                             QStringLiteral("物理系"));
    const QDate past = QDate::currentDate().addDays(-100);
    // Moves the third entry 100 days back and sets its operator to 王五, so the operator column and
    // the date range each have exactly one match.
    Sql(QStringLiteral("update tessarium_lend_history set lend_date = ?::date + time '10:00', douser = '王五' "
                       "where lhid = ?"),
        {past.toString(Qt::ISODate), old});
    MakePage();

    struct Case {
        const char* text;
        QStringList rooms;
    };
    // One click on the 全部显示 box lifts the date limit, so the 100-day-old entry can match. The
    // empty text shows all three in the order they were added, not by lend date.
    const Case cases[] = {
        {"二教", {QStringLiteral("二教201,")}},                                   // room
        {"mATHS", {QStringLiteral("一教101,")}},                                  // lender, any case
        {"第7周", {QStringLiteral("二教201,")}},                                  // use time
        {"王五", {QStringLiteral("一教102,")}},                                   // operator
        {"第五节", {QStringLiteral("一教102,")}},                                 // periods
        {"", {QStringLiteral("一教102,"), QStringLiteral("二教201,"), QStringLiteral("一教101,")}},  // newest first
        {"x' or '1'='1", {}},                                                     // a value, never statement text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Filter([&](CDlgSpecialLendHistory& dlg) {
            dlg.AllBox()->click();
            dlg.ContainsEdit()->setText(QString::fromUtf8(c.text));
        });
        EXPECT_EQ(Column(CLendHistoryGrid::kRoom), c.rooms);
    }

    // A date range: only the entry of 100 days ago; the dates are editable
    // only without "全部显示".
    Filter([&](CDlgSpecialLendHistory& dlg) {
        // Clicking the box twice shows that the dates are disabled while it is set and enabled
        // again afterwards, leaving it unset for the range.
        dlg.AllBox()->click();
        EXPECT_FALSE(dlg.StartDate()->isEnabled());
        dlg.AllBox()->click();
        EXPECT_TRUE(dlg.StartDate()->isEnabled());
        // The range from the day before to that day holds only the back-dated entry.
        dlg.StartDate()->setDate(past.addDays(-1));
        dlg.EndDate()->setDate(past);
    });
    EXPECT_EQ(Column(CLendHistoryGrid::kRoom), QStringList{QStringLiteral("一教102,")});
}

TEST_F(LendHistoryTest, PrintingWithoutSelectionAsksForOne)
{
    AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QString(), QStringLiteral("甲"));
    CPPARoomLendHistory& page = MakePage();
    page.OnSetActive();
    // With nothing selected the page stops at its message, so the script sees a single event.
    page.Grid()->ClearSelection();
    Modal::Script script;
    page.OnPrintNotice();
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral(" 你必须至少选择一项!")});
    EXPECT_EQ(script.events.size(), 1u);  // no file asked for, nothing printed
}

TEST_F(LendHistoryTest, PrintingIntoAFileThatCannotBeWrittenSaysSo)
{
    AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QString(), QStringLiteral("甲"));
    CPPARoomLendHistory& page = MakePage();
    page.OnSetActive();
    page.Grid()->SetCurrentRow(0);
    ASSERT_EQ(page.Grid()->GetSelectedCount(), 1);
    // Clears any output file left on the default printer, so the target comes from the file answer
    // queued next.
    DefaultPrinter().setOutputFileName(QString());
    Modal::Script script;
    // A path under a folder that cannot be written, so printing fails and the page reports it.
    script.AnswerFile(QStringLiteral("/no-such-folder/notices.pdf"));
    page.OnPrintNotice();
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("打印没有成功，请检查打印机或者输出文件。")});
}

// Five entries of all four kinds print on two sheets, four on the first,
// each kind with its own title, greeting and labels.
TEST_F(LendHistoryTest, NoticesOfFourKindsFourToASheet)
{
    // The room text is 40 repeats of 102, placed between 一教101, and 末尾, so it wraps; PdfText drops
    // the line breaks, so its start and end are found as separate pieces.
    const QString longRoom = QStringLiteral("一教101,") + QStringLiteral("102,").repeated(40) + QStringLiteral("末尾");
    AddEntry(longRoom, QStringLiteral("{第1周至第18周星期1,第一节,第二节},"), QString(), QStringLiteral("数学系"));
    AddEntry(QStringLiteral("二教201,202,"), QStringLiteral("第3周星期2单周"), QStringLiteral(",第三节"), QStringLiteral("退还"));
    AddEntry(QStringLiteral("数学系上课|一教102"), QStringLiteral("第一节,第二节"), QString(), QStringLiteral("停课"));
    // An exchange addressed to a long arrangement: the greeting continues
    // on the next line.
    AddEntry(QStringLiteral("星期三第一节,第二节物理系上课(1-18)|二教202"), QStringLiteral("第4周星期3"), QString(),
             QStringLiteral("调课"));
    AddEntry(QStringLiteral("一教102,"), QStringLiteral("第9周星期4"), QStringLiteral(",第五节"), QStringLiteral("化学系"));
    m_app.m_sSchoolName = QStringLiteral("示范大学");
    m_app.m_sUserName = QStringLiteral("教务处");

    CPPARoomLendHistory& page = MakePage();
    page.OnSetActive();
    CVEKGrid* grid = page.Grid();
    // The grid lists newest first, so row 4 holds the long room and row 0 the 化学系 lending.
    ASSERT_EQ(grid->GetRowCount(), 5);
    // Oldest first: select rows 4, 3, 2, 1, 0 with Ctrl+clicks.
    const int h = grid->GetRowHeight();
    // The plain first click resets the selection and the Ctrl+clicks add to it, oldest first,
    // which is the order the notices are expected in.
    for (int row = 4; row >= 0; --row)
        QTest::mouseClick(grid, Qt::LeftButton, row == 4 ? Qt::NoModifier : Qt::ControlModifier,
                          QPoint(grid->GetColumnLeft(CLendHistoryGrid::kLendDay) + 5, (row + 1) * h + h / 2));
    ASSERT_EQ(grid->GetSelectedCount(), 5);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("notices.pdf"));
    Modal::Script script;
    script.AnswerFile(pdf);
    page.OnPrintNotice();
    // Five notices at four to a sheet give two pages.
    ASSERT_EQ(PdfPages(pdf), 2);

    // The lending notice ends with the office and today's date in this form.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    const QString first = PdfText(pdf, 1);
    const QStringList inOrder = {
        // lending: addressed to the building of its first room, the long
        // room text printed whole over several lines
        QStringLiteral("示范大学教室借用通知单"), QStringLiteral("一教教室管理组,请协助借用如下教室："),
        QStringLiteral("教室:一教101,102,"), QStringLiteral("末尾"),
        QStringLiteral("使用时间:{第1周至第18周星期1,第一节,第二节},"), QStringLiteral("借用人(用途):数学系"),
        QStringLiteral("谢谢合作!教务处") + today,
        // return
        QStringLiteral("示范大学教室退还通知单"), QStringLiteral("二教教室管理组,如下教室不再使用,请予以退还:"),
        QStringLiteral("教室:二教201,202,"), QStringLiteral("原来使用时间:第3周星期2单周,第三节"), QStringLiteral("谢谢合作!"),
        // suspension
        QStringLiteral("示范大学教室停课通知单"), QStringLiteral("数学系上课如下时间的教室因为考试，需要停课："),
        QStringLiteral("教室:一教102原来使用时间:第一节,第二节"),
        // exchange
        QStringLiteral("示范大学教室调课通知单"), QStringLiteral("星期三第一节,第二节物理系上课(1-18)因为考试，您所用的如下时间的教室需要进行调换："),
        QStringLiteral("教室:二教202原来使用时间:第4周星期3"),
    };
    // at moves past each piece found, so the pieces must appear in this order; a missing piece
    // leaves at where it was, and the remaining pieces are still searched.
    int at = 0;
    for (const QString& expected : inOrder) {
        // The text comes back with full-width punctuation folded, as PdfText folds it.
        const QString piece = expected.normalized(QString::NormalizationForm_KC);
        const int found = first.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString() << "\nin " << first.toStdString();
        if (found >= 0)
            at = found + piece.size();
    }
    // The only lending label on sheet 1 belongs to the first notice; the 化学系 lending sits on sheet
    // 2.
    EXPECT_EQ(first.count(QStringLiteral("借用人(用途):")), 1);
    // Each of the four notices on sheet 1 ends with its thanks.
    EXPECT_EQ(first.count(QStringLiteral("谢谢合作!")), 4);
    const QString second = PdfText(pdf, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("教室:一教102,使用时间:第9周星期4,第五节借用人(用途):化学系")))
        << second.toStdString();
    EXPECT_EQ(second.count(QStringLiteral("谢谢合作!")), 1);
}

// Only the exact words select a kind; a longer text such as 退还教室, or an empty lender, counts as a
// lending.
TEST(HistoryNotice, KindComesFromTheLenderWord)
{
    const struct {
        const char* lender;
        HistoryNoticeEntry::Kind kind;
    } cases[] = {{"停课", HistoryNoticeEntry::Suspension},
                 {"调课", HistoryNoticeEntry::Exchange},
                 {"退还", HistoryNoticeEntry::Return},
                 {"退还教室", HistoryNoticeEntry::Lending},
                 {"", HistoryNoticeEntry::Lending}};
    for (const auto& c : cases) {
        HistoryNoticeEntry entry;
        entry.lender = QString::fromUtf8(c.lender);
        EXPECT_EQ(entry.NoticeKind(), c.kind) << c.lender;
    }
}

// Suspension and exchange entries carry "arrangement|room"; a text without
// the bar (typed over in the history) is all room and addresses nobody.
TEST(HistoryNotice, SuspensionAndExchangeSplitAtTheFirstBar)
{
    // The split happens at the first bar only: in the second case the rest, 二教202|备注, is printed
    // whole. No bar, or a leading bar, leaves the prefix empty.
    const struct {
        const char* lender;
        const char* room;
        const char* prefix;
        const char* printed;
    } cases[] = {{"停课", "数学系上课|一教102", "数学系上课", "一教102"},
                 {"调课", "物理系上课|二教202|备注", "物理系上课", "二教202|备注"},
                 {"调课", "二教202", "", "二教202"},
                 {"停课", "|一教102", "", "一教102"}};
    CVekSqlOdbc unused;  // these kinds look nothing up
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        HistoryNoticeEntry entry;
        entry.lender = QString::fromUtf8(c.lender);
        entry.room = QString::fromUtf8(c.room);
        entry.Prepare(unused);
        EXPECT_EQ(entry.prefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(entry.printedRoom, QString::fromUtf8(c.printed));
    }
}

// With the program's icon list the entries carry the plain mark of an
// unchanged row, not the red cross of a row marked for deletion.
TEST_F(LendHistoryTest, UnchangedEntriesCarryNoDeletionCross)
{
    // The icon list is built before the page and kept for the whole test.
    const ProgramIcons icons;
    AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QString(), QStringLiteral("甲"));
    CPPARoomLendHistory& page = MakePage();
    page.OnSetActive();
    CVEKGrid* grid = page.Grid();
    ASSERT_EQ(grid->GetRowCount(), 1);
    const int h = grid->GetRowHeight();
    // Grabs the first 16 pixels of the single data row, just below the header row.
    const QImage mark = grid->grab(QRect(0, h, 16, h)).toImage();
    int red = 0;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x) {
            const QColor c = mark.pixelColor(x, y);
            // A pixel counts as red when red is above 150 and both green and blue are below 90; a
            // single such pixel fails the test.
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_EQ(red, 0);
}

// A reload over unsaved corrections asks the grid's save question; Yes
// saves them and, like "保存", marks the sheet changed so that its close
// question covers them.  No drops them.
TEST_F(LendHistoryTest, ReloadOverCorrectionsAsksAndYesCountsAsAChange)
{
    // Yes saves the edited time and counts as one change; No keeps the stored time and sends no
    // modified signal.
    const struct {
        int answer;
        const char* useTime;
        int modified;
    } cases[] = {{QMessageBox::Yes, "第5周星期3", 1}, {QMessageBox::No, "第1周星期1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Sql(QStringLiteral("delete from tessarium_lend_history"));
        AddEntry(QStringLiteral("一教101,"), QStringLiteral("第1周星期1"), QString(), QStringLiteral("甲"));
        CPPARoomLendHistory& page = MakePage();
        page.OnSetActive();
        EditCell(CLendHistoryGrid::kUseTime, 0, QStringLiteral("第5周星期3"));
        QSignalSpy modified(&page, &CPPARoomLendHistory::modified);
        Modal::Script script;
        // The answer is queued before the reload, so it is taken by the reload's save question.
        script.Answer(c.answer);
        // This second activation is the reload over the unsaved edit.
        page.OnSetActive();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你已经修改过数据，是否需要保存？")});
        EXPECT_EQ(modified.count(), c.modified);
        EXPECT_EQ(History(), QStringList{QStringLiteral("一教101,|") + QString::fromUtf8(c.useTime) + QStringLiteral("||甲")});
        // Either way the grid is reloaded from the database, shows the stored time and leaves 保存
        // off.
        EXPECT_EQ(Column(CLendHistoryGrid::kUseTime), QStringList{QString::fromUtf8(c.useTime)});
        EXPECT_FALSE(page.SaveButton()->isEnabled());
    }
}
