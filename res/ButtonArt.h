#pragma once
// The skin's pictures of the buttons, drop-downs, PNG keys and the gain slider. Faces carry no
// caption (the controls draw their captions); the slider's scale carries the OFF word of each
// language. Thumbs are drawn on a key colour in their corner pixel, which the slider makes
// see-through.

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
    static void DefineGainSlider(CSkinStore& store);
    static void DrawDropFace(QPainter& dc, const QRect& rect, bool hot);
    static void DrawPngKey(QPainter& dc, const QRect& rect, int state);
    static void DrawGainChannel(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawThumb(QPainter& dc, const QRect& rect, bool active);
};
