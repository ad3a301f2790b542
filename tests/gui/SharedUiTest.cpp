/*
 * Checks the shared UI globals (eight fonts, the dialog background brush and the speaker-role
 * menu) for family, weight, height and colour. It also checks that nested CSharedUiResources
 * objects install their own globals and put the earlier ones back when destroyed. A parameterized
 * test loads each language's role menu and walks its pop-up tree, comparing every item's position,
 * ID and text with SpeakerRoleMenuEntry.
 */
#include "model/SpeakerRoles.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FontCase
{
    // Points at the global pointer itself, so each check reads whatever font that global holds at
    // that moment.
    const QFont* const* font;
    int cellHeight;
    bool bold;
};

} // namespace

TEST(SharedUi, EightArialFontsWithTheirCellHeightsAndWeights)
{
    const std::vector<FontCase> cases{
        {&FontArial16a, 16, false}, {&FontArial14, 14, false},   {&FontArial12, 12, false}, {&FontArial14b, 14, false},
        {&FontArial16Bold, 16, true}, {&FontArial24, 24, false}, {&FontArial16, 16, false}, {&FontArial16Heavy, 16, true},
    };
    for (const FontCase& c : cases) {
        ASSERT_NE(*c.font, nullptr);
        const QFont& font = **c.font;
        // QFontInfo reports the family the font actually resolved to, not the family that was
        // asked for.
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
        EXPECT_EQ(font.bold(), c.bold);
        // Height is fractional, so each case allows one pixel either way: a cell height of 16
        // accepts 15.0 to 17.0.
        EXPECT_NEAR(QFontMetricsF(font).height(), c.cellHeight, 1.0) << "cell height " << c.cellHeight;
    }
    EXPECT_NE(FontArial16a, FontArial16) << "two fonts with equal parameters stay two objects";
    // Compares by value: the two distinct objects carry equal font settings.
    EXPECT_EQ(*FontArial16a, *FontArial16);
}

TEST(SharedUi, DialogBrushIsTheLightGreyBlue)
{
    ASSERT_NE(DlgBkBrush, nullptr);
    EXPECT_EQ(DlgBkBrush->style(), Qt::SolidPattern);
    EXPECT_EQ(DlgBkBrush->color(), QColor(227, 228, 238));
}

TEST(SharedUi, GlobalsGoBackToTheSetBeforeWhenTheirResourcesEndAndOnlyThen)
{
    const QFont** const fontGlobals[] = {&FontArial16a, &FontArial14,  &FontArial12, &FontArial14b,
                                         &FontArial16Bold, &FontArial24, &FontArial16, &FontArial16Heavy};
    // These snapshots are taken before any nested set exists, and every global must return to
    // exactly these pointers at the end.
    const QFont* savedFonts[8];
    for (int i = 0; i < 8; ++i)
        savedFonts[i] = *fontGlobals[i];
    const QBrush* const savedBrush = DlgBkBrush;
    CMenu* const savedMenu = SpeakerRoleMenu;
    ASSERT_NE(savedFonts[2], nullptr);
    ASSERT_NE(savedBrush, nullptr);
    ASSERT_NE(savedMenu, nullptr);
    {
        CSharedUiResources second;
        second.CreateFonts();
        {
            CSharedUiResources third;
            third.CreateDlgBkBrush();
            // Two loads on the same object. The restore check below expects the menu from before
            // this object, not the one from the first load.
            ASSERT_TRUE(third.LoadSpeakerRoleMenu(IDR_ROLE_MENU_ENGLISH));
            ASSERT_TRUE(third.LoadSpeakerRoleMenu(IDR_ROLE_MENU_CHINESE));
            EXPECT_NE(DlgBkBrush, savedBrush);
            EXPECT_NE(SpeakerRoleMenu, savedMenu);
        }
        // The inner object created no fonts, so its end leaves the outer set's fonts in place.
        EXPECT_NE(FontArial12, savedFonts[2]) << "the fonts of the living set stay";
        EXPECT_EQ(DlgBkBrush, savedBrush);
        EXPECT_EQ(SpeakerRoleMenu, savedMenu) << "a menu loaded twice still hands back the one before";
    }
    // Only after the outer object ends do the fonts revert.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*fontGlobals[i], savedFonts[i]);
}

namespace {

// Where each role sits in the role pop-up (submenu 0), as the output strips find it.
struct RolePlace
{
    int first;
    int last;
    std::vector<int> path;
};

// Each entry maps a run of role numbers to the submenu path that holds them. For example, role 8
// falls in 7 to 12 at path {1, 1}, so it sits at position 8 − 7 = 1 with ID
// SPEAKER_ROLE_MENU_ID_BASE + 8.
const std::vector<RolePlace> RolePlaces{
    {1, 6, {1, 0}}, {7, 12, {1, 1}}, {13, 15, {2, 0}}, {16, 18, {2, 1}}, {19, 21, {3}}, {22, 24, {4}},
};

// Descends one submenu per path element. Once a level is missing the result stays nullptr, and an
// empty path returns the menu unchanged.
CMenu* Follow(CMenu* menu, const std::vector<int>& path)
{
    for (int pos : path)
        menu = menu ? menu->GetSubMenu(pos) : nullptr;
    return menu;
}

class RoleMenu : public ::testing::TestWithParam<bool>
{
};

} // namespace

TEST_P(RoleMenu, EveryRoleSitsAtItsPlaceWithItsIdAndText)
{
    const bool chinese = GetParam();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(chinese ? IDR_ROLE_MENU_CHINESE : IDR_ROLE_MENU_ENGLISH));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // Position 0 holds role 0 with the base ID, and positions 1 to 4 hold the group submenus
    // reached through RolePlaces.
    EXPECT_EQ(popup->GetMenuItemCount(), 5);
    EXPECT_EQ(popup->GetMenuItemID(0), UINT(SPEAKER_ROLE_MENU_ID_BASE));
    EXPECT_EQ(popup->GetMenuString(0, MF_BYPOSITION), chinese ? "空" : "NULL");
    for (const RolePlace& place : RolePlaces) {
        CMenu* sub = Follow(popup, place.path);
        ASSERT_NE(sub, nullptr) << "role " << place.first;
        EXPECT_EQ(sub->GetMenuItemCount(), place.last - place.first + 1);
        for (int role = place.first; role <= place.last; ++role) {
            const TextPair& entry = SpeakerRoleMenuEntry(role).m_Entry;
            EXPECT_EQ(sub->GetMenuItemID(role - place.first), UINT(SPEAKER_ROLE_MENU_ID_BASE + role));
            EXPECT_EQ(sub->GetMenuString(UINT(role - place.first), MF_BYPOSITION), chinese ? entry.Chinese : entry.English);
        }
    }
    EXPECT_EQ(popup->GetMenuString(1, MF_BYPOSITION), chinese ? "前置" : "Front");
    EXPECT_EQ(Follow(popup, {2})->GetMenuString(1, MF_BYPOSITION), chinese ? "右" : "Right");
    EXPECT_EQ(popup->GetMenuString(4, MF_BYPOSITION), chinese ? "超低" : "Subwoofer");
}

// The parameter is true for the Chinese menu and false for the English one.
INSTANTIATE_TEST_SUITE_P(BothLanguages, RoleMenu, ::testing::Values(true, false));
