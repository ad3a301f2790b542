#pragma once
// The step button of a read-only numeric field. It lies over the field and shows the field's text
// between a "down" zone on the left and an "up" zone on the right; holding the mouse on a zone
// steps the field's spin control every 100 ms. It is made by the field (CNumEdit::CreateSpinButton),
// shown while the field is read-only and active while the field has the focus.

#include "platform/ui/Button.h"

#include <QRect>

#include <array>

class CNumSpin;
class QPainter;

class CSpinBtn : public CButton
{
public:
    CSpinBtn();

    // Faces by zone state (0 inactive, 1 down zone hot, 2 active, 3 up zone hot) and while disabled;
    // id 0 is none. The first face gives the button its size and the zones their layout.
    void SetBitmaps(UINT nID0, UINT nID1, UINT nID2, UINT nID3);
    void SetDisabledBitmap(UINT nID);

    // The spin that the zones step, with its control id.
    void SetTarget(UINT nID, CNumSpin* pSpin);

    // The field around the button gained (TRUE) or lost the focus; the zones react only while active.
    void SetActive(BOOL bActive);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Handlers.
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseHover(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    void StepHotZone();
    void TrackMouse(UINT nHoverTime);
    void LayOutZones();
    int ZoneAt(QPoint point) const;
    void DrawFace(QPainter& dc, UINT nBitmap) const;

    // Faces and caption colours.
    std::array<UINT, 4> m_nBitmaps{};
    UINT m_nDisabledBitmap = 0;
    COLORREF m_crText;
    COLORREF m_crDisabledText;
    // State: clicked and focused, field focused, left button held, zone under the pointer.
    BOOL m_bFocus = FALSE;
    BOOL m_bActive = FALSE;
    BOOL m_bPressed = FALSE;
    int m_nZoneState = 0;
    // Stepping while held.
    UINT m_nRepeatPeriod = 100;
    UINT m_nRepeatTimer = 2;
    QPoint m_ptLast;
    // Zones, laid out by SetBitmaps.
    QRect m_rcDown;
    QRect m_rcText;
    QRect m_rcUp;
    // The stepped spin.
    UINT m_nTargetId = 0;
    CNumSpin* m_pTarget = nullptr;
};
