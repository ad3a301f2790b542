// The grid under real input: clicks, double clicks and right clicks with the owner's menu, the
// key table, the clipboard keys, the Delete key, pastes that pass over read-only cells, and
// editing in place opened by a key and closed by Enter, Escape and Tab.

#include "GridHarness.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

namespace {

class GridInputTest : public GridTest
{
protected:
    // The base SetUp must run first: it creates and activates the owner window that MakeGrid
    // parents the grid on, and an assertion failing inside it ends this SetUp too.
    void SetUp() override
    {
        GridTest::SetUp();
        // Six rows and four columns with one fixed of each leave rows 1..5 and columns 1..3 for
        // input, the ranges the key table, the selection counts and the paste below rely on.
        MakeGrid(m_grid, 6, 4);
    }
    // The in-place editors open on the grid.
    std::vector<QLineEdit*> OpenEditors()
    {
        std::vector<QLineEdit*> open;
        // Only visible line edits count, because a closed editor can stay a child of the grid for
        // a while after it is hidden.
        for (QLineEdit* e : m_grid.GetSafeHwnd()->findChildren<QLineEdit*>())
            if (e->isVisible())
                open.push_back(e);
        return open;
    }
    QLineEdit* WaitForEditor()
    {
        WaitFor([&] { return OpenEditors().size() == 1 && OpenEditors().front()->hasFocus(); });
        // The editors are looked up again after the wait, because the wait may time out; then this
        // returns null, which the callers catch with ASSERT_NE.
        return OpenEditors().size() == 1 ? OpenEditors().front() : nullptr;
    }
    bool WaitForNoEditor()
    {
        // Stricter than an empty OpenEditors(): hidden editors count too, so this passes only once
        // no line edit is a child of the grid any more.
        return WaitFor([&] { return OpenEditors().empty() && m_grid.GetSafeHwnd()->findChildren<QLineEdit*>().empty(); });
    }

    CGridCtrl m_grid;
};

TEST_F(GridInputTest, AClickFocusesAndSelectsOneCellAndTellsTheOwner)
{
    // Editing is switched off here, as in every test in this file that checks only focus,
    // selection or menus.
    m_grid.SetEditable(FALSE);
    ClickCell(m_grid, 2, 2);
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{2, 2}));
    EXPECT_EQ(m_grid.GetItemState(2, 2), UINT(GVIS_SELECTED));
    EXPECT_EQ(m_grid.GetSelectedCount(), 1);
    EXPECT_EQ(m_owner.NotesOf(LVN_ITEMCHANGED), (std::vector<CellNote>{{LVN_ITEMCHANGED, 2, 2}}));
    // The notification is checked at once, but the command is waited for, since it is only
    // expected once events have been processed; its id is the grid's GridId.
    EXPECT_TRUE(WaitFor([&] { return m_owner.Commands() == std::vector<UINT>{GridId}; }));
    EXPECT_EQ(m_grid.GetMouseMode(), MOUSE_NOTHING);

    ClickCell(m_grid, 4, 0);
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{4, 1})) << "the first column stands for the second";
    ClickCell(m_grid, 0, 2);
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{4, 1})) << "the heading row takes no clicks";
    // Three commands in all: one for each of the three clicks, counting the one on the heading
    // row.
    EXPECT_TRUE(WaitFor([&] { return m_owner.Commands().size() == 3; })) << "its release still reports";
}

TEST_F(GridInputTest, ShiftSpansFromTheFocusAndCtrlAddsToTheSelection)
{
    m_grid.SetEditable(FALSE);
    ClickCell(m_grid, 1, 1);
    ClickCell(m_grid, 3, 2, Qt::ShiftModifier);
    // Shift spans from the focus (1,1) to (3,2): rows 1..3 by columns 1..2, which is 3 x 2 = 6
    // cells.
    EXPECT_EQ(m_grid.GetSelectionBounds(), (GridCellRange{1, 1, 3, 2}));
    EXPECT_EQ(m_grid.GetSelectedCount(), 6);
    ClickCell(m_grid, 5, 3, Qt::ControlModifier);
    // Ctrl keeps the six and adds (5,3), giving seven.
    EXPECT_EQ(m_grid.GetSelectedCount(), 7);
    EXPECT_TRUE(m_grid.GetItemState(5, 3) & GVIS_SELECTED);
    ClickCell(m_grid, 4, 1);
    // A plain click throws the earlier selection away and leaves only the clicked cell.
    EXPECT_EQ(m_grid.GetSelectedCount(), 1);
}

