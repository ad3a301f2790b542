#pragma once
// A menu whose owner-drawn items are plain fields: the menu colour, or a light blue field with a
// dark blue frame while the item is selected. No text or check mark is drawn on them.

#include "platform/ui/Menu.h"

#include <QRect>
#include <QSize>

class QPainter;

class CColorMenu : public CMenu
{
public:
    // The size of every owner-drawn item, and the drawing of one item in rect.
    static QSize MeasureItem();
    static void DrawItem(QPainter& dc, const QRect& rect, bool bSelected);

    static constexpr int ItemWidth = 150;
    static constexpr int ItemHeight = 20;
};
