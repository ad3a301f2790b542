#include "controls/SpinBtn.h"

#include "controls/NumSpin.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "res/SkinStore.h"

#include <QPainter>
#include <QWidget>

namespace {

// The zone states; each selects one face.
constexpr int ZoneInactive = 0;
constexpr int ZoneDownHot = 1;
constexpr int ZoneActive = 2;
constexpr int ZoneUpHot = 3;

// The pointer has rested inside the button for the time asked for (the hover notification).
constexpr UINT HoverTimer = 3;
// Hover times: after a press, and after every move.
constexpr UINT PressHoverTime = 1000;
constexpr UINT MoveHoverTime = 1;

// The caption keeps clear of the face's lower edge.
constexpr int CaptionBottomMargin = 5;

} // namespace

CSpinBtn::CSpinBtn() : m_crText(RGB(255, 255, 255)), m_crDisabledText(RGB(0x9B, 0x9B, 0x9B))
{
}

void CSpinBtn::SetBitmaps(UINT nID0, UINT nID1, UINT nID2, UINT nID3)
{
    m_nBitmaps = {nID0, nID1, nID2, nID3};
    const QImage first = CSkinStore::Instance().Image(nID0);
    if (QWidget* widget = GetSafeHwnd(); widget && !first.isNull())
        widget->resize(first.size());
    LayOutZones();
}

void CSpinBtn::SetDisabledBitmap(UINT nID)
{
    m_nDisabledBitmap = nID;
}

void CSpinBtn::SetTarget(UINT nID, CNumSpin* pSpin)
{
    m_nTargetId = nID;
    m_pTarget = pSpin;
}

void CSpinBtn::SetActive(BOOL bActive)
{
    m_bActive = bActive;
    m_nZoneState = bActive ? ZoneActive : ZoneInactive;
    Invalidate(FALSE);
}

void CSpinBtn::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    QWidget* widget = GetSafeHwnd();
    widget->setCursor(Qt::ArrowCursor);
    // The focus comes only from the button's own press handling (it is no tab stop either).
    widget->setFocusPolicy(Qt::NoFocus);
    LayOutZones();
}

void CSpinBtn::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const std::string text = GetWindowText();
    const QRect client = GetClientRect();
    dc.setFont(GetFont());
    if (!IsWindowEnabled()) {
        DrawFace(dc, m_nDisabledBitmap);
        dc.setPen(ColorFromRef(m_crDisabledText));
        dc.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
        return;
    }
    DrawFace(dc, m_nBitmaps[m_nZoneState]);
    if (text.empty())
        return;
    dc.setPen(ColorFromRef(m_crText));
    dc.drawText(client.adjusted(0, 0, 0, -CaptionBottomMargin), Qt::AlignCenter | Qt::TextSingleLine,
                QString::fromStdString(text));
}

void CSpinBtn::OnLButtonDown(UINT nFlags, QPoint point)
{
    SetFocus();
    m_bFocus = TRUE;
    m_bPressed = TRUE;
    if (m_bActive)
        TrackMouse(PressHoverTime);
    CButton::OnLButtonDown(nFlags, point);
    // The field notifies its page and takes the focus back, which makes this button active.
    if (CWnd* field = GetParent())
        field->PostMessage(WM_LBUTTONDOWN, 0, 0);
}

void CSpinBtn::OnLButtonUp(UINT nFlags, QPoint point)
{
    m_bPressed = FALSE;
    KillTimer(m_nRepeatTimer);
    CButton::OnLButtonUp(nFlags, point);
}

// The step comes once the field has taken the focus back from the press that began the double
// click, so that the button is active again when it steps.
void CSpinBtn::OnLButtonDblClk(UINT, QPoint point)
{
    m_ptLast = point;
    PostMessage(WM_SPINBTN_STEP, 0, 0);
}

