// Room maintenance, the buildings and periods dialogs and the restricted
// rooms on a small campus: 一教101, 一教102 and 二教201, all enabled in the
// current semester, 一教101 also in the next one.

#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "AdminFixture.h"
#include "DlgBuilding.h"
#include "DlgJieci.h"
#include "DlgRoomMain.h"
#include "DlgUseRoom.h"
#include "ErrorGuard.h"
#include "RoomGrid.h"

class RoomMainTest : public AdminTest {
public:
    void SetUp() override
    {
        AdminTest::SetUp();
        CreateThreeRooms();
        Db().ExecuteSql(QStringLiteral(
            "insert into room_xueqi(room_xueqi,croomid) select 1,roomid from room where room = '101'"));
    }
    // Room maintenance, shown, with `position` chosen in the semester list.
    std::unique_ptr<CDlgRoomMain> Open(int position = 0)
    {
        auto dlg = std::make_unique<CDlgRoomMain>(Db(), m_app);
        ShowAndWait(dlg.get());
        dlg->SemesterList()->setCurrentIndex(position);
        return dlg;
    }
};

// The save question of a semester change: Yes saves the edit under the
// semester it was made in, No drops it, Cancel keeps the rows and puts the
// list back on their semester.
TEST_F(RoomMainTest, SemesterChangeAsksToSaveUnderTheRowsOwnSemester)
{
    const struct {
        int answer;
        QString savedLimit;   // 一教101's restriction in the next semester afterwards
        int listPosition;     // where the list stands afterwards
        int rowsOnScreen;     // without the trailing row
    } cases[] = {
        {QMessageBox::Yes, QStringLiteral("1001"), 3, 0},
        {QMessageBox::No, QStringLiteral("1000"), 3, 0},
        {QMessageBox::Cancel, QStringLiteral("1000"), 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Db().ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1000"));
        auto dlg = Open(2);
        CRoomXueqiGrid* grid = dlg->XueqiGrid();
        ASSERT_EQ(grid->GetRowCount(), 2);
        ASSERT_TRUE(EditCell(grid, CRoomXueqiGrid::kLimit, 0, QStringLiteral("限制借用")));
        Modal::Script script;
        script.Answer(c.answer);
        dlg->SemesterList()->setCurrentIndex(3);
        EXPECT_EQ(script.Messages(), QStringList{"你已经修改过数据，是否需要保存？"});
        EXPECT_EQ(Rows(QStringLiteral("select limit_xz from view_tessarium where room_xueqi = 1")),
                  QStringList{c.savedLimit});
        EXPECT_EQ(Count(QStringLiteral("select count(*) from view_tessarium where room_xueqi = 2")), 0);
        EXPECT_EQ(dlg->SemesterList()->currentIndex(), c.listPosition);
        EXPECT_EQ(dlg->ShownXueqi(), c.listPosition - 1);
        EXPECT_EQ(grid->GetRowCount() - 1, c.rowsOnScreen);
        EXPECT_EQ(grid->m_nRoomXueqi, c.listPosition - 1);
        if (c.answer == QMessageBox::Cancel) {
            // The kept edit is saved for its own semester, with no second
            // trailing row.
            dlg->OnSave();
            EXPECT_EQ(Rows(QStringLiteral("select limit_xz from view_tessarium where room_xueqi = 1")),
                      QStringList{"1001"});
            EXPECT_EQ(Count(QStringLiteral("select count(*) from room_xueqi")), 4);
        }
        Modal::Script closing;
        closing.Answer(QMessageBox::No);
        dlg->reject();
    }
}

// Going to "全部教室" and back to the semester loads its rooms again, so
// that a room changed meanwhile shows its new data; unsaved edits of the
// semester are first offered for saving under their own semester.
TEST_F(RoomMainTest, AllRoomsAndBackReloadsTheSemester)
{
    const struct {
        int answer;
        QString savedLimit;  // 一教101's restriction in the next semester afterwards
        int listPosition;    // where the list stands afterwards
        QString seatsShown;  // 一教101's seats in the room-semester grid
    } cases[] = {
        {QMessageBox::Yes, QStringLiteral("2000"), 2, QStringLiteral("66")},
        {QMessageBox::No, QStringLiteral("1000"), 2, QStringLiteral("66")},
        {QMessageBox::Cancel, QStringLiteral("1000"), 0, QStringLiteral("60")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Db().ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1000"));
        Db().ExecuteSql(QStringLiteral("update room set zws = 60 where room = '101'"));
        auto dlg = Open(2);
        ASSERT_TRUE(EditCell(dlg->XueqiGrid(), CRoomXueqiGrid::kLimit, 0, QStringLiteral("不外借")));
        {
            Modal::Script quiet;
            dlg->SemesterList()->setCurrentIndex(0);
            EXPECT_TRUE(quiet.events.empty());
        }
        const int row = FindRow(dlg->RoomGrid(), CRoomGrid::kRoom, QStringLiteral("101"));
        ASSERT_TRUE(EditCell(dlg->RoomGrid(), CRoomGrid::kSeats, row, QStringLiteral("66")));
        dlg->OnSave();

        Modal::Script script;
        script.Answer(c.answer);
        dlg->SemesterList()->setCurrentIndex(2);
        EXPECT_EQ(script.Messages(), QStringList{"你已经修改过数据，是否需要保存？"});
        EXPECT_EQ(Rows(QStringLiteral("select limit_xz from view_tessarium where room_xueqi = 1")),
                  QStringList{c.savedLimit});
        EXPECT_EQ(dlg->SemesterList()->currentIndex(), c.listPosition);
        EXPECT_EQ(dlg->XueqiGrid()->GetItemTextAt(CRoomXueqiGrid::kSeats, 0), c.seatsShown);
        EXPECT_EQ(dlg->XueqiGrid()->m_nRoomXueqi, 1);
        Modal::Script closing;
        closing.Answer(c.answer == QMessageBox::Cancel ? QMessageBox::Yes : QMessageBox::No);
        dlg->reject();
        if (c.answer == QMessageBox::Cancel) {
            // The kept edit is saved for its own semester when the dialog closes.
            EXPECT_EQ(Rows(QStringLiteral("select limit_xz from view_tessarium where room_xueqi = 1")),
                      QStringList{"2000"});
        }
    }
}

// A room saved as new shows its id after the save, so changing it again
// changes that room; a second room with the same number is refused with
// its name and nothing changes.
TEST_F(RoomMainTest, SavedRoomsReloadAndDuplicateNumbersAreRefused)
{
    auto dlg = Open(0);
    CRoomGrid* grid = dlg->RoomGrid();
    int row = grid->GetRowCount() - 1;
    ASSERT_TRUE(EditCell(grid, CRoomGrid::kBuilding, row, QStringLiteral("二教")));
    ASSERT_TRUE(EditCell(grid, CRoomGrid::kRoom, row, QStringLiteral("202")));
    EXPECT_EQ(grid->GetExtraTextAt(CRoomGrid::kBuildingId, row), QStringLiteral("2"));
    EXPECT_EQ(grid->GetRowCount(), row + 2);  // another trailing row
    dlg->OnSave();
    row = FindRow(grid, CRoomGrid::kRoom, QStringLiteral("202"));
    ASSERT_GE(row, 0);
    // Typed with full-width digits, as Chinese input methods do.
    ASSERT_TRUE(EditCell(grid, CRoomGrid::kSeats, row, QStringLiteral("４５")));
    dlg->OnSave();
    EXPECT_EQ(Rows(QStringLiteral("select zws from view_room_info where roomname = '二教202'")), QStringList{"45"});

    row = grid->GetRowCount() - 1;
    ASSERT_TRUE(EditCell(grid, CRoomGrid::kBuilding, row, QStringLiteral("一教")));
    ASSERT_TRUE(EditCell(grid, CRoomGrid::kRoom, row, QStringLiteral("101")));
    Modal::Script script;
    Guarded(dlg.get(), [&] { dlg->OnSave(); });
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].contains(QStringLiteral("教室“一教101”已经存在"))) << script.Messages()[0].toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room")), 4);
    EXPECT_EQ(grid->GetRowStateAt(row), CVEKGrid::kNew);
    dlg->UpdateCommandUI();
    EXPECT_TRUE(dlg->SaveButton()->isEnabled());
}

