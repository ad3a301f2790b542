/*
 * Tests the menu wrapper: finding items by position and by command through nested submenus, check
 * and enable calls that return the previous state, deletion, recaptioning, loading defined
 * resources, and picking a command. Picks go through a static track hook that the fixture swaps in
 * and puts back in TearDown, so most tests choose an item with nothing on screen; the last test
 * clears the hook and clicks the real Qt pop-up. Other tests check that the Qt menu is built on
 * the first GetSafeHmenu and then mirrors every change. Shown reads the Qt actions, Held reads the
 * menu's own state, and both print through Describe so their line lists compare directly.
 */
#include "platform/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Command ids of the fixture's three commands; the higher ids (610 and up) appear only in the
// changes further down.
constexpr UINT ID_FIRST = 500;
constexpr UINT ID_SECOND = 501;
constexpr UINT ID_DEEP = 502;

// Owner window that records the WPARAM of each WM_COMMAND it is handed, so a test can tell whether
// a pick posted its command and when that command arrived.
class CCommandWnd : public CWnd
{
public:
    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        m_commands.push_back(UINT(wParam));
        return TRUE;
    }
};

// Each test starts from First (enabled), a separator, Second (greyed) and a More pop-up holding
// Deep (checked), at positions 0 to 3.
class Menu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, ID_FIRST, "First");
        m_menu.AppendMenu(MF_SEPARATOR);
        m_menu.AppendMenu(MF_STRING | MF_GRAYED, ID_SECOND, "Second");
        m_menu.AppendPopup("More")->AppendMenu(MF_STRING | MF_CHECKED, ID_DEEP, "Deep");
    }
    void TearDown() override { CMenu::SetTrackHook(m_savedHook); }
    // Installs a hook that answers id for any tracked menu and keeps the hook it replaced for
    // TearDown. The id still passes through TrackPopupMenu, which turns greyed or unknown ids into
    // 0, as the greyed and missing cases show.
    UINT Pick(UINT id, UINT flags, CWnd* owner)
    {
        m_savedHook = CMenu::SetTrackHook([id](CMenu&, QPoint) { return id; });
        return m_menu.TrackPopupMenu(flags, 10, 10, owner);
    }

    CMenu m_menu;
    CMenu::TrackHook m_savedHook;
};

// Counts every live QMenu in the application, to measure before and after how many Qt menus a
// CMenu has built.
int QtMenuCount()
{
    int count = 0;
    for (const QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<const QMenu*>(widget) != nullptr;
    return count;
}

// One line an entry, submenus indented under theirs: "text [x] (grey) >", "---" for a separator,
// and "[ ]" for a check box shown on an unchecked item.
void Describe(std::vector<std::string>& lines, const std::string& indent, const std::string& text, bool separator,
              bool checked, bool box, bool greyed, bool popup)
{
    // A separator prints only "---", whatever state flags come with it.
    if (separator) {
        lines.push_back(indent + "---");
        return;
    }
    std::string line = indent + text;
    // A checked item shows [x] even when box is false; [ ] appears only for a box on an unchecked
    // item, so checked=false with box=true gives "Text [ ]".
    if (checked)
        line += " [x]";
    else if (box)
        line += " [ ]";
    if (greyed)
        line += " (grey)";
    if (popup)
        line += " >";
    lines.push_back(line);
}

// What the Qt menu shows.
std::vector<std::string> Shown(const QMenu& menu, const std::string& indent = std::string())
{
    std::vector<std::string> lines;
    // Walks the actions in order and recurses into each action's menu with two more spaces, so a
    // submenu's lines follow directly after its entry.
    for (const QAction* action : menu.actions()) {
        Describe(lines, indent, action->text().toStdString(), action->isSeparator(), action->isChecked(),
                 action->isCheckable(), !action->isEnabled(), action->menu() != nullptr);
        if (const QMenu* sub = action->menu())
            for (const std::string& line : Shown(*sub, indent + "  "))
                lines.push_back(line);
    }
    return lines;
}

// What the menu says it holds.
std::vector<std::string> Held(CMenu& menu, const std::string& indent = std::string())
{
    std::vector<std::string> lines;
    // Items are read by position from 0 to GetMenuItemCount()-1, so deleted items leave no gaps in
    // the listing.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT state = menu.GetMenuState(UINT(i), MF_BYPOSITION);
        // The checked bit is passed as both checked and box: on the menu side an item carries a
        // check box only while it is checked, and Shown must see the same thing through
        // isCheckable.
        Describe(lines, indent, menu.GetMenuString(UINT(i), MF_BYPOSITION), state & MF_SEPARATOR, state & MF_CHECKED,
                 state & MF_CHECKED, state & MF_GRAYED, state & MF_POPUP);
        // GetSubMenu gives null for plain items and separators, so only pop-ups recurse.
        if (CMenu* sub = menu.GetSubMenu(i))
            for (const std::string& line : Held(*sub, indent + "  "))
                lines.push_back(line);
    }
    return lines;
}

