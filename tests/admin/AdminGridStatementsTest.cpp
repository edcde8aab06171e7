// Every administration grid turns its rows into statements the same way:
// one call per saved row, in storage order, by row state; the trailing new
// row and a new row marked for deletion are never sent.  One table of
// cases over the five grids.

#include <QApplication>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "DlgBuilding.h"
#include "DlgJieci.h"
#include "RoomGrid.h"

namespace {

// One grid row as the test builds it. The first cell is passed to AddRow and the rest are set by
// their index.
struct Row {
    QStringList cells;  // visible columns, then extra cells
    int rawState;       // as stored: 0, 2, 3, or s * 100 + 101 when marked for deletion
};

// The expected values follow each grid's own cell order. For example, the changed room row sends
// cells 5, 6 and 7 (8, 1, 0), then the number and the two counts. In the other grids the first
// value is 1, 2 or 3 for a deleted, changed or new row.
struct Case {
    const char* name;
    std::function<CAdminGrid*()> make;
    std::vector<Row> rows;
    // Expected statements: the text and the bound values in order.
    std::vector<std::pair<QString, QVariantList>> statements;
};

std::vector<Case> Cases()
{
    const QString room = QStringLiteral("{call room_update(?,?,?,?,?,?)}");
    const QString xueqi = QStringLiteral("{call roomxueqi_update(?,?,?,?,?)}");
    const QString building = QStringLiteral("{call building_update(?,?,?)}");
    const QString use = QStringLiteral("{call room_use_xz_update(?,?,?)}");
    // A period's statement nests two calls. room_jieci_update gets six values, and its result goes
    // to room_jieci_times together with the two times.
    const QString jieciTimes = QStringLiteral("select room_jieci_times(room_jieci_update(?, ?, ?, ?, ?, ?), ?, ?)");
    return {
        {"rooms: new and changed rows, unchanged and deleted rows are not sent",
         [] { return new CRoomGrid; },
         {{{"一教", "101", "60", "30", "多媒体", "7", "1", "1"}, 0},
          {{"一教", "102", "80", "40", "", "8", "1", "0"}, 2},
          {{"二教", "O'Brien;--", "0", "0", "", "0", "2", "0"}, 3},
          {{"二教", "103", "1", "1", "", "9", "2", "0"}, 101}},
         {{room, {8, 1, 0, QStringLiteral("102"), 80, 40}},
          {room, {0, 2, 0, QStringLiteral("O'Brien;--"), 0, 0}}}},
        {"room-semester: removed, changed and new rows with the grid's semester",
         [] {
             auto* grid = new CRoomXueqiGrid;
             // The grid's semester is sent as the last value of every room-semester statement, the
             // 1 at the end of each expected list.
             grid->m_nRoomXueqi = 1;
             return grid;
         },
         {{{"一教101", "60", "30", "", "", "21", "7", "1000"}, 101},
          {{"一教102", "80", "40", "", "限制借用", "22", "8", "1001"}, 2},
          {{"二教201", "", "", "", "", "0", "9", "1000"}, 3},
          {{"二教202", "", "", "", "", "0", "10", "1000"}, 401},
          {{"二教203", "", "", "", "", "23", "11", "1000"}, 0}},
         {{xueqi, {1, 21, 7, 1000, 1}}, {xueqi, {2, 22, 8, 1001, 1}}, {xueqi, {3, 0, 9, 1000, 1}}}},
        {"buildings: insert, rename and delete",
         [] { return new CBuildingGrid; },
         {{{"一教", "1"}, 101}, {{"二教", "2"}, 2}, {{"逸夫楼", "0"}, 3}, {{"三教", "3"}, 0}},
         {{building, {1, 1, QStringLiteral("一教")}},
          {building, {2, 2, QStringLiteral("二教")}},
          {building, {3, 0, QStringLiteral("逸夫楼")}}}},
        {"use types: a new row marked for deletion is dropped",
         [] { return new CRoomUseGrid; },
         {{{"报告厅", "0"}, 401}, {{"机房", "5"}, 2}},
         {{use, {2, 5, QStringLiteral("机房")}}}},
        {"periods: order and width as numbers, name, remark and times as texts",
         [] { return new CJieciGrid; },
         {{{"第一节", "1", "上午", "1", "08:00", "08:45", "1"}, 0},
          {{"早读", "2", "早上 ", "3", "07:30", "07:55", "2"}, 2},
          {{"晚自习", "12", "", "1", "", "", "0"}, 3}},
         {{jieciTimes,
           {2, 2, QStringLiteral("早读"), 2, QStringLiteral("早上 "), 3, QStringLiteral("07:30"), QStringLiteral("07:55")}},
          {jieciTimes, {3, 0, QStringLiteral("晚自习"), 12, QString(), 1, QString(), QString()}}}},
    };
}

}  // namespace

TEST(AdminGridStatements, OneCallPerSavedRowByState)
{
    for (const Case& c : Cases()) {
        // A failure message names the case, since every grid runs in this one test.
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAdminGrid> grid(c.make());
        for (const Row& row : c.rows) {
            const int r = grid->AddRow(row.cells.value(0), 0);
            for (int cell = 1; cell < row.cells.size(); ++cell)
                grid->SetItemTextAt(cell, r, row.cells[cell]);
            // The state is set after the texts, so it is the state the grid reads when it builds
            // its statements.
            grid->SetRowStateAt(r, row.rawState);
        }
        // The trailing new row, edited or not, is never sent.
        const int trailing = grid->AppendNewRow();
        // The trailing row is edited so the test checks that an edit alone does not make it a
        // saved row.
        grid->SetItemTextAt(0, trailing, QStringLiteral("edited"));
        ASSERT_TRUE(grid->BuildSaveSql());
        const QVector<GridStatement>& made = grid->GetStatements();
        // The count is checked first, so the loop below never indexes past either list.
        ASSERT_EQ(made.size(), int(c.statements.size()));
        for (int i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].sql, c.statements[i].first) << "statement " << i;
            EXPECT_EQ(made[i].params, c.statements[i].second) << "statement " << i;
        }
    }
}

// The trailing new rows the screens start from.
TEST(AdminGridStatements, TrailingNewRowDefaults)
{
    const struct {
        std::function<CAdminGrid*()> make;
        QStringList texts;
    } cases[] = {
        {[] { return new CRoomGrid; }, {"", "", "0", "0", "", "0", "0", "0"}},
        {[] { return new CRoomXueqiGrid; }, {"新教室", "", "", "", "", "0", "0", "1000"}},
        {[] { return new CBuildingGrid; }, {"新教学楼", "0"}},
        {[] { return new CRoomUseGrid; }, {"新性质", "0"}},
        {[] { return new CJieciGrid; }, {"新节次", "0", "", "1", "", "", "0"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CAdminGrid> grid(c.make());
        const int row = grid->AppendNewRow();
        QStringList texts;
        // The comparison runs over the cells counted by GetColumnCount(true). For rooms that is
        // eight, the same width as the room rows in the first test.
        for (int cell = 0; cell < grid->GetColumnCount(true); ++cell)
            texts << grid->GetItemTextAt(cell, row);
        EXPECT_EQ(texts, c.texts);
        // Every grid starts its trailing row in the kNew state, the state that BuildSaveSql never
        // sends.
        EXPECT_EQ(grid->GetRowStateAt(row), CVEKGrid::kNew);
    }
}
