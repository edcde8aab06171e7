// The fill page against the test server: validation, conflicts, restricted
// rooms, returns and the automatic reset.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTreeWidget>

#include <chrono>
#include <memory>
#include <thread>

#include "PPADlgOthers.h"
#include "UnitOfWork.h"
#include "WeekPagesFixture.h"

namespace {

// Tests of the fill page; each test builds its page when needed and reads the outcome through the
// fixture's Cell and History helpers.
class FillTest : public ArrangeTest {
public:
    CPPADlgOthers& MakePage()
    {
        // The page works on the application's unit of work; OnInitDialog is called by hand after
        // show, and the tests touch the room list and week controls only after that.
        m_page = std::make_unique<CPPADlgOthers>(m_app.Work());
        m_page->resize(900, 600);
        m_page->show();
        m_page->OnInitDialog();
        return *m_page;
    }

    // Chooses the room and the text, then fills, answering the questions
    // with `answers`; returns the messages shown.
    QStringList Fill(const QString& room, const QString& user, std::initializer_list<int> answers = {})
    {
        // An empty room keeps whatever room is already selected, which lets a second fill reuse
        // the room chosen for the first.
        if (!room.isEmpty()) {
            EXPECT_GE(m_page->SelectRoom(room), 0) << room.toStdString();
        }
        m_page->UserEdit()->setText(user);
        // The script is set up before OnFill so that each question takes the next queued answer;
        // its events are copied out because the script ends with this call.
        Modal::Script script;
        for (int a : answers)
            script.Answer(a);
        m_page->OnFill();
        m_events = script.events;
        return script.Messages();
    }

    std::unique_ptr<CPPADlgOthers> m_page;
    std::vector<Modal::Event> m_events;
};

// Both questions are compared as whole texts, punctuation included.
const QString kOverwrite = QStringLiteral("你所选的教室已经被使用,选择“是”将覆盖原先安排,选择“否”查看其使用情况。");
const QString kRestricted = QStringLiteral(
    "你所选择的教室是受到限制使用的教室，你准备填充的时间段没有被启用，你仍然是要填充进去吗？\n此时系统将自动启用这些时间段。");

}  // namespace

TEST_F(FillTest, RefusesIncompleteInputAndTextsThatBreakUsageStrings)
{
    MakePage();
    const QString refusedChars = QStringLiteral("使用者中不能输入如下字符: '|,()即眼号,分割号,逗号或者括号 ");
    const QString reserved = QStringLiteral("“退还”和“禁用”字符串是系统保留字符串，你不能在此使用！");
    const struct {
        int weekday;
        const char* room;
        int start, end;
        QVector<int> periods;
        const char* user;
        QString message;
    } cases[] = {
        {0, "一教101", 1, 2, {1}, "甲", QStringLiteral("你必须选择一个Day！")},
        {1, "", 1, 2, {1}, "甲", QStringLiteral("你必须选择一个教室！")},
        {1, "一教101", 3, 2, {1}, "甲", QStringLiteral("结束周必须不小于起始周！")},
        {1, "一教101", 1, 2, {}, "甲", QStringLiteral("必须在节次中选择一个！")},
        {1, "一教101", 1, 2, {1}, "张三(1-9)", refusedChars},
        {1, "一教101", 1, 2, {1}, "a'b", refusedChars},
        {1, "一教101", 1, 2, {1}, "甲|乙", refusedChars},
        {1, "一教101", 1, 2, {1}, "禁用", reserved},
        {1, "一教101", 1, 2, {1}, "退还", reserved},
    };
    // Clearing the room each time matters because Fill leaves the selection alone for an empty
    // room; without it, the no-room case would still hold the previous case's room.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        m_page->RoomList()->setCurrentIndex(-1);
        Choose(m_page->Week(), c.start, c.end, c.weekday, c.periods);
        EXPECT_EQ(Fill(QString::fromUtf8(c.room), QString::fromUtf8(c.user)), QStringList{c.message});
    }
    // None of the refused fills reached the database: 一教101's cell for week 1, weekday 1, period 1
    // stays empty and no history entry appears.
    EXPECT_EQ(Cell(11, 11, 1), QString());
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(FillTest, FreeRoomIsFilledWithoutAskingAndWritesNoHistory)
{
    MakePage();
    // Weeks 1 to 3, weekday 1, periods 1 and 2 give six cells, whose date numbers 11, 21 and 31
    // read as week then weekday; week 4 (41) stays empty, and modified fires once for the whole
    // fill.
    Choose(m_page->Week(), 1, 3, 1, {1, 2});
    QSignalSpy modified(m_page.get(), &CPPADlgOthers::modified);
    EXPECT_TRUE(Fill(QStringLiteral("一教102"), QStringLiteral("数学系")).isEmpty());
    EXPECT_EQ(modified.count(), 1);
    for (int day : {11, 21, 31})
        for (int period : {1, 2})
            EXPECT_EQ(Cell(12, day, period), QStringLiteral("数学系"));
    EXPECT_EQ(Cell(12, 41, 1), QString());
    EXPECT_TRUE(History().isEmpty());
    EXPECT_TRUE(m_page->ConflictList()->isHidden());
}

