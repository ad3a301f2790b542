/*
 * Registers builders for the preset-file, settings and connection menus, and supplies each
 * command's caption in either language. Each builder adds one named pop-up and fills it through
 * AppendItems from a list of command ids. The language is read from UiChinese when the menu is
 * built, so a later change leaves a built menu in the old language until it is recaptioned with
 * MainMenuText. Captions come from the ItemTexts table, searched by command id.
 */
#include "res/MainMenus.h"

#include "model/GlobalsUi.h"
#include "platform/ui/Menu.h"

namespace {

struct MenuItemText
{
    UINT m_nCommand;
    const char* m_chinese;
    const char* m_english;
};

const MenuItemText ItemTexts[] = {
    {ID_MACHINE_PRESET_LOAD, "加载 整机场景(&L)", "Load Machine Preset(&L)"},
    {ID_MACHINE_PRESET_SAVE_AS, "另存为 整机场景(&A)", "Save Machine Preset As(&A)"},
    {ID_MACHINE_PRESET_DELETE, "删除 整机场景(&D)", "Delete Machine Preset(&D)"},
    {ID_LOAD_PRESET_FILE, "加载 电脑上场景文件(&O)", "Load PC Presets File(&O)"},
    {ID_SAVE_PRESET_FILE, "另存为 电脑上场景文件(&S)", "Save As PC Presets File(&S)"},
    {ID_LOAD_ALL_PRESETS_FILE, "加载 整机场景", "Load All Presets"},
    {ID_SAVE_ALL_PRESETS_FILE, "保存 整机场景", "Save All Presets"},
    {ID_LANGUAGE, "English", "Chinese"},
    {ID_ADVANCED, "高级", "Advanced"},
    {ID_PLAYER_VOLUME, "播放器音量", "Player Volume"},
    {ID_FIRMWARE_UPDATE, "固件更新", "Firmware Update"},
    {ID_DEFAULT_SOURCE, "开机默认音源", "Boot default source"},
    {ID_FACTORY_RESET, "恢复出厂设置", "Restore factory settings"},
    {ID_HELP, "帮助(&F)", "Help(&F)"},
    {ID_ABOUT, "关于(&A)...", "About(&A)"},
    {ID_CONNECT_USB, "USB", "USB"},
    {ID_CONNECT_NETWORK, "网络", "Network"},
};

// The language item in English on a Chinese (PRC) system.
constexpr char ChineseInChinese[] = "中文";

void AppendItems(CMenu& popup, std::initializer_list<UINT> commands, bool chinese)
{
    for (const UINT command : commands) {
        // Zero marks a separator, and no command in ItemTexts uses it. Items are captioned with
        // false for the system language, so a freshly built language item reads English or
        // Chinese, never the native word.
        if (command == 0)
            popup.AppendMenu(MF_SEPARATOR);
        else
            popup.AppendMenu(MF_STRING, command, MainMenuText(command, chinese, false));
    }
}

// The menus as the resource holds them, before the form removes its entries.
void BuildPresetFileMenu(CMenu& menu)
{
    AppendItems(*menu.AppendPopup("PresetFile"),
                {ID_MACHINE_PRESET_LOAD, ID_MACHINE_PRESET_SAVE_AS, ID_MACHINE_PRESET_DELETE, 0, ID_LOAD_PRESET_FILE,
                 ID_SAVE_PRESET_FILE, 0, ID_LOAD_ALL_PRESETS_FILE, ID_SAVE_ALL_PRESETS_FILE},
                UiChinese != 0);
}

void BuildSettingsMenu(CMenu& menu)
{
    AppendItems(*menu.AppendPopup("Settings"),
                {ID_LANGUAGE, ID_ADVANCED, ID_PLAYER_VOLUME, ID_FIRMWARE_UPDATE, ID_DEFAULT_SOURCE, ID_FACTORY_RESET,
                 ID_HELP, ID_ABOUT},
                UiChinese != 0);
}

void BuildConnectMenu(CMenu& menu)
{
    AppendItems(*menu.AppendPopup("Connect"), {ID_CONNECT_USB, ID_CONNECT_NETWORK}, UiChinese != 0);
}

} // namespace

void DefineMainMenus()
{
    CMenu::DefineMenu(IDR_PRESET_FILE_MENU, BuildPresetFileMenu);
    CMenu::DefineMenu(IDR_SETTINGS_MENU, BuildSettingsMenu);
    CMenu::DefineMenu(IDR_CONNECT_MENU, BuildConnectMenu);
}

std::string MainMenuText(UINT nCommand, bool chinese, bool systemChinese)
{
    // The language item names the language not in use, and in English on a Chinese system it uses
    // the native word: (ID_LANGUAGE, false, true) returns ChineseInChinese, while (ID_LANGUAGE,
    // true, true) falls through to the table and returns English.
    if (nCommand == ID_LANGUAGE && !chinese && systemChinese)
        return ChineseInChinese;
    for (const MenuItemText& item : ItemTexts)
        if (item.m_nCommand == nCommand)
            return chinese ? item.m_chinese : item.m_english;
    // An unknown command gets an empty caption rather than an error.
    return {};
}
