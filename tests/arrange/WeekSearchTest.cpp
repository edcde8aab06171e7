// The lend-by-week page against the test server: validation, chained
// queries, the fills and history entries of a lend.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "PPASearch.h"
#include "WeekPagesFixture.h"

namespace {

class WeekSearchTest : public ArrangeTest {
public:
    CPPASearch& MakePage()
    {
        m_page = std::make_unique<CPPASearch>(m_app.Work());
        m_page->resize(900, 600);
        m_page->show();
        m_page->OnInitDialog();
        return *m_page;
    }

    QStringList Query(int start, int end, int weekday, const QVector<int>& periods, bool chained)
    {
        Choose(m_page->Week(), start, end, weekday, periods);
        m_page->ContinueBox()->setChecked(chained);
        Modal::Script script;
        m_page->OnQuery();
        return script.Messages();
    }

    QStringList Rooms() const
    {
        QStringList rooms;
        for (int r = 0; r < m_page->Grid()->GetViewRowCount(); ++r)
            rooms << m_page->Grid()->GetItemText(CWeekSearchGrid::kRoom, r);
        return rooms;
    }

    // Ticks a room with a click on its row's icon.
    void Tick(const QString& room)
    {
        CVEKGrid* grid = m_page->Grid();
        const int row = Rooms().indexOf(room);
        ASSERT_GE(row, 0) << room.toStdString();
        const int h = grid->GetRowHeight();
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(4, (row + 1) * h + h / 2));
        EXPECT_EQ(grid->GetRowState(row), CVEKGrid::kModified);
    }

    std::unique_ptr<CPPASearch> m_page;
};

}  // namespace

TEST_F(WeekSearchTest, OpensWithLabelsTypesAndRefusesIncompleteQueries)
{
    CPPASearch& page = MakePage();
    EXPECT_EQ(page.Week().m_labelStart->text(), QStringLiteral("第18周"));
    EXPECT_EQ(page.Week().m_labelEnd->text(), QStringLiteral("第1周"));
    ASSERT_GE(page.UseTypeList()->count(), 3);
    EXPECT_EQ(page.UseTypeList()->itemText(0), QStringLiteral("全部"));
    EXPECT_EQ(page.UseTypeList()->itemData(0).toInt(), -2);
    EXPECT_EQ(page.UseTypeList()->itemText(1), QStringLiteral("普通"));
    EXPECT_EQ(page.UseTypeList()->itemText(2), QStringLiteral("多媒体"));
    EXPECT_FALSE(page.LendButton()->isEnabled());

    // Querying without moving the sliders: the start stands at the last week.
    Modal::Script script;
    Choose(page.Week(), 18, 1, 1, {1});
    page.OnQuery();
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("结束周必须不小于起始周！")});

    const struct {
        int weekday;
        QVector<int> periods;
        const char* message;
    } cases[] = {{0, {1}, "你必须选择一个Day！"}, {1, {}, "你必须选择一个节次！"}};
    for (const auto& c : cases)
        EXPECT_EQ(Query(1, 2, c.weekday, c.periods, false), QStringList{QString::fromUtf8(c.message)});
    EXPECT_TRUE(page.Queries().isEmpty());
    EXPECT_EQ(page.Grid()->GetRowCount(), 0);

    // The parity caption follows the start week.
    page.Week().m_sliderStart->setValue(3);
    EXPECT_EQ(page.Week().m_checkParity->text(), QStringLiteral("单周"));
    EXPECT_EQ(page.Week().m_labelStart->text(), QStringLiteral("第3周"));
}

