#pragma once
// Colours as the program writes them (COLORREF 0x00BBGGRR, ARGB 0xAARRGGBB) turned into Qt's.

#include "platform/WinTypes.h"

#include <QColor>

#include <cstdint>

inline QColor ColorFromRef(COLORREF color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

inline QColor ColorFromArgb(std::uint32_t argb)
{
    return QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24));
}
