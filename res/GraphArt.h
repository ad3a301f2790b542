#pragma once
// The response graph's own picture: the watermark behind the output view's curves, in a grey
// just lighter than the plot so that it names the program without competing with the curves.

class CSkinStore;
class QPainter;
class QRect;

class CGraphArt
{
public:
    static void DefineAll(CSkinStore& store);

private:
    static void DrawWatermark(QPainter& dc, const QRect& rect);
};
