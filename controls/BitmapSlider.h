#pragma once
// A slider drawn from pictures: a channel (the track) and a thumb, each with an optional active
// look and a transparent colour. It holds a position in 0..maximum, maps it to the owner's value
// by a value mode, follows mouse, keys and wheel, and tells its parent by posted messages:
// WM_SLIDER_MOVING (every 50 ms while dragged, if moved, and on gaining the focus) and
// WM_SLIDER_MOVED (on release, after a key, after a wheel notch), both (control id, position).
// A numeric field can be its buddy: the two show one focus look.

#include "controls/FocusMarkBuddy.h"
#include "model/SliderNotify.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <QPoint>

class QPainter;

class CBitmapSlider : public CWnd, public CFocusMarkBuddy, public CSliderNotify
{
public:
    // Value modes (see SetValue).
    static constexpr int ModeBandGain = 10;
    static constexpr int ModeDirect = 33;
    static constexpr int ModePhase = 34;
    static constexpr int ModeFrequency = 1;
    static constexpr int ModeFrequencyTop = 2;

    CBitmapSlider();

    // Range: the bottom is always 0; the top is the maximum.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMax() const;
    int SetPageSize(int nSize);

    // Position and value. SetValue and SetInvertedPos do not clamp; SetPos does.
    void SetPos(int nPos);
    int GetPos() const;
    void SetValue(int value) override;
    int GetValue() const;
    void SetValueMode(int nMode);
    void SetFrequency(int hz) override;
    int GetFrequency() const;
    int GetInvertedPos() const;
    void SetInvertedPos(int nValue);

    // Geometry of the thumb's travel.
    void SetMargins(int nLeft, int nTop, int nRight, int nBottom);
    void SetMarginLeft(int nMargin);
    void SetMarginTop(int nMargin);
    void SetMarginRight(int nMargin);
    void SetMarginBottom(int nMargin);
    void SetVertical(BOOL bVertical);
    // Position to the thumb centre's pixel along the axis, and back (nearest in both directions).
    int PosToPixel(int nPos) const;
    int PixelToPos(int nPixel) const;

    // Pictures (resource ids; 0 removes). crKey is the transparent colour, or KeyFromPixel with
    // the pixel (x, y) that gives it. FALSE when a picture does not load. The thumb's active
    // picture, shown only while the slider is dragged or marked, is drawn when it is first shown,
    // in the language of the moment it was given.
    BOOL SetChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crKey, int x, int y);
    BOOL SetThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crKey, int x, int y);
    void SetMarkBitmap(UINT nID);

    // Behaviour and partners.
    void Enable(BOOL bEnable = TRUE);
    BOOL IsEnabledSlider() const;
    void SetDrawFocusRect(BOOL bDraw, BOOL bRedraw = FALSE);
    void EnableMoveNotify(BOOL bNotify);
    void SetBuddyEdit(CFocusMarkBuddy* pEdit);
    void SetFocusMark(BOOL bOn) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Handlers.
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnTimer(UINT nIDEvent) override;

private:
    // Geometry helpers along the slider's axis.
    int ChannelLength() const;
    int ThumbLength() const;
    int LowMargin() const;
    int HighMargin() const;
    int Travel() const;
    int ClampPixel(int nPixel) const;
    int Along(QPoint point) const;
    int RangeSpan() const;
    void Repaint();
    void NotifyParent(UINT message);
    void DrawChannel(QPainter& dc) const;
    void DrawThumb(QPainter& dc);
    const QImage& ActiveThumb();

    // Partners and mapping.
    CFocusMarkBuddy* m_pBuddy = nullptr;
    int m_nValueMode = 0;
    BOOL m_bMoveNotify = FALSE;
    QPoint m_ptLastNotified{-1, -1};
    // Range and position.
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nPage = 13;
    // Sizes and margins.
    int m_nChannelWidth = 0;
    int m_nChannelHeight = 0;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    // Drag state.
    int m_nDragOffset = 0;
    BOOL m_bMoved = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bCaptured = FALSE;
    // Looks.
    BOOL m_bVertical = TRUE;
    BOOL m_bFocusMark = FALSE;
    BOOL m_bDrawFocusRect = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bChannelTransparent = FALSE;
    BOOL m_bThumbTransparent = FALSE;
    QImage m_channel;
    QImage m_channelActive;
    QImage m_thumb;
    QImage m_thumbActive;
    QImage m_thumbMark;
    int m_nThumbId = -1;
    // How the thumb's active picture is made, until it is.
    struct PictureSource
    {
        UINT m_nId = 0;
        bool m_bChinese = false;
        BOOL m_bTransparent = FALSE;
        COLORREF m_crKey = 0;
        QPoint m_keyPixel;
    };
    PictureSource m_thumbActiveSource;
};
