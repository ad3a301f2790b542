#pragma once
// An off-screen drawing surface for one paint: everything is drawn into an image of the painted
// area, and the finished picture goes to the real painter in one copy when the surface goes out
// of scope, so that controls repaint without flicker. Drawing uses the target's own coordinates.
// On a printer or other page device nothing is buffered: drawing goes to the target directly. On
// a window nothing is buffered either, since the window system already paints windows off screen
// and shows them whole: drawing goes to the target, held to the area and, unless the background is
// kept, on the target's background colour, and the target's state is as before when the surface
// ends. A second buffer there only cost a full-area blend per paint.
//
//     QPainter dc(widget);
//     CMemDC mem(dc, &rect);
//     mem->fillRect(rect, ...);

#include "platform/WinTypes.h"

#include <QImage>
#include <QPainter>
#include <QRect>

class CMemDC
{
public:
    // rect: the area drawn, in the target's coordinates; none: the target's clipping box.
    // bCopyBackground: the surface starts with what the target shows there (so that transparent
    // drawing shows it); otherwise with the target's background colour.
    explicit CMemDC(QPainter& dc, const QRect* pRect = nullptr, BOOL bCopyBackground = FALSE);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // Drawing: on the surface, or on the target when nothing is buffered.
    QPainter* operator->();
    QPainter& operator*();

    // The area drawn, and whether it is buffered (only images and pixmaps are).
    QRect GetRect() const;
    BOOL IsMemDC() const;

private:
    void Fill(BOOL bCopyBackground);
    void HoldToArea(BOOL bCopyBackground);

    // Surface, its painter and where it goes on the target.
    QImage m_bitmap;
    QPainter m_dc;
    QPainter& m_target;
    QRect m_rect;
    QRect m_rcDevice;
    BOOL m_bMemDC;
    BOOL m_bOverlay = FALSE;
    BOOL m_bHeld = FALSE; // drawing directly on a window, its state saved

};
