/*
 * Builds the speaker-role pop-up menus in Chinese or English from each role's place, and registers
 * one builder per language with CMenu. A role's entry goes under its optional pop-up, then its
 * optional side pop-up; these are made on first need and reused by later roles with the same text,
 * so roles join in the order they first appear.
 */
#include "res/SpeakerRoleMenus.h"

#include "model/SpeakerRoles.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"

#include <string>

namespace {

const char* InLanguage(const TextPair& text, bool chinese)
{
    return chinese ? text.Chinese : text.English;
}

// Only the English text decides emptiness, whichever language is built; a null or an empty string
// both count as empty.
bool IsEmpty(const TextPair& text)
{
    return !text.English || !*text.English;
}

// The pop-up of a menu with the given text, made when it is not there yet.
CMenu* PopupNamed(CMenu& menu, const std::string& text)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (menu.GetSubMenu(i) && menu.GetMenuString(UINT(i), MF_BYPOSITION) == text)
            return menu.GetSubMenu(i);
    return menu.AppendPopup(text);
}

} // namespace

void BuildSpeakerRoleMenu(CMenu& menu, bool chinese)
{
    CMenu* roles = menu.AppendPopup(chinese ? "扬声器" : "Speaker");
    for (int role = 0; role < SPEAKER_ROLE_COUNT; ++role) {
        const SpeakerRoleMenuPlace& place = SpeakerRoleMenuEntry(role);
        CMenu* target = roles;
        if (!IsEmpty(place.m_Popup))
            target = PopupNamed(*target, InLanguage(place.m_Popup, chinese));
        if (!IsEmpty(place.m_Side))
            target = PopupNamed(*target, InLanguage(place.m_Side, chinese));
        // Command ids follow role order: role 3 gets SPEAKER_ROLE_MENU_ID_BASE + 3.
        target->AppendMenu(MF_STRING, SPEAKER_ROLE_MENU_ID_BASE + UINT(role), InLanguage(place.m_Entry, chinese));
    }
}

void DefineSpeakerRoleMenus()
{
    CMenu::DefineMenu(IDR_ROLE_MENU_CHINESE, [](CMenu& menu) { BuildSpeakerRoleMenu(menu, true); });
    CMenu::DefineMenu(IDR_ROLE_MENU_ENGLISH, [](CMenu& menu) { BuildSpeakerRoleMenu(menu, false); });
}