using Changes = std::vector<std::function<void(CMenu&)>>;

// Every kind of change: states, captions, deletions by position and by command (in a submenu
// too), appended items, separators and submenus.
const Changes SomeChanges = {
    [](CMenu& m) { m.CheckMenuItem(ID_FIRST, MF_BYCOMMAND | MF_CHECKED); },
    [](CMenu& m) { m.CheckMenuItem(ID_DEEP, MF_BYCOMMAND | MF_UNCHECKED); },
    [](CMenu& m) { m.EnableMenuItem(ID_SECOND, MF_BYCOMMAND | MF_ENABLED); },
    [](CMenu& m) { m.EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED); },
    [](CMenu& m) { m.SetMenuString(3, MF_BYPOSITION, "Further"); },
    [](CMenu& m) { m.SetMenuString(ID_DEEP, MF_BYCOMMAND, "Deeper"); },
    [](CMenu& m) { m.GetSubMenu(3)->AppendMenu(MF_STRING | MF_GRAYED, 610, "Added below"); },
    [](CMenu& m) { m.DeleteMenu(1, MF_BYPOSITION); },
    [](CMenu& m) { m.AppendMenu(MF_SEPARATOR); },
    [](CMenu& m) {
        // Builds a pop-up that holds a nested pop-up; the later DeleteMenu(630) empties Innermost,
        // which then prints as an entry with no lines under it.
        CMenu* sub = m.AppendPopup("New");
        sub->AppendMenu(MF_STRING | MF_CHECKED, 620, "Inner");
        sub->AppendPopup("Innermost")->AppendMenu(MF_STRING, 630, "Leaf");
    },
    [](CMenu& m) { m.AppendMenu(MF_STRING | MF_CHECKED, 640, "Last"); },
    [](CMenu& m) { m.DeleteMenu(630, MF_BYCOMMAND); },
    [](CMenu& m) { m.DeleteMenu(ID_DEEP, MF_BYCOMMAND); },
    [](CMenu& m) { m.EnableMenuItem(2, MF_BYPOSITION | MF_GRAYED); },
    [](CMenu& m) { m.CheckMenuItem(640, MF_BYCOMMAND | MF_UNCHECKED); },
};

// Trace of SomeChanges: deleting position 1 drops the separator, so the later grey-by-position 2
// lands on Further. Deep is renamed and then deleted. 640 loses its check and with it its box, so
// it prints as plain Last.
const std::vector<std::string> AfterSomeChanges = {
    "First [x] (grey)", "Second", "Further (grey) >", "  Added below (grey)", "---", "New >", "  Inner [x]",
    "  Innermost >", "Last",
};

} // namespace

