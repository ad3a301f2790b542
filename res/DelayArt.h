#pragma once
// The delay-unit panel's pictures: its titled background in both languages and the three unit
// buttons, each grey (not chosen), blue (under the pointer) and green (chosen).

class CSkinStore;
class QColor;
class QPainter;
class QRect;
class QString;

class CDelayArt
{
public:
    static void DefineAll(CSkinStore& store);

private:
    static void DrawBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawUnitButton(QPainter& dc, const QRect& rect, const QString& text, const QColor& face);
};
