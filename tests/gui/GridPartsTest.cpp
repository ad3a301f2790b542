// The grid's parts beside its cells: text dropped on it through its drop target, the title tip
// over a cut-off text, the drop-down editor of an option column, an edit begun by the mouse, the
// sorting click on a heading of a list, and the picture a drag carries.

#include "GridHarness.h"

#include "controls/ComboGridCtrl.h"
#include "controls/GridDropTarget.h"
#include "controls/TitleTip.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>

namespace {

// Adds nothing to GridTest; it only gathers the tests of the grid's parts under one suite name.
class GridPartsTest : public GridTest
{
};

TEST_F(GridPartsTest, TheDropTargetRegistersOnceAndPassesOnlyTheGridsEvents)
{
    CGridCtrl grid;
    MakeGrid(grid, 5, 3);
    CGridDropTarget& target = grid.GetDropTarget();
    EXPECT_TRUE(target.IsRegistered()) << "made with the window";
    // A second registration is refused while the first stands, and Revoke clears it so that the
    // next Register succeeds.
    EXPECT_FALSE(target.Register(&grid));
    target.Revoke();
    EXPECT_TRUE(target.Register(&grid));

    QMimeData text;
    text.setText("x");
    QWidget* client = Client(grid);
    // The owner's window is not the grid's client, so every drag event aimed at it must come back
    // as no effect.
    QWidget* other = m_owner.GetSafeHwnd();
    EXPECT_EQ(target.OnDragOver(other, &text, 0, CellCentre(2, 1)), DROPEFFECT_NONE);
    // Scrolling answers before drops are enabled. With Ctrl held the effect is a copy and without
    // it a move, the same key rule that OnDragEnter and OnDragOver follow below.
    EXPECT_EQ(target.OnDragScroll(client, MK_CONTROL, {}), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragScroll(client, 0, {}), DROPEFFECT_MOVE);
    EXPECT_EQ(target.OnDragScroll(other, 0, {}), DROPEFFECT_NONE);

    // Drops are off until the owner allows them.
    EXPECT_EQ(target.OnDragEnter(client, &text, 0, CellCentre(2, 1)), DROPEFFECT_NONE);
    grid.EnableDragAndDrop(TRUE);
    // With drops enabled, Ctrl makes the effect a copy, and the cell under the point is marked
    // drop-highlighted.
    EXPECT_EQ(target.OnDragEnter(client, &text, MK_CONTROL, CellCentre(2, 1)), DROPEFFECT_COPY);
    EXPECT_TRUE(grid.GetItemState(2, 1) & GVIS_DROPHILITED);
    // Moving over another cell moves the highlight: cell (2, 1) loses GVIS_DROPHILITED and (3, 2)
    // gains it.
    EXPECT_EQ(target.OnDragOver(client, &text, 0, CellCentre(3, 2)), DROPEFFECT_MOVE);
    EXPECT_FALSE(grid.GetItemState(2, 1) & GVIS_DROPHILITED);
    EXPECT_TRUE(grid.GetItemState(3, 2) & GVIS_DROPHILITED);
    EXPECT_EQ(target.OnDragOver(client, &text, 0, CellCentre(0, 2)), DROPEFFECT_NONE) << "not on a heading";
    // Back over a body cell after the heading, so the drop follows a drag-over that was accepted.
    EXPECT_EQ(target.OnDragOver(client, &text, 0, CellCentre(3, 2)), DROPEFFECT_MOVE);
    // The drop writes the dragged text into the cell under the point and clears that cell's
    // highlight.
    EXPECT_TRUE(target.OnDrop(client, &text, DROPEFFECT_MOVE, CellCentre(3, 2)));
    EXPECT_EQ(grid.GetItemText(3, 2), "x");
    EXPECT_FALSE(grid.GetItemState(3, 2) & GVIS_DROPHILITED);

    grid.SetItemState(1, 1, GVIS_READONLY);
    EXPECT_EQ(target.OnDragOver(client, &text, 0, CellCentre(1, 1)), DROPEFFECT_NONE) << "not on a read-only cell";
    // A 2 x 2 image gives the data content without any text, over a writable cell.
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(target.OnDragEnter(client, &image, 0, CellCentre(2, 1)), DROPEFFECT_NONE) << "text only";
}

TEST_F(GridPartsTest, TheTitleTipShowsACutOffTextOnlyAndKeysGoThroughIt)
{
    CGridCtrl grid;
    MakeGrid(grid, 4, 3);
    grid.SetFocus();
    CTitleTip& tip = grid.GetTitleTip();
    QWidget* tipWindow = tip.GetSafeHwnd();
    ASSERT_NE(tipWindow, nullptr);
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(1, 1, cell));
    tip.Show(cell, "ok");
    EXPECT_FALSE(tipWindow->isVisible()) << "a text that fits needs no tip";
    const std::string longText = "a text far too long for its little cell";
    tip.Show(cell, longText);
    ASSERT_TRUE(tipWindow->isVisible());
    // The tip is a QLabel, and its text carries one space of padding on each side.
    EXPECT_EQ(static_cast<QLabel*>(tipWindow)->text().toStdString(), " " + longText + " ");
    // Its top-left corner is the cell's top-left, mapped from the grid's client coordinates to the
    // screen.
    EXPECT_EQ(tipWindow->geometry().topLeft(), grid.ClientToScreen(cell.topLeft()));
    const QRect shown = tipWindow->geometry();
    // The cell 40 pixels lower would move the tip by that much, and comparing the whole geometry
    // catches any move or resize.
    tip.Show(cell.translated(0, 40), longText);
    EXPECT_EQ(tipWindow->geometry(), shown) << "a visible tip stays where it is";

