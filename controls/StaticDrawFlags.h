#pragma once
// How a static control's style bits lay out its text: alignment, single line or word breaking,
// prefix handling and the kind of ellipsis. Shared by the transparent label and the link label.

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

class QPainter;

// Static styles read here.
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_ENDELLIPSIS = 0x4000;
inline constexpr DWORD SS_PATHELLIPSIS = 0x8000;

struct StaticDrawFlags
{
    int m_nQtFlags = 0;          // Qt alignment and text flags
    bool m_bEllipsis = false;    // cut the text to the width with an ellipsis
    bool m_bPathEllipsis = false; // the ellipsis in the middle (paths) rather than at the end
};

StaticDrawFlags StaticStyleToDrawFlags(DWORD dwStyle);

// Draws text in rect as the flags say.
void DrawStaticText(QPainter& dc, const QRect& rect, const QString& text, const StaticDrawFlags& flags);
