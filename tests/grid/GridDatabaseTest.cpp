// The grid against the real server and driver: loading result sets, saving
// the statement list all-or-nothing, and Requery's save question.
#include <QMessageBox>

#include "GridFixture.h"
#include "Modal.h"
#include "TestServer.h"
#include "UnitOfWork.h"
#include "VekSqlOdbc.h"

namespace {

class GridDatabaseTest : public GridFixture {
protected:
    TestDatabase database;
    CVekSqlOdbc& db = database.Db();

    void SetUp() override
    {
        GridFixture::SetUp();
        db.ExecuteSql(
            "create table grid_t (name varchar(40) primary key, seats integer, area numeric(8,3), opened date)");
    }

    // Rows of grid_t as "name|seats", read on another connection so that
    // only committed rows count.
    QStringList Committed()
    {
        CVekSqlOdbc other = database.Connect();
        other.ExecuteSql("select name, seats from grid_t order by name");
        QStringList rows;
        while (other.Fetch() == SQL_SUCCESS) {
            QString name;
            qint32 seats = 0;
            other.GetString(1, name);
            other.GetLong(2, seats);
            rows << name + QLatin1Char('|') + QString::number(seats);
        }
        other.Disconnect();
        return rows;
    }

    QStringList Row(int storageRow) const
    {
        QStringList cells;
        for (int c = 0; c < grid.GetColumnCount(true); ++c)
            cells << grid.GetItemTextAt(c, storageRow);
        return cells;
    }
};

TEST_F(GridDatabaseTest, FillsTextIntegerNumericAndDateColumns)
{
    db.ExecuteSql(
        "insert into grid_t values ('教室 101  ', 60, 12.345, date '2024-09-02'), ('b', -7, 0.5, null), "
        "(' c', null, null, date '2025-01-31')");
    // Four result columns for three columns and two extra cells: the fifth
    // cell takes the date type of the last column and repeats its value.
    db.ExecuteSql("select name, seats, area, opened from grid_t order by seats nulls last");
    EXPECT_EQ(grid.FillFromResultSet(db), 2);
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(Row(0), QStringList({"b", "-7", "0.50", "", ""}));
    EXPECT_EQ(Row(1), QStringList({"教室 101", "60", "12.35", "2024年09月02日", "2024年09月02日"}));
    // NULL reads as an empty cell in every kind; leading blanks of texts stay.
    EXPECT_EQ(Row(2), QStringList({" c", "", "", "2025年01月31日", "2025年01月31日"}));
    EXPECT_EQ(grid.GetRowStateAt(2), CVEKGrid::kUnchanged);
}

TEST_F(GridDatabaseTest, ExtraCellsRepeatTheLastValueOfTheirType)
{
    // Two result columns (text, integer) into five cells: cells 3 to 5 are
    // read as integers and repeat the integer just read.
    db.ExecuteSql("select 'x'::varchar, 42");
    EXPECT_EQ(grid.FillFromResultSet(db), 0);
    EXPECT_EQ(Row(0), QStringList({"x", "42", "42", "42", "42"}));

    // `columns` limits the cells filled.
    db.ExecuteSql("select 'y'::varchar, 7");
    EXPECT_EQ(grid.FillFromResultSet(db, 1), 1);
    EXPECT_EQ(Row(1), QStringList({"y", "", "", "", ""}));

    db.ExecuteSql("select 'z'::varchar where false");
    EXPECT_EQ(grid.FillFromResultSet(db), -1);
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST_F(GridDatabaseTest, LongTextColumnsAreRead)
{
    db.ExecuteSql("select 'a'::varchar, 'long ' || 'text'");
    grid.FillFromResultSet(db, 2);
    EXPECT_EQ(Row(0).mid(0, 2), QStringList({"a", "long text"}));
}

// Text columns (which the driver reports as long texts) are read whole,
// however long; varchar columns keep 254 bytes of GBK width.
TEST_F(GridDatabaseTest, TextColumnsAreReadWhole)
{
    db.ExecuteSql("select repeat('教', 200)::varchar(255), repeat('室,', 300), repeat('x', 3000) || '  '");
    grid.FillFromResultSet(db, 3);
    EXPECT_EQ(Row(0)[0], QString(127, QChar(0x6559)));
    EXPECT_EQ(Row(0)[1], QStringLiteral("室,").repeated(300));
    EXPECT_EQ(Row(0)[2], QString(3000, QLatin1Char('x')));
}

TEST_F(GridDatabaseTest, UnsupportedTypeStopsTheFillWithItsMessage)
{
    db.ExecuteSql("insert into grid_t values ('a', 1, 0, null), ('b', 2, 0, null)");
    Modal::Script script;
    // count(*) is a bigint, which the loader cannot convert.
    db.ExecuteSql("select name, count(*) from grid_t group by name order by name");
    EXPECT_EQ(grid.FillFromResultSet(db), 0);
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_TRUE(script.events[0].text.startsWith(
        QStringLiteral("你有一列的数据没有能够正常转换,请检查数据类型或者跟程序编写者联系")));
    EXPECT_EQ(script.events[0].buttons, Modal::Buttons::Ok);
    // The row begun before the failing column stays.
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetItemTextAt(0, 0), QStringLiteral("a"));
}

TEST_F(GridDatabaseTest, SaveIsAllOrNothing)
{
    db.ExecuteSql("insert into grid_t values ('old', 1, 0, null)");
    AddRows({"new|5|", "old|2|"});
    grid.SetRowStateAt(0, CVEKGrid::kNew);
    grid.SetRowStateAt(1, CVEKGrid::kModified);
    grid.SetModifiedFlag(true);
    // The second insert collides with the primary key after the first ran.
    const QString apostrophe = QStringLiteral("O'Brien; drop table grid_t");
    grid.toBuild = {
        {"insert into grid_t(name, seats) values (?, ?)", {apostrophe, 5}},
        {"update grid_t set seats=? where name=?", {2, QStringLiteral("old")}},
        {"insert into grid_t(name, seats) values (?, ?)", {QStringLiteral("old"), 9}},
    };

    EXPECT_THROW(grid.Save(db), CDBException);
    EXPECT_EQ(Committed(), QStringList({"old|1"}));
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kNew);
    EXPECT_EQ(grid.GetRowStateAt(1), CVEKGrid::kModified);
    EXPECT_TRUE(grid.GetModifiedFlag());
    EXPECT_EQ(grid.GetStatements().size(), 3);
    EXPECT_TRUE(db.IsAutoCommit());