    // A scroll hides it.
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    // A single SB_LINEDOWN message is enough to hide the tip.
    EXPECT_FALSE(tipWindow->isVisible());
}

TEST_F(GridPartsTest, AnOptionColumnEditsThroughADropDownOfItsOptions)
{
    CComboGridCtrl grid;
    MakeGrid(grid, 4, 3);
    const std::vector<std::string> options = {"Low", "Medium", "A rather wide option"};
    // Only column 2 gets options, so column 1 serves below as the column without them.
    ASSERT_TRUE(grid.SetColumnOptions(2, options));
    ASSERT_TRUE(grid.SetItemText(1, 2, "Low"));
    ClickCell(grid, 1, 2);
    // Return on the focus cell begins the edit. The combo may come up only after the key is
    // handled, so the test polls for it.
    Key(grid, Qt::Key_Return);
    QComboBox* combo = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        const auto combos = grid.GetSafeHwnd()->findChildren<QComboBox*>();
        combo = combos.isEmpty() ? nullptr : combos.front();
        return combo && combo->isVisible();
    }));
    // All three options are listed, and the cell's own text, "Low", is the one preselected.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Low");
    EXPECT_EQ(combo->maxVisibleItems(), 4);
    // The widest option is measured in the grid's font, and the combo must be strictly wider than
    // that text alone.
    const int widest = QFontMetrics(grid.GetFont()).horizontalAdvance("A rather wide option");
    EXPECT_GT(combo->width(), widest) << "as wide as its widest option and more";
    combo->setCurrentIndex(1);
    // Return goes to whichever widget holds focus and commits index 1, "Medium"; the combo is then
    // removed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return grid.GetSafeHwnd()->findChildren<QComboBox*>().isEmpty(); }));
    EXPECT_EQ(grid.GetItemText(1, 2), "Medium");
    // A column without options keeps the plain editor.
    ClickCell(grid, 1, 1);
    Key(grid, Qt::Key_Return);
    // Column 1 has no options, so Return there brings up a QLineEdit and no combo.
    EXPECT_TRUE(WaitFor([&] { return !grid.GetSafeHwnd()->findChildren<QLineEdit*>().isEmpty(); }));
    EXPECT_TRUE(grid.GetSafeHwnd()->findChildren<QComboBox*>().isEmpty());
}

TEST_F(GridPartsTest, ADoubleClickBeginsAnEditThatCtrlArrowsWalkOutOf)
{
    CGridCtrl grid;
    MakeGrid(grid, 5, 4);
    DoubleClickCell(grid, 2, 1);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        const auto edits = grid.GetSafeHwnd()->findChildren<QLineEdit*>();
        editor = edits.isEmpty() ? nullptr : edits.front();
        return editor && editor->hasFocus();
    }));
    EXPECT_EQ(editor->text(), "2:1");
    // The text has three characters, so a caret at 3 sits after the last one.
    EXPECT_EQ(editor->cursorPosition(), 3) << "the mouse leaves the caret at the end";
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_TRUE(editor->hasFocus()) << "a plain arrow moves the caret in an edit begun by the mouse";
    EXPECT_EQ(editor->cursorPosition(), 2);
    // Ctrl+Right leaves the edit and moves focus one column right, to (2, 2). The wait checks that
    // a different QLineEdit, the only one, opens there with focus.
    QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] {
        const auto edits = grid.GetSafeHwnd()->findChildren<QLineEdit*>();
        return edits.size() == 1 && edits.front() != editor && edits.front()->hasFocus();
    }));
    EXPECT_EQ(grid.GetFocusCell(), (GridCellId{2, 2}));
    QLineEdit* next = grid.GetSafeHwnd()->findChildren<QLineEdit*>().front();
    // The edit at (2, 2) was begun by a key rather than the mouse, so a plain Left ends it and
    // moves the focus cell back to (2, 1).
    QTest::keyClick(next, Qt::Key_Left);
    EXPECT_TRUE(WaitFor([&] { return grid.GetFocusCell() == GridCellId{2, 1}; }))
        << "an edit begun by a key ends on a plain arrow";
}