// An occupied room asks first; No shows one row per used week and weekday
// with the user texts under their periods, Yes overwrites.
TEST_F(FillTest, OccupiedRoomShowsItsConflictsOrIsOverwritten)
{
    // Adds a second user to 一教101 in week 3; the 数学系 entry on week 1, weekday 3, period 1 already
    // comes with the fixture's data.
    Sql(QStringLiteral("update room_ap set ap_user = '物理系' where ap_roomid = 11 and ap_dateid = 33 and ap_jiecidm = 2"));
    MakePage();
    Choose(m_page->Week(), 1, 4, 3, {1, 2});
    EXPECT_EQ(Fill(QStringLiteral("一教101"), QStringLiteral("化学系"), {QMessageBox::No}), QStringList{kOverwrite});
    QTreeWidget* list = m_page->ConflictList();
    EXPECT_FALSE(list->isHidden());
    // Only weeks with a used cell get a row, so weeks 2 and 4 are absent; the columns are week,
    // weekday and one per period, hence 2 plus the period count.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    ASSERT_EQ(list->columnCount(), 2 + m_app.m_nJieciCount);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("周"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("几"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("第一节"));
    const QStringList first = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("数学系"), QString()};
    const QStringList third = {QStringLiteral("3"), QStringLiteral("3"), QString(), QStringLiteral("物理系")};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list->topLevelItem(0)->text(c), first[c]) << c;
        EXPECT_EQ(list->topLevelItem(1)->text(c), third[c]) << c;
    }
    EXPECT_EQ(Cell(11, 13, 1), QStringLiteral("数学系"));

    // With Yes, all eight cells of weeks 1 to 4 take the new text over both earlier users, and the
    // conflict list is hidden again.
    EXPECT_EQ(Fill(QString(), QStringLiteral("化学系"), {QMessageBox::Yes}), QStringList{kOverwrite});
    EXPECT_TRUE(list->isHidden());
    for (int day : {13, 23, 33, 43})
        for (int period : {1, 2})
            EXPECT_EQ(Cell(11, day, period), QStringLiteral("化学系"));
}

TEST_F(FillTest, ReturnWritesTheHistoryEntryWithTheWeekDescription)
{
    MakePage();
    Choose(m_page->Week(), 1, 17, 1, {1, 2});
    Fill(QStringLiteral("二教201"), QStringLiteral("外语系"));
    // Return the odd weeks from week 3 on.
    Choose(m_page->Week(), 3, 17, 1, {1, 2}, true);
    EXPECT_EQ(m_page->Week().m_checkParity->text(), QStringLiteral("单周"));
    // An empty user means a return: first comes the return question, then the overwrite question
    // because the cells are taken. The history line joins the room, the week description with 单周,
    // the periods with leading commas, and 退还.
    EXPECT_EQ(Fill(QStringLiteral("二教201"), QString(), {QMessageBox::Yes, QMessageBox::Yes}),
              (QStringList{QStringLiteral("用空值来填充在教室安排中表示退还教室，肯定吗?"), kOverwrite}));
    EXPECT_EQ(History(), QStringList{QStringLiteral("二教201|第3周至第17周星期1单周|,第一节,第二节|退还")});
    // Week 3 (31) is returned; week 4 (41) is even and week 1 (11) lies before the start, so both
    // keep 外语系.
    EXPECT_EQ(Cell(13, 31, 1), QString());
    EXPECT_EQ(Cell(13, 41, 1), QStringLiteral("外语系"));
    EXPECT_EQ(Cell(13, 11, 2), QStringLiteral("外语系"));

    // No to the return question sends nothing.
    EXPECT_EQ(Fill(QStringLiteral("二教201"), QString(), {QMessageBox::No}),
              QStringList{QStringLiteral("用空值来填充在教室安排中表示退还教室，肯定吗?")});
    EXPECT_EQ(History().size(), 1);
}