    // Without the failing statement everything is written, once.
    grid.toBuild.removeLast();
    EXPECT_TRUE(grid.Save(db));
    EXPECT_EQ(Committed(), QStringList({apostrophe + "|5", "old|2"}));
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kUnchanged);
    EXPECT_EQ(grid.GetRowStateAt(1), CVEKGrid::kUnchanged);
    EXPECT_FALSE(grid.GetModifiedFlag());
    EXPECT_TRUE(grid.GetStatements().isEmpty());
    EXPECT_TRUE(grid.Save(db, true));  // nothing left to run twice
    EXPECT_EQ(Committed(), QStringList({apostrophe + "|5", "old|2"}));
}

// A save inside a screen's unit nests in it: a failed save undoes only
// itself, and what the saves kept waits for the screen's decision.
TEST_F(GridDatabaseTest, SaveInsideAnOpenUnitLeavesTheDecisionToItsOwner)
{
    CUnitOfWork screen(db);
    AddRows({"a|1|"});
    grid.AddSql("insert into grid_t(name, seats) values (?, ?)", {QStringLiteral("a"), 1});
    grid.AddSql("insert into grid_t(name, seats) values (?, ?)", {QStringLiteral("a"), 2});
    EXPECT_THROW(grid.Save(db, true), CDBException);
    grid.ClearSql();
    grid.AddSql("insert into grid_t(name, seats) values (?, ?)", {QStringLiteral("b"), 3});
    EXPECT_TRUE(grid.Save(db, true));
    EXPECT_TRUE(Committed().isEmpty());
    screen.Commit();
    EXPECT_TRUE(db.IsAutoCommit());
    EXPECT_EQ(Committed(), QStringList({"b|3"}));
}

TEST_F(GridDatabaseTest, RequeryAsksFirstAndDeletedRowsGoAfterSave)
{
    db.ExecuteSql("insert into grid_t values ('a', 1, 0, null), ('b', 2, 0, null), ('c', 3, 0, null)");
    grid.m_sQuery = QStringLiteral("select name, seats from grid_t where seats >= ? order by name");
    grid.m_queryParams = {2};
    EXPECT_TRUE(grid.Requery(db));
    EXPECT_EQ(Column(0), QStringList({"b", "c"}));

    // A deletion mark, saved through the screen's statements.
    grid.SetRowStateAt(0, 201);
    grid.SetModifiedFlag(true);
    grid.toBuild = {{"delete from grid_t where name=?", {QStringLiteral("b")}}};
    Modal::Script script;
    script.Answer(QMessageBox::Yes);
    grid.m_queryParams = {0};
    EXPECT_TRUE(grid.Requery(db));
    EXPECT_EQ(script.events.size(), 1u);
    EXPECT_EQ(Column(0), QStringList({"a", "c"}));
    EXPECT_EQ(Committed(), QStringList({"a|1", "c|3"}));
    EXPECT_EQ(grid.GetFirstVisibleRow(), 0);

    // Reload reads what the caller has just executed.
    grid.SetModifiedFlag(true);
    script.Answer(QMessageBox::No);
    db.ExecuteSql("select name from grid_t where name = ?", {QStringLiteral("c")});
    EXPECT_TRUE(grid.Reload(db));
    EXPECT_EQ(Column(0), QStringList({"c"}));
    EXPECT_FALSE(grid.GetModifiedFlag());
}

}  // namespace
