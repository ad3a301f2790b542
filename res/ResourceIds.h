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

// Skinned buttons, drop-downs, PNG buttons and the gain slider.
// The machine-preset bar's six buttons: idle, and pointer over or pressed.
constexpr UINT IDB_PRESET_BUTTON = 1329;
constexpr UINT IDB_PRESET_BUTTON_HOT = 1330;
// The main form's preset-name field (a disabled bitmap button): clear and checked.
constexpr UINT IDB_PRESET_NAME_FIELD = 718;
constexpr UINT IDB_PRESET_NAME_FIELD_CHECKED = 716;
// The main form's delay-unit drop-down: idle and pointer over.
constexpr UINT IDB_DELAY_UNIT_DROP = 870;
constexpr UINT IDB_DELAY_UNIT_DROP_HOT = 872;
// A PNG button of the output page (24 x 34): idle, pointer over, pressed.
constexpr UINT IDP_OUTPUT_KEY = 7106;
constexpr UINT IDP_OUTPUT_KEY_HOT = 7107;
constexpr UINT IDP_OUTPUT_KEY_PRESSED = 7108;
// The gain slider: its scaled channel, its thumb and the active thumb the focused sliders share.
constexpr UINT IDB_GAIN_CHANNEL = 357;
constexpr UINT IDB_GAIN_THUMB = 358;
constexpr UINT IDB_THUMB_ACTIVE = 282;