TEST_F(GridInputTest, ADoubleClickInTheFirstColumnsOfAReadOnlyGridIsReported)
{
    m_grid.SetEditable(FALSE);
    DoubleClickCell(m_grid, 3, 1);
    EXPECT_EQ(m_owner.NotesOf(NM_DBLCLK), (std::vector<CellNote>{{NM_DBLCLK, 3, 1}}));
    DoubleClickCell(m_grid, 3, 2);
    // The first double click adds the only note; the one on (3,2) must add none.
    EXPECT_EQ(m_owner.NotesOf(NM_DBLCLK).size(), 1u) << "column 2 is past the first after the fixed one";
}

TEST_F(GridInputTest, ARightClickSelectsTheRowAndOpensTheOwnersMenu)
{
    m_grid.SetEditable(FALSE);
    // List mode with single-row selection is what makes the right click below select the whole
    // clicked row rather than one cell.
    m_grid.SetListMode(TRUE);
    m_grid.SetSingleRowSelection(TRUE);
    CMenu& menu = m_grid.GetPopupMenu();
    menu.AppendMenu(MF_STRING, 714, "Load");
    menu.AppendMenu(MF_STRING, 713, "Save As");
    // The item starts with no text; the preparer fills it, and shownText proves that happened
    // before the menu was tracked.
    menu.AppendMenu(MF_STRING, 715, "");
    GridCellId prepared;
    m_grid.SetMenuPreparer([&](CMenu& m, GridCellId cell) {
        m.SetMenuString(715, MF_BYCOMMAND, "Delete");
        prepared = cell;
    });
    std::string shownText;
    // The hook stands in for tracking the menu, so no real popup blocks the test; it answers 715
    // as the chosen command, and the previous hook is put back once the click is done.
    const CMenu::TrackHook saved = CMenu::SetTrackHook([&](CMenu& m, QPoint) {
        shownText = m.GetMenuString(715, MF_BYCOMMAND);
        return 715u;
    });
    ClickCell(m_grid, 1, 1);
    // The earlier left click's messages are dropped, so Commands() below holds only what the right
    // click brings.
    m_owner.m_heard.clear();
    RightClickCell(m_grid, 3, 2);
    CMenu::SetTrackHook(saved);

    EXPECT_EQ(shownText, "Delete");
    EXPECT_EQ(prepared, (GridCellId{3, 2}));
    EXPECT_EQ(m_grid.GetRightClickCell(), (GridCellId{3, 2}));
    // In this mode the right click leaves no focus cell while the selection becomes row 3 across
    // columns 1..3.
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{-1, -1}));
    EXPECT_EQ(m_grid.GetSelectionBounds(), (GridCellRange{3, 1, 3, 3})) << "the clicked row alone";
    EXPECT_TRUE(WaitFor([&] { return m_owner.Commands() == std::vector<UINT>{715}; }));

    // The heading row opens no menu.
    int opened = 0;
    // This hook only counts calls, so an opened count of zero proves the heading row tracks no
    // menu.
    const CMenu::TrackHook again = CMenu::SetTrackHook([&](CMenu&, QPoint) {
        ++opened;
        return 0u;
    });
    RightClickCell(m_grid, 0, 2);
    CMenu::SetTrackHook(again);
    EXPECT_EQ(opened, 0);
}

// One row of the key table: the start cell, the key with its modifiers, and where the focus must
// end up.
struct KeyCase
{
    const char* name;
    GridCellId from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    GridCellId to;
};

