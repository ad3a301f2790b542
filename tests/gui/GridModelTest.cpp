// The grid's data model: counts and fixed counts growing and shrinking, rows and columns inserted
// and deleted, formats handed down, modified flags, the selection map, cells taken over, getters
// and setters out of range, sorting and finding cells, and the option columns of the combo grid.

#include "GridHarness.h"

#include "controls/ComboGridCtrl.h"
#include "platform/ui/DrawText.h"

namespace {

// Most tests here build a grid with its counts through the constructor and never create a window
// for it; only one places a grid on the owner with MakeGrid.
class GridModelTest : public GridTest
{
};

// A cell that counts how many of its kind are alive.
struct CCountedCell : CGridCell
{
    // Alive counts constructions minus destructions; with copying deleted, every live cell was
    // built by this constructor, so the count stays exact.
    CCountedCell() { ++Alive; }
    ~CCountedCell() override { --Alive; }
    CCountedCell(const CCountedCell&) = delete;
    CCountedCell& operator=(const CCountedCell&) = delete;
    // One counter is shared by the whole test program, so a test that leaks cells would leave it
    // above zero for later checks.
    static inline int Alive = 0;
};

struct ShapeCase
{
    const char* name;
    int rows, cols, fixedRows, fixedCols;        // the grid at the start
    // Lambdas that get back an index turn it into a comparison, so every change reports a BOOL to
    // check against result.
    std::function<BOOL(CGridCtrl&)> change;      // what is asked of it
    BOOL result;
    int wantRows, wantCols, wantFixedRows, wantFixedCols;
};

TEST_F(GridModelTest, CountsGrowAndShrinkWithTheFixedCountsAndRefuseNegatives)
{
    // For example, 3 fixed rows on a 2-row grid grow it to 3 rows, while 0 rows also drops the
    // fixed rows to 0 but leaves the columns. Every negative count is refused and leaves the shape
    // alone, and inserting at row 4 of 4 answers -1.
    const std::vector<ShapeCase> cases = {
        {"fixed rows beyond the rows add rows", 2, 2, 0, 0, [](CGridCtrl& g) { return g.SetFixedRowCount(3); }, TRUE, 3, 2, 3, 0},
        {"fixed columns beyond the columns add columns", 2, 2, 0, 0, [](CGridCtrl& g) { return g.SetFixedColumnCount(4); }, TRUE, 2, 4, 0, 4},
        {"no rows leaves no fixed rows", 5, 3, 2, 1, [](CGridCtrl& g) { return g.SetRowCount(0); }, TRUE, 0, 3, 0, 1},
        {"fewer rows than fixed lowers them", 5, 3, 3, 1, [](CGridCtrl& g) { return g.SetRowCount(1); }, TRUE, 1, 3, 1, 1},
        {"fewer columns than fixed lowers them", 5, 3, 1, 2, [](CGridCtrl& g) { return g.SetColumnCount(1); }, TRUE, 5, 1, 1, 1},
        {"negative rows are refused", 4, 3, 1, 1, [](CGridCtrl& g) { return g.SetRowCount(-1); }, FALSE, 4, 3, 1, 1},
        {"negative columns are refused", 4, 3, 1, 1, [](CGridCtrl& g) { return g.SetColumnCount(-2); }, FALSE, 4, 3, 1, 1},
        {"negative fixed rows are refused", 4, 3, 1, 1, [](CGridCtrl& g) { return g.SetFixedRowCount(-1); }, FALSE, 4, 3, 1, 1},
        {"negative fixed columns are refused", 4, 3, 1, 1, [](CGridCtrl& g) { return g.SetFixedColumnCount(-1); }, FALSE, 4, 3, 1, 1},
        {"a row inserted in a grid without columns makes one", 0, 0, 0, 0, [](CGridCtrl& g) { return g.InsertRow("h") == 0; }, TRUE, 1, 1, 0, 0},
        {"a column inserted in a grid without rows makes one", 0, 0, 0, 0, [](CGridCtrl& g) { return g.InsertColumn("h") == 0; }, TRUE, 1, 1, 0, 0},
        {"deleting a fixed row lowers the fixed rows", 4, 3, 2, 1, [](CGridCtrl& g) { return g.DeleteRow(1); }, TRUE, 3, 3, 1, 1},
        {"deleting a fixed column lowers the fixed columns", 4, 3, 1, 2, [](CGridCtrl& g) { return g.DeleteColumn(0); }, TRUE, 4, 2, 1, 1},
        {"deleting a row out of range is refused", 4, 3, 1, 1, [](CGridCtrl& g) { return g.DeleteRow(4); }, FALSE, 4, 3, 1, 1},
        {"inserting past the end is refused", 4, 3, 1, 1, [](CGridCtrl& g) { return g.InsertRow("x", 4) == -1; }, TRUE, 4, 3, 1, 1},
        {"the non-fixed rows go", 6, 3, 2, 1, [](CGridCtrl& g) { return g.DeleteNonFixedRows(); }, TRUE, 2, 3, 2, 1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh grid built straight from its counts, so no case sees another's
        // changes.
        CGridCtrl grid(c.rows, c.cols, c.fixedRows, c.fixedCols);
        EXPECT_EQ(c.change(grid), c.result);
        EXPECT_EQ(grid.GetRowCount(), c.wantRows);
        EXPECT_EQ(grid.GetColumnCount(), c.wantCols);
        EXPECT_EQ(grid.GetFixedRowCount(), c.wantFixedRows);
        EXPECT_EQ(grid.GetFixedColumnCount(), c.wantFixedCols);
        // Every place holds a cell, and no place past the counts.
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                EXPECT_NE(grid.GetCell(r, col), nullptr) << r << "," << col;
        // The first row past the end must give no cell.
        EXPECT_EQ(grid.GetCell(grid.GetRowCount(), 0), nullptr);
    }
}

TEST_F(GridModelTest, InsertingAndDeletingAroundTheFocusLetsFocusAndSelectionGoAndMovesTheTexts)
{
    CGridCtrl grid;
    MakeGrid(grid, 6, 3);
    // Each change moves cells; afterwards no cell may keep a focus or selection the grid forgot.
    auto focusAndSelectThenDo = [&](const std::function<void()>& act) {
        grid.SetFocusCell(3, 2);
        grid.SetSelectedRange(3, 1, 4, 2);
        ASSERT_EQ(grid.GetSelectedCount(), 4);
        act();
        EXPECT_EQ(grid.GetFocusCell(), (GridCellId{-1, -1}));
        EXPECT_EQ(grid.GetSelectedCount(), 0);
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                EXPECT_EQ(grid.GetItemState(r, c) & (GVIS_FOCUSED | GVIS_SELECTED), 0u) << r << "," << c;
    };
    focusAndSelectThenDo([&] { EXPECT_EQ(grid.InsertRow("new", 2), 2); });
    EXPECT_EQ(grid.GetItemText(2, 0), "new");
    // Tracing the texts: inserting at row 2 moves old row 3 to row 4, so it reads "3:1". Deleting
    // row 1 brings it back to row 3, and deleting row 3 then brings "4:1" up into row 3.
    EXPECT_EQ(grid.GetItemText(4, 1), "3:1") << "the rows below moved down";
    focusAndSelectThenDo([&] { EXPECT_TRUE(grid.DeleteRow(1)); });
    EXPECT_EQ(grid.GetItemText(3, 1), "3:1") << "the rows below moved up";
    focusAndSelectThenDo([&] { EXPECT_TRUE(grid.DeleteRow(3)); });
    EXPECT_EQ(grid.GetItemText(3, 1), "4:1");
    focusAndSelectThenDo([&] { EXPECT_EQ(grid.InsertColumn("c", 0, 1), 1); });
    EXPECT_EQ(grid.GetItemText(0, 1), "c");
    // The column inserted at index 1 pushes old column 1 to column 2, so (3,2) reads "4:1";
    // deleting column 2 afterwards brings "4:2" back there.
    EXPECT_EQ(grid.GetItemText(3, 2), "4:1");
    focusAndSelectThenDo([&] { EXPECT_TRUE(grid.DeleteColumn(2)); });
    EXPECT_EQ(grid.GetItemText(3, 2), "4:2");
}

TEST_F(GridModelTest, RowsMadeLaterInheritTheFormatOfTheRowAbove)
{
    CGridCtrl grid(3, 3, 1, 1);
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    for (int c = 0; c < 3; ++c)
        grid.SetItemFormat(2, c, centred);
    // Growing from 3 rows to 6 copies row 2's formats into rows 3..5, while rows 0 and 1 keep
    // format 0.
    grid.SetRowCount(6);
    for (int r = 3; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.GetItemFormat(r, c), centred) << r << "," << c;
    EXPECT_EQ(grid.GetItemFormat(0, 1), 0u);
    EXPECT_EQ(grid.GetItemFormat(1, 1), 0u);
    // A row inserted below a formatted one takes its format too; a new column starts with its own.
    EXPECT_EQ(grid.InsertRow("x", 5), 5);
    EXPECT_EQ(grid.GetItemFormat(5, 2), centred);
    // The new column is appended as column 3, and all of its cells take the format passed,
    // DT_RIGHT.
    EXPECT_EQ(grid.InsertColumn("h", DT_RIGHT), 3);
    EXPECT_EQ(grid.GetItemFormat(4, 3), UINT(DT_RIGHT));
}

TEST_F(GridModelTest, ModifiedFlagsOfCellsAndGrid)
{
    CGridCtrl grid(4, 4, 1, 1);
    EXPECT_FALSE(grid.GetModified());
    grid.SetModified(TRUE, 2, 3);
    EXPECT_TRUE(grid.GetModified(2, 3));
    EXPECT_TRUE(grid.GetModified()) << "a modified cell marks the grid";
    EXPECT_FALSE(grid.GetModified(2, 2));
    grid.SetModified(TRUE, 1, 1);
    // Setting and then clearing (1,1) touches only that cell; (2,3) keeps the grid marked.
    grid.SetModified(FALSE, 1, 1);
    EXPECT_FALSE(grid.GetModified(1, 1));
    EXPECT_TRUE(grid.GetModified(2, 3));
    // Row or column 0 names the grid: clearing it clears every cell.
    grid.SetModified(FALSE, 0, 3);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_FALSE(grid.GetModified(2, 3));
    // The flag is also held as GVIS_MODIFIED in the cell's state, and clearing the grid removes
    // that bit as well.
    EXPECT_EQ(grid.GetItemState(2, 3) & GVIS_MODIFIED, 0u);
}

TEST_F(GridModelTest, GettersOutOfRangeAnswerTheirEmptyValuesAndSettersRefuse)
{
    CGridCtrl grid(3, 3, 1, 1);
    // Negative places, one past the end of a 3 x 3 grid, and a place far outside on both axes.
    const std::vector<std::pair<int, int>> outside = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {-1, -1}, {7, 9}};
    for (auto [r, c] : outside) {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        EXPECT_EQ(grid.GetCell(r, c), nullptr);
        EXPECT_EQ(grid.GetItemText(r, c), "");
        EXPECT_EQ(grid.GetItemSecondText(r, c), "");
        EXPECT_EQ(grid.GetItemData(r, c), 0);
        EXPECT_EQ(grid.GetItemImage(r, c), -1);
        EXPECT_EQ(grid.GetItemState(r, c), 0u);
        EXPECT_EQ(grid.GetItemFormat(r, c), 0u);
        EXPECT_EQ(grid.GetItemBkColor(r, c), 0u);
        EXPECT_EQ(grid.GetItemFgColor(r, c), 0u);
        // An out-of-range cell answers the same font as any other out-of-range place.
        EXPECT_EQ(grid.GetItemFont(r, c), grid.GetItemFont(-5, -5));
        EXPECT_FALSE(grid.SetItemText(r, c, "x"));
        EXPECT_FALSE(grid.SetItemData(r, c, 7));
        EXPECT_FALSE(grid.SetItemState(r, c, GVIS_SELECTED));
        EXPECT_FALSE(grid.SetItemFormat(r, c, 1));
        EXPECT_FALSE(grid.SetCell(r, c, std::make_unique<CGridCell>()));
        EXPECT_FALSE(grid.IsValidCell(r, c));
        GridCellItem item;
        item.row = r;
        item.col = c;
        item.mask = GVIF_TEXT;
        EXPECT_FALSE(grid.GetItem(item));
        EXPECT_FALSE(grid.SetItem(item));
    }
    // Row 3 is one past the end, so the height getter answers -1; a negative height is refused on
    // a valid row too.
    EXPECT_EQ(grid.GetRowHeight(3), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
    EXPECT_FALSE(grid.SetRowHeight(0, -4));
    // None of the refused setters above may have left anything in the selection.
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST_F(GridModelTest, TextsAndTheSelectionMapFollowTheirSetters)
{
    CGridCtrl grid(3, 3, 1, 1);
    grid.SetItemText(1, 1, "one");
    // SetItemText fills the second text as well.
    EXPECT_EQ(grid.GetItemSecondText(1, 1), "one");
    GridCellItem item;
    item.row = 1;
    item.col = 1;
    item.mask = GVIF_TEXT | GVIF_STATE;
    item.strText = "two";
    item.nState = GVIS_SELECTED;
    EXPECT_TRUE(grid.SetItem(item));
    EXPECT_EQ(grid.GetItemText(1, 1), "two");
    EXPECT_EQ(grid.GetItemSecondText(1, 1), "one") << "SetItem changes the shown text only";
    EXPECT_EQ(grid.GetItemState(1, 1), UINT(GVIS_SELECTED));
    // The selected bit now sits in the cell's state, but GetSelectedCount counts the grid's
    // selection map, which only SetItemState updates, as the next lines show.
    EXPECT_EQ(grid.GetSelectedCount(), 0) << "SetItem leaves the selection map alone";
    EXPECT_TRUE(grid.SetItemState(2, 2, GVIS_SELECTED));
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    EXPECT_TRUE(grid.SetItemState(2, 2, 0));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

TEST_F(GridModelTest, SetCellTakesTheCellOverAndDeletesTheOneItReplaces)
{
    {
        CGridCtrl grid(3, 3, 1, 1);
        ASSERT_TRUE(grid.SetCell(1, 1, std::make_unique<CCountedCell>()));
        EXPECT_EQ(CCountedCell::Alive, 1);
        ASSERT_TRUE(grid.SetCell(1, 1, std::make_unique<CCountedCell>()));
        EXPECT_EQ(CCountedCell::Alive, 1) << "the replaced cell is gone";
        // The refused cell's pointer is dropped, which destroys it, so the count stays at one.
        EXPECT_FALSE(grid.SetCell(5, 1, std::make_unique<CCountedCell>()));
        EXPECT_EQ(CCountedCell::Alive, 1) << "a refused cell is not kept";
        // A replaced selected cell leaves the selection.
        grid.SetItemState(2, 2, GVIS_SELECTED);
        ASSERT_TRUE(grid.SetCell(2, 2, std::make_unique<CGridCell>()));
        // Replacing a selected cell takes it out of the selection map.
        EXPECT_EQ(grid.GetSelectedCount(), 0);
    }
    EXPECT_EQ(CCountedCell::Alive, 0) << "the grid deletes its cells";
}

TEST_F(GridModelTest, SortingEndsWithDuplicateKeysAndLeavesTheFixedRows)
{
    // A single fixed heading row, so every row inserted below takes part in the sort while row 0
    // must stay put.
    CGridCtrl grid(1, 2, 1, 1);
    grid.SetItemText(0, 1, "heading");
    const std::vector<std::string> keys = {"b", "a", "b", "b", "c", "a", "b", "a", "a", "c", "b", "b"};
    for (const std::string& k : keys) {
        // InsertRow without a place appends and answers the new row's index.
        const int row = grid.InsertRow("r");
        grid.SetItemText(row, 1, k);
    }
    ASSERT_TRUE(grid.SortByText(1, TRUE));
    std::vector<std::string> sorted;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        sorted.push_back(grid.GetItemText(r, 1));
    std::vector<std::string> want = keys;
    // The expected ascending order is simply the keys sorted, duplicates side by side.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    EXPECT_EQ(grid.GetItemText(0, 1), "heading");
    ASSERT_TRUE(grid.SortByText(1, FALSE));
    EXPECT_EQ(grid.GetItemText(1, 1), "c");
    EXPECT_EQ(grid.GetItemText(grid.GetRowCount() - 1, 1), "a");
    EXPECT_FALSE(grid.SortRowsByText(5, TRUE, 1));
    // The caller's order by the cells' values.
    for (int r = 1; r < grid.GetRowCount(); ++r)
        grid.SetItemData(r, 1, LPARAM(r % 3));
    // The comparison answers the difference of the two values; its third argument is not used.
    ASSERT_TRUE(grid.SortByCompare([](LPARAM a, LPARAM b, LPARAM) { return int(a - b); }, 1, TRUE));
    for (int r = 2; r < grid.GetRowCount(); ++r)
        EXPECT_LE(grid.GetItemData(r - 1, 1), grid.GetItemData(r, 1));
}

TEST_F(GridModelTest, FindNextItemLooksForwardOrUp)
{
    CGridCtrl grid(6, 3, 1, 1);
    grid.SetItemState(2, 1, GVIS_SELECTED);
    grid.SetItemState(4, 2, GVIS_SELECTED | GVIS_READONLY);
    // Searching up from (5,1) for a selected cell finds (2,1); searching up from (2,1) itself
    // finds nothing, so the start cell is never an answer.
    EXPECT_EQ(grid.FindNextItem({5, 1}, GVNI_ABOVE | GVIS_SELECTED), (GridCellId{2, 1}));
    EXPECT_EQ(grid.FindNextItem({2, 1}, GVNI_ABOVE | GVIS_SELECTED), (GridCellId{-1, -1}));
    EXPECT_EQ(grid.FindNextItem({-1, -1}, GVNI_BELOW | GVIS_SELECTED), (GridCellId{2, 1}));
    EXPECT_EQ(grid.FindNextItem({2, 1}, GVNI_BELOW | GVIS_SELECTED), (GridCellId{4, 2}));
    // Going right from (2,1) for a read-only cell the answer is (4,2), a cell on a later row.
    EXPECT_EQ(grid.FindNextItem({2, 1}, GVNI_TORIGHT | GVIS_READONLY), (GridCellId{4, 2}));
    EXPECT_EQ(grid.FindNextItem({0, 0}, GVIS_SELECTED), (GridCellId{-1, -1})) << "no direction finds nothing";
}

TEST_F(GridModelTest, OptionColumnsTakeOnlyTheirOptions)
{
    CComboGridCtrl grid(3, 3, 1, 1);
    // A fixed column is refused an option list.
    EXPECT_FALSE(grid.SetColumnOptions(0, {"x"})) << "a fixed column has no options";
    EXPECT_TRUE(grid.SetColumnOptions(2, {"ABC", "DEF"}));
    EXPECT_TRUE(grid.SetColumnOptions(2, {"GHI"}));
    // The second list for column 2 changes nothing: the first stays at index 0, and "GHI" is
    // refused below.
    EXPECT_EQ(grid.FindColumnOptions(2), 0) << "the first list stays";
    EXPECT_EQ(grid.FindColumnOptions(1), -1);

    // Options are matched case for case: "abc" is refused, and the cell keeps its empty text.
    EXPECT_FALSE(grid.SetItemText(1, 2, "abc"));
    EXPECT_EQ(grid.GetItemText(1, 2), "");
    EXPECT_TRUE(grid.SetItemText(1, 2, "ABC"));
    EXPECT_FALSE(grid.SetItemText(1, 2, "GHI"));
    EXPECT_TRUE(grid.SetItemText(0, 2, "any heading"));
    // The heading row and a column without options take any text.
    EXPECT_TRUE(grid.SetItemText(1, 1, "free"));
    EXPECT_TRUE(grid.SelectOption(2, 2, 1));
    EXPECT_EQ(grid.GetItemText(2, 2), "DEF");
    // Column 2 has two options, so index 2 is out of range; column 1 has none, so index 0 is
    // refused there too.
    EXPECT_FALSE(grid.SelectOption(2, 2, 2));
    EXPECT_FALSE(grid.SelectOption(2, 1, 0));

    GridCellItem item;
    item.row = 2;
    item.col = 2;
    item.mask = GVIF_TEXT | GVIF_PARAM | GVIF_BKCLR;
    item.strText = "nope";
    item.lParam = 42;
    item.crBkClr = RGB(1, 2, 3);
    // A text that is not an option refuses the whole item, so the data and background colour in it
    // are not applied either.
    EXPECT_FALSE(grid.SetItemChecked(&item));
    EXPECT_EQ(grid.GetItemData(2, 2), 0) << "a refused text changes no other field";
    EXPECT_EQ(grid.GetItemBkColor(2, 2), CLR_DEFAULT);
    item.strText = "ABC";
    EXPECT_TRUE(grid.SetItemChecked(&item));
    EXPECT_EQ(grid.GetItemText(2, 2), "ABC");
    EXPECT_EQ(grid.GetItemData(2, 2), 42);
    // A null item is refused.
    EXPECT_FALSE(grid.SetItemChecked(nullptr));
}

} // namespace