void CSpinBtn::OnMouseMove(UINT nFlags, QPoint point)
{
    m_ptLast = point;
    if (m_bActive) {
        const int zone = ZoneAt(point);
        if (zone != m_nZoneState) {
            m_nZoneState = zone;
            Invalidate(FALSE);
        }
        TrackMouse(MoveHoverTime);
    } else {
        m_nZoneState = ZoneInactive;
        Invalidate(FALSE);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSpinBtn::OnMouseHover(UINT, QPoint)
{
    if (m_bPressed)
        SetTimer(m_nRepeatTimer, m_nRepeatPeriod);
}

void CSpinBtn::OnMouseLeave()
{
    KillTimer(HoverTimer);
    m_bPressed = FALSE;
    m_nZoneState = m_bActive ? ZoneActive : ZoneInactive;
    Invalidate(FALSE);
    CButton::OnMouseLeave();
}

void CSpinBtn::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_UP || nChar == VK_RIGHT) {
        if (CWnd* field = GetParent())
            field->SetFocus();
    }
    // A button does nothing with the arrows itself; the Qt button would move the focus on.
    if (nChar == VK_UP || nChar == VK_DOWN || nChar == VK_LEFT || nChar == VK_RIGHT)
        return;
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSpinBtn::OnKillFocus(CWnd* pNewWnd)
{
    m_bFocus = FALSE;
    m_nZoneState = ZoneInactive;
    CButton::OnKillFocus(pNewWnd);
}

// The wheel is only ever taken from a button that has been clicked, and it steps nothing.
BOOL CSpinBtn::OnMouseWheel(UINT nFlags, short zDelta, QPoint point)
{
    if (!m_bFocus)
        return TRUE;
    return CButton::OnMouseWheel(nFlags, zDelta, point);
}

void CSpinBtn::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == m_nRepeatTimer)
        StepHotZone();
    if (nIDEvent == HoverTimer) {
        KillTimer(HoverTimer);
        OnMouseHover(0, m_ptLast);
    }
    CButton::OnTimer(nIDEvent);
}

LRESULT CSpinBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SPINBTN_STEP)
        return CButton::WindowProc(message, wParam, lParam);
    if (m_bActive)
        m_nZoneState = ZoneAt(m_ptLast);
    StepHotZone();
    return 0;
}

void CSpinBtn::StepHotZone()
{
    if (!m_bActive || !m_pTarget)
        return;
    if (m_nZoneState == ZoneDownHot)
        m_pTarget->StepBy(-1);
    else if (m_nZoneState == ZoneUpHot)
        m_pTarget->StepBy(+1);
}

// The hover notification comes once the pointer has rested inside for the time asked; leaving
// the button cancels it.
void CSpinBtn::TrackMouse(UINT nHoverTime)
{
    SetTimer(HoverTimer, nHoverTime);
}

// Down zone, text zone and up zone side by side at full height, the outer two a 5.5th of the width.
void CSpinBtn::LayOutZones()
{
    const QRect client = GetClientRect();
    const double p = client.width() / 5.5;
    const int downRight = int(client.left() + p);
    const int upLeft = int(client.left() + client.width() - p);
    m_rcDown = QRect(QPoint(client.left(), client.top()), QPoint(downRight - 1, client.bottom()));
    m_rcText = QRect(QPoint(downRight, client.top()), QPoint(upLeft - 1, client.bottom()));
    m_rcUp = QRect(QPoint(upLeft, client.top()), client.bottomRight());
}

int CSpinBtn::ZoneAt(QPoint point) const
{
    if (m_rcText.contains(point))
        return ZoneActive;
    if (m_rcDown.contains(point))
        return ZoneDownHot;
    if (m_rcUp.contains(point))
        return ZoneUpHot;
    return m_nZoneState;
}

void CSpinBtn::DrawFace(QPainter& dc, UINT nBitmap) const
{
    const QRect client = GetClientRect();
    const QImage face = nBitmap ? CSkinStore::Instance().Image(nBitmap) : QImage();
    if (face.isNull()) {
        dc.fillRect(client, GetSafeHwnd()->palette().color(QPalette::Button));
        return;
    }
    dc.drawImage(client, face);
}