// Seat counts must be whole numbers of 0 or more: anything else is refused
// with a message, the editor stays open and the cell keeps its text.
TEST_F(RoomMainTest, SeatCountsAreWholeNumbers)
{
    auto dlg = Open(0);
    CRoomGrid* grid = dlg->RoomGrid();
    const int row = FindRow(grid, CRoomGrid::kRoom, QStringLiteral("101"));
    for (const char* text : {"abc", "-1", "1.5", ""}) {
        SCOPED_TRACE(text);
        Modal::Script script;
        EditCell(grid, CRoomGrid::kSeats, row, QString::fromUtf8(text));
        EXPECT_EQ(script.Messages(), QStringList{"座数和考数必须是不小于0的整数！"});
        EXPECT_TRUE(grid->IsEditorOpen());
        EXPECT_EQ(grid->GetItemText(CRoomGrid::kSeats, row), QStringLiteral("60"));
        // Back into the editor, as the user clicks it, and the old number.
        QTest::mouseClick(grid->EditBox(), Qt::LeftButton);
        grid->EditBox()->setText(QStringLiteral("60"));
        QTest::keyClick(grid->EditBox(), Qt::Key_Return);
        EXPECT_FALSE(grid->IsEditorOpen());
    }
    Modal::Script script;
    ASSERT_TRUE(EditCell(grid, CRoomGrid::kExamSeats, row, QStringLiteral(" 0 ")));
    EXPECT_TRUE(script.Messages().isEmpty());
    dlg->OnSave();
    EXPECT_EQ(Rows(QStringLiteral("select zws, zkrs from view_room_info where roomname = '一教101'"), 2),
              QStringList{"60|0"});
}