TEST_F(GridInputTest, TheKeysMoveTheFocusByTheirTable)
{
    m_grid.SetEditable(FALSE);
    // The grid is 200 pixels high and its six rows take 6 x 20 = 120, so nothing scrolls, and the
    // page keys reach the first or last non-fixed row; vertical moves wrap, horizontal arrows stop
    // at the edges, and Tab runs on into the next row.
    const std::vector<KeyCase> cases = {
        {"down", {2, 2}, Qt::Key_Down, {}, {3, 2}},
        {"down from the last row wraps to row 1", {5, 2}, Qt::Key_Down, {}, {1, 2}},
        {"up", {3, 2}, Qt::Key_Up, {}, {2, 2}},
        {"up from the first row wraps to the last", {1, 2}, Qt::Key_Up, {}, {5, 2}},
        {"right", {2, 1}, Qt::Key_Right, {}, {2, 2}},
        {"right stops at the last column", {2, 3}, Qt::Key_Right, {}, {2, 3}},
        {"left stops at the first non-fixed column", {2, 1}, Qt::Key_Left, {}, {2, 1}},
        {"tab", {2, 1}, Qt::Key_Tab, {}, {2, 2}},
        {"tab from a row's end goes to the next row", {2, 3}, Qt::Key_Tab, {}, {3, 1}},
        {"tab from the last cell goes to row 1", {5, 3}, Qt::Key_Tab, {}, {1, 1}},
        {"shift-tab back over a row's start", {3, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {2, 3}},
        {"home", {4, 2}, Qt::Key_Home, {}, {1, 2}},
        {"end", {2, 2}, Qt::Key_End, {}, {5, 2}},
        {"page down where nothing scrolls goes to the last row", {2, 2}, Qt::Key_PageDown, {}, {5, 2}},
        {"page up where nothing scrolls goes to the first row", {4, 2}, Qt::Key_PageUp, {}, {1, 2}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own click, so focus and selection are reset between cases; the
        // ASSERT ends the loop if the click misses.
        ClickCell(m_grid, c.from.row, c.from.col);
        ASSERT_EQ(m_grid.GetFocusCell(), c.from);
        Key(m_grid, c.key, c.mods);
        EXPECT_EQ(m_grid.GetFocusCell(), c.to);
        // The key also selects the cell it arrives at.
        EXPECT_TRUE(m_grid.GetItemState(c.to.row, c.to.col) & GVIS_SELECTED);
    }
}

TEST_F(GridInputTest, AfterARightClickTheArrowsWaitForTheLeftButton)
{
    m_grid.SetEditable(FALSE);
    // The hook answers 0, and no command is expected from it here.
    const CMenu::TrackHook saved = CMenu::SetTrackHook([](CMenu&, QPoint) { return 0u; });
    m_grid.GetPopupMenu().AppendMenu(MF_STRING, 714, "Load");
    ClickCell(m_grid, 2, 2);
    RightClickCell(m_grid, 2, 2);
    CMenu::SetTrackHook(saved);
    // After the right click, Down leaves the focus where it was; only after a fresh left click
    // does the same key move it to (3,2).
    Key(m_grid, Qt::Key_Down);
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{2, 2}));
    ClickCell(m_grid, 2, 2);
    Key(m_grid, Qt::Key_Down);
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{3, 2}));
}

TEST_F(GridInputTest, CtrlCCopiesTheSelectionAndCtrlASelectsEveryCell)
{
    m_grid.SetEditable(FALSE);
    m_grid.SetItemText(2, 2, "");
    ClickCell(m_grid, 1, 1);
    // Ctrl adds (2,2) to (1,1), so the selection's bounds are rows 1..2 by columns 1..2.
    ClickCell(m_grid, 2, 2, Qt::ControlModifier);
    Key(m_grid, Qt::Key_C, Qt::ControlModifier);
    // The copy covers the bounding rectangle, one line per row and tabs between cells: the
    // unselected (1,2) and (2,1) come out empty, while the selected but empty (2,2) comes out as a
    // space.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1:1\t\n\t ") << "an empty cell copies as a space";
    Key(m_grid, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects every non-fixed cell: 5 rows x 3 columns = 15.
    EXPECT_EQ(m_grid.GetSelectedCount(), 5 * 3);
    EXPECT_EQ(m_grid.GetSelectionBounds(), (GridCellRange{1, 1, 5, 3}));
}

TEST_F(GridInputTest, DeleteEmptiesTheFocusCellUnlessItIsReadOnly)
{
    m_grid.SetEditable(FALSE);
    ClickCell(m_grid, 3, 2);
    Key(m_grid, Qt::Key_Delete);
    EXPECT_EQ(m_grid.GetItemText(3, 2), "");
    EXPECT_TRUE(m_grid.GetModified(3, 2));
    EXPECT_EQ(m_owner.NotesOf(LVN_DELETEITEM), (std::vector<CellNote>{{LVN_DELETEITEM, 3, 2}}));
    ClickCell(m_grid, 4, 2);
    // The read-only bit is ORed in, so the focus and selection bits the click set are kept.
    m_grid.SetItemState(4, 2, m_grid.GetItemState(4, 2) | GVIS_READONLY);
    Key(m_grid, Qt::Key_Delete);
    EXPECT_EQ(m_grid.GetItemText(4, 2), "4:2");
    EXPECT_EQ(m_owner.NotesOf(LVN_DELETEITEM).size(), 1u);
}

TEST_F(GridInputTest, CtrlVPastesTokensAndPassesOverReadOnlyCells)
{
    // Here the state is replaced outright by the read-only bit, before anything is focused or
    // selected.
    m_grid.SetItemState(1, 2, GVIS_READONLY);
    ClickCell(m_grid, 1, 1);
    QApplication::clipboard()->setText("a, b ,,c\n\nd\t e");
    Key(m_grid, Qt::Key_V, Qt::ControlModifier);
    // Per these expectations, lines of the clipboard go to successive rows from the focus and
    // tokens split at commas or tabs are trimmed. The doubled comma gives no cell of its own, the
    // token b ends up in no cell, the read-only (1,2) keeps its text, and the empty line empties
    // only (2,1).
    const std::vector<std::tuple<int, int, std::string>> want = {
        {1, 1, "a"}, {1, 2, "1:2"}, {1, 3, "c"}, {2, 1, ""}, {2, 2, "2:2"}, {3, 1, "d"}, {3, 2, "e"}};
    for (const auto& [r, c, text] : want)
        EXPECT_EQ(m_grid.GetItemText(r, c), text) << r << "," << c;
    EXPECT_TRUE(m_grid.GetModified(1, 3));
    EXPECT_FALSE(m_grid.GetModified(1, 2)) << "a read-only cell is passed over";
    // Five cells are written, (1,1), (1,3), (2,1), (3,1) and (3,2), and each brings one begin note
    // and one end note.
    EXPECT_EQ(m_owner.NotesOf(LVN_BEGINLABELEDIT).size(), 5u);
    EXPECT_EQ(m_owner.NotesOf(LVN_ENDLABELEDIT).size(), 5u);
    // A paste that starts on a read-only cell does nothing.
    ClickCell(m_grid, 2, 2);
    // Now the focus cell itself is read-only, so its neighbour (2,3) must keep its text.
    m_grid.SetItemState(2, 2, GVIS_READONLY);
    Key(m_grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_grid.GetItemText(2, 3), "2:3");
}

TEST_F(GridInputTest, AKeyOpensAnEditorThatEnterClosesIntoTheCell)
{
    ClickCell(m_grid, 2, 1);
    Key(m_grid, Qt::Key_X);
    QLineEdit* editor = WaitForEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "x") << "the typed character replaces the text";
    QTest::keyClicks(editor, "yz0123456789");
    // "x" plus the twelve typed characters is cut to the first eight: "xyz01234".
    EXPECT_EQ(editor->text(), "xyz01234") << "a cell's editor takes eight characters";
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(WaitForNoEditor());
    EXPECT_EQ(m_grid.GetItemText(2, 1), "xyz01234");
    EXPECT_TRUE(m_grid.GetModified(2, 1));
    EXPECT_EQ(m_owner.NotesOf(LVN_BEGINLABELEDIT), (std::vector<CellNote>{{LVN_BEGINLABELEDIT, 2, 1}}));
    EXPECT_EQ(m_owner.NotesOf(LVN_ENDLABELEDIT), (std::vector<CellNote>{{LVN_ENDLABELEDIT, 2, 1}}));
    // Closing with Enter gives the focus back to the grid.
    EXPECT_EQ(QApplication::focusWidget(), m_grid.GetSafeHwnd());
}

