// The grid on the screen at a fixed size: the scroll ranges, which cell lies under a point, cells
// brought into view, scrolling by messages and by the wheel, and the colours its cells, headings,
// lines and background come out in.

#include "GridHarness.h"

#include "controls/SysColors.h"
#include "platform/ui/ColorRef.h"

namespace {

// Each test gets a fresh m_grid made in SetUp, so scrolling and settings never carry over from one
// test to the next.
class GridViewTest : public GridTest
{
protected:
    // 30 rows of 20 pixels (one fixed) and 4 columns (40, then 60 each) in 300 x 200 pixels: the
    // client area shows 9 non-fixed rows and the columns end at x = 220.
    void SetUp() override
    {
        GridTest::SetUp();
        MakeGrid(m_grid, Rows, 4);
        // Three lines per wheel notch, which AWheelNotchScrollsItsLinesOrAPage counts on.
        m_grid.SetWheelScrollLines(3);
    }
    // The height of the area the cells are drawn in, with the fixed row included.
    int ClientHeight() { return m_grid.GetGridClientRect().height(); }

    static constexpr int Rows = 30;
    CGridCtrl m_grid;
};

TEST_F(GridViewTest, ScrollRangesFollowTheRowsBelowTheFixedOnes)
{
    const int visible = ClientHeight() - RowHeight;
    // The limit is the 29 scrolling rows, 580 pixels, less the part of them shown at once.
    EXPECT_EQ(m_grid.GetScrollLimit(SB_VERT), (Rows - 1) * RowHeight - visible);
    EXPECT_EQ(m_grid.GetScrollLimit(SB_HORZ), 0) << "the columns fit";
    // With 8 rows, the 7 below the fixed row fit, so the limit drops to 0 and a line-down leaves
    // the position at 0.
    m_grid.SetRowCount(8);
    EXPECT_EQ(m_grid.GetScrollLimit(SB_VERT), 0) << "the rows fit";
    m_grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), 0);
}

TEST_F(GridViewTest, AGridOfFixedRowsOnlyLeavesItsScrollBarsAlone)
{
    // The limit is read before all 30 rows become fixed; UpdateScrollBars must then leave it
    // unchanged.
    const int limit = m_grid.GetScrollLimit(SB_VERT);
    m_grid.SetFixedRowCount(Rows);
    m_grid.UpdateScrollBars();
    EXPECT_EQ(m_grid.GetScrollLimit(SB_VERT), limit);
}

TEST_F(GridViewTest, CellFromPointByTheColumnAndRowEdges)
{
    // cell is the expected id, where -1 means no cell along that axis.
    struct Case
    {
        QPoint at;
        BOOL fixedAllowed;
        GridCellId cell;
    };
    // Columns span x 0-39, 40-99, 100-159 and 160-219, and rows are 20 high, so y 45 is row 2. x
    // 225 lies past the columns and x -1 before them, giving column -1. With fixed cells refused,
    // the fixed column or row also gives -1.
    const std::vector<Case> cases = {
        {{5, 5}, TRUE, {0, 0}},
        {{39, 19}, TRUE, {0, 0}},
        {{40, 20}, TRUE, {1, 1}},
        {{99, 45}, TRUE, {2, 1}},
        {{100, 45}, TRUE, {2, 2}},
        {{219, 45}, TRUE, {2, 3}},
        {{225, 45}, TRUE, {2, -1}},
        {{5, 45}, FALSE, {2, -1}},
        {{50, 5}, FALSE, {-1, 1}},
        {{-1, 45}, TRUE, {2, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_grid.CellFromPoint(c.at, c.fixedAllowed), c.cell) << c.at.x() << "," << c.at.y();
    m_grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    // After one line down, y 25, the first scrolling row's band, now holds row 2.
    EXPECT_EQ(m_grid.CellFromPoint({50, 25}), (GridCellId{2, 1})) << "scrolled a row";
    EXPECT_EQ(m_grid.CellFromPoint({50, 5}), (GridCellId{0, 1})) << "the fixed row stays";
}

TEST_F(GridViewTest, EnsureVisibleScrollsAHiddenCellIntoViewAndLeavesAShownOne)
{
    // Row 3 is among the rows shown, so nothing scrolls.
    m_grid.EnsureVisible(3, 1);
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), 0) << "a shown cell moves nothing";
    // Row 20 lies below the view; afterwards its whole rectangle sits between the fixed row and
    // the client's bottom.
    m_grid.EnsureVisible(20, 2);
    QRect rect;
    ASSERT_TRUE(m_grid.GetCellRect(20, 2, rect));
    EXPECT_TRUE(m_grid.IsCellVisible(20, 2));
    EXPECT_LT(rect.bottom(), ClientHeight());
    EXPECT_GE(rect.top(), RowHeight);
    // Bringing row 1 back returns the position to 0 and makes it the top-left scrolling cell
    // again.
    m_grid.EnsureVisible(1, 1);
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), 0);
    EXPECT_EQ(m_grid.GetTopLeftScrollCell(), (GridCellId{1, 1}));
}

