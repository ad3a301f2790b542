#pragma once
// The output page's pictures: its background with the crossover panel and the band rows' titles
// in both languages, the band sliders' track and thumbs, the crossover sliders' track, the drop
// buttons' faces, and the all-bypass, equaliser-mode and reset buttons in both languages.

#include "platform/WinTypes.h"

class CSkinStore;
class QColor;
class QPainter;
class QRect;
class QString;

class COutputPageArt
{
public:
    static void DefineAll(CSkinStore& store);

private:
    static void DefineBackgrounds(CSkinStore& store);
    static void DefineSliders(CSkinStore& store);
    static void DefineDropFaces(CSkinStore& store);
    static void DefineWordButtons(CSkinStore& store);

    static void DrawBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawBandTrack(QPainter& dc, const QRect& rect);
    static void DrawCrossoverTrack(QPainter& dc, const QRect& rect);
    static void DrawThumb(QPainter& dc, const QRect& rect, const QColor& face);
    static void DrawDropFace(QPainter& dc, const QRect& rect, const QColor& face);
    static void DrawWordButton(QPainter& dc, const QRect& rect, const QString& text, const QColor& face, bool hot);
};
