#pragma once
// Every numbered message of the program, once. A few numbers are shared by messages that go to
// different windows; the comment names who posts and who handles each.

#include "platform/WinTypes.h"

// Standard window messages the layer reproduces.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;   // wParam: the window that lost the focus (CWnd*), or 0
constexpr UINT WM_KILLFOCUS = 0x0008;  // wParam: the window that gains the focus (CWnd*), or 0
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_SETFONT = 0x0030;    // wParam: the font (const QFont*)
constexpr UINT WM_GETFONT = 0x0031;    // answers the font (const QFont*)
constexpr UINT WM_HSCROLL = 0x0114;    // low word of wParam: the scroll code (SB_...)
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;       // wParam: the character's Unicode code point
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHOVER = 0x02A1; // the pointer entered the window (at once, no resting time)
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DEVICECHANGE = 0x0219; // device-change monitor -> view
constexpr UINT WM_DISPLAYCHANGE = 0x007E; // the screens changed (Qt's screen signals) -> main frame
constexpr UINT WM_SETTINGCHANGE = 0x001A; // a screen's work area changed (wParam SPI_SETWORKAREA) -> main view
constexpr WPARAM SPI_SETWORKAREA = 47;

// Skinned buttons to their owners.
constexpr UINT WM_SKINBUTTON_UNCHECK = 0x410;
constexpr UINT WM_BITBUTTON_MOUSE = 0x4DC;   // bitmap button -> parent, mouse event in wParam
constexpr UINT WM_BITBUTTON_RCLICK = 0x4DD;  // bitmap button -> parent
constexpr UINT WM_SKINBUTTON_TIMER = 0x52C;  // skinned region button -> parent while held
constexpr UINT WM_XPBUTTON_REPEAT = 0x52D;   // state push button -> parent while held

// Response graph to the output page.
constexpr UINT WM_EQGRAPH_CHANGED = 0x464;
constexpr UINT WM_EQGRAPH_KILLFOCUS = 0x465;

// Device link to the main view.
constexpr UINT WM_READ_LIVE_DONE = 0x46E;      // reply dispatch -> view: the live blocks are in
constexpr UINT WM_READ_PRESETS_DONE = 0x46F;   // reply dispatch -> view: the preset names are in
constexpr UINT WM_SYSTEM_BLOCK_READ = 0x470;   // worker -> view
constexpr UINT WM_ITEM_LIST = 0x471;
constexpr UINT WM_TRANSFER_END = 0x496;        // worker -> view: a whole-set transfer ended
constexpr UINT WM_UPDATE_DONE = 0x497;         // firmware loop -> update dialog
constexpr UINT WM_DEVICE_DISCONNECTED = 0x49A; // worker -> view: the link is lost
constexpr UINT WM_AUTO_CONNECT = 0x49C;        // view timer 1024 -> view
constexpr UINT WM_STOP_LINK_WATCH = 0x49D;     // view -> network watchdog
constexpr UINT WM_UPDATE_RECONNECT_FAILED = 0x49E; // reconnect poller -> update dialog
constexpr UINT WM_DEVICE_NEEDS_UPDATE = 0x4A0;
constexpr UINT WM_DEVICE_TAG = 0x4A1;          // reply dispatch -> view: the device tag arrived
constexpr UINT WM_PRESET_NAME_CHANGED = 0x4A2;
constexpr UINT WM_LINK_HELD = 0x4A3;           // worker -> view: it holds until the device is read again (wParam: why)
constexpr UINT WM_LINK_DROPPED = 0x4A4;        // worker -> view: it dropped the link and reopens it
constexpr UINT WM_TRANSFER_DONE = 0x4A5;       // reply dispatch -> view: the last frame of the user's transfer wParam was answered
constexpr UINT WM_PACKET_CLEARANCE = 0x4A6;    // worker -> view: the head packet waits until its transfer's record is written
constexpr UINT WM_TELL_USER = 0x4A7;           // view -> itself: a notice the transfers found, told once their handler is done
constexpr UINT WM_UPDATE_STATUS_TEXT = 0x4C7; // firmware loops, poller -> update dialog: a new status text
constexpr UINT WM_UPDATE_POLL_RESULT = 0x4C8;  // reconnect poller -> update dialog
constexpr UINT WM_PACKET_REPLY = 0x52C;        // reply dispatch -> view
constexpr UINT WM_NET_REACHABLE = 0x5F4;       // network watchdog -> view
constexpr UINT WM_PRESET_FILE_LOADED = 0x5F5;

// Channel strips and controls to the view and pages.
constexpr UINT WM_SLIDER_TAKEFOCUS = 0x4C9;
constexpr UINT WM_STRIP_ON = 0x4CA;
constexpr UINT WM_STRIP_SELECT = 0x4CB;
constexpr UINT WM_STRIP_GAIN = 0x4CE;
constexpr UINT WM_STRIP_POLARITY = 0x4CF;
constexpr UINT WM_STRIP_DELAY = 0x4D0;
constexpr UINT WM_STRIP_ROUTE = 0x4D1;
constexpr UINT WM_STRIP_ROLE = 0x4E1;
constexpr UINT WM_SELECT_PAGE_2 = 0x52D;       // page -> main form
constexpr UINT WM_LINK_GROUP_EDITED = 0x52E;
constexpr UINT WM_PRESETGRID_SAVEAS = 0x590;
constexpr UINT WM_PRESETGRID_LOAD = 0x591;
constexpr UINT WM_INPUT_MODE_CHOSEN = 0x591;
constexpr UINT WM_PRESETGRID_DELETE = 0x592;
constexpr UINT WM_SOURCE_REFRESH = 0x658;
constexpr UINT WM_INPUT_SOURCE_CHANGED = 0x659; // input page <-> level/delay panel: flag, old source
constexpr UINT WM_CTRL_MOUSEMOVE = 0x65A;
constexpr UINT WM_EDIT_NAVIGATE = 0x6BC;       // numeric field -> parent: arrow or Tab
constexpr UINT WM_EDIT_ENTER = 0x6BD;          // numeric field -> parent: Enter
constexpr UINT WM_DROPLIST_SELECT = 0x722;
constexpr UINT WM_NUMSPIN_DELTA = 0x84C;       // spin control -> numeric field
constexpr UINT WM_GAIN_CHANGED = 0x2358;
constexpr UINT WM_OPTION_SELECTED = 0x2359;
constexpr UINT WM_SLIDER_MOVING = 0x28D1;      // slider -> parent while dragged
constexpr UINT WM_SLIDER_MOVED = 0x28D2;       // slider -> parent on release
constexpr UINT WM_SPINBTN_STEP = 0x650;        // step button -> itself: the step of a double click
constexpr UINT WM_GRID_EDITOR_CLOSED = 0x7A0;  // in-place editor -> its grid: take me down (wParam: the editor)

// Standard control messages the control library handles itself.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT PBM_SETPOS = 0x0402;   // progress bar -> itself: show the stored position
