#include "controls/XPButton.h"

#include "controls/FontStatic.h"
#include "controls/SysColors.h"
#include "platform/Messages.h"
#include "platform/ui/BeepHook.h"
#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"
#include "res/SkinStore.h"

#include <QPainter>
#include <QWidget>

CXPButton::CXPButton() : m_crText2(RGB(255, 0, 0)), m_crHoverText(RGB(255, 0, 0))
{
}

void CXPButton::SetBitmaps(UINT nCheckNormal, UINT nCheckHover, UINT nCheckPressed, UINT nClearNormal,
                           UINT nClearHover, UINT nClearPressed)
{
    m_nCheckNormal = nCheckNormal;
    m_nCheckHover = nCheckHover;
    m_nCheckPressed = nCheckPressed;
    m_nClearNormal = nClearNormal;
    m_nClearHover = nClearHover;
    m_nClearPressed = nClearPressed;
    PaintButton();
}

void CXPButton::SetDisabledBitmaps(UINT nCheck, UINT nClear)
{
    m_nDisabledCheck = nCheck;
    m_nDisabledClear = nClear;
}

void CXPButton::SetFixedBitmaps(UINT nCheck, UINT nClear)
{
    m_nFixedCheck = nCheck;
    m_nFixedClear = nClear;
    PaintButton();
}

void CXPButton::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    PaintButton();
}

int CXPButton::GetCheck() const { return m_nCheck; }

void CXPButton::SetDisabled(BOOL bDisabled)
{
    m_bDisabledLook = bDisabled;
    PaintButton();
    EnableWindow(!bDisabled);
}

void CXPButton::SetFixedLook(BOOL bFixed)
{
    if (bFixed == m_bFixedLook)
        return;
    m_bFixedLook = bFixed;
    PaintButton();
}

BOOL CXPButton::GetFixedLook() const { return m_bFixedLook; }

void CXPButton::SetTextColor(COLORREF color) { m_crText = color; PaintButton(); }
COLORREF CXPButton::GetTextColor() const { return m_crText; }
void CXPButton::SetTextColor2(COLORREF color) { m_crText2 = color; PaintButton(); }
COLORREF CXPButton::GetTextColor2() const { return m_crText2; }
void CXPButton::SetHoverTextColor(COLORREF color) { m_crHoverText = color; PaintButton(); }
COLORREF CXPButton::GetHoverTextColor() const { return m_crHoverText; }

void CXPButton::EnableMoveNotify(BOOL bEnable) { m_bMoveNotify = bEnable; }

void CXPButton::EnableHandCursor(BOOL bEnable)
{
    m_bHandCursor = bEnable;
    ApplyCursor();
}

void CXPButton::EnableHoldRepeat(BOOL bEnable) { m_bHoldRepeat = bEnable; }
void CXPButton::SetHoverSound(BOOL bEnable) { m_bHoverSound = bEnable; }

void CXPButton::SetSound(BOOL bEnable, const std::string& name)
{
    m_bSound = bEnable;
    m_strSound = name;
}

void CXPButton::SetLinkedLabel(CFontStatic* pLabel) { m_pLinkedLabel = pLabel; }
BOOL CXPButton::IsHovering() const { return m_bHover; }
BOOL CXPButton::GetHoverSound() const { return m_bHoverSound; }
int CXPButton::GetRepeatCount() const { return m_nRepeatCount; }

void CXPButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    GetSafeHwnd()->setFocusPolicy(Qt::NoFocus);
    ApplyCursor();
}

// Precedence: the disabled look, then the fixed look, then pointer and press; the pressed
// picture only while the pointer is also over the button.
UINT CXPButton::ChooseBitmap() const
{
    const bool checked = m_nCheck != 0;
    if (m_bDisabledLook)
        return checked ? m_nDisabledCheck : m_nDisabledClear;
    if (m_bFixedLook)
        return checked ? m_nFixedCheck : m_nFixedClear;
    if (!m_bHover)
        return checked ? m_nCheckNormal : m_nClearNormal;
    if (!m_bPressed)
        return checked ? m_nCheckHover : m_nClearHover;
    return checked ? m_nCheckPressed : m_nClearPressed;
}

// The button takes the size of its picture, then shows it at once.
void CXPButton::PaintButton()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    const UINT id = ChooseBitmap();
    if (id == 0)
        return;
    // The picture's size, not the picture: it is drawn when the button is painted with it.
    const QSize face = CSkinStore::Instance().Size(id);
    if (!face.isEmpty() && face != widget->size())
        widget->resize(face);
    UpdateWindow();
}

void CXPButton::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    const QImage shown = m_face;
    if (const UINT id = ChooseBitmap(); id != 0)
        if (const QImage image = CSkinStore::Instance().Image(id); !image.isNull())
            m_face = image;
    if (m_face.isNull())
        dc.fillRect(widget->rect(), ColorFromRef(SysBtnFace));
    else
        dc.drawImage(widget->rect(), m_face);
    dc.end();
    // Only a new face sends the label to repaint: repainting it on every paint would make the two
    // repaint each other without end where they overlap.
    if (m_pLinkedLabel && m_face.cacheKey() != shown.cacheKey())
        m_pLinkedLabel->RefreshParentArea();
}

void CXPButton::OnMouseMove(UINT nFlags, QPoint point)
{
    // While the button holds the pointer after a press, leaving its rectangle ends the hover.
    const bool inside = GetClientRect().contains(point);
    if (m_bHover && !inside) {
        OnMouseLeave();
        return;
    }
    if (!m_bHover && inside) {
        m_bHover = TRUE;
        Invalidate(FALSE);
        if (m_bHoverSound)
            PlayHoverSound();
        if (m_bMoveNotify && point != m_ptLastNotified) {
            m_ptLastNotified = point;
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_CTRL_MOUSEMOVE, nFlags, LPARAM(GetDlgCtrlID()));
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CXPButton::OnMouseHover(UINT, QPoint)
{
}

void CXPButton::OnMouseLeave()
{
    m_bHover = FALSE;
    Invalidate(FALSE);
}

void CXPButton::OnLButtonDown(UINT nFlags, QPoint point)
{
    m_bPressed = TRUE;
    if (m_bHoldRepeat) {
        m_nRepeatCount = 0;
        SetTimer(RepeatTimer, RepeatPeriod);
    }
    Invalidate(FALSE);
    CButton::OnLButtonDown(nFlags, point);
}

void CXPButton::OnLButtonUp(UINT nFlags, QPoint point)
{
    m_bPressed = FALSE;
    if (m_bHoldRepeat) {
        KillTimer(RepeatTimer);
        m_nRepeatCount = 0;
    }
    Invalidate(FALSE);
    CButton::OnLButtonUp(nFlags, point);
}

void CXPButton::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == RepeatTimer) {
        ++m_nRepeatCount;
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_XPBUTTON_REPEAT, GetDlgCtrlID(), m_nRepeatCount);
    }
    CButton::OnTimer(nIDEvent);
}

// Without a name the sound is the simple beep. A named sound is the wave resource "IDR_WAVE1",
// which the program does not hold, so it is silent.
void CXPButton::PlayHoverSound()
{
    if (m_bSound && m_strSound.empty())
        SimpleBeep();
}

void CXPButton::ApplyCursor()
{
    if (QWidget* widget = GetSafeHwnd())
        widget->setCursor(m_bHandCursor ? LoadLinkCursor() : QCursor(Qt::ArrowCursor));
}