TEST_F(WeekSearchTest, ChainedQueryKeepsOnlyRoomsBothQueriesReturned)
{
    MakePage();
    // Wednesday of week 1, period 1: 一教101 is used.  Rooms come in
    // pinyin order (二 "er" before 一 "yi").
    EXPECT_TRUE(Query(1, 1, 3, {1}, false).isEmpty());
    EXPECT_EQ(Rooms(), (QStringList{QStringLiteral("二教201"), QStringLiteral("二教202"), QStringLiteral("一教102")}));
    EXPECT_EQ(m_page->Grid()->GetExtraText(CWeekSearchGrid::kRoomId, 2), QStringLiteral("12"));
    EXPECT_EQ(m_page->Grid()->GetExtraText(CWeekSearchGrid::kGroupKey, 2), QStringLiteral("一教"));
    EXPECT_EQ(m_page->Grid()->GetExtraText(CWeekSearchGrid::kShortName, 2), QStringLiteral("102"));

    // Tuesday of week 1, periods 1 and 2: 二教202 is closed.
    EXPECT_TRUE(Query(1, 1, 2, {1, 2}, true).isEmpty());
    EXPECT_EQ(Rooms(), (QStringList{QStringLiteral("二教201"), QStringLiteral("一教102")}));
    // The same query again is remembered once.
    Query(1, 1, 2, {1, 2}, true);
    ASSERT_EQ(m_page->Queries().size(), 2);
    EXPECT_EQ(m_page->Queries()[0].Key(), QStringLiteral("'3','1','1','1',0,-2,'0'"));
    EXPECT_EQ(m_page->Descriptions(), QStringLiteral("{第1周星期3,第一节},{第1周星期2,第一节,第二节},"));

    // Unticking the box forgets the chain; a fresh query starts a new one.
    m_page->ContinueBox()->click();
    EXPECT_TRUE(m_page->Queries().isEmpty());
    EXPECT_TRUE(Query(2, 2, 1, {1}, false).isEmpty());
    EXPECT_EQ(Rooms().size(), 4);
    EXPECT_EQ(m_page->Queries().size(), 1);

    // A chain that excludes every room says so.
    Sql(QStringLiteral("update room_ap set ap_user = '考试' where ap_dateid = 33 and ap_jiecidm = 5"));
    EXPECT_EQ(Query(3, 3, 3, {5}, true),
              QStringList{QStringLiteral("不幸啊!没有合适的教室,可能是在当中有考试,你可能需要退掉一些教室或者分段借用.")});
    EXPECT_TRUE(Rooms().isEmpty());
}

// Two ticked rooms after two chained queries: four fills, room by room and
// within a room query by query, then one history entry per building.
TEST_F(WeekSearchTest, LendSendsOneFillPerRoomAndQueryAndOneEntryPerBuilding)
{
    MakePage();
    Query(2, 3, 1, {1}, false);
    Query(2, 2, 2, {3, 4}, true);
    EXPECT_EQ(Rooms().size(), 4);
    Tick(QStringLiteral("一教101"));
    Tick(QStringLiteral("一教102"));
    EXPECT_TRUE(m_page->LendButton()->isEnabled());
    m_page->UserEdit()->setText(QStringLiteral("化学系"));

    const QVector<FillStore::Target> fills = m_page->FillTargets(QStringLiteral("化学系"));
    ASSERT_EQ(fills.size(), 4);
    const struct {
        int roomId, day, start, end;
        const char* periods;
    } order[] = {{11, 1, 2, 3, "1"}, {11, 2, 2, 2, "3,4"}, {12, 1, 2, 3, "1"}, {12, 2, 2, 2, "3,4"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fills[i].roomId, order[i].roomId);
        EXPECT_EQ(fills[i].user, QStringLiteral("化学系"));
        EXPECT_EQ(fills[i].day, order[i].day);
        EXPECT_EQ(fills[i].start, order[i].start);
        EXPECT_EQ(fills[i].end, order[i].end);
        EXPECT_EQ(fills[i].periods, QString::fromUtf8(order[i].periods));
        EXPECT_EQ(fills[i].parity, 0);
        // The offered rooms were free: the lend must not overwrite a cell
        // another clerk took since.
        EXPECT_EQ(fills[i].overwrite, FillStore::Overwrite::FreeOnly);
    }

    Modal::Script script;
    ASSERT_TRUE(m_page->OnLend());
    EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join('\n').toStdString();
    // Outside a sheet the lend is its own unit: kept at once.
    EXPECT_TRUE(m_app.m_db.IsAutoCommit());
    for (int room : {11, 12}) {
        EXPECT_EQ(Cell(room, 21, 1), QStringLiteral("化学系"));
        EXPECT_EQ(Cell(room, 31, 1), QStringLiteral("化学系"));
        EXPECT_EQ(Cell(room, 22, 3), QStringLiteral("化学系"));
        EXPECT_EQ(Cell(room, 22, 4), QStringLiteral("化学系"));
        EXPECT_EQ(Cell(room, 22, 1), QString());
    }
    EXPECT_EQ(Cell(13, 21, 1), QString());
    EXPECT_EQ(History(), QStringList{QStringLiteral("一教102,101,|{第2周至第3周星期1,第一节},{第2周星期2,第三节,第四节},||化学系")});
    EXPECT_FALSE(m_page->Grid()->isEnabled());
}

