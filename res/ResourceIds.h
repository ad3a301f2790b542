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

// The main form's background in English and in Chinese, 1224 x 730 pixels.
constexpr UINT IDB_FORM_BACK_ENGLISH = 284;
constexpr UINT IDB_FORM_BACK_CHINESE = 285;