TEST_F(GridPartsTest, AHeadingClickSortsAListUpThenDown)
{
    CGridCtrl grid;
    MakeGrid(grid, 5, 3);
    // In list mode a click on the heading row sorts by that column.
    grid.SetListMode(TRUE);
    const std::vector<std::string> names = {"pear", "apple", "fig", "kiwi"};
    for (int r = 1; r <= 4; ++r)
        grid.SetItemText(r, 2, names[size_t(r - 1)]);
    // Row 0 takes no clicks; the sorting heading is a second fixed row.
    grid.InsertRow("", 1);
    // With two fixed rows, the new row 1 becomes the heading that takes the clicks.
    grid.SetFixedRowCount(2);
    grid.SetRowHeight(1, RowHeight);
    auto column = [&] {
        std::vector<std::string> texts;
        for (int r = 2; r <= 5; ++r)
            texts.push_back(grid.GetItemText(r, 2));
        return texts;
    };
    // The first click on a column sorts it ascending and records it as the sort column; a second
    // click on the same column reverses the order.
    ClickCell(grid, 1, 2);
    EXPECT_EQ(column(), (std::vector<std::string>{"apple", "fig", "kiwi", "pear"}));
    EXPECT_EQ(grid.GetSortColumn(), 2);
    EXPECT_TRUE(grid.GetSortAscending());
    ClickCell(grid, 1, 2);
    EXPECT_EQ(column(), (std::vector<std::string>{"pear", "kiwi", "fig", "apple"}));
    EXPECT_FALSE(grid.GetSortAscending());
}

// name labels the generated test, selection is the range selected before the focus is set, and
// focus is the cell whose picture is expected.
struct DragPictureCase
{
    const char* name;
    GridCellRange selection;
    GridCellId focus;
};

class GridDragPicture : public GridTest, public ::testing::WithParamInterface<DragPictureCase>
{
};

// Column 2 is wider than the others: the picture is the focus cell's, framed in black, its
// background see-through, the hot spot at its bottom-right corner, whatever else is selected.
TEST_P(GridDragPicture, IsTheFocusCellWithItsHotSpotAtTheBottomRight)
{
    const DragPictureCase& c = GetParam();
    // 95 pixels differs from ColWidth, so the size check shows which column's width the picture
    // took.
    constexpr int WideColumn = 95;
    CGridCtrl grid;
    MakeGrid(grid, 6, 4);
    grid.SetColumnWidth(2, WideColumn);
    grid.SetSelectedRange(c.selection);
    grid.SetFocusCell(c.focus);
    QRect cell;
    ASSERT_TRUE(grid.GetCellRect(c.focus, cell));

    // The hot spot starts at (-1, -1), so a call that never writes it fails the check.
    QPoint hotSpot(-1, -1);
    const QPixmap picture = grid.MakeDragImage(&hotSpot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), cell.size());
    EXPECT_EQ(picture.size(), QSize(c.focus.col == 2 ? WideColumn : ColWidth, RowHeight));
    // The hot spot is the picture's width and height; in SeveralCells the focus (2, 2) lies in
    // column 2, giving (95, RowHeight).
    EXPECT_EQ(hotSpot, QPoint(cell.width(), cell.height()));
    const QImage image = picture.toImage();
    // Column 0 at half the height lies on the left edge of the frame.
    EXPECT_EQ(image.pixelColor(0, cell.height() / 2), QColor(Qt::black)) << "the focus frame";
    // Three pixels in from the right and two down lies inside the frame, where the background must
    // be fully transparent.
    EXPECT_EQ(image.pixelColor(cell.width() - 3, 2).alpha(), 0) << "the background";
}

// The name generator turns each case's name into the suffix, giving
// Selections/GridDragPicture.IsTheFocusCellWithItsHotSpotAtTheBottomRight/OneCell and
// /SeveralCells.
INSTANTIATE_TEST_SUITE_P(Selections, GridDragPicture,
                         ::testing::Values(DragPictureCase{"OneCell", {2, 1, 2, 1}, {2, 1}},
                                           DragPictureCase{"SeveralCells", {1, 1, 3, 3}, {2, 2}}),
                         [](const ::testing::TestParamInfo<DragPictureCase>& info) { return std::string(info.param.name); });

TEST_F(GridPartsTest, WithoutAFocusCellADragCarriesNoPicture)
{
    CGridCtrl grid;
    MakeGrid(grid, 4, 3);
    // (-1, -1) leaves the grid with no focus cell.
    grid.SetFocusCell(-1, -1);
    QPoint hotSpot(-1, -1);
    EXPECT_TRUE(grid.MakeDragImage(&hotSpot).isNull());
    // When no picture is made, the hot spot is left as it was.
    EXPECT_EQ(hotSpot, QPoint(-1, -1));
}

} // namespace
