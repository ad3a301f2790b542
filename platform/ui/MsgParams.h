#pragma once
// Packing of message parameters and the key-message record, as the program's handlers read them.

#include "platform/WinTypes.h"

class CWnd;

// One keyboard message on its way to the focused window (what PreTranslateMessage sees).
struct MSG
{
    CWnd* hwnd = nullptr;  // the window the key is for (the focused window, or its nearest owner)
    UINT message = 0;      // WM_KEYDOWN, WM_KEYUP or WM_CHAR
    WPARAM wParam = 0;     // virtual-key code, or the character for WM_CHAR
    LPARAM lParam = 0;     // repeat count in the low word
};

// Words and points packed into one parameter.
constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
constexpr int GET_X_LPARAM(LPARAM v) { return std::int16_t(LOWORD(std::uintptr_t(v))); }
constexpr int GET_Y_LPARAM(LPARAM v) { return std::int16_t(HIWORD(std::uintptr_t(v))); }
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM v) { return std::int16_t(HIWORD(v)); }

// Mouse-message key-state flags (wParam of the mouse messages).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// Scroll bars and the scroll codes of WM_HSCROLL and WM_VSCROLL.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// WM_SIZE kinds and ShowWindow commands.
constexpr UINT SIZE_RESTORED = 0;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Window styles the layer honours.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;

// Control notification codes (high word of WM_COMMAND's wParam).
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_UPDATE = 0x0400;

// Button, progress and static styles the control library reads.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_LEFT = 0x0100;
constexpr DWORD BS_RIGHT = 0x0200;
constexpr DWORD BS_CENTER = 0x0300;
constexpr DWORD BS_FLAT = 0x8000;
constexpr DWORD PBS_VERTICAL = 0x0004;
constexpr DWORD SS_NOTIFY = 0x0100;