TEST_F(GridInputTest, EscapePutsTheTextBackAndMarksNothing)
{
    ClickCell(m_grid, 3, 2);
    // Enter opens the editor without typing a character, so the cell's text is kept whole.
    Key(m_grid, Qt::Key_Return);
    QLineEdit* editor = WaitForEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "3:2") << "Enter opens with the text whole";
    QTest::keyClicks(editor, "99");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(WaitForNoEditor());
    EXPECT_EQ(m_grid.GetItemText(3, 2), "3:2");
    // Escape drops the typed "99", and the cell is not marked modified.
    EXPECT_FALSE(m_grid.GetModified(3, 2));
}

TEST_F(GridInputTest, TabEndsTheEditAndOpensTheNextCellsEditor)
{
    ClickCell(m_grid, 1, 2);
    Key(m_grid, Qt::Key_Q);
    QLineEdit* first = WaitForEditor();
    ASSERT_NE(first, nullptr);
    // Tab commits "q" into (1,2), moves the focus to (1,3) and opens a new editor there.
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<QLineEdit*> open = OpenEditors();
        // The editor must be a different object from the first, so a first editor that never
        // closed cannot pass.
        return open.size() == 1 && open.front() != first && open.front()->hasFocus();
    }));
    EXPECT_EQ(m_grid.GetItemText(1, 2), "q");
    EXPECT_EQ(m_grid.GetFocusCell(), (GridCellId{1, 3}));
    QLineEdit* second = OpenEditors().front();
    EXPECT_EQ(second->text(), "1:3");
    EXPECT_EQ(second->selectedText(), "1:3") << "a move key selects the text whole";
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(WaitForNoEditor());
    // Return on the untouched text leaves the cell as it was.
    EXPECT_EQ(m_grid.GetItemText(1, 3), "1:3");
}

TEST_F(GridInputTest, AReadOnlyGridOpensNoEditor)
{
    m_grid.SetEditable(FALSE);
    ClickCell(m_grid, 2, 2);
    Key(m_grid, Qt::Key_X);
    // One round of events gives an editor that was queued the chance to appear before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(OpenEditors().empty());
    EXPECT_EQ(m_grid.GetItemText(2, 2), "2:2");
}

} // namespace
