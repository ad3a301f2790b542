#include "controls/BitButton.h"

#include "platform/Messages.h"
#include "platform/ui/CaptionText.h"
#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"
#include "res/SkinStore.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>

int PresetBarReady = 0;

namespace {

// Looks by state within a set.
enum { LookNormal, LookHover, LookPressed, LookFocus };
enum { ClearSet, CheckSet };

// Caption alignment as the button style gives it (BS_LEFT, BS_RIGHT, BS_CENTER).
constexpr DWORD BS_ALIGN_MASK = BS_CENTER;
constexpr UINT DT_LEFT = 0;
constexpr UINT DT_CENTER = 1;
constexpr UINT DT_RIGHT = 2;

// A single click is told once no double click followed within this time.
constexpr UINT ClickTimer = 501;
constexpr UINT ClickDelay = 200;

// The disabled caption sits this much lower than the enabled one where the face has the room.
constexpr int DisabledDrop = 3;
constexpr int CaptionShiftLeft = 5;

Qt::Alignment Horizontal(UINT format)
{
    switch (format & 3) {
    case DT_LEFT: return Qt::AlignLeft;
    case DT_RIGHT: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

} // namespace

CBitButton::CBitButton() = default;

void CBitButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    switch (GetStyle() & BS_ALIGN_MASK) {
    case BS_LEFT: m_nAlign = DT_LEFT; break;
    case BS_RIGHT: m_nAlign = DT_RIGHT; break;
    default: m_nAlign = DT_CENTER; break;
    }
    GetSafeHwnd()->setCursor(LoadLinkCursor());
}

// ---- configuration -------------------------------------------------------------------------------

void CBitButton::SetBitmaps(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckNormal, UINT nCheckHover,
                            UINT nCheckPressed)
{
    m_nBitmaps[ClearSet][LookNormal] = nNormal;
    m_nBitmaps[ClearSet][LookHover] = nHover;
    m_nBitmaps[ClearSet][LookPressed] = nPressed;
    m_nBitmaps[CheckSet][LookNormal] = nCheckNormal ? nCheckNormal : nNormal;
    m_nBitmaps[CheckSet][LookHover] = nCheckHover ? nCheckHover : nHover;
    m_nBitmaps[CheckSet][LookPressed] = nCheckPressed ? nCheckPressed : nPressed;
    Refresh();
}

void CBitButton::SetCheckedBitmap(UINT nID)
{
    for (int look : {LookNormal, LookHover, LookPressed})
        m_nBitmaps[CheckSet][look] = nID;
    Refresh();
}

void CBitButton::SetDisabledBitmaps(UINT nClear, UINT nCheck)
{
    m_nDisabledBitmaps[ClearSet] = nClear;
    m_nDisabledBitmaps[CheckSet] = nCheck;
    Refresh();
}

void CBitButton::SetFocusBitmaps(UINT nClear, UINT nCheck)
{
    m_nBitmaps[ClearSet][LookFocus] = nClear;
    m_nBitmaps[CheckSet][LookFocus] = nCheck;
}

void CBitButton::SetTextColors(COLORREF crNormal, COLORREF crHover, COLORREF crPressed, COLORREF crCheckNormal,
                               COLORREF crCheckHover, COLORREF crCheckPressed)
{
    m_crTexts[ClearSet][LookNormal] = crNormal;
    m_crTexts[ClearSet][LookHover] = crHover;
    m_crTexts[ClearSet][LookPressed] = crPressed;
    m_crTexts[CheckSet][LookNormal] = crCheckNormal;
    m_crTexts[CheckSet][LookHover] = crCheckHover;
    m_crTexts[CheckSet][LookPressed] = crCheckPressed;
}

void CBitButton::SetFonts(const QFont* pNormal, const QFont* pHover, const QFont* pPressed, const QFont* pCheckNormal,
                          const QFont* pCheckHover, const QFont* pCheckPressed)
{
    m_pFonts[ClearSet][LookNormal] = pNormal;
    m_pFonts[ClearSet][LookHover] = pHover;
    m_pFonts[ClearSet][LookPressed] = pPressed;
    m_pFonts[CheckSet][LookNormal] = pCheckNormal ? pCheckNormal : pNormal;
    m_pFonts[CheckSet][LookHover] = pCheckHover ? pCheckHover : pHover;
    m_pFonts[CheckSet][LookPressed] = pCheckPressed ? pCheckPressed : pPressed;
}

void CBitButton::SetDisabledTextColor(COLORREF crText) { m_crDisabledText = crText; }
void CBitButton::SetDisabledFont(const QFont* pFont) { m_pDisabledFont = pFont; }
void CBitButton::SetDisabledTextFormat(UINT nFormat) { m_nDisabledFormat = nFormat; }
void CBitButton::SetDisabledTextIndent(int nIndent) { m_nDisabledIndent = nIndent; }

void CBitButton::SetCaptionInsets(int nLeft, int nRight)
{
    m_nCaptionLeft = nLeft;
    m_nCaptionRight = nRight;
    Refresh();
}

void CBitButton::SetWhiteText(BOOL bWhite, int)
{
    m_bWhiteText = bWhite;
    Refresh();
}

// ---- state ---------------------------------------------------------------------------------------

void CBitButton::SetFocusLook(BOOL bOn)
{
    if (bOn == m_bFocusLook)
        return;
    m_bFocusLook = bOn;
    Refresh();
}

void CBitButton::SetCheck(int nCheck)
{
    m_bCheck = nCheck;
    if (nCheck == 0)
        HandPartnersHover(FALSE);
    Refresh();
}

int CBitButton::GetCheck() const
{
    return m_bCheck;
}

void CBitButton::SetHover(BOOL bHover)
{
    m_bHover = bHover;
    Refresh();
}

BOOL CBitButton::ShowWindow(int nCmdShow)
{
    if (nCmdShow == SW_HIDE)
        m_pPartners[0] = m_pPartners[1] = nullptr;
    return CButton::ShowWindow(nCmdShow);
}

void CBitButton::SetPartners(CBitButton* pFirst, CBitButton* pSecond)
{
    m_pPartners[0] = pFirst;
    m_pPartners[1] = pSecond;
}

void CBitButton::SetUserValue(int nValue) { m_nUserValue = nValue; }
int CBitButton::GetUserValue() const { return m_nUserValue; }
void CBitButton::EnableMoveNotify(BOOL bNotify) { m_bMoveNotify = bNotify; }

void CBitButton::SetGestureIds(UINT nClickId, UINT nRightClickFirst, UINT nRightClickLast)
{
    m_nGestureId = nClickId;
    m_nRightClickFirst = nRightClickFirst;
    m_nRightClickLast = nRightClickLast;
}

// A checked button keeps its partners as they are.
void CBitButton::HandPartnersHover(BOOL bHover)
{
    if (m_bCheck)
        return;
    for (CBitButton* partner : m_pPartners)
        if (partner)
            partner->SetHover(bHover);
}

void CBitButton::SetHoverState(BOOL bHover)
{
    if (bHover == m_bHover)
        return;
    m_bHover = bHover;
    Refresh();
    HandPartnersHover(bHover);
}

// ---- mouse ---------------------------------------------------------------------------------------

// Leaving is also seen from the moves of a drag that left the button while the mouse is held.
void CBitButton::OnMouseMove(UINT nFlags, QPoint point)
{
    SetHoverState(GetClientRect().contains(point));
    if (m_bMoveNotify && point != m_ptLastNotified) {
        m_ptLastNotified = point;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_CTRL_MOUSEMOVE, nFlags, GetDlgCtrlID());
    }
    CButton::OnMouseMove(nFlags, point);
}

