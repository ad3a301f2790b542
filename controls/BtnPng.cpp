/*
 * Implements the picture button. The setters note a resource id for each look. The first paint
 * fixes those looks, and each look's picture is then drawn once and cached. The mouse handlers
 * drive the hover, press and partner state. At paint time the look index combines the enabled
 * state, the second set under the Chinese interface, hover, press and check. Hover comes from a
 * one-shot timer that each move or entry re-arms, and it is cleared on leaving or moving outside.
 * A change of hover is handed to up to two partners unless this button is checked. Hiding the
 * button drops its partners.
 */
#include "controls/BtnPng.h"

#include "controls/PngResource.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "res/LinkCursor.h"
#include "res/SkinStore.h"

#include <QPainter>
#include <QWidget>

namespace {

// Looks within a set.
enum { Normal, Hover, Pressed, CheckNormal, CheckHover, CheckPressed };

// The hover look comes once the pointer has rested on the button this long.
constexpr UINT HoverTimer = 1;
constexpr UINT HoverTime = 10;

// The low two bits give quarter turns and bit 4 mirrors left to right, so type 6 turns 180 degrees
// and then mirrors, which leaves the picture upside down. Type 0 returns the image unchanged.
QImage Turned(const QImage& image, int type)
{
    QTransform turn;
    switch (type & 3) {
    case 1: turn.rotate(90); break;
    case 2: turn.rotate(180); break;
    case 3: turn.rotate(270); break;
    default: break;
    }
    QImage turned = (type & 3) ? image.transformed(turn) : image;
    if (type & 4)
        turned = turned.mirrored(true, false);
    return turned;
}

} // namespace

CBtnPng::CBtnPng() = default;

void CBtnPng::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    GetSafeHwnd()->setCursor(LoadLinkCursor());
}

// ---- pictures ------------------------------------------------------------------------------------

void CBtnPng::Note(int nFirstLook, std::initializer_list<UINT> ids)
{
    // Fills consecutive looks starting at nFirstLook, so SetTwoImages, starting at look 6, writes
    // looks 6 and 7. Each entry records the interface language of this moment and no turn.
    int look = nFirstLook;
    for (UINT id : ids)
        m_given[std::size_t(look++)] = {id, UiChinese != 0, 0};
}

// The picture's size comes from the skin, which draws nothing to tell it.
void CBtnPng::Resize(int nLook)
{
    const QSize size = CSkinStore::Instance().Size(m_given[std::size_t(nLook)].m_nId);
    // An id the skin cannot size leaves the button's size as it was.
    if (size.isEmpty())
        return;
    m_size = size;
    if (QWidget* widget = GetSafeHwnd()) {
        widget->resize(m_size);
        widget->raise();
    }
}

void CBtnPng::SetImages(UINT nNormal, UINT nHover, UINT nPressed)
{
    Note(Normal, {nNormal, nHover, nPressed});
    Resize(Normal);
}

void CBtnPng::SetCheckedImages(UINT nNormal, UINT nHover, UINT nPressed)
{
    Note(CheckNormal, {nNormal, nHover, nPressed});
}

void CBtnPng::SetTwoImages(UINT nDisabled, UINT nCheckDisabled)
{
    Note(DisabledLook, {nDisabled, nCheckDisabled});
    Resize(DisabledLook);
}

void CBtnPng::SetSixImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckNormal, UINT nCheckHover,
                           UINT nCheckPressed)
{
    Note(SecondSet, {nNormal, nHover, nPressed, nCheckNormal, nCheckHover, nCheckPressed});
    m_bSecondSet = TRUE;
}

void CBtnPng::SetRotateFlip(int nType)
{
    m_nRotateFlip = nType;
}

void CBtnPng::Redraw()
{
    Invalidate(TRUE);
}

// A look's picture is fixed once; a look without a picture shows its parent through.
void CBtnPng::FixLooks(bool bRotate)
{
    // Without a second set only the first eight looks (the first set and the disabled pair) are
    // fixed. Later setters change m_given but never a look already fixed, and the turn is taken
    // from m_nRotateFlip as it stands now.
    const int count = m_bSecondSet ? LookCount : SecondSet;
    for (int look = 0; look < count; ++look) {
        std::optional<Face>& fixed = m_fixed[std::size_t(look)];
        if (fixed)
            continue;
        fixed = m_given[std::size_t(look)];
        fixed->m_nRotateFlip = bRotate ? m_nRotateFlip : 0;
    }
}

// A fixed look's picture, drawn the first time the look is shown.
const QImage& CBtnPng::Picture(int nLook)
{
    std::optional<QImage>& cache = m_cache[std::size_t(nLook)];
    // An id of 0 loads nothing, and the result is cached either way, so a look is never loaded
    // twice.
    if (!cache) {
        const Face face = m_fixed[std::size_t(nLook)].value_or(Face{});
        CPngResource picture;
        if (face.m_nId != 0)
            picture.Load(face.m_nId, face.m_bChinese);
        cache = Turned(picture.GetImage(), face.m_nRotateFlip);
    }
    return *cache;
}

