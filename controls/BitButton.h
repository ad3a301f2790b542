#pragma once
// The skinned push button most dialogs are made of: its whole face is a picture chosen by its
// state (normal, hover, pressed; the same three while its own check flag is set; a disabled look
// for each), with the caption over it in the state's colour and font. It takes the size of the
// picture it shows. Clicks reach the parent as a button's WM_COMMAND; two gestures come as posted
// messages: the click-gesture button reports clicks, double clicks and right presses
// (WM_BITBUTTON_MOUSE), and buttons in the right-click id range report right presses while the
// preset bar is ready (WM_BITBUTTON_RCLICK). WM_CTRL_MOUSEMOVE is sent on mouse moves when asked.

#include "platform/ui/Button.h"

#include <QPoint>

class QFont;
class QPainter;

// Set to 1 once the machine-preset bar exists; right presses are reported only then.
extern int PresetBarReady;

class CBitButton : public CButton
{
public:
    // The ids that report mouse gestures unless the owner chooses others.
    static constexpr UINT DefaultGestureId = 2830;
    static constexpr UINT DefaultRightClickFirst = 2819;
    static constexpr UINT DefaultRightClickLast = 2824;

    CBitButton();

    // Pictures (resource ids; a check-set id of 0 takes the clear-set id of the same state).
    void SetBitmaps(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckNormal = 0, UINT nCheckHover = 0,
                    UINT nCheckPressed = 0);
    void SetCheckedBitmap(UINT nID);
    void SetDisabledBitmaps(UINT nClear, UINT nCheck);
    void SetFocusBitmaps(UINT nClear, UINT nCheck);

    // Caption colours, fonts and the disabled caption's layout. Fonts belong to the caller.
    void SetTextColors(COLORREF crNormal, COLORREF crHover, COLORREF crPressed, COLORREF crCheckNormal,
                       COLORREF crCheckHover, COLORREF crCheckPressed);
    void SetFonts(const QFont* pNormal, const QFont* pHover, const QFont* pPressed, const QFont* pCheckNormal = nullptr,
                  const QFont* pCheckHover = nullptr, const QFont* pCheckPressed = nullptr);
    void SetDisabledTextColor(COLORREF crText);
    void SetDisabledFont(const QFont* pFont);
    void SetDisabledTextFormat(UINT nFormat);
    void SetDisabledTextIndent(int nIndent);
    // The option that comes with the white caption has no effect; owners pass 4.
    void SetWhiteText(BOOL bWhite, int nOption = 4);
    // The caption on one line, centred in the face moved 5 pixels left (room for a mark on the right).
    BOOL m_bCaptionShift = FALSE;
    // The caption keeps this far from the face's left and right edges, clear of a mark the face
    // carries there (a menu arrow); 0 and 0 unless set.
    void SetCaptionInsets(int nLeft, int nRight);

    // Looks and state.
    void SetFocusLook(BOOL bOn);
    void SetCheck(int nCheck);
    int GetCheck() const;
    void SetHover(BOOL bHover);
    BOOL ShowWindow(int nCmdShow);

    // Partners share the hover look; they belong to the caller and may be null.
    void SetPartners(CBitButton* pFirst, CBitButton* pSecond);

    // Owner data and notifications.
    void SetUserValue(int nValue);
    int GetUserValue() const;
    void EnableMoveNotify(BOOL bNotify);
    void SetGestureIds(UINT nClickId, UINT nRightClickFirst, UINT nRightClickLast);

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnRButtonDown(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    // One state's look.
    struct Look
    {
        UINT m_nBitmap = 0;
        const QFont* m_pFont = nullptr;
        COLORREF m_crText = 0;
    };
    Look CurrentLook() const;
    void Refresh();
    void DrawFace(QPainter& dc, UINT nBitmap);
    void DrawCaption(QPainter& dc, const Look& look);
    void SetHoverState(BOOL bHover);
    void HandPartnersHover(BOOL bHover);
    void PostGesture(UINT nMouseMessage);

    // Clear set and check set: normal, hover, pressed, focus.
    UINT m_nBitmaps[2][4] = {};
    COLORREF m_crTexts[2][3] = {};
    const QFont* m_pFonts[2][3] = {};
    // Disabled looks.
    UINT m_nDisabledBitmaps[2] = {};
    COLORREF m_crDisabledText = 0;
    const QFont* m_pDisabledFont = nullptr;
    UINT m_nDisabledFormat = 1;
    int m_nDisabledIndent = 0;
    int m_nCaptionLeft = 0;
    int m_nCaptionRight = 0;
    // State.
    BOOL m_bCheck = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bFocusLook = FALSE;
    BOOL m_bPressed = FALSE;
    UINT m_nAlign = 1;
    BOOL m_bWhiteText = FALSE;
    // Owner data, notifications and partners.
    int m_nUserValue = -1;
    BOOL m_bMoveNotify = FALSE;
    QPoint m_ptLastNotified{-1, -1};
    CBitButton* m_pPartners[2] = {};
    UINT m_nGestureId = DefaultGestureId;
    UINT m_nRightClickFirst = DefaultRightClickFirst;
    UINT m_nRightClickLast = DefaultRightClickLast;
    CWnd* m_pClickTarget = nullptr;
};