void CBitButton::OnMouseLeave()
{
    SetHoverState(FALSE);
    CButton::OnMouseLeave();
}

void CBitButton::OnLButtonDown(UINT nFlags, QPoint point)
{
    m_bPressed = TRUE;
    // A press is made over the button, whatever enter and leave notices are still on their way.
    m_bHover = GetClientRect().contains(point);
    Refresh();
    if (GetDlgCtrlID() == m_nGestureId) {
        m_pClickTarget = GetParent();
        SetTimer(ClickTimer, ClickDelay);
    }
    CButton::OnLButtonDown(nFlags, point);
}

void CBitButton::OnLButtonUp(UINT nFlags, QPoint point)
{
    m_bPressed = FALSE;
    Refresh();
    CButton::OnLButtonUp(nFlags, point);
}

void CBitButton::OnLButtonDblClk(UINT nFlags, QPoint point)
{
    if (GetDlgCtrlID() == m_nGestureId) {
        KillTimer(ClickTimer);
        PostGesture(WM_LBUTTONDBLCLK);
    }
    m_bPressed = TRUE;
    CButton::OnLButtonDblClk(nFlags, point);
}

void CBitButton::OnRButtonDown(UINT nFlags, QPoint point)
{
    const UINT id = GetDlgCtrlID();
    if (id == m_nGestureId) {
        PostGesture(WM_RBUTTONDOWN);
    } else if (id >= m_nRightClickFirst && id <= m_nRightClickLast && PresetBarReady == 1) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_BITBUTTON_RCLICK, WM_RBUTTONDOWN, id);
    }
    CButton::OnRButtonDown(nFlags, point);
}

