// The grid widget driven offscreen with mouse and key events: selection,
// sorting, filtering, editing, deletion marks, saving bookkeeping.
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include "GridFixture.h"
#include "Modal.h"
#include "ProgramIcons.h"
#include "TessariumApp.h"
#include "VekSqlOdbc.h"

namespace {

using ::testing::Test;

// ---- selection -------------------------------------------------------------------

TEST_F(GridFixture, ClicksSelectWithCtrlAndShift)
{
    // Five rows with codes 1 to 5. The clicks below use column 1, which is not editable, so a
    // second click on the same row cannot open an editor and disturb the selection checks.
    AddRows({"a|1|", "b|2|", "c|3|", "d|4|", "e|5|"});

    // A plain click selects only display row 1 and makes it the current row; with no sort or
    // filter, display and storage rows are the same.
    Click(Cell(1, 1));
    EXPECT_EQ(grid.GetSelection(), QVector<int>({1}));
    EXPECT_EQ(grid.GetCurrentRow(), 1);

    // Ctrl adds row 3 and keeps row 1. GetSelection lists the selected rows in display order,
    // which here is ascending.
    Click(Cell(1, 3), Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelection(), QVector<int>({1, 3}));
    Click(Cell(1, 1), Qt::ControlModifier);  // toggles off
    EXPECT_EQ(grid.GetSelection(), QVector<int>({3}));

    // Shift selects from the last selected row to the clicked one.
    Click(Cell(1, 0), Qt::ShiftModifier);
    // The last selected row is 3, so Shift on row 0 covers rows 0 through 3 in display order.
    EXPECT_EQ(grid.GetSelection(), QVector<int>({0, 1, 2, 3}));
    EXPECT_EQ(grid.GetSelectedCount(), 4);

    // A plain click selects one row again.
    Click(Cell(0, 4));
    EXPECT_EQ(grid.GetSelection(), QVector<int>({4}));
}

// Checks that a Shift range follows the sorted display, not the storage order.
TEST_F(GridFixture, ShiftSelectsInDisplayOrderWhenSorted)
{
    AddRows({"c|1|", "a|2|", "b|3|"});
    // With these arguments the sort is ascending by name, so display rows 0, 1, 2 hold storage
    // rows 1, 2, 0.
    grid.SortByColumn(0, 1, true);  // display: a(1) b(2) c(0)
    Click(Cell(1, 0));
    Click(Cell(1, 2), Qt::ShiftModifier);
    // The Shift range is display rows 0 to 2. GetSelection returns their storage indexes in
    // display order: 1 (a), 2 (b), 0 (c).
    EXPECT_EQ(grid.GetSelection(), QVector<int>({1, 2, 0}));
}

// Rows 0 and 1 are loaded as unchanged and row 2 as new. The spy counts currentRowChanged reports.
TEST_F(GridFixture, RowChangeIsReportedOnlyForLeftClicksOnOldRows)
{
    AddRows({"a|1|", "b|2|"});
    AddRows({"new||"}, CVEKGrid::kNew);
    QSignalSpy changed(&grid, &CVEKGrid::currentRowChanged);

    Click(Cell(1, 0));
    Click(Cell(1, 1));
    // Each click on an old row is reported, including the first click, which comes from no current
    // row.
    ASSERT_EQ(changed.size(), 2);
    // The second report carries the previous row first and the new row second, here 0 then 1.
    EXPECT_EQ(changed[1][0].toInt(), 0);
    EXPECT_EQ(changed[1][1].toInt(), 1);

    Click(Cell(1, 1));  // same row again
    // Row 2 becomes current without a report, because it was added as new.
    Click(Cell(1, 2));  // a new row is selected silently
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    EXPECT_EQ(changed.size(), 2);

    // Below the last row: nothing selected, no current row, no report.
    Click(Cell(1, 8));
    EXPECT_EQ(grid.GetCurrentRow(), -1);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_EQ(changed.size(), 2);
}

// Rows 0 and 2 are selected before the spies start, so the right clicks alone decide what is
// counted.
TEST_F(GridFixture, RightClickOnSelectedRowOnlyForwardsThePress)
{
    AddRows({"a|1|", "b|2|", "c|3|"});
    Click(Cell(1, 0));
    Click(Cell(1, 2), Qt::ControlModifier);
    QSignalSpy right(&grid, &CVEKGrid::rightButtonPressed);
    QSignalSpy changed(&grid, &CVEKGrid::currentRowChanged);

    // The right click lands on column 0, which is editable. On a selected row it neither opens an
    // editor nor changes the selection.
    Click(Cell(0, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(grid.GetSelection(), QVector<int>({0, 2}));
    EXPECT_FALSE(grid.IsEditorOpen());
    ASSERT_EQ(right.size(), 1);
    // The second signal argument is the press position in global coordinates, that is, the cell
    // centre mapped through mapToGlobal.
    EXPECT_EQ(right[0][1].toPoint(), grid.mapToGlobal(Cell(0, 0)));
    EXPECT_EQ(changed.size(), 0);

    // On a row that is not selected a right click selects it.
    Click(Cell(0, 1), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(grid.GetSelection(), QVector<int>({1}));
    EXPECT_EQ(right.size(), 2);
    EXPECT_EQ(changed.size(), 0);
}

// ---- sorting ---------------------------------------------------------------------

TEST_F(GridFixture, HeaderClicksSortStablyThenRestoreLoadingOrder)
{
    // Equal names keep their loading order (codes 1, 3, 5 and 2, 4).
    AddRows({"张|1|", "李|2|", "张|3|", "李|4|", "阿|5|", "b|6|"});

    // Cell with display row -1 gives a point in the header strip at half the row height, so this
    // clicks the name header.
    Click(Cell(0, -1));
    // GBK order: ASCII first, then pinyin order a (阿), l (李), z (张).
    EXPECT_EQ(Column(1), QStringList({"6", "5", "2", "4", "1", "3"}));
    EXPECT_TRUE(grid.IsSorted());

    // A second click on the header that is already sorted restores the loading order and turns
    // sorting off.
    Click(Cell(0, -1));
    EXPECT_EQ(Column(1), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(grid.IsSorted());

    Click(Cell(0, -1));
    // The third click above sorted by name again. The note header now moves the sort to column 2.
    // Every note is empty, so the stable sort keeps the loading order.
    Click(Cell(2, -1));  // another header sorts by that column (all empty)
    EXPECT_EQ(Column(1), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(grid.GetSortColumn(), 2);
}

TEST_F(GridFixture, DescendingAndForcedSortsStayStable)
{
    AddRows({"b|1|", "a|2|", "b|3|", "c|4|"});
    // Descending by name: c(4), then b(1) and b(3) in loading order, then a(2).
    grid.SortByColumn(0, 2, false);
    EXPECT_EQ(Column(1), QStringList({"4", "1", "3", "2"}));
    // Forced: sorts again instead of restoring the loading order.
    grid.SortByColumn(0, 1, true);
    EXPECT_EQ(Column(1), QStringList({"2", "1", "3", "4"}));
    // A changed cell is sorted by its new text.
    grid.SetItemTextAt(0, 1, QStringLiteral("z"));
    grid.SortByColumn(0, 1, true);
    EXPECT_EQ(Column(1), QStringList({"1", "3", "4", "2"}));
}

TEST_F(GridFixture, SortingIsOffWhileFilteringOrNotSortable)
{
    AddRows({"b|1|", "a|2|"});
    // An empty filter text with true still puts the grid into filtering, and filtering alone
    // blocks header sorting.
    grid.SetFilter(QString(), true);
    Click(Cell(0, -1));
    EXPECT_FALSE(grid.IsSorted());
    grid.SetFilter(QString(), false);
    // With the filter off, SetSortable(false) also blocks the header click, so the loading order
    // 1, 2 stays.
    grid.SetSortable(false);
    Click(Cell(0, -1));
    EXPECT_FALSE(grid.IsSorted());
    EXPECT_EQ(Column(1), QStringList({"1", "2"}));
}

// ---- filtering ---------------------------------------------------------------------

TEST_F(GridFixture, FilterShowsRowsWithAVisibleCellContainingTheText)
{
    // Row 0 matches through its name and row 1 through its note. Rows 2 and 3 hold no match in a
    // visible column.
    AddRows({"教学楼A|1|x", "B|2|教学", "C|3|y", "D|4|z"});
    grid.SetExtraTextAt(0, 3, QStringLiteral("教学"));  // extra cells do not count

    grid.SetFilter(QStringLiteral("教学"), true);
    // The view count drops to the two matching rows, while GetRowCount still counts all four
    // stored rows.
    EXPECT_EQ(grid.GetViewRowCount(), 2);
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(Column(1), QStringList({"1", "2"}));
    // View row 1 maps to storage row 1, because the matches keep their storage order.
    EXPECT_EQ(grid.GetStorageRow(1), 1);

    // Clicks, states and texts follow the rows in view.
    Click(Cell(1, 1));
    EXPECT_EQ(grid.GetCurrentStorageRow(), 1);
    // SetRowState and SetItemText take view rows; GetRowStateAt and GetItemTextAt take storage
    // rows. Here view row 1 is storage row 1, so both reads see the writes.
    grid.SetRowState(1, CVEKGrid::kModified);
    EXPECT_EQ(grid.GetRowStateAt(1), CVEKGrid::kModified);
    grid.SetItemText(2, 1, QStringLiteral("n"));
    EXPECT_EQ(grid.GetItemTextAt(2, 1), QStringLiteral("n"));

    grid.SetFilter(QString(), false);
    EXPECT_EQ(grid.GetViewRowCount(), 4);
    // After the filter is cleared, storage row 1 is still current and shows at display row 1
    // again.
    EXPECT_EQ(grid.GetCurrentRow(), 1);
}

TEST_F(GridFixture, FilterAndSelectionColoursAreDrawn)
{
    AddRows({"abc|1|", "xyz|2|", "qqq|3|"});
    // Row 2 (qqq) becomes current and selected before any filter is applied.
    Click(Cell(1, 2));
    grid.SetFilter(QStringLiteral("b"), false);
    // The later filter text replaces b. Only qqq matches, so it moves to display row 0, one row
    // height below the header.
    grid.SetFilter(QStringLiteral("q"), true);  // only row 2, selected
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    const int rh = grid.GetRowHeight();
    const int y = rh + rh / 2;
    // The cell holding the filter text is green, the other selected cells blue.
    EXPECT_EQ(QColor(image.pixel(Cell(0, 0).x() + 40, y)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(Cell(1, 0).x() + 30, y)), QColor(0, 0, 128));
}

// ---- editing -----------------------------------------------------------------------

TEST_F(GridFixture, SecondClickOpensEditorAndEnterCommits)
{
    AddRows({"a|1|x", "b|2|y"});
    Click(Cell(2, 1));
    EXPECT_FALSE(grid.IsEditorOpen());
    // The first click only selected row 1. A second click on the same editable cell opens the
    // editor.
    Click(Cell(2, 1));
    ASSERT_TRUE(grid.IsEditorOpen());
    EXPECT_EQ(grid.EditBox()->text(), QStringLiteral("y"));
    // The editor opens with its whole text selected, so typing replaces it.
    EXPECT_EQ(grid.EditBox()->selectedText(), QStringLiteral("y"));

    grid.EditBox()->insert(QStringLiteral("新"));  // typed over the selected text
    QTest::keyClick(grid.EditBox(), Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditorOpen());
    EXPECT_EQ(grid.GetItemTextAt(2, 1), QStringLiteral("新"));
    // Only the edited row is marked modified. The grid-wide modified flag is raised, and
    // OnItemChanged runs once for the commit.
    EXPECT_EQ(grid.GetRowStateAt(1), CVEKGrid::kModified);
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kUnchanged);
    EXPECT_TRUE(grid.GetModifiedFlag());
    EXPECT_EQ(grid.itemChanged, 1);
    // The grid records where the last edit happened as a storage row and a column.
    EXPECT_EQ(grid.GetEditStorageRow(), 1);
    EXPECT_EQ(grid.GetEditColumn(), 2);
}

TEST_F(GridFixture, CommittingTheSameTextChangesNothing)
{
    AddRows({"a|1|x"});
    Click(Cell(2, 0));
    Click(Cell(2, 0));
    ASSERT_TRUE(grid.IsEditorOpen());
    // Clicking the grid takes focus from the editor and commits it. ValidateEdit still runs, on
    // the unchanged text x.
    Click(Cell(1, 0));  // focus back to the grid commits
    EXPECT_FALSE(grid.IsEditorOpen());
    EXPECT_EQ(grid.validated, QStringList({"x"}));
    // The text did not change, so the commit leaves the state, the flag and the OnItemChanged
    // count alone.
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kUnchanged);
    EXPECT_FALSE(grid.GetModifiedFlag());
    EXPECT_EQ(grid.itemChanged, 0);
}

TEST_F(GridFixture, RefusedCommitKeepsTheEditorAndBlocksClicks)
{
    AddRows({"a|1|x", "b|2|y"});
    grid.refuse << QStringLiteral("bad");
    Click(Cell(2, 0));
    Click(Cell(2, 0));
    // The typing replaces the selected x, so the editor holds exactly bad, which the recording
    // grid refuses.
    QTest::keyClicks(grid.EditBox(), QStringLiteral("bad"));
    QTest::keyClick(grid.EditBox(), Qt::Key_Return);

    // A refused commit keeps the editor open with its text, and the cell and row state stay as
    // they were.
    EXPECT_TRUE(grid.IsEditorOpen());
    EXPECT_EQ(grid.EditBox()->text(), QStringLiteral("bad"));
    EXPECT_EQ(grid.GetItemTextAt(2, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kUnchanged);
    EXPECT_FALSE(grid.GetModifiedFlag());

    // Clicks do nothing until a commit passes.
    Click(Cell(1, 1));
    // While the refused text waits in the editor, a grid click neither moves the current row nor
    // closes the editor.
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_TRUE(grid.IsEditorOpen());

    // Back in the editor with an acceptable text, the next click commits it.
    QTest::mouseClick(grid.EditBox(), Qt::LeftButton);
    grid.EditBox()->setText(QStringLiteral("good"));
    Click(Cell(1, 1));
    EXPECT_FALSE(grid.IsEditorOpen());
    EXPECT_EQ(grid.GetItemTextAt(2, 0), QStringLiteral("good"));
    // The commit passes, so the same click goes on to make row 1 current.
    EXPECT_EQ(grid.GetCurrentRow(), 1);

    // Reloading the rows drops a refused editor, and clicks work again.
    Click(Cell(2, 1));
    grid.EditBox()->setText(QStringLiteral("bad"));
    Click(Cell(1, 0));
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    // ClearRows throws away the open, refused editor. After the reload, clicks select rows again.
    grid.ClearRows();
    AddRows({"c|3|"});
    Click(Cell(1, 0));
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    EXPECT_FALSE(grid.IsEditorOpen());
}

TEST_F(GridFixture, UpAndDownCommitAndMoveTheEditor)
{
    AddRows({"a|1|x", "b|2|y", "c|3|z"});
    Click(Cell(0, 0));
    Click(Cell(0, 0));
    QTest::keyClicks(grid.EditBox(), QStringLiteral("A"));
    // Typing replaced the selected a. Down commits A, then moves the current row, the selection
    // and the editor one row down in the same column.
    QTest::keyClick(grid.EditBox(), Qt::Key_Down);
    EXPECT_EQ(grid.GetItemTextAt(0, 0), QStringLiteral("A"));
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    EXPECT_EQ(grid.GetSelection(), QVector<int>({1}));
    ASSERT_TRUE(grid.IsEditorOpen());
    EXPECT_EQ(grid.EditBox()->text(), QStringLiteral("b"));

    QTest::keyClick(grid.EditBox(), Qt::Key_Down);
    // From the last row, Down commits but cannot move, so row 2 stays current.
    QTest::keyClick(grid.EditBox(), Qt::Key_Down);  // last row: stays
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    QTest::keyClicks(grid.EditBox(), QStringLiteral("C"));
    QTest::keyClick(grid.EditBox(), Qt::Key_Up);
    EXPECT_EQ(grid.GetItemTextAt(0, 2), QStringLiteral("C"));
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    // Row 1 was passed through with its text untouched, so it stays unchanged. Only the rows whose
    // text changed, 0 and 2, are marked modified.
    EXPECT_EQ(grid.GetRowStateAt(1), CVEKGrid::kUnchanged);
    EXPECT_EQ(grid.GetRowStateAt(2), CVEKGrid::kModified);
}

TEST_F(GridFixture, WhichRowsAndColumnsMayBeEdited)
{
    // Each case sets the edit mode, the trailing-new-row flag, the row state and the column
    // clicked, and says whether the editor should open.
    struct Case {
        int editMode;
        bool trailing;
        int state;
        int column;
        bool opens;
    };
    const Case cases[] = {
        {1, false, CVEKGrid::kUnchanged, 0, true},
        {1, false, CVEKGrid::kUnchanged, 1, false},  // column not editable
        {1, false, CVEKGrid::kNew, 1, true},         // new rows: every column
        {1, false, CVEKGrid::kDeleted, 0, false},
        {0, false, CVEKGrid::kUnchanged, 0, false},
        {0, false, CVEKGrid::kNew, 0, false},  // mode 0 needs the trailing new row
        {0, true, CVEKGrid::kNew, 1, true},
    };
    for (const Case& c : cases) {
        grid.ClearRows();
        grid.SetEditMode(c.editMode);
        // m_bTrailingNewRow is a public member, set here directly before the row is added.
        grid.m_bTrailingNewRow = c.trailing;
        AddRows({"a|1|x"}, c.state);
        // Two clicks on the same cell: the first selects it, the second asks for the editor.
        Click(Cell(c.column, 0));
        Click(Cell(c.column, 0));
        EXPECT_EQ(grid.IsEditorOpen(), c.opens)
            << "mode " << c.editMode << " state " << c.state << " column " << c.column;
        // A click below the only row commits or closes any editor and clears the selection, so the
        // next case starts with nothing current.
        Click(Cell(1, 5));
    }
}

TEST_F(GridFixture, DropDownListsTheAcceptedOptionsOfTheRange)
{
    // The option pool gets four entries with item values 10 to 13.
    grid.AddOption(QStringLiteral("教室"), 10);
    grid.AddOption(QStringLiteral("机房"), 11);
    grid.AddOption(QStringLiteral("礼堂"), 12);
    grid.AddOption(QStringLiteral("操场"), 13);
    // Column 2 takes pool entries from index 1 onward. The range reaches beyond the four entries
    // and is cut at the pool's end, which leaves values 11, 12 and 13.
    grid.SetColumnOptions(2, 1, 9);  // runs past the pool's end
    // AcceptOption refuses value 12, so the list keeps two entries: 11 at index 0 and 13 at index
    // 1.
    grid.rejectedOptions << 12;
    AddRows({"a|1|操场"});

    Click(Cell(2, 0));
    Click(Cell(2, 0));
    QComboBox* list = grid.DropDown();
    ASSERT_TRUE(grid.IsEditorOpen());
    ASSERT_FALSE(list->isHidden());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("机房"));
    EXPECT_EQ(list->itemData(0).toInt(), 11);
    // The list opens with the entry whose text matches the cell text already selected.
    EXPECT_EQ(list->currentText(), QStringLiteral("操场"));

    list->setCurrentIndex(0);
    // Return in the list commits the chosen entry's text and marks the row modified, as a
    // committed edit box does.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(grid.GetItemTextAt(2, 0), QStringLiteral("机房"));
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kModified);

    // ClearOptions turns the column back into an edit box.
    grid.ClearOptions();
    // Row 0 is still current, so one click opens the editor. With no options left, it is the edit
    // box.
    Click(Cell(2, 0));
    EXPECT_FALSE(grid.EditBox()->isHidden());
}

// ---- deletion marks and saving bookkeeping ------------------------------------------

TEST_F(GridFixture, DoubleClickOnIconTogglesTheDeletionMark)
{
    // The standard icons give each row a state icon at the left edge. m_bDeleteByIcon lets a
    // double click on that icon toggle the deletion mark.
    grid.SetStandardIcons();
    grid.m_bDeleteByIcon = true;
    AddRows({"a|1|", "b|2|"});
    grid.SetRowStateAt(1, CVEKGrid::kModified);
    QSignalSpy doubled(&grid, &CVEKGrid::rowDoubleClicked);

    DoubleClick(Icon(1));
    // The raw state of a marked row differs from its state before marking, yet GetRowStateAt reads
    // it as kDeleted.
    EXPECT_EQ(grid.GetRawRowStateAt(1), 301);
    EXPECT_EQ(grid.GetRowStateAt(1), CVEKGrid::kDeleted);
    EXPECT_TRUE(grid.GetModifiedFlag());
    DoubleClick(Icon(1));
    // A second double click restores the exact state from before the mark, here kModified.
    EXPECT_EQ(grid.GetRawRowStateAt(1), CVEKGrid::kModified);

    DoubleClick(Icon(0));
    // A marked unchanged row gets a different raw value than a marked modified row, and unmarking
    // returns it to kUnchanged.
    EXPECT_EQ(grid.GetRawRowStateAt(0), 101);
    DoubleClick(Icon(0));
    EXPECT_EQ(grid.GetRawRowStateAt(0), CVEKGrid::kUnchanged);
    // Double clicks on the icons never raise rowDoubleClicked.
    EXPECT_EQ(doubled.size(), 0);

    // Outside the icons, a double click on a column that is not editable
    // is reported.
    DoubleClick(Cell(1, 0));
    ASSERT_EQ(doubled.size(), 1);
    EXPECT_EQ(doubled[0][1].toInt(), 0);
}

// With the program's shared icon list, the state marks are its entries 0
// to 3: an unchanged row shows the pointer, not the deletion cross.
TEST(GridIcons, StandardIconsAreTheStateMarksOfTheSharedList)
{
    // The program's shared icon list is built first, and the grid's standard icons are compared
    // against it.
    const ProgramIcons program;
    CVEKGrid grid;
    grid.SetStandardIcons();
    ASSERT_EQ(grid.GetIconCount(), 4);
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(grid.GetIcon(state).pixmap(16).toImage(), program.icons[state].pixmap(16).toImage()) << state;
}

TEST_F(GridFixture, DeletionMarksNeedTheFlag)
{
    grid.SetStandardIcons();
    AddRows({"a|1|"});
    // Without m_bDeleteByIcon, a double click on the icon leaves the state unchanged.
    DoubleClick(Icon(0));
    EXPECT_EQ(grid.GetRawRowStateAt(0), CVEKGrid::kUnchanged);
}

TEST_F(GridFixture, AfterSaveResetsStatesAndRemovesDeletedRows)
{
    // Six storage rows with codes 0 to 4, plus an empty sixth row that plays the trailing new row.
    AddRows({"a|0|", "b|1|", "c|2|", "d|3|", "e|4|", ""});
    grid.SetRowStateAt(1, 101);
    grid.SetRowStateAt(2, CVEKGrid::kModified);
    grid.SetRowStateAt(3, 301);
    grid.SetRowStateAt(4, CVEKGrid::kNew);
    grid.SetRowStateAt(5, CVEKGrid::kNew);  // the trailing new row
    grid.m_bTrailingNewRow = true;
    // Descending by name puts e first and the empty name last: e, d, c, b, a, and the empty row.
    grid.SortByColumn(0, 2, true);
    // Display row 0 is e, storage row 4, which becomes current.
    Click(Cell(1, 0));  // e

    grid.OnAfterSave();
    // The rows set to raw states 101 and 301 (storage rows 1 and 3) are removed, leaving a, c, e
    // and the trailing row. The survivors are renumbered to storage rows 0 to 3.
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(QStringList({grid.GetItemTextAt(1, 0), grid.GetItemTextAt(1, 1), grid.GetItemTextAt(1, 2)}),
              QStringList({"0", "2", "4"}));
    EXPECT_EQ(grid.GetRowStateAt(0), 0);
    EXPECT_EQ(grid.GetRowStateAt(2), 0);
    // Every saved row returns to state 0. The trailing new row keeps kNew, so IsModified is false.
    EXPECT_EQ(grid.GetRowStateAt(3), CVEKGrid::kNew);
    EXPECT_FALSE(grid.IsModified());
    // The descending order survives the removal: e(4), c(2), a(0), then the empty trailing row.
    EXPECT_EQ(Column(1), QStringList({"4", "2", "0", ""}));
    // The current row follows e from storage row 4 to its new index 2.
    EXPECT_EQ(grid.GetCurrentStorageRow(), 2);
    EXPECT_EQ(grid.GetItemText(1, grid.GetCurrentRow()), QStringLiteral("4"));
}

TEST_F(GridFixture, IsModifiedIgnoresOnlyTheTrailingNewRow)
{
    AddRows({"a||", "b||"});
    EXPECT_FALSE(grid.IsModified());
    // The last row added as new counts as a change while the grid has no trailing new row.
    grid.SetRowStateAt(1, CVEKGrid::kNew);
    EXPECT_TRUE(grid.IsModified());
    grid.m_bTrailingNewRow = true;
    // With the flag set, the last new row is taken as the trailing blank row and ignored.
    EXPECT_FALSE(grid.IsModified());
    // A row at raw state 101 counts as a change even though it was unchanged before.
    grid.SetRowStateAt(0, 101);
    EXPECT_TRUE(grid.IsModified());
}

TEST_F(GridFixture, SaveRefusedByBuildOrByAPendingEditWritesNothing)
{
    AddRows({"a|1|x"});
    grid.SetRowStateAt(0, CVEKGrid::kModified);
    grid.SetModifiedFlag(true);
    CVekSqlOdbc unconnected;  // never reached
    grid.buildResult = false;
    // BuildSaveSql returns false, so Save fails before using the database. The row state and the
    // modified flag are left as they were.
    EXPECT_FALSE(grid.Save(unconnected));
    EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kModified);
    EXPECT_TRUE(grid.GetModifiedFlag());

    grid.buildResult = true;
    grid.refuse << QStringLiteral("bad");
    Click(Cell(2, 0));
    Click(Cell(2, 0));
    grid.EditBox()->setText(QStringLiteral("bad"));
    // A refused text is waiting in the editor. Save fails before BuildSaveSql runs, so the build
    // count stays at the one from the first Save.
    EXPECT_FALSE(grid.Save(unconnected));
    EXPECT_EQ(grid.builds, 1);
}

TEST_F(GridFixture, AskSaveCancelKeepsEverything)
{
    AddRows({"a|1|x"});
    grid.SetRowStateAt(0, CVEKGrid::kModified);
    grid.SetModifiedFlag(true);
    CVekSqlOdbc unconnected;  // Cancel never reaches the database
    Modal::Script script;
    script.Answer(QMessageBox::Cancel);

    // AskSave, Requery and Reload each ask once, and each returns false on Cancel.
    EXPECT_FALSE(grid.AskSave(unconnected));
    EXPECT_FALSE(grid.Requery(unconnected));
    EXPECT_FALSE(grid.Reload(unconnected));
    // Three dialogs are recorded, one for each call above. The first one shows the exact text,
    // buttons, icon and default checked below.
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.events[0].text, QStringLiteral("你已经修改过数据，是否需要保存？"));
    EXPECT_EQ(script.events[0].buttons, Modal::Buttons::YesNoCancel);
    EXPECT_EQ(script.events[0].icon, Modal::Icon::Question);
    EXPECT_EQ(script.events[0].defaultButton, QMessageBox::Cancel);
    // Cancel keeps the rows, the modified flag, and the statements unbuilt.
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_TRUE(grid.GetModifiedFlag());
    EXPECT_EQ(grid.builds, 0);
}

TEST_F(GridFixture, AskSaveNoDropsTheFlagAndYesThatFailsStays)
{
    grid.SetModifiedFlag(true);
    CVekSqlOdbc unconnected;
    Modal::Script script;
    script.Answer(QMessageBox::No).Answer(QMessageBox::Yes);
    // No returns true and drops the modified flag without saving.
    EXPECT_TRUE(grid.AskSave(unconnected));
    EXPECT_FALSE(grid.GetModifiedFlag());
    // With the flag down, AskSave returns true without a dialog, so only one dialog is recorded so
    // far.
    EXPECT_TRUE(grid.AskSave(unconnected));  // nothing to ask
    EXPECT_EQ(script.events.size(), 1u);

    // Yes, but the screen refuses to build its statements: stay.
    grid.SetModifiedFlag(true);
    grid.buildResult = false;
    // The Yes answer tries to save, but BuildSaveSql fails. AskSave returns false and the flag
    // stays up.
    EXPECT_FALSE(grid.AskSave(unconnected));
    EXPECT_TRUE(grid.GetModifiedFlag());
}

TEST_F(GridFixture, AskSaveCoversTheTextStillInTheEditor)
{
    // The editor keeps the focus, as when a toolbar button or a menu
    // command reloads the grid.
    struct Case {
        const char* typed;
        bool refused;
    };
    // One typed text the grid accepts and one it refuses.
    const Case cases[] = {{"typed", false}, {"bad", true}};
    grid.refuse << QStringLiteral("bad");
    for (const Case& c : cases) {
        grid.ClearRows();
        grid.SetModifiedFlag(false);
        AddRows({"a|1|x"});
        Click(Cell(2, 0));
        Click(Cell(2, 0));
        ASSERT_TRUE(grid.IsEditorOpen()) << c.typed;
        // The text is set without moving focus, so the editor still holds it when Reload is
        // called.
        grid.EditBox()->setText(QString::fromUtf8(c.typed));
        CVekSqlOdbc unconnected;  // Cancel never reaches the database
        Modal::Script script;
        script.Answer(QMessageBox::Cancel);

        // Reload commits the pending text before deciding whether to ask. Cancel keeps the single
        // row in both cases.
        EXPECT_FALSE(grid.Reload(unconnected)) << c.typed;
        EXPECT_EQ(grid.GetRowCount(), 1) << c.typed;
        if (c.refused) {
            // Nothing to ask about: the refused text waits in the editor.
            EXPECT_TRUE(script.events.empty());
            EXPECT_TRUE(grid.IsEditorOpen());
            EXPECT_EQ(grid.GetItemTextAt(2, 0), QStringLiteral("x"));
        } else {
            // The accepted text is committed first, which raises the flag. That is why one dialog
            // appears, and why the cell shows the typed text and the row is modified.
            EXPECT_EQ(script.events.size(), 1u);
            EXPECT_EQ(grid.GetItemTextAt(2, 0), QStringLiteral("typed"));
            EXPECT_EQ(grid.GetRowStateAt(0), CVEKGrid::kModified);
            EXPECT_TRUE(grid.GetModifiedFlag());
        }
    }
}

// ---- rows, columns and bad indexes ------------------------------------------------------

TEST_F(GridFixture, DeleteRowRenumbersOrderFilterAndSelection)
{
    // Storage rows a(0), ab(1), c(2), ad(3). Sorted descending by name, display rows 0 to 3 show
    // storage rows 2, 3, 1, 0.
    AddRows({"a|0|", "ab|1|", "c|2|", "ad|3|"});
    grid.SortByColumn(0, 2, true);  // c ad ab a
    Click(Cell(1, 0));
    Click(Cell(1, 2), Qt::ControlModifier);  // c, ab
    // DeleteRow takes a storage index, and storage row 1 is ab. The later rows shift down: c
    // becomes 1 and ad becomes 2.
    grid.DeleteRow(1);  // ab
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(Column(1), QStringList({"2", "3", "0"}));
    // The selection keeps c under its new storage index 1. The deleted ab drops out.
    EXPECT_EQ(grid.GetSelection(), QVector<int>({1}));
    EXPECT_EQ(grid.GetCurrentRow(), 1);  // the row above the deleted one

    grid.SetFilter(QStringLiteral("a"), true);
    // The rows holding a, storage rows 0 (a) and 2 (ad), are listed in storage order.
    EXPECT_EQ(Column(1), QStringList({"0", "3"}));
    grid.DeleteRow(0);
    EXPECT_EQ(Column(1), QStringList({"3"}));
    // Deleting storage row 0 leaves c(0) and ad(1). The only visible match, ad, now maps to
    // storage row 1.
    EXPECT_EQ(grid.GetStorageRow(0), 1);
}

TEST_F(GridFixture, ColumnOperationsKeepCellsInPlace)
{
    AddRows({"a|1|x"});
    grid.SetExtraTextAt(1, 0, QStringLiteral("key"));
    // With extras, the count is the three columns plus the two extra cells. Without extras, it is
    // the three columns only.
    EXPECT_EQ(grid.GetColumnCount(true), 5);
    EXPECT_EQ(grid.GetColumnCount(false), 3);
    // Column index 4 is the three columns plus extra cell 1, so GetItemTextAt reaches the extra
    // cells past the last column.
    EXPECT_EQ(grid.GetItemTextAt(4, 0), QStringLiteral("key"));

    grid.DeleteColumn(1);
    EXPECT_EQ(grid.GetColumnCount(true), 4);
    // After code is removed, note is column 1. The extra cells keep their own indexes and text.
    EXPECT_EQ(grid.GetItemTextAt(1, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.GetExtraTextAt(1, 0), QStringLiteral("key"));

    EXPECT_EQ(grid.SetColumnWidth(1, 80), 80);
    // Only two columns remain, so index 2 is the first extra cell. A refused width returns -1.
    EXPECT_EQ(grid.SetColumnWidth(2, 80), -1);  // extra cells are not columns
    EXPECT_EQ(grid.SetColumnWidth(-1, 80), -1);

    grid.DeleteAllColumns();
    // DeleteAllColumns drops every column and every row, but keeps the two extra cells.
    EXPECT_EQ(grid.GetColumnCount(true), 2);
    EXPECT_EQ(grid.GetRowCount(), 0);
}

TEST_F(GridFixture, IndexesOutsideTheGridAreRefused)
{
    AddRows({"a|1|x"});
    const QString before = grid.GetItemTextAt(0, 0);
    // Column 5 is one past the last cell when extras are counted, and row 1 is one past the only
    // row. Neither may write or read.
    for (int column : {-1, 5, 100}) {
        for (int row : {-1, 1, 65536}) {
            grid.SetItemTextAt(column, row, QStringLiteral("!"));
            grid.SetItemText(column, row, QStringLiteral("!"));
            EXPECT_TRUE(grid.GetItemTextAt(column, row).isEmpty());
            EXPECT_TRUE(grid.GetItemText(column, row).isEmpty());
        }
        // A bad column stays refused even on a valid row.
        grid.SetItemTextAt(column, 0, QStringLiteral("!"));
        grid.SetExtraTextAt(column, 0, QStringLiteral("!"));
        EXPECT_TRUE(grid.GetExtraTextAt(column, 0).isEmpty());
        grid.DeleteColumn(column);
        grid.SetColumnOptions(column, 0, 1);
    }
    for (int row : {-1, 1, 100000}) {
        grid.SetRowStateAt(row, 2);
        grid.SetRowState(row, 2);
        EXPECT_EQ(grid.GetRowStateAt(row), -1);
        EXPECT_EQ(grid.GetRowState(row), -1);
        grid.DeleteRow(row);
        grid.SetExtraText(0, row, QStringLiteral("!"));
    }
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetColumnCount(true), 5);
    EXPECT_EQ(grid.GetItemTextAt(0, 0), before);
    EXPECT_EQ(grid.GetRowStateAt(0), 0);
    // No row has been clicked, so there is no current row and its state reads as -1.
    EXPECT_EQ(grid.GetCurrentRowState(), -1);
}

// ---- layout, scrolling, resizing -----------------------------------------------------------

TEST_F(GridFixture, WheelAndKeysScrollByRows)
{
    QStringList rows;
    for (int i = 0; i < 60; ++i)
        rows << QStringLiteral("r%1|%1|").arg(i);
    AddRows(rows);
    const int visible = grid.GetVisibleRowCount();
    ASSERT_LT(visible, 60);

    // An angle delta of -120 is one wheel step down. Each step scrolls one row.
    QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &down);
    QApplication::sendEvent(&grid, &down);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 1);
    // The data area is exactly the visible rows stacked at the row height.
    EXPECT_EQ(grid.GetDataRect().height(), visible * grid.GetRowHeight());

    // Clicks address the rows shown.
    Click(Cell(1, 5));
    EXPECT_EQ(grid.GetItemText(1, grid.GetCurrentRow()), QStringLiteral("5"));

    grid.ScrollToRow(1000);
    // Scrolling past the end stops so the last row sits at the bottom: first visible row equals 60
    // minus the visible count.
    EXPECT_EQ(grid.GetFirstVisibleRow(), 60 - visible);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 60 - visible);
}