// "  初始化": only for a semester; the next semester receives the rooms of
// the current one not yet enabled in it, and nothing more a second time.
TEST_F(RoomMainTest, InitialiseEnablesTheRoomsOfThePreviousSemester)
{
    auto dlg = Open(0);
    {
        Modal::Script script;
        dlg->OnInitialise();
        EXPECT_EQ(script.Messages(), QStringList{"只用当你选“本学期”或“下学期”或“假期”的时候才能进行初始化！"});
    }
    Db().ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1001 where room_xueqi = 0 and croomid = 3"));
    dlg->SemesterList()->setCurrentIndex(2);
    for (int pass = 0; pass < 2; ++pass) {
        Modal::Script script;
        script.Answer(QMessageBox::Yes);
        dlg->OnInitialise();
        EXPECT_EQ(script.Messages(),
                  QStringList{"系统将在下学期启用本学期被启用而下学期未启用的教室，并且启用性质同本学期,你确定吗？"});
        EXPECT_EQ(Rows(QStringLiteral("select roomname, limit_xz from view_tessarium where room_xueqi = 1 order by croomid"), 2),
                  (QStringList{"一教101|1000", "一教102|1000", "二教201|1001"}));
        EXPECT_EQ(dlg->XueqiGrid()->GetRowCount(), 4);
    }
    Modal::Script no;
    no.Answer(QMessageBox::No);
    dlg->SemesterList()->setCurrentIndex(3);
    dlg->OnInitialise();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from room_xueqi where room_xueqi = 2")), 0);
}

// A new row's room list leaves out the rooms already enabled; the
// restriction list is not filtered; the context menu offers the
// restricted-room items only for a restricted room.
TEST_F(RoomMainTest, RoomListAndContextMenu)
{
    Db().ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1001 where room_xueqi = 0 and croomid = 3"));
    Db().ExecuteSql(QStringLiteral("delete from room_xueqi where room_xueqi = 0 and croomid = 2"));
    auto dlg = Open(1);
    CRoomXueqiGrid* grid = dlg->XueqiGrid();
    ASSERT_EQ(grid->GetRowCount(), 3);
    const QPoint at = CellPoint(grid, CRoomXueqiGrid::kRoomName, 2);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
    if (!grid->IsEditorOpen())
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(grid->IsEditorOpen());
    QStringList offered;
    for (int i = 0; i < grid->DropDown()->count(); ++i)
        offered << grid->DropDown()->itemText(i);
    EXPECT_EQ(offered, QStringList{"一教102"});
    grid->DropDown()->setCurrentIndex(0);
    QTest::keyClick(grid->DropDown(), Qt::Key_Return);
    EXPECT_EQ(grid->GetExtraTextAt(CRoomXueqiGrid::kRoomId, 2), QStringLiteral("2"));

    const QPoint limit = CellPoint(grid, CRoomXueqiGrid::kLimit, 0);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, limit);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, limit);
    ASSERT_TRUE(grid->IsEditorOpen());
    EXPECT_EQ(grid->DropDown()->count(), 3);
    QTest::keyClick(grid->DropDown(), Qt::Key_Return);

    grid->SetCurrentRow(FindRow(grid, 0, QStringLiteral("一教101")));
    EXPECT_EQ(dlg->ContextMenuItems(), QStringList{"显示此教室具体安排"});
    grid->SetCurrentRow(FindRow(grid, 0, QStringLiteral("二教201")));
    EXPECT_EQ(dlg->ContextMenuItems(), (QStringList{"显示此教室具体安排", "启用受限教室", "禁用受限教室"}));
    grid->SetCurrentRow(grid->GetRowCount() - 1);
    EXPECT_TRUE(dlg->ContextMenuItems().isEmpty());

    // Saving enables 一教102; a row marked for removal leaves the semester.
    ToggleDelete(grid, FindRow(grid, 0, QStringLiteral("一教101")));
    dlg->OnSave();
    EXPECT_EQ(Rows(QStringLiteral("select roomname from view_tessarium where room_xueqi = 0 order by croomid")),
              (QStringList{"一教102", "二教201"}));
}

