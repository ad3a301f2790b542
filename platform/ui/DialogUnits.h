#pragma once
// Dialog units to pixels: every template rectangle of the program goes through this one
// conversion, with the base units of the template's font.

#include <QRect>

// A template font's dialog base units: its average character width and its height, in pixels.
struct DialogBaseUnits
{
    int cx;
    int cy;
};

// Arial 8 points at the program's 96 DPI, the font of the main form and of most pages:
// x px = du * 3/2, y px = du * 7/4.
inline constexpr DialogBaseUnits Arial8BaseUnits{6, 14};
// Arial 10 points at 96 DPI: x px = du * 7/4, y px = du * 2.
inline constexpr DialogBaseUnits Arial10BaseUnits{7, 16};

// A rectangle in dialog units in pixels: x and width times cx/4, y and height times cy/8, each
// rounded to the nearest pixel (halves away from zero), as the system's conversion rounds.
QRect DialogUnitsToPixels(const QRect& dlu, DialogBaseUnits base);
