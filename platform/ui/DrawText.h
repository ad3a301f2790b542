#pragma once
// Text drawn into a rectangle by the system's text-format flags (DT_...), the way the
// owner-drawn controls and the grid describe their cells.

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

class QPainter;

// Horizontal placement, vertical placement (single lines only) and the ways of breaking and cutting.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Draws text in rect with the painter's font and pen. Without DT_NOCLIP nothing leaves the
// rectangle; with DT_END_ELLIPSIS a single line too long for it ends in "...".
void DrawText(QPainter& dc, const QString& text, const QRect& rect, UINT nFormat);
