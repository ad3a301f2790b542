#include "platform/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT ID_FIRST = 500;
constexpr UINT ID_SECOND = 501;
constexpr UINT ID_DEEP = 502;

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
    UINT Pick(UINT id, UINT flags, CWnd* owner)
    {
        m_savedHook = CMenu::SetTrackHook([id](CMenu&, QPoint) { return id; });
        return m_menu.TrackPopupMenu(flags, 10, 10, owner);
    }

    CMenu m_menu;
    CMenu::TrackHook m_savedHook;
};

} // namespace

TEST_F(Menu, ItemsAreFoundByPositionAndByCommandIncludingSubmenus)
{
    EXPECT_EQ(m_menu.GetMenuItemCount(), 4);
    EXPECT_EQ(m_menu.GetMenuItemID(0), ID_FIRST);
    EXPECT_EQ(m_menu.GetMenuItemID(1), 0u);
    EXPECT_EQ(m_menu.GetMenuItemID(3), MenuItemNotFound) << "a pop-up has no command";
    EXPECT_EQ(m_menu.GetMenuString(ID_DEEP, MF_BYCOMMAND), "Deep");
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
    EXPECT_EQ(m_menu.CheckMenuItem(ID_FIRST, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m_menu.CheckMenuItem(0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(m_menu.EnableMenuItem(ID_SECOND, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(m_menu.EnableMenuItem(ID_DEEP, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MF_CHECKED | MF_GRAYED);
    EXPECT_EQ(m_menu.CheckMenuItem(999, MF_BYCOMMAND | MF_CHECKED), MenuItemNotFound);
    EXPECT_EQ(m_menu.EnableMenuItem(9, MF_BYPOSITION), MenuItemNotFound);
}

TEST_F(Menu, ChosenCommandIsPostedToTheOwner)
{
    CCommandWnd owner;
    EXPECT_EQ(Pick(ID_DEEP, TPM_LEFTALIGN, &owner), 1u);
    EXPECT_TRUE(owner.m_commands.empty()) << "posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.m_commands, std::vector<UINT>{ID_DEEP});
}

TEST_F(Menu, ReturnCommandGivesTheIdAndPostsNothing)
{
    CCommandWnd owner;
    EXPECT_EQ(Pick(ID_FIRST, TPM_RETURNCMD, &owner), ID_FIRST);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.m_commands.empty());
}

TEST_F(Menu, GreyedOrMissingItemsCannotBeChosen)
{
    CCommandWnd owner;
    EXPECT_EQ(Pick(ID_SECOND, TPM_RETURNCMD, &owner), 0u);
    EXPECT_EQ(Pick(777, TPM_LEFTALIGN, &owner), 0u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.m_commands.empty());
}

TEST_F(Menu, DeletingAnItemOrAPopupRemovesIt)
{
    EXPECT_TRUE(m_menu.DeleteMenu(3, MF_BYPOSITION));
    EXPECT_TRUE(m_menu.DeleteMenu(ID_FIRST, MF_BYCOMMAND));
    EXPECT_EQ(m_menu.GetMenuItemCount(), 2);
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MenuItemNotFound);
    EXPECT_FALSE(m_menu.DeleteMenu(ID_FIRST, MF_BYCOMMAND));
}

TEST(MenuResource, UnknownResourceDoesNotLoad)
{
    CMenu menu;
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
    EXPECT_EQ(m_menu.GetMenuState(ID_FIRST, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(m_menu.GetMenuState(ID_DEEP, MF_BYCOMMAND), MF_UNCHECKED);
}
