#pragma once
// The speaker-role menus: submenu 0 holds "NULL" and the Front, Rear, Center and Subwoofer
// pop-ups, each role at item id SPEAKER_ROLE_MENU_ID_BASE + code.

#include "platform/WinTypes.h"

class CMenu;

// Registers the builders of the Chinese and English role menus under their resource ids.
void DefineSpeakerRoleMenus();

// Fills a menu with the role pop-up in one language.
void BuildSpeakerRoleMenu(CMenu& menu, bool chinese);