void CBtnPng::PrepareLooks()
{
    // Fixing with no turn here means a later paint finds these looks already fixed and keeps them
    // unturned.
    FixLooks(false);
}

// ---- state ---------------------------------------------------------------------------------------

void CBtnPng::SetCheck(int nCheck)
{
    if (BOOL(nCheck) == m_bCheck)
        return;
    m_bCheck = nCheck;
    // m_bCheck is already cleared, so the partners are actually told to drop their hover.
    if (nCheck == 0)
        HandPartnersHover(FALSE);
    Invalidate(FALSE);
}

int CBtnPng::GetCheck() const
{
    return m_bCheck;
}

void CBtnPng::SetHover(BOOL bHover)
{
    m_bHover = bHover;
    Invalidate(FALSE);
}

void CBtnPng::SetPartners(CBtnPng* pFirst, CBtnPng* pSecond)
{
    m_pPartners[0] = pFirst;
    m_pPartners[1] = pSecond;
}

void CBtnPng::SetUserValue(int nValue) { m_nUserValue = nValue; }
int CBtnPng::GetUserValue() const { return m_nUserValue; }
void CBtnPng::SetMarkFlag(BOOL bNotify) { m_bMoveNotify = bNotify; }

BOOL CBtnPng::ShowWindow(int nCmdShow)
{
    if (nCmdShow == SW_HIDE)
        m_pPartners[0] = m_pPartners[1] = nullptr;
    Invalidate(FALSE);
    return CButton::ShowWindow(nCmdShow);
}

// A checked button keeps its partners as they are.
void CBtnPng::HandPartnersHover(BOOL bHover)
{
    if (m_bCheck)
        return;
    for (CBtnPng* partner : m_pPartners)
        if (partner)
            partner->SetHover(bHover);
}

// ---- mouse ---------------------------------------------------------------------------------------

// A move only asks for the hover notice; the hover look comes when the pointer rests. (The window
// layer's own hover notice comes on entering, before any rest, so a timer stands for it.)
void CBtnPng::OnMouseMove(UINT nFlags, QPoint point)
{
    if (!GetClientRect().contains(point)) {
        Leave();
    } else {
        SetTimer(HoverTimer, HoverTime);
    }
    // The parent hears at most once per distinct point, and the starting (-1, -1) lets the first
    // move through. wParam carries the mouse flags and lParam the control id.
    if (m_bMoveNotify && point != m_ptLastNotified) {
        m_ptLastNotified = point;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_CTRL_MOUSEMOVE, nFlags, GetDlgCtrlID());
    }
    CButton::OnMouseMove(nFlags, point);
}

// Entering counts as the first move.
void CBtnPng::OnMouseHover(UINT nFlags, QPoint point)
{
    SetTimer(HoverTimer, HoverTime);
    CButton::OnMouseHover(nFlags, point);
}

void CBtnPng::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != HoverTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    // One rest gives one firing. The look and the partners change only when hover actually turns
    // on.
    KillTimer(HoverTimer);
    if (!m_bHover) {
        Invalidate(TRUE);
        HandPartnersHover(TRUE);
    }
    m_bHover = TRUE;
}

void CBtnPng::OnMouseLeave()
{
    Leave();
    CButton::OnMouseLeave();
}

void CBtnPng::Leave()
{
    KillTimer(HoverTimer);
    if (!m_bHover)
        return;
    m_bHover = FALSE;
    Invalidate(TRUE);
    HandPartnersHover(FALSE);
}

void CBtnPng::OnLButtonDown(UINT nFlags, QPoint point)
{
    m_bPressed = TRUE;
    Invalidate(TRUE);
    CButton::OnLButtonDown(nFlags, point);
}

void CBtnPng::OnLButtonUp(UINT nFlags, QPoint point)
{
    m_bPressed = FALSE;
    Invalidate(FALSE);
    CButton::OnLButtonUp(nFlags, point);
}

// ---- painting ------------------------------------------------------------------------------------

int CBtnPng::CurrentLook() const
{
    // A disabled button ignores hover, press and the second set: it shows look 6, or look 7 when
    // checked.
    if (!IsWindowEnabled())
        return DisabledLook + (m_bCheck ? 1 : 0);
    // Example: with a second set, the Chinese interface, hovered, pressed and checked, the look is
    // 8 + 2 + 3 = 13. Pressed but not hovered gives only the normal look.
    const int base = m_bSecondSet && UiChinese ? SecondSet : 0;
    const int look = !m_bHover ? Normal : (m_bPressed ? Pressed : Hover);
    return base + look + (m_bCheck ? CheckNormal : 0);
}

void CBtnPng::OnPaint()
{
    FixLooks(true);
    const QImage& picture = Picture(CurrentLook());
    if (picture.isNull())
        return;
    QPainter dc(GetSafeHwnd());
    // m_size is set by Resize; until then the picture is drawn at its own size.
    const QSize size = m_size.isValid() ? m_size : picture.size();
    dc.drawImage(QRect(QPoint(0, 0), size), picture);
}