TEST_F(GridViewTest, ScrollMessagesMoveByRowsPagesAndToTheEnds)
{
    m_grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m_grid.GetTopLeftScrollCell().row, 2);
    m_grid.SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(m_grid.GetTopLeftScrollCell().row, 1);
    m_grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    // A page is the client height less the fixed row.
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), ClientHeight() - RowHeight);
    m_grid.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), m_grid.GetScrollLimit(SB_VERT));
    m_grid.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), 0);
    // The user's scroll bar goes the grid's own way: a click on its arrow is one row.
    static_cast<QAbstractScrollArea*>(m_grid.GetSafeHwnd())->verticalScrollBar()->triggerAction(
        QAbstractSlider::SliderSingleStepAdd);
    // The scroll bar's single step is one row, RowHeight pixels.
    EXPECT_EQ(m_grid.GetScrollPosition(SB_VERT), RowHeight);
}

TEST_F(GridViewTest, AWheelNotchScrollsItsLinesOrAPage)
{
    QWidget* client = Client(m_grid);
    // The wheel event goes to the client at (50, 50); a delta of 120 is one notch, and a negative
    // delta scrolls down.
    auto wheel = [client](int delta) {
        QWheelEvent e(QPointF(50, 50), QPointF(client->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &e);
    };
    wheel(-120);
    // Three lines down take the top row from 1 to 4; on failure the message shows the row reached.
    EXPECT_TRUE(WaitFor([&] { return m_grid.GetTopLeftScrollCell().row == 4; })) << m_grid.GetTopLeftScrollCell().row;
    wheel(120);
    EXPECT_TRUE(WaitFor([&] { return m_grid.GetTopLeftScrollCell().row == 1; }));
    m_grid.SetWheelScrollLines(-1);
    wheel(-120);
    // With -1 lines per notch, one notch scrolls a page, the same distance as SB_PAGEDOWN.
    EXPECT_TRUE(WaitFor([&] { return m_grid.GetScrollPosition(SB_VERT) == ClientHeight() - RowHeight; }));
}

TEST_F(GridViewTest, CellsHeadingsLinesAndBackgroundInTheirColours)
{
    m_grid.SetGridLineColor(0xFF9933);
    m_grid.SetSelectedRange(2, 2, 2, 2);
    // The selected cell (2, 2) and the focus cell (3, 1) are kept apart, so each shows its own
    // colour.
    m_grid.SetFocusCell(3, 1);
    const QImage shot = ClientShot(m_grid);
    KeepForALook(m_owner.GetSafeHwnd()->grab().toImage(), "grid.png");
    struct Probe
    {
        const char* what;
        QPoint at;
        COLORREF colour;
    };
    // The points follow the column and row edges: x 99 and y 39 are the last pixels of column 1
    // and row 1, where lines are drawn. (40, 65) is the left edge of focus cell (3, 1), x 0 and x
    // 39 are the edges of the fixed column, y 70 falls in the focus row's heading, and x 260 lies
    // past the columns' end at 220.
    const std::vector<Probe> probes = {
        {"a plain cell", {95, 35}, SysWindow},
        {"a vertical grid line", {99, 30}, 0xFF9933},
        {"a horizontal grid line", {70, 39}, 0xFF9933},
        {"a selected cell", {155, 55}, SysHighlight},
        {"the focus cell's frame", {40, 65}, RGB(0, 0, 0)},
        {"the inside of the focus cell", {95, 75}, SysWindow},
        {"a heading", {34, 97}, SysBtnFace},
        {"a raised heading's lit edge", {0, 110}, SysBtnHighlight},
        {"a raised heading's dark edge", {39, 110}, Sys3DDkShadow},
        {"the sunken heading of the focus row", {0, 70}, SysBtnShadow},
        {"the background beside the columns", {260, 60}, SysBtnShadow},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(shot.pixelColor(p.at), ColorFromRef(p.colour)) << p.what;
}

} // namespace