TEST_F(Menu, ItemsAreFoundByPositionAndByCommandIncludingSubmenus)
{
    EXPECT_EQ(m_menu.GetMenuItemCount(), 4);
    EXPECT_EQ(m_menu.GetMenuItemID(0), ID_FIRST);
    // A separator answers 0 and a pop-up answers MenuItemNotFound, so the two can be told apart by
    // their id.
    EXPECT_EQ(m_menu.GetMenuItemID(1), 0u);
    EXPECT_EQ(m_menu.GetMenuItemID(3), MenuItemNotFound) << "a pop-up has no command";
    EXPECT_EQ(m_menu.GetMenuString(ID_DEEP, MF_BYCOMMAND), "Deep");
    // States come back as the flags alone: Deep is checked and enabled, so the state is exactly
    // MF_CHECKED, and the pop-up reports only MF_POPUP.
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(m_menu.GetMenuState(2, MF_BYPOSITION), MF_GRAYED);
    EXPECT_EQ(m_menu.GetMenuState(3, MF_BYPOSITION), UINT(MF_POPUP));
    CMenu* more = m_menu.GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetMenuItemID(0), ID_DEEP);
    EXPECT_EQ(m_menu.GetSubMenu(3), more) << "a submenu keeps one wrapper";
    EXPECT_EQ(m_menu.GetSubMenu(0), nullptr);
}

