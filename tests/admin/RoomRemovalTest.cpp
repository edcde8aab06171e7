// Removing rooms from a semester in room maintenance: a room that holds
// arrangements is named in a question first, with how many users and
// arrangements go and the first users; "否" keeps every row, room and cell.

#include "AdminFixture.h"
#include "DlgRoomMain.h"
#include "RoomGrid.h"
#include "Statement.h"

class RoomRemovalTest : public AdminTest {
public:
    void SetUp() override
    {
        AdminTest::SetUp();
        CreateThreeRooms();
        Db().ExecuteSql(QStringLiteral("select room_ap_makeup(0)"));
        m_nRoom101 = Count(QStringLiteral("select id from view_tessarium where roomname = '一教101'"));
        // A class on Mondays of both weeks and a lending on Tuesday of week 1.
        Db().ExecuteSql(QStringLiteral("select room_ap_fill(?, '英语系', 1, 1, 2, '1', 0, 0, 0)"), {m_nRoom101});
        Db().ExecuteSql(QStringLiteral("select room_ap_update('学生会', ?, 12, '3')"), {m_nRoom101});
    }
    int m_nRoom101 = 0;
};

TEST_F(RoomRemovalTest, RemovingRoomsWithArrangementsAsksFirst)
{
    const struct {
        int answer;
        int roomsLeft;  // in the semester afterwards
        int cellsUsed;  // of 一教101
    } cases[] = {
        {QMessageBox::No, 3, 3},
        {QMessageBox::Yes, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto dlg = std::make_unique<CDlgRoomMain>(Db(), m_app);
        ShowAndWait(dlg.get());
        dlg->SemesterList()->setCurrentIndex(1);
        CRoomXueqiGrid* grid = dlg->XueqiGrid();
        // 一教101 with its arrangements, 二教201 without any.
        ToggleDelete(grid, FindRow(grid, CRoomXueqiGrid::kRoomName, QStringLiteral("一教101")));
        ToggleDelete(grid, FindRow(grid, CRoomXueqiGrid::kRoomName, QStringLiteral("二教201")));
        Modal::Script script;
        script.Answer(c.answer);
        dlg->OnSave();
        EXPECT_EQ(script.Messages(),
                  QStringList{QStringLiteral("从本学期中去掉下面的教室将同时删除它们的全部课程和借用安排：\n"
                                             "一教101：2个使用者的3节安排（英语系、学生会）\n你确定吗？")});
        ASSERT_FALSE(script.events.empty());
        EXPECT_EQ(script.events[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from room_xueqi where room_xueqi = 0")), c.roomsLeft);
        Store::Query(Db(), {QStringLiteral("select count(*) from room_ap where ap_roomid = ? and ap_user <> ''"),
                            {m_nRoom101}});
        EXPECT_EQ(Store::FetchInt(Db()), c.cellsUsed);
        // "否" keeps the marks: the user may still unmark a row and save.
        EXPECT_EQ(grid->IsModified(), c.answer == QMessageBox::No);
        Modal::Script closing;
        closing.Answer(QMessageBox::No);
        dlg->reject();
    }
}

// A room without arrangements goes without a question.
TEST_F(RoomRemovalTest, RemovingAnEmptyRoomAsksNothing)
{
    auto dlg = std::make_unique<CDlgRoomMain>(Db(), m_app);
    ShowAndWait(dlg.get());
    dlg->SemesterList()->setCurrentIndex(1);
    CRoomXueqiGrid* grid = dlg->XueqiGrid();
    ToggleDelete(grid, FindRow(grid, CRoomXueqiGrid::kRoomName, QStringLiteral("一教102")));
    Modal::Script script;
    dlg->OnSave();
    EXPECT_TRUE(script.events.empty());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room_xueqi where room_xueqi = 0")), 2);
}