// Refusals of the buildings dialog reach the user as the database's
// message and change nothing; the dialog stays open.
TEST_F(RoomMainTest, BuildingsAndUseTypesStillInUseCannotGo)
{
    const struct {
        const char* what;
        std::function<void(CDlgBuilding&)> edit;
        const char* message;  // part of the message shown
    } cases[] = {
        {"a building with rooms", [](CDlgBuilding& d) { ToggleDelete(d.BuildingGrid(), 0); }, "中还有教室，不能删除"},
        {"a use type with rooms",
         [](CDlgBuilding& d) { ToggleDelete(d.UseGrid(), FindRow(d.UseGrid(), 0, QStringLiteral("多媒体"))); },
         "教室使用性质“多媒体”还有1个教室在用，不能删除"},
        {"a name containing another building's",
         [](CDlgBuilding& d) { EditCell(d.BuildingGrid(), 0, d.BuildingGrid()->GetRowCount() - 1, QStringLiteral("一教北")); },
         "与已有的“一教”重复或互相包含"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDlgBuilding dlg(Db());
        ShowAndWait(&dlg);
        c.edit(dlg);
        Modal::Script script;
        dlg.OnOK();
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages()[0].contains(QString::fromUtf8(c.message))) << script.Messages()[0].toStdString();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from building where building > 0")), 2);
        EXPECT_EQ(Rows(QStringLiteral("select use_xz from room where room = '102'")), QStringList{"1"});
        Modal::Script closing;
        closing.Answer(QMessageBox::No);
        dlg.reject();
    }
}

// The closing question over both grids: Yes saves the rooms and the
// semester's rows (under their own semester) and closes, No closes without
// saving, Cancel keeps the dialog and the edits.
TEST_F(RoomMainTest, ClosingAsksOnceForBothGrids)
{
    const struct {
        int answer;
        bool closes;
        const char* seats;  // 一教101's seats afterwards
        const char* limit;  // its restriction in the next semester
    } cases[] = {
        {QMessageBox::Yes, true, "65", "1001"},
        {QMessageBox::No, true, "60", "1000"},
        {QMessageBox::Cancel, false, "60", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto dlg = Open(0);
        ASSERT_TRUE(EditCell(dlg->RoomGrid(), CRoomGrid::kSeats,
                             FindRow(dlg->RoomGrid(), CRoomGrid::kRoom, QStringLiteral("101")), QStringLiteral("65")));
        dlg->SemesterList()->setCurrentIndex(2);
        ASSERT_TRUE(EditCell(dlg->XueqiGrid(), CRoomXueqiGrid::kLimit, 0, QStringLiteral("限制借用")));
        dlg->SemesterList()->setCurrentIndex(0);
        Modal::Script script;
        script.Answer(c.answer);
        dlg->reject();
        EXPECT_EQ(script.Messages(), QStringList{"你已经修改过数据，是否需要保存？"});
        EXPECT_EQ(script.events.at(0).defaultButton, QMessageBox::No);
        EXPECT_EQ(dlg->isVisible(), !c.closes);
        EXPECT_EQ(Rows(QStringLiteral("select zws from view_room_info where roomname = '一教101'")),
                  QStringList{c.seats});
        EXPECT_EQ(Rows(QStringLiteral("select limit_xz from view_tessarium where room_xueqi = 1")), QStringList{c.limit});
        Db().ExecuteSql(QStringLiteral("update room set zws = 60"));
        Db().ExecuteSql(QStringLiteral("update room_xueqi set limit_xz = 1000"));
        if (!c.closes) {
            Modal::Script closing;
            closing.Answer(QMessageBox::No);
            dlg->reject();
        }
    }
}
