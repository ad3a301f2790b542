#pragma once
// Resource ids of the images, cursor and menus the program loads.

#include "platform/WinTypes.h"

// The step button of a read-only numeric field: inactive, down zone hot, active, up zone hot.
constexpr UINT IDB_STEP_INACTIVE = 804;
constexpr UINT IDB_STEP_DOWN_HOT = 805;
constexpr UINT IDB_STEP_ACTIVE = 806;
constexpr UINT IDB_STEP_UP_HOT = 807;

// The link cursor: a pointing hand shown over controls that act on a click.
constexpr UINT IDC_LINK_CURSOR = 213;

// The speaker-role menu in Chinese and in English; its submenu 0 is the role pop-up.
constexpr UINT IDR_ROLE_MENU_CHINESE = 106;
constexpr UINT IDR_ROLE_MENU_ENGLISH = 107;

// The main form's background, English and Chinese.
constexpr UINT IDB_FORM_BACK_ENGLISH = 284;
constexpr UINT IDB_FORM_BACK_CHINESE = 285;
// The output page's background.
constexpr UINT IDB_PAGE_BACK_EN = 286, IDB_PAGE_BACK_ZH = 287;

// The preset-name label: disabled unchecked and checked.
constexpr UINT IDB_PRESET_NAME = 718;
constexpr UINT IDB_PRESET_NAME_CHECKED = 716;

// Drop-list buttons: normal and active, of the input source, the delay unit and the gain strip.
constexpr UINT IDB_SOURCE_LIST = 1273;
constexpr UINT IDB_SOURCE_LIST_ACTIVE = 1274;
constexpr UINT IDB_UNIT_LIST = 870;
constexpr UINT IDB_UNIT_LIST_ACTIVE = 872;
constexpr UINT IDB_GAIN_LIST = 1148;
constexpr UINT IDB_GAIN_LIST_ACTIVE = 1147;

// The preset bar's mode buttons (recall, store): normal, hot, checked; and the bar itself.
constexpr UINT IDB_PRESET_MODE = 1232;
constexpr UINT IDB_PRESET_MODE_HOT = 1233;
constexpr UINT IDB_PRESET_MODE_CHECKED = 1236;
constexpr UINT IDB_PRESET_BAR = 1272;

// The lock button: normal, hot, checked, checked hot; Chinese then English.
constexpr UINT IDB_LOCK_ZH = 1125, IDB_LOCK_HOT_ZH = 1126, IDB_LOCK_CHECKED_ZH = 1127, IDB_LOCK_CHECKED_HOT_ZH = 1128;
constexpr UINT IDB_LOCK_EN = 1129, IDB_LOCK_HOT_EN = 1130, IDB_LOCK_CHECKED_EN = 1131, IDB_LOCK_CHECKED_HOT_EN = 1275;

// The input-mix panel button: normal, hot; Chinese then English.
constexpr UINT IDB_MIXER_ZH = 1011, IDB_MIXER_HOT_ZH = 1010;
constexpr UINT IDB_MIXER_EN = 1013, IDB_MIXER_HOT_EN = 1014;

// The output-map reset: normal, hot, pressed; Chinese then English.
constexpr UINT IDB_MAP_RESET_ZH = 1166, IDB_MAP_RESET_HOT_ZH = 1167, IDB_MAP_RESET_PRESSED_ZH = 1168;
constexpr UINT IDB_MAP_RESET_EN = 1169, IDB_MAP_RESET_HOT_EN = 1170, IDB_MAP_RESET_PRESSED_EN = 1171;

// The hidden button 4700: normal, hot, pressed (also checked), checked hot; Chinese then English.
constexpr UINT IDB_SPARE_ZH = 1146, IDB_SPARE_HOT_ZH = 1150, IDB_SPARE_PRESSED_ZH = 1160, IDB_SPARE_CHECKED_HOT_ZH = 1161;
constexpr UINT IDB_SPARE_EN = 1157, IDB_SPARE_HOT_EN = 1158, IDB_SPARE_PRESSED_EN = 1162, IDB_SPARE_CHECKED_HOT_EN = 1163;

// The left/right link: normal, hot, checked; Chinese then English.
constexpr UINT IDB_LR_LINK_ZH = 1138, IDB_LR_LINK_HOT_ZH = 1139, IDB_LR_LINK_CHECKED_ZH = 1238;
constexpr UINT IDB_LR_LINK_EN = 1142, IDB_LR_LINK_HOT_EN = 1143, IDB_LR_LINK_CHECKED_EN = 1220;

// Minimise and exit: normal, hot.
constexpr UINT IDB_MINIMISE = 4946, IDB_MINIMISE_HOT = 4947;
constexpr UINT IDB_EXIT = 4948, IDB_EXIT_HOT = 4949;

// The output strips' background (Chinese, English) and channel-select buttons: for channel i
// hot IDB_CHANNEL_SELECT + 3i, normal + 1, pressed and checked + 2.
constexpr UINT IDB_STRIP_BACK_CHINESE = 1151;
constexpr UINT IDB_STRIP_BACK_ENGLISH = 1152;
constexpr UINT IDB_CHANNEL_SELECT = 817;