TEST_F(GridFixture, FixedColumnsStayWhileOthersScroll)
{
    for (int i = 0; i < 6; ++i)
        grid.AddColumn(100, QStringLiteral("c%1").arg(i), false);
    // Column 0 (width 120) stays in place while the others scroll.
    grid.SetFixedColumn(0);
    AddRows({"a|1|"});
    grid.ScrollToColumn(4);
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 4);
    EXPECT_TRUE(grid.IsColumnDrawn(0));
    EXPECT_FALSE(grid.IsColumnDrawn(1));
    // Column 4 starts right after the fixed column at x 120, so x 130 falls inside it.
    EXPECT_EQ(grid.GetColumnLeft(4), 120);
    EXPECT_EQ(grid.ColumnAt(130), 4);

    // The scroll bar moves by whole columns.
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : grid.findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Horizontal)
            bar = b;
    ASSERT_TRUE(bar && !bar->isHidden());
    // The scroll bar's maximum equals the column count from GetColumnCount, and one step moves one
    // column.
    EXPECT_EQ(bar->maximum(), grid.GetColumnCount());
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 3);
    EXPECT_EQ(grid.ColumnAt(130), 3);
}

TEST_F(GridFixture, DraggingAHeaderBorderResizesTheColumn)
{
    AddRows({"a|1|"});
    const int border = grid.GetColumnLeft(1) + grid.GetColumnWidth(1);
    // The press is one pixel inside column 1's right border, in the header strip.
    const QPoint start(border - 1, grid.GetRowHeight() / 2);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, start);
    // The move carries the left button as held, which is how the drag widens column 1 by 30
    // pixels.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), grid.mapToGlobal(QPointF(start)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
    // Column 1 grows from 100 to 130, the 30 pixels the border was dragged.
    EXPECT_EQ(grid.GetColumnWidth(1), 130);
    EXPECT_FALSE(grid.IsSorted());  // a border press does not sort
}

}  // namespace
