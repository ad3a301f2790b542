#pragma once
// The main form's pictures: its background in Chinese and English, the buttons, selectors and
// sliders of the form, and the backgrounds of the gain strip and the output strips. A light,
// calm panel in the form's colour; idle, hot, pressed and checked faces told apart at a glance.

#include <QColor>
#include <QRect>
#include <QString>

class CSkinStore;
class QPainter;

// The form's palette.
struct FormPalette
{
    static inline const QColor Panel{227, 228, 238};
    static inline const QColor TitleBar{214, 217, 230};
    static inline const QColor Group{238, 240, 246};
    static inline const QColor Well{214, 217, 228};
    static inline const QColor Line{186, 191, 208};
    static inline const QColor Text{46, 52, 71};
    static inline const QColor TextDim{98, 106, 128};
    static inline const QColor Accent{47, 125, 191};
    static inline const QColor AccentSoft{222, 234, 247};
};

class CFormArt
{
public:
    // Puts every picture of the main form into the store.
    static void DefineAll(CSkinStore& store);

    // The faces of a button.
    enum Face { Normal, Hot, Pressed, Checked, CheckedHot, CheckedPressed, Disabled };
    static void DrawFace(QPainter& dc, const QRectF& rect, Face face);
    static QColor InkOf(Face face);

    // The form's drop-down faces: the arrow's zone a pixel in from their right edge, and how far
    // their captions keep from the edges, clear of that zone.
    static constexpr int DropArrowZone = 14;
    static constexpr int DropCaptionLeft = 5;
    static constexpr int DropCaptionRight = 1 + DropArrowZone + 2;

private:
    // The pictures, by family.
    static void DefineBackgrounds(CSkinStore& store);
    static void DefineTextButtons(CSkinStore& store);
    static void DefineIconButtons(CSkinStore& store);
    static void DefineMenuButtons(CSkinStore& store);
    static void DefineSelectors(CSkinStore& store);
    static void DefineStrips(CSkinStore& store);
    static void DefineSliders(CSkinStore& store);
    static void DefineLockCovers(CSkinStore& store);

    // Drawing steps.
    static void DrawFormBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawStateRecess(QPainter& dc, const QRect& field);
    static void DrawGroup(QPainter& dc, const QRectF& rect, const QColor& fill);
    static void DrawLabel(QPainter& dc, const QRect& rect, const QString& text, int px, int flags,
                          const QColor& color, int weight = 400);
    static void DrawGainBackground(QPainter& dc, const QRect& rect, bool chinese);
    static void DrawDropList(QPainter& dc, const QRect& rect, bool active);
    static void DrawSliderChannel(QPainter& dc, const QRect& rect, bool scale);
    static void DrawThumb(QPainter& dc, const QRect& rect, bool active);
    static void DrawLockCover(QPainter& dc, const QRect& rect, bool chinese);
};
