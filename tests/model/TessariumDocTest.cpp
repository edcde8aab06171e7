// The chosen days and the document that owns them.
#include <gtest/gtest.h>

#include "TessariumDoc.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A record that counts its deletions, to see who deletes what.
int g_deleted = 0;
class CountedRoom : public CRoom {
public:
    using CRoom::CRoom;
    ~CountedRoom() override { ++g_deleted; }
};

class DocTest : public ::testing::Test {
protected:
    void SetUp() override { g_deleted = 0; }
    CTessariumDoc doc;
};

TEST(CRoom, StartsWithTheDayOnly)
{
    const CRoom room(2, 3);
    EXPECT_EQ(room.nDay, 2);
    EXPECT_EQ(room.nWeek, 3);
    EXPECT_EQ(room.sTable, "table32");
    EXPECT_EQ(room.nJieciCount, 0);
    for (const QString* text : {&room.sBuildings, &room.sRooms, &room.sJieciNames, &room.sUser, &room.sDayLabel,
                                &room.sJieciChoosed})
        EXPECT_TRUE(text->isEmpty());
    EXPECT_EQ(CRoom(7, 12).sTable, "table127");
}

TEST(CRoom, ChosenPeriodsFollowThePeriodList)
{
    CSemesterState state;
    const char* names[] = {"第一节", "第二节", "第三节"};
    for (int i = 0; i < 3; ++i) {
        state.m_nJieciId[i] = 10 + i;
        state.m_sJieciName[i] = U(names[i]);
    }
    state.m_nJieciCount = 3;
    CRoom room(1, 1);
    room.ChoosePeriods(state, {2, 0});
    EXPECT_EQ(room.nJieciCount, 2);
    EXPECT_EQ(room.sJieciChoosed, "10,12");
    EXPECT_EQ(room.sJieciNames, U("第一节,第三节"));
    room.ChoosePeriods(state, {1});  // confirming again replaces the periods
    EXPECT_EQ(room.nJieciCount, 1);
    EXPECT_EQ(room.sJieciChoosed, "11");
}

TEST(CRoom, LentRoomsKeepBuildingsAndGroupsInStep)
{
    CRoom room(1, 1);
    room.AddLentRoom("B", "r1", "Br1");
    room.AddLentRoom(U("实验楼"), "A1", U("实验楼A1"));
    room.AddLentRoom("B", "r2", "Br2");
    room.AddLentRoom("B", "r3", "Br3");
    EXPECT_EQ(room.sRooms, U("Br3,r2,r1,|实验楼A1,"));
    EXPECT_EQ(room.sBuildings, U("B|实验楼"));

    // A building whose name occurs inside another building's group joins
    // that group, and no building part is added for it.
    room.AddLentRoom(U("实验"), "9", U("实验9"));
    EXPECT_EQ(room.sRooms, U("Br3,r2,r1,|实验9,楼A1,"));
    EXPECT_EQ(room.sBuildings.split('|').size(), room.sRooms.split('|').size());

    room.sUser = "x";
    room.ClearLending();
    EXPECT_TRUE(room.sRooms.isEmpty());
    EXPECT_TRUE(room.sBuildings.isEmpty());
    EXPECT_TRUE(room.sUser.isEmpty());
}

TEST_F(DocTest, OneRecordPerDayInInsertionOrder)
{
    EXPECT_TRUE(doc.IsEmpty());
    auto* a = new CountedRoom(2, 3);
    auto* b = new CountedRoom(1, 5);
    doc.AddDay(a);
    doc.AddDay(b);
    EXPECT_FALSE(doc.IsEmpty());
    EXPECT_EQ(doc.FindDay(2, 3), a);
    EXPECT_EQ(doc.FindDay(1, 5), b);
    EXPECT_EQ(doc.FindDay(3, 2), nullptr);  // weekday first, then week

    // The same day again replaces the old record.
    auto* a2 = new CountedRoom(2, 3);
    doc.AddDay(a2);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(doc.FindDay(2, 3), a2);
    EXPECT_EQ(doc.Days(), (QList<CRoom*>{b, a2}));

    // Adding a listed record again or nullptr changes nothing.
    doc.AddDay(b);
    doc.AddDay(nullptr);
    EXPECT_EQ(doc.Days().size(), 2);
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(DocTest, RemoveAndClearDeleteTheRecords)
{
    auto* a = new CountedRoom(1, 1);
    auto* b = new CountedRoom(2, 1);
    auto* c = new CountedRoom(3, 1);
    doc.AddDay(a);
    doc.AddDay(b);
    doc.AddDay(c);

    doc.RemoveDay(b);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(doc.FindDay(2, 1), nullptr);
    EXPECT_EQ(doc.Days(), (QList<CRoom*>{a, c}));

    // A record the document does not hold stays the caller's.
    CountedRoom outside(4, 1);
    doc.RemoveDay(&outside);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(doc.Days().size(), 2);

    doc.ClearDays();
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_EQ(g_deleted, 3);
}

TEST_F(DocTest, DocumentDeletesItsRecords)
{
    {
        CTessariumDoc local;
        local.AddDay(new CountedRoom(1, 1));
        local.AddDay(new CountedRoom(1, 2));
    }
    EXPECT_EQ(g_deleted, 2);
}

}  // namespace