TEST_F(FillTest, RestrictedRoomAsksBeforeOpeningClosedSlots)
{
    // After these updates the list holds no entry for room 13, and 二教202 carries its id negated as
    // item data.
    Sql(QStringLiteral("update room_xueqi set limit_xz = 1001 where id = 14"));
    Sql(QStringLiteral("update room_xueqi set limit_xz = 2000 where id = 13"));
    CPPADlgOthers& page = MakePage();
    QStringList rooms;
    for (int i = 0; i < page.RoomList()->count(); ++i)
        rooms << page.RoomList()->itemText(i) + QLatin1Char('=') + page.RoomList()->itemData(i).toString();
    rooms.sort();
    EXPECT_EQ(rooms, (QStringList{QStringLiteral("一教101=11"), QStringLiteral("一教102=12"), QStringLiteral("二教202=-14")}));

    // 二教202 is closed on Tuesday of week 1 in periods 1 and 2.
    Choose(page.Week(), 1, 1, 2, {1, 2});
    EXPECT_EQ(Fill(QStringLiteral("二教202"), QStringLiteral("开会"), {QMessageBox::No}), QStringList{kRestricted});
    // The restricted question defaults to No, and answering No leaves the closed slot as 禁用.
    EXPECT_EQ(m_events.front().defaultButton, QMessageBox::No);
    EXPECT_EQ(Cell(14, 12, 1), QStringLiteral("禁用"));
    EXPECT_EQ(Fill(QStringLiteral("二教202"), QStringLiteral("开会"), {QMessageBox::Yes}), QStringList{kRestricted});
    EXPECT_EQ(Cell(14, 12, 1), QStringLiteral("开会"));
    EXPECT_EQ(Cell(14, 12, 2), QStringLiteral("开会"));

    // Slots that are open ask nothing.
    Choose(page.Week(), 2, 2, 2, {1});
    EXPECT_TRUE(Fill(QStringLiteral("二教202"), QStringLiteral("开会")).isEmpty());
}

TEST_F(FillTest, AutoResetAfterAFill)
{
    CPPADlgOthers& page = MakePage();
    page.AutoResetBox()->setChecked(true);
    Choose(page.Week(), 2, 5, 4, {3});
    // With auto reset on, a successful fill clears the weekday, periods, room and user and moves
    // both week sliders, so the next fill needs a fresh choice.
    EXPECT_TRUE(Fill(QStringLiteral("一教102"), QStringLiteral("开会")).isEmpty());
    EXPECT_EQ(page.Week().m_sliderStart->value(), 18);  // week 20 in a semester of 18 weeks
    EXPECT_EQ(page.Week().m_sliderEnd->value(), 1);
    EXPECT_EQ(page.Week().Weekday(), 0);
    EXPECT_TRUE(page.Week().CheckedIds().isEmpty());
    EXPECT_EQ(page.RoomList()->currentIndex(), -1);
    EXPECT_TRUE(page.UserEdit()->text().isEmpty());
}

// A cell taken by another clerk between the preview and the write is not
// overwritten: nothing is written, the list shows what the cells hold now
// and the user is told.  The other clerk's lending is still being saved when
// the preview reads the cells (so the preview sees them free) and is kept
// while the fill waits for it.
TEST_F(FillTest, CellTakenMeanwhileIsNotOverwritten)
{
    // Makes 二教202 restricted again, so the fill first asks to open its closed slots; the script
    // below answers that question with Yes.
    Sql(QStringLiteral("update room_xueqi set limit_xz = 1001 where id = 14"));
    CPPADlgOthers& page = MakePage();
    Choose(page.Week(), 1, 1, 2, {1, 2, 3});
    ASSERT_GE(page.SelectRoom(QStringLiteral("二教202")), 0);
    page.UserEdit()->setText(QStringLiteral("开会"));
    // A second session takes period 3 of 二教202 on week 1, weekday 2, and keeps it uncommitted
    // until the thread commits after 1.5 s.
    CVekSqlOdbc other = m_database.Connect();
    auto lending = std::make_unique<CUnitOfWork>(other);
    other.ExecuteSql(QStringLiteral(
        "update room_ap set ap_user = '物理系' where ap_roomid = 14 and ap_dateid = 12 and ap_jiecidm = 3"));
    std::thread keep([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        lending->Commit();
    });
    QStringList messages;
    // Answers by text, giving Yes only to the restricted question and Ok to the rest, and records
    // each text in order.
    Modal::Script script([&](const Modal::Event& e, QString&) {
        messages << e.text;
        return int(e.text == kRestricted ? QMessageBox::Yes : QMessageBox::Ok);
    });
    QSignalSpy modified(&page, &CPPADlgOthers::modified);
    // OnFill returns false when nothing is written, and no modified signal goes out.
    EXPECT_FALSE(page.OnFill());
    EXPECT_EQ(messages, (QStringList{kRestricted, QStringLiteral("你所选的教室刚被其他用户使用，请查看其使用情况后重新填充。")}));
    EXPECT_EQ(modified.count(), 0);
    // Period 1 still reads 禁用, so not even the opening of closed slots was kept.
    EXPECT_EQ(Cell(14, 12, 1), QStringLiteral("禁用"));
    EXPECT_EQ(Cell(14, 12, 3), QStringLiteral("物理系"));
    ASSERT_FALSE(page.ConflictList()->isHidden());
    ASSERT_EQ(page.ConflictList()->topLevelItemCount(), 1);
    // The one row is week 1, weekday 2; after the week and weekday columns, column 4 is period 3.
    EXPECT_EQ(page.ConflictList()->topLevelItem(0)->text(4), QStringLiteral("物理系"));
    // The thread is joined before the unit of work and its session are released, because the
    // thread still uses both.
    keep.join();
    lending.reset();
    other.Disconnect();
}
