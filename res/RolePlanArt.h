#pragma once
// The car plan of the output page: the outline of the car behind the speaker-position buttons,
// drawn into the page background, and the buttons' own pictures (tweeter, midrange, woofer,
// centre and subwoofer keys, each idle, under the pointer and pressed). The keys carry no text,
// so one picture serves both languages; the background's outline is the same in both.

#include "platform/WinTypes.h"

class CSkinStore;
class QColor;
class QPainter;
class QRect;

class CRolePlanArt
{
public:
    static void DefineAll(CSkinStore& store);

    // The outline of the car in its panel of the page background.
    static void DrawPlan(QPainter& dc);

private:
    enum Cone { Tweeter, Midrange, Woofer, Centre, Subwoofer };
    static void DrawKey(QPainter& dc, const QRect& rect, Cone cone, int state);
};
