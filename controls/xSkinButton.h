#pragma once
// A button painted from skin pictures (normal, down, over, disabled, focus) and shaped by a mask
// picture: where the mask is white the button is not there. It acts as a push button, a check box
// or a radio button by its style, keeps its own check, shows a tool tip and the link cursor, and
// can post WM_SKINBUTTON_TIMER to its parent every 200 ms while held.

#include "platform/ui/Button.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <string>

class QPainter;

class CxSkinButton : public CButton
{
public:
    // Check modes (from the style) and draw modes.
    static constexpr int ModePush = 0, ModeCheckBox = 2, ModeRadio = 4;
    static constexpr int DrawNormal = 0, DrawStretch = 1, DrawTile = 2;
    static constexpr UINT HoldTimer = 6;
    static constexpr UINT HoldPeriod = 200;

    CxSkinButton();

    // Pictures by id (0 none; no disabled picture: the normal one), the mask, how they are
    // drawn, a raised or sunken edge, and the focus rectangle's inset.
    void SetSkin(UINT nNormal, UINT nDown, UINT nOver, UINT nDisabled, UINT nFocus, UINT nMask,
                 short nDrawMode = DrawStretch, short nBorder = 0, short nFocusMargin = 0);

    // Caption colour (returns the previous one), tool tip and its colours.
    COLORREF SetTextColor(COLORREF color);
    void SetToolTipText(const std::string& text);
    void SetToolTipColor(COLORREF crText, COLORREF crBack);

    // Posting while held, and resetting the states.
    void EnableTimerPost(int nValue);
    void ClearState();
    void CancelPress();

    // What the button is doing.
    int GetCheckMode() const;
    BOOL GetCheck() const;
    BOOL IsHovering() const;
    QRegion GetRegion() const;

    // The shape of a mask: every pixel whose colour differs from transparent, in one-pixel-high
    // runs per row.
    static QRegion CreateRgnFromBitmap(const QImage& mask, QRgb transparent);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Handlers.
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT nIDEvent) override;

private:
    void OnSetCheck(BOOL bCheck);
    void UncheckGroup();
    void DrawBitmap(QPainter& dc, const QImage& bitmap, const QRect& rect) const;
    void DrawEdge(QPainter& dc, const QRect& rect, bool raised) const;
    void ApplyRegion();

    // Check, mode, hover and press.
    bool m_bChecked = false;
    int m_nCheckMode = ModePush;
    bool m_bHover = false;
    bool m_bDown = false;
    // Pictures and how they are drawn.
    QImage m_imgNormal, m_imgDown, m_imgDisabled, m_imgMask, m_imgOver, m_imgFocus;
    short m_nFocusMargin = 0;
    short m_nDrawMode = DrawStretch;
    int m_nBorder = 0;
    QRegion m_region;
    // Caption.
    COLORREF m_crText = 0;
    COLORREF m_crHoverText;
    QFont m_font;
    // Posting while held.
    BOOL m_bTimerPost = FALSE;
    int m_nTimerValue = 0;
};
