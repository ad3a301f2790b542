#pragma once
// The system colours the owner-drawn controls fall back on: the classic light desktop scheme,
// fixed so that every machine draws the controls alike.

#include "platform/WinTypes.h"

inline constexpr COLORREF SysBtnFace = RGB(240, 240, 240);
inline constexpr COLORREF SysBtnShadow = RGB(160, 160, 160);
inline constexpr COLORREF SysBtnHighlight = RGB(255, 255, 255);
inline constexpr COLORREF SysWindowText = RGB(0, 0, 0);
inline constexpr COLORREF SysMenu = RGB(240, 240, 240);
inline constexpr COLORREF SysHighlight = RGB(0, 120, 215);
inline constexpr COLORREF SysGrayText = RGB(109, 109, 109);
inline constexpr COLORREF SysWindow = RGB(255, 255, 255);
inline constexpr COLORREF SysHighlightText = RGB(255, 255, 255);
inline constexpr COLORREF Sys3DDkShadow = RGB(105, 105, 105);
inline constexpr COLORREF SysInfoBk = RGB(255, 255, 225);