TEST_F(WeekSearchTest, EmptyUserTextAsksFirst)
{
    for (int answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer);
        MakePage();
        Query(4, 4, 5, {6}, false);
        Tick(QStringLiteral("二教201"));
        Tick(QStringLiteral("一教101"));
        m_page->UserEdit()->clear();
        Modal::Script script;
        script.Answer(answer);
        EXPECT_EQ(m_page->OnLend(), answer == QMessageBox::Yes);
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("肯定是用空值来填充在教室安排中吗?")});
        EXPECT_TRUE(m_app.m_db.IsAutoCommit());
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(History().isEmpty());
        } else {
            EXPECT_EQ(History(), (QStringList{QStringLiteral("二教201,|{第4周星期5,第六节},||"),
                                             QStringLiteral("一教101,|{第4周星期5,第六节},||")}));
        }
    }
}

TEST_F(WeekSearchTest, UserTextWithSeparatorsIsRefused)
{
    MakePage();
    Query(4, 4, 5, {6}, false);
    Tick(QStringLiteral("一教101"));
    m_page->UserEdit()->setText(QStringLiteral("张三(1-9)"));
    Modal::Script script;
    EXPECT_FALSE(m_page->OnLend());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("使用者中不能输入如下字符: '|,()即眼号,分割号,逗号或者括号 ")});
    EXPECT_EQ(Cell(11, 45, 6), QString());
}

// A room another clerk lent after the query is not overwritten: nothing is
// lent, the queries run again without it and the user is told.  (Needs the
// checked fill of the database.)
TEST_F(WeekSearchTest, RoomTakenMeanwhileIsNotLent)
{
    MakePage();
    Query(4, 4, 5, {6}, false);
    Tick(QStringLiteral("一教101"));
    Tick(QStringLiteral("二教201"));
    CVekSqlOdbc other = m_database.Connect();
    other.ExecuteSql(QStringLiteral("update room_ap set ap_user = '物理系' where ap_roomid = 11 and ap_dateid = 45 and ap_jiecidm = 6"));
    other.Disconnect();
    m_page->UserEdit()->setText(QStringLiteral("化学系"));
    Modal::Script script;
    QSignalSpy modified(m_page.get(), &CPPASearch::modified);
    EXPECT_FALSE(m_page->OnLend());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("你所选的教室刚被其他用户使用，请重新选择要借用的教室。")});
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(Cell(11, 45, 6), QStringLiteral("物理系"));
    EXPECT_EQ(Cell(13, 45, 6), QString());
    EXPECT_TRUE(History().isEmpty());
    EXPECT_FALSE(Rooms().contains(QStringLiteral("一教101")));
    EXPECT_TRUE(Rooms().contains(QStringLiteral("二教201")));
    EXPECT_TRUE(m_page->Grid()->isEnabled());
}
