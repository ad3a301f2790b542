#pragma once
// A push button whose whole face is a skin picture chosen by its state: check state, pointer
// over it, pressed, and the disabled and fixed looks. It takes the size of its picture, shows the
// link cursor, can tell its parent when the pointer enters (WM_CTRL_MOUSEMOVE) and can repeat
// while held (WM_XPBUTTON_REPEAT every 80 ms) and can sound when the pointer enters. The click
// reaches the parent as WM_COMMAND.

#include "platform/ui/Button.h"

#include <QImage>

#include <string>

class CFontStatic;

class CXPButton : public CButton
{
public:
    CXPButton();

    // Faces: six state pictures (check set first), the disabled and the fixed looks.
    void SetBitmaps(UINT nCheckNormal, UINT nCheckHover, UINT nCheckPressed, UINT nClearNormal,
                    UINT nClearHover, UINT nClearPressed);
    void SetDisabledBitmaps(UINT nCheck, UINT nClear);
    void SetFixedBitmaps(UINT nCheck, UINT nClear);

    // States.
    void SetCheck(int nCheck);
    int GetCheck() const;
    void SetDisabled(BOOL bDisabled);
    void SetFixedLook(BOOL bFixed);
    BOOL GetFixedLook() const;

    // Caption colours: stored for the owner; the picture is the whole face.
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    void SetTextColor2(COLORREF color);
    COLORREF GetTextColor2() const;
    void SetHoverTextColor(COLORREF color);
    COLORREF GetHoverTextColor() const;

    // Behaviour switches and the label repainted over the button.
    void EnableMoveNotify(BOOL bEnable);
    void EnableHandCursor(BOOL bEnable);
    void EnableHoldRepeat(BOOL bEnable);
    void SetLinkedLabel(CFontStatic* pLabel);

    // The sound on entering: played when both switches are on; no name gives the simple beep.
    void SetHoverSound(BOOL bEnable);
    void SetSound(BOOL bEnable, const std::string& name);

    // What the button is doing.
    BOOL IsHovering() const;
    BOOL GetHoverSound() const;
    int GetRepeatCount() const;

    // The repeat timer and its period.
    static constexpr UINT RepeatTimer = 7;
    static constexpr UINT RepeatPeriod = 80;

protected:
    void PreSubclassWindow() override;

    // Handlers.
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseHover(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    UINT ChooseBitmap() const;
    void PaintButton();
    void ApplyCursor();
    void PlayHoverSound();

    // Caption colours.
    COLORREF m_crText = 0;
    COLORREF m_crText2;
    COLORREF m_crHoverText;
    // Pictures by state.
    UINT m_nCheckNormal = 0, m_nCheckHover = 0, m_nCheckPressed = 0;
    UINT m_nClearNormal = 0, m_nClearHover = 0, m_nClearPressed = 0;
    UINT m_nDisabledCheck = 0, m_nDisabledClear = 0;
    UINT m_nFixedClear = 0, m_nFixedCheck = 0;
    // States and switches.
    int m_nCheck = 1;
    BOOL m_bFixedLook = FALSE;
    BOOL m_bDisabledLook = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bHandCursor = TRUE;
    BOOL m_bMoveNotify = FALSE;
    BOOL m_bHoldRepeat = FALSE;
    BOOL m_bHoverSound = FALSE;
    BOOL m_bSound = FALSE;
    std::string m_strSound;
    int m_nRepeatCount = 0;
    QPoint m_ptLastNotified;
    // The face shown last: a picture that cannot be loaded leaves it on the button.
    QImage m_face;
    CFontStatic* m_pLinkedLabel = nullptr;
};
