#pragma once
// The skin's pictures of the machine-preset buttons and the PNG keys. Faces carry no caption (the
// controls draw their captions).

class CSkinStore;
class QPainter;
class QRect;

class CButtonArt
{
public:
    // Puts these pictures into the store.
    static void DefineAll(CSkinStore& store);

private:
    static void DefineFaces(CSkinStore& store);
    static void DefinePngKeys(CSkinStore& store);
    static void DrawPngKey(QPainter& dc, const QRect& rect, int state);
};
