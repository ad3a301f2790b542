#pragma once
// Transparent drawing of skin pictures: one colour of a picture (given, or read from one of its
// pixels) is see-through, so the picture can lie over whatever is behind it. Whatever picture is
// registered for an id follows the same rule, so a test's plain image behaves like the skin's own.

#include "platform/WinTypes.h"

#include <QImage>

class CSkinMask
{
public:
    // The colour value that means: take the key colour from the picture's pixel at (x, y).
    static constexpr COLORREF KeyFromPixel = 0xFF000000;

    // The picture with every pixel of the key colour made fully transparent (the mask and the
    // prepared source in one image). A key pixel outside the picture makes nothing transparent.
    static QImage Prepare(const QImage& source, COLORREF crKey, int x, int y);
};