// The single click, once no double click came in time; told to the parent of the press.
void CBitButton::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != ClickTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    KillTimer(ClickTimer);
    if (m_pClickTarget && m_pClickTarget == GetParent())
        m_pClickTarget->PostMessage(WM_BITBUTTON_MOUSE, WM_LBUTTONDOWN, 0);
}

void CBitButton::PostGesture(UINT nMouseMessage)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_BITBUTTON_MOUSE, nMouseMessage, 0);
}

// ---- painting ------------------------------------------------------------------------------------

CBitButton::Look CBitButton::CurrentLook() const
{
    if (!IsWindowEnabled())
        return {m_nDisabledBitmaps[m_bCheck ? CheckSet : ClearSet], m_pDisabledFont, m_crDisabledText};
    const int set = m_bCheck ? CheckSet : ClearSet;
    // The press counts only while the pointer is over the button.
    const int look = !m_bHover ? LookNormal : (m_bPressed ? LookPressed : LookHover);
    UINT bitmap = m_nBitmaps[set][look];
    if (look == LookNormal && m_bFocusLook)
        bitmap = m_nBitmaps[set][LookFocus];
    return {bitmap, m_pFonts[set][look], m_crTexts[set][look]};
}

// The button takes the size of the picture of its new state before it repaints.
void CBitButton::Refresh()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    // The picture's size, not the picture: it is drawn when the button is first shown with it.
    const UINT bitmap = CurrentLook().m_nBitmap;
    const QSize face = bitmap ? CSkinStore::Instance().Size(bitmap) : QSize();
    if (!face.isEmpty() && widget->size() != face)
        widget->resize(face);
    widget->update();
}

void CBitButton::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const Look look = CurrentLook();
    DrawFace(dc, look.m_nBitmap);
    DrawCaption(dc, look);
}

// The button takes the size of the picture it shows; no picture (or an unknown id) is the face colour.
void CBitButton::DrawFace(QPainter& dc, UINT nBitmap)
{
    QWidget* widget = GetSafeHwnd();
    const QImage face = nBitmap ? CSkinStore::Instance().Image(nBitmap) : QImage();
    if (face.isNull()) {
        dc.fillRect(GetClientRect(), widget->palette().color(QPalette::Button));
        return;
    }
    if (widget->size() != face.size())
        widget->resize(face.size());
    dc.drawImage(QRect(QPoint(0, 0), face.size()), face);
}

// An ampersand marks a mnemonic and two stand for one, as in every caption of the system's
// buttons. The disabled caption drops only as far as the face has room under the line: a caption
// pushed past the face's bottom would lose its lower half.
void CBitButton::DrawCaption(QPainter& dc, const Look& look)
{
    const QString caption = QString::fromStdString(GetWindowText());
    QRect client = GetClientRect().adjusted(m_nCaptionLeft, 0, -m_nCaptionRight, 0);
    dc.setFont(look.m_pFont ? *look.m_pFont : GetFont());
    if (!IsWindowEnabled()) {
        dc.setPen(ColorFromRef(look.m_crText));
        const double spare = (client.height() - QFontMetricsF(dc.font()).height()) / 2.0;
        client.translate(m_nDisabledIndent, std::clamp(int(spare), 0, DisabledDrop));
        WriteCaption(dc, client, Horizontal(m_nDisabledFormat) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                     caption);
        return;
    }
    if (caption.isEmpty())
        return;
    if (m_bWhiteText) {
        dc.setPen(QColor(255, 255, 255));
        const int height = dc.fontMetrics().boundingRect(client, Qt::AlignHCenter | Qt::TextWordWrap, caption).height();
        client.setTop(client.top() + (client.height() - height) / 2);
        WriteCaption(dc, client, Horizontal(m_nAlign) | Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                     caption);
        return;
    }
    dc.setPen(ColorFromRef(look.m_crText));
    if (m_bCaptionShift)
        client.setLeft(client.left() - CaptionShiftLeft);
    WriteCaption(dc, client, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
}
