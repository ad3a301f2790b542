#pragma once
// Pictures of the panel controls: the band bypass button "BY" in its clear and checked looks.

#include <QRect>

class CSkinStore;
class QPainter;

class CPanelArt
{
public:
    // Puts the panel pictures into the store.
    static void DefineAll(CSkinStore& store);

private:
    static void DrawBypass(QPainter& dc, const QRect& rect, bool bypassed, bool hot);
};
