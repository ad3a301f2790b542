/*
 * Registers under IDR_LINK_MENU a builder that adds one pop-up named Link and fills it, in table
 * order, with the four link-group commands 32771 to 32774 and their Chinese captions.
 */
#include "res/LinkMenu.h"

#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"

namespace {

struct LinkMenuItem
{
    UINT m_nId;
    const char* m_text;
};
constexpr LinkMenuItem LinkMenuItems[] = {
    {32771, "生成新联调组"}, {32772, "加入已有联调组"}, {32773, "退出联调组"}, {32774, "撤销联调组"}};

} // namespace

void DefineLinkMenu()
{
    CMenu::DefineMenu(IDR_LINK_MENU, [](CMenu& menu) {
        CMenu* popup = menu.AppendPopup("Link");
        for (const LinkMenuItem& item : LinkMenuItems)
            popup->AppendMenu(MF_STRING, item.m_nId, item.m_text);
    });
}
