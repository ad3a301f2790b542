#pragma once
// The main form's three pop-up menus as resources: the preset-file menu (112), the settings menu
// (113) and the connection menu (114), each a menu whose submenu 0 is the pop-up. The texts of
// every item exist in both languages; a menu is built in the language of the moment it is loaded,
// and the language switch recaptions the items by command with MainMenuText.

#include "platform/WinTypes.h"

#include <string>

// Resource ids of the menus.
constexpr UINT IDR_PRESET_FILE_MENU = 112;
constexpr UINT IDR_SETTINGS_MENU = 113;
constexpr UINT IDR_CONNECT_MENU = 114;

// Commands of the preset-file menu: the three machine-preset entries the form removes, then the
// preset files.
constexpr UINT ID_MACHINE_PRESET_LOAD = 720;
constexpr UINT ID_MACHINE_PRESET_SAVE_AS = 721;
constexpr UINT ID_MACHINE_PRESET_DELETE = 722;
constexpr UINT ID_LOAD_PRESET_FILE = 723;
constexpr UINT ID_LOAD_ALL_PRESETS_FILE = 724;
constexpr UINT ID_SAVE_PRESET_FILE = 725;
constexpr UINT ID_SAVE_ALL_PRESETS_FILE = 726;
// Commands of the settings menu; the player volume is the entry the form removes.
constexpr UINT ID_FIRMWARE_UPDATE = 727;
constexpr UINT ID_ADVANCED = 728;
constexpr UINT ID_LANGUAGE = 729;
constexpr UINT ID_HELP = 730;
constexpr UINT ID_ABOUT = 731;
constexpr UINT ID_FACTORY_RESET = 32775;
constexpr UINT ID_PLAYER_VOLUME = 32776;
constexpr UINT ID_DEFAULT_SOURCE = 32777;
// Commands of the connection menu.
constexpr UINT ID_CONNECT_USB = 732;
constexpr UINT ID_CONNECT_NETWORK = 733;

// Registers the builders of the three menus (again is harmless).
void DefineMainMenus();

// The text of a command's item in one language; the language item names the other language,
// in English "中文" on a system whose own language is Chinese (PRC). Empty for an unknown command.
std::string MainMenuText(UINT nCommand, bool chinese, bool systemChinese);
