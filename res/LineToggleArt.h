#pragma once
// Pictures of the output page's channel line toggles: the column's background and, per output
// channel, the toggle's normal, hover and pressed faces (the pressed face, also the checked one,
// framed in the channel's curve colour).

#include "platform/WinTypes.h"

#include <QColor>
#include <QRect>

class CSkinStore;
class QPainter;

class CLineToggleArt
{
public:
    // The column's background, and the faces of channel k: normal, hover, pressed.
    static constexpr UINT IDB_LINE_BACK = 968;
    struct Faces
    {
        UINT m_nNormal;
        UINT m_nHover;
        UINT m_nPressed;
    };
    static Faces FacesOf(int nChannel);

    // Puts the pictures into the store.
    static void DefineAll(CSkinStore& store);

private:
    static void DrawFace(QPainter& dc, const QRect& rect, int nChannel, int nState);
};
