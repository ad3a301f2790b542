#pragma once
// The program's own drawings of its skin: a dark, calm, technical look in which the idle, hot
// (pointer over), pressed and checked states are told apart at a glance. The palette and the
// small drawing steps are shared by every image of the skin.

#include <QColor>
#include <QRectF>

class CSkinStore;
class QPainter;

// The palette.
struct SkinPalette
{
    static inline const QColor Face{0x2A, 0x30, 0x39};
    static inline const QColor FaceLow{0x20, 0x25, 0x2C};
    static inline const QColor FaceHot{0x3B, 0x46, 0x55};
    static inline const QColor FacePressed{0x16, 0x1A, 0x1F};
    static inline const QColor Edge{0x44, 0x4D, 0x5A};
    static inline const QColor Accent{0x3F, 0xA7, 0xD6};
    static inline const QColor AccentDeep{0x1F, 0x5E, 0x7C};
    static inline const QColor Text{0xD8, 0xDE, 0xE6};
    static inline const QColor TextDim{0x7A, 0x84, 0x91};
};

class CSkinArt
{
public:
    // Puts every built-in image into the store.
    static void DefineAll(CSkinStore& store);

    // Drawing steps.
    static void DrawPanel(QPainter& dc, const QRectF& rect, const QColor& face, const QColor& edge);
    static void DrawArrow(QPainter& dc, const QRectF& zone, bool pointsRight, const QColor& color);

private:
    static void DefineStepButton(CSkinStore& store);
    static void DrawStepButton(QPainter& dc, const QRect& rect, int state);
    static void DefineFormBackground(CSkinStore& store);
    static void DrawFormBackground(QPainter& dc, const QRect& rect);
};