TEST_F(Menu, CheckAndEnableReturnThePreviousState)
{
    // Each call returns the state from before it. First starts unchecked, so checking it returns
    // MF_UNCHECKED, and unchecking it by position then returns MF_CHECKED.
    EXPECT_EQ(m_menu.CheckMenuItem(ID_FIRST, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m_menu.CheckMenuItem(0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(m_menu.EnableMenuItem(ID_SECOND, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(m_menu.EnableMenuItem(ID_DEEP, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    // Greying does not clear the check; the two flags combine.
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MF_CHECKED | MF_GRAYED);
    // An unknown command, or a position past the end (9 of 4), gives MenuItemNotFound instead of a
    // state.
    EXPECT_EQ(m_menu.CheckMenuItem(999, MF_BYCOMMAND | MF_CHECKED), MenuItemNotFound);
    EXPECT_EQ(m_menu.EnableMenuItem(9, MF_BYPOSITION), MenuItemNotFound);
}

TEST_F(Menu, ChosenCommandIsPostedToTheOwner)
{
    CCommandWnd owner;
    // Without TPM_RETURNCMD, a pick returns 1 and posts WM_COMMAND with the id, which the owner
    // sees only once the event loop runs.
    EXPECT_EQ(Pick(ID_DEEP, TPM_LEFTALIGN, &owner), 1u);
    EXPECT_TRUE(owner.m_commands.empty()) << "posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.m_commands, std::vector<UINT>{ID_DEEP});
}

TEST_F(Menu, ReturnCommandGivesTheIdAndPostsNothing)
{
    CCommandWnd owner;
    // With TPM_RETURNCMD the id itself comes back and nothing is posted, even after the queue is
    // drained.
    EXPECT_EQ(Pick(ID_FIRST, TPM_RETURNCMD, &owner), ID_FIRST);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.m_commands.empty());
}

TEST_F(Menu, GreyedOrMissingItemsCannotBeChosen)
{
    CCommandWnd owner;
    // Second is greyed and 777 is in no menu. Both give 0 whatever the flags, even though the hook
    // answered with them.
    EXPECT_EQ(Pick(ID_SECOND, TPM_RETURNCMD, &owner), 0u);
    EXPECT_EQ(Pick(777, TPM_LEFTALIGN, &owner), 0u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.m_commands.empty());
}

TEST_F(Menu, DeletingAnItemOrAPopupRemovesIt)
{
    // Deleting position 3 takes the More pop-up and Deep inside it, as the by-command lookup below
    // confirms; a second delete of First fails.
    EXPECT_TRUE(m_menu.DeleteMenu(3, MF_BYPOSITION));
    EXPECT_TRUE(m_menu.DeleteMenu(ID_FIRST, MF_BYCOMMAND));
    // Four items, less More and First, leaves the separator and Second.
    EXPECT_EQ(m_menu.GetMenuItemCount(), 2);
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MenuItemNotFound);
    EXPECT_FALSE(m_menu.DeleteMenu(ID_FIRST, MF_BYCOMMAND));
}

TEST(MenuResource, UnknownResourceDoesNotLoad)
{
    CMenu menu;
    // 4242 has no definition yet, so loading fails and leaves no handle. DefineMenu then registers
    // a builder for that id, and the next load runs it into the same object.
    EXPECT_FALSE(menu.LoadMenu(4242));
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    CMenu::DefineMenu(4242, [](CMenu& m) { m.AppendMenu(MF_STRING, 1, "One"); });
    EXPECT_TRUE(menu.LoadMenu(4242));
    EXPECT_EQ(menu.GetMenuString(1, MF_BYCOMMAND), "One");
}

// Recaptioning keeps the item where it is, with its state; a missing item is reported.
TEST_F(Menu, SetMenuStringRecaptionsInPlace)
{
    EXPECT_TRUE(m_menu.SetMenuString(ID_SECOND, MF_BYCOMMAND, "Zweite"));
    EXPECT_EQ(m_menu.GetMenuString(ID_SECOND, MF_BYCOMMAND), "Zweite");
    EXPECT_EQ(m_menu.GetMenuItemID(2), ID_SECOND);
    EXPECT_EQ(m_menu.GetMenuState(ID_SECOND, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_TRUE(m_menu.SetMenuString(0, MF_BYPOSITION, "Erste"));
    EXPECT_EQ(m_menu.GetMenuString(ID_FIRST, MF_BYCOMMAND), "Erste");
    EXPECT_FALSE(m_menu.SetMenuString(999, MF_BYCOMMAND, "None"));
}

// Qt draws an indicator before every checkable item, an empty box when it is not checked: only a
// checked item may be checkable, whichever way it got or lost its check.
TEST_F(Menu, OnlyCheckedItemsCarryACheckIndicator)
{
    // Finds the Qt action by caption in the top menu and in More (the action at position 3) and
    // reports whether Qt draws a check indicator on it; calling GetSafeHmenu here builds the Qt
    // menus.
    const auto indicated = [this](UINT id) {
        const QString text = QString::fromStdString(m_menu.GetMenuString(id, MF_BYCOMMAND));
        const QMenu* qmenu = m_menu.GetSafeHmenu();
        for (const QMenu* menu : {qmenu, static_cast<const QMenu*>(qmenu->actions().at(3)->menu())})
            for (const QAction* action : menu->actions())
                if (action->text() == text)
                    return action->isCheckable();
        ADD_FAILURE() << "no item " << id;
        return false;
    };
    EXPECT_FALSE(indicated(ID_FIRST)) << "appended unchecked";
    EXPECT_TRUE(indicated(ID_DEEP)) << "appended checked";
    m_menu.CheckMenuItem(ID_FIRST, MF_BYCOMMAND | MF_CHECKED);
    m_menu.CheckMenuItem(ID_DEEP, MF_BYCOMMAND | MF_UNCHECKED);
    EXPECT_TRUE(indicated(ID_FIRST));
    EXPECT_FALSE(indicated(ID_DEEP));
    // The menu's own state agrees with what Qt shows, in both directions.
    EXPECT_EQ(m_menu.GetMenuState(ID_FIRST, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MF_UNCHECKED);
}

// Menus are loaded at start by the dozen and most are never opened: none has a Qt menu until it
// is shown on screen or its Qt menu is asked for, and a track hook picks without one.
TEST(MenuQt, NoQtMenuIsMadeUntilTheMenuIsShown)
{
    // The count is taken first, so menus that other tests left alive do not matter.
    const int before = QtMenuCount();
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING | MF_CHECKED, ID_FIRST, "First");
    menu.AppendPopup("More")->AppendMenu(MF_STRING, ID_DEEP, "Deep");
    menu.CheckMenuItem(ID_DEEP, MF_BYCOMMAND | MF_CHECKED);
    // The saved hook is put back right away, because this test has no fixture TearDown to do it.
    const CMenu::TrackHook saved = CMenu::SetTrackHook([](CMenu&, QPoint) { return ID_DEEP; });
    EXPECT_EQ(menu.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), ID_DEEP);
    CMenu::SetTrackHook(saved);
    EXPECT_EQ(QtMenuCount(), before);

    // The first GetSafeHmenu builds the Qt menus for this menu and its submenu together: two more
    // QMenus, the submenu's being the menu of the action at position 1.
    const QMenu* shown = menu.GetSafeHmenu();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QtMenuCount(), before + 2) << "the menu and its submenu";
    EXPECT_EQ(menu.GetSubMenu(1)->GetSafeHmenu(), shown->actions().at(1)->menu());
    EXPECT_EQ(menu.GetSafeHmenu(), shown) << "made once";
    // Destroying the menu removes both Qt menus again.
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(QtMenuCount(), before);
}

// The Qt menu shows exactly what the menu holds, whether the items changed before it was first
// made or after: both halves of the changes are made once on each side of that moment.
TEST_F(Menu, TheShownMenuFollowsChangesMadeBeforeAndAfterItIsFirstShown)
{
    // Splits of the 15 changes at 0, 7 and 15: all of them after the Qt menu is built, about half
    // on each side, or all of them before.
    for (size_t split : {size_t(0), SomeChanges.size() / 2, SomeChanges.size()}) {
        SCOPED_TRACE(split);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, ID_FIRST, "First");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_SECOND, "Second");
        menu.AppendPopup("More")->AppendMenu(MF_STRING | MF_CHECKED, ID_DEEP, "Deep");
        // These changes come before the first GetSafeHmenu, so the Qt menu must pick them up when
        // it is built.
        for (size_t i = 0; i < split; ++i)
            SomeChanges[i](menu);
        const QMenu* shown = menu.GetSafeHmenu();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Shown(*shown), Held(menu));
        // Each later change is compared at once, so a change the Qt menu misses is named by its
        // index.
        for (size_t i = split; i < SomeChanges.size(); ++i) {
            SomeChanges[i](menu);
            EXPECT_EQ(Shown(*shown), Held(menu)) << "after change " << i;
        }
        EXPECT_EQ(Held(menu), AfterSomeChanges);
        // Changes never replace the Qt menu: the pointer taken before them is still the menu's.
        EXPECT_EQ(menu.GetSafeHmenu(), shown);
    }
}

// Chosen on screen, with the mouse: the command comes back, and the check stays the owner's.
TEST_F(Menu, ChoosingOnScreenReturnsTheCommandAndKeepsTheCheck)
{
    // top is the action clicked in the top menu and sub the one clicked in the submenu; -1 means
    // no submenu is opened. Deep is reached by clicking More (3) and then Deep (0).
    struct Case { UINT id; int top; int sub; };
    const Case cases[] = {{ID_FIRST, 0, -1}, {ID_DEEP, 3, 0}};
    // With no hook, TrackPopupMenu shows the real pop-up and runs until a click ends it; the hook
    // it replaced goes to m_savedHook for TearDown.
    m_savedHook = CMenu::SetTrackHook(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const UINT stateBefore = m_menu.GetMenuState(c.id, MF_BYCOMMAND);
        QMenu* clicked = nullptr;
        QTimer clicker;
        // Each turn looks for the pop-up now open; a submenu opens once its entry is clicked.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // clicked keeps the timer from clicking the same pop-up twice while its submenu is
            // still opening.
            if (!popup || popup == clicked)
                return;
            // The top menu is told from the submenu by comparing it with the menu's own Qt menu.
            const bool top = popup == m_menu.GetSafeHmenu();
            QAction* action = popup->actions().at(top ? c.top : c.sub);
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
            clicked = popup;
        });
        // An interval of 0 fires on every turn of the loop that TrackPopupMenu runs while the
        // pop-up is open.
        clicker.start(0);
        EXPECT_EQ(m_menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, nullptr), c.id);
        // Qt toggles a checkable action when it is triggered, yet the menu's state must come out
        // as it went in, and the Qt menu must still agree with it.
        EXPECT_EQ(m_menu.GetMenuState(c.id, MF_BYCOMMAND), stateBefore);
        EXPECT_EQ(Shown(*m_menu.GetSafeHmenu()), Held(m_menu));
    }
}