// The gain strip's background (Chinese, English).
constexpr UINT IDB_GAIN_BACK_CHINESE = 739;
constexpr UINT IDB_GAIN_BACK_ENGLISH = 1153;

// Sliders: the gain strip's channel, the output strips' channel, the thumb and its active forms.
constexpr UINT IDB_GAIN_SLIDER = 357;
constexpr UINT IDB_STRIP_SLIDER = 281;
constexpr UINT IDB_SLIDER_THUMB = 358;
constexpr UINT IDB_GAIN_THUMB_ACTIVE = 282;
constexpr UINT IDB_STRIP_THUMB_ACTIVE = 280;

// The lock cover over the output page, Chinese and English.
constexpr UINT IDB_LOCK_COVER_CHINESE = 1135;
constexpr UINT IDB_LOCK_COVER_ENGLISH = 1136;
// The band bypass button "BY": clear (not bypassed) and checked (bypassed), idle and hot.
constexpr UINT IDB_BYPASS_OFF = 8830;
constexpr UINT IDB_BYPASS_OFF_HOT = 8831;
constexpr UINT IDB_BYPASS_ON = 8832;
constexpr UINT IDB_BYPASS_ON_HOT = 8833;
// Skinned buttons and PNG buttons.
// The machine-preset bar's six buttons: idle, and pointer over or pressed.
constexpr UINT IDB_PRESET_BUTTON = 1329;
constexpr UINT IDB_PRESET_BUTTON_HOT = 1330;
// A PNG button of the output page (24 x 34): idle, pointer over, pressed.
constexpr UINT IDP_OUTPUT_KEY = 7106;
constexpr UINT IDP_OUTPUT_KEY_HOT = 7107;
constexpr UINT IDP_OUTPUT_KEY_PRESSED = 7108;
// The preset-file and settings menu buttons: at rest and under the pointer; Chinese then English.
constexpr UINT IDB_PRESET_FILE_MENU_ZH = 8701, IDB_PRESET_FILE_MENU_HOT_ZH = 8710;
constexpr UINT IDB_SETTINGS_MENU_ZH = 8702, IDB_SETTINGS_MENU_HOT_ZH = 8711;
constexpr UINT IDB_PRESET_FILE_MENU_EN = 8720, IDB_PRESET_FILE_MENU_HOT_EN = 8730;
constexpr UINT IDB_SETTINGS_MENU_EN = 8721, IDB_SETTINGS_MENU_HOT_EN = 8731;
// The connection button: connected and not, at rest and under the pointer; Chinese then English.
constexpr UINT IDB_CONNECT_ON_ZH = 8741, IDB_CONNECT_ON_HOT_ZH = 8750;
constexpr UINT IDB_CONNECT_OFF_ZH = 8751, IDB_CONNECT_OFF_HOT_ZH = 8740;
constexpr UINT IDB_CONNECT_ON_EN = 8743, IDB_CONNECT_ON_HOT_EN = 8752;
constexpr UINT IDB_CONNECT_OFF_EN = 8753, IDB_CONNECT_OFF_HOT_EN = 8742;
// The response graph's watermark (760 x 160), drawn on the plot's colour.
constexpr UINT IDB_GRAPH_WATERMARK = 1268;

// The output strips' own pictures. On/mute: sounding, sounding hot, muted, muted hot.
constexpr UINT IDB_STRIP_ON = 526, IDB_STRIP_ON_HOT = 527, IDB_STRIP_MUTED = 528, IDB_STRIP_MUTED_HOT = 530;
// Polarity, Chinese then English: normal, normal hot, (spare), inverted, inverted hot.
constexpr UINT IDB_STRIP_POLARITY_ZH = 4380, IDB_STRIP_POLARITY_EN = 4370;
// The speaker-role button: normal, hot, pressed, disabled.
constexpr UINT IDB_STRIP_ROLE = 594, IDB_STRIP_ROLE_HOT = 595, IDB_STRIP_ROLE_PRESSED = 596, IDB_STRIP_ROLE_DISABLED = 641;
// The delay slider's channel and thumb.
constexpr UINT IDB_STRIP_DELAY_CHANNEL = 1331, IDB_STRIP_DELAY_THUMB = 1332;
// The link button at rest (Chinese, English) and its checked pictures of link slots 1..12: eight
// in one run from the first id, four in another from the later id.
constexpr UINT IDB_STRIP_LINK_ZH = 1018, IDB_STRIP_LINK_EN = 1019;
constexpr UINT IDB_STRIP_LINK_SLOT_ZH = 1020, IDB_STRIP_LINK_SLOT_ZH_LATER = 1101;
constexpr UINT IDB_STRIP_LINK_SLOT_EN = 1028, IDB_STRIP_LINK_SLOT_EN_LATER = 1105;
// The strips' link menu: new group, join, leave, dissolve.
constexpr UINT IDR_LINK_MENU = 962;
