/*
 * A skinned button that acts as a drop-down. It owns a CDropWnd holding a CDropListBox and shows
 * the chosen item's text as its caption. A WM_DROPLIST_SELECT reaching the button carries the
 * chosen index in wParam; the button then posts the same message to its parent, with the notify id
 * given to CreateDropList. Hover, highlight and disabled states pick the face image, font and
 * caption colour in OnPaint. The order of set-up is SetFonts, then CreateDropList, then the items.
 */
#include "controls/ComBoxBtn.h"

#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "platform/Messages.h"
#include "platform/ui/CaptionText.h"
#include "platform/ui/ColorRef.h"
#include "res/LinkCursor.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// When this is non-zero, the button whose control id equals its conflict id paints its caption in
// the highlight colour.
int SourceConflict = 0;

namespace {

constexpr int WheelNotch = 120;
// The caption keeps clear of the face's edges (the arrow sits on the right) unless the owner
// says otherwise.
constexpr int CaptionLeft = 5;
// Default room kept clear on the right of the caption.
constexpr int CaptionRight = 20;
// The button's own font: Arial with a 14-pixel cell.
constexpr int OwnFontHeight = 14;
// The word shown by a disabled drop-down in null mode.
constexpr const char* NullWord = "NULL";

} // namespace

// Both font pointers start at the button's own font until SetFonts replaces them. The caption is
// white normally and on hover, red when highlighted and grey when disabled.
CComBoxBtn::CComBoxBtn()
    : m_crNormal(RGB(255, 255, 255)), m_crHover(RGB(255, 255, 255)), m_crHighlight(RGB(255, 0, 0)),
      m_crDisabled(RGB(155, 155, 155)), m_ownFont(ArialCellFont(OwnFontHeight)), m_pNormalFont(&m_ownFont),
      m_pHoverFont(&m_ownFont), m_nCaptionLeft(CaptionLeft), m_nCaptionRight(CaptionRight)
{
}

// The list goes first: its window belongs to the button's.
CComBoxBtn::~CComBoxBtn()
{
    m_pDropWnd.reset();
}

void CComBoxBtn::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    GetSafeHwnd()->setCursor(LoadLinkCursor());
}

// ---- configuration -------------------------------------------------------------------------------

void CComBoxBtn::SetBitmaps(UINT nNormal, UINT nHover)
{
    m_nNormal = nNormal;
    m_nHover = nHover;
    // The face image's size becomes the window's size. If the image cannot be loaded, the size
    // stays as it is.
    const QImage face = CSkinStore::Instance().Image(nNormal);
    if (QWidget* widget = GetSafeHwnd(); widget && !face.isNull())
        widget->resize(face.size());
    Refresh();
}

void CComBoxBtn::SetDisabledBitmap(UINT nID) { m_nDisabled = nID; }
void CComBoxBtn::SetNullWhenDisabled(int nMode) { m_nNullMode = nMode; }
void CComBoxBtn::SetConflictId(UINT nID) { m_nConflictId = nID; }

void CComBoxBtn::SetCaptionInsets(int nLeft, int nRight)
{
    m_nCaptionLeft = nLeft;
    m_nCaptionRight = nRight;
    Refresh();
}

void CComBoxBtn::SetTextColors(COLORREF crNormal, COLORREF crHover)
{
    m_crNormal = crNormal;
    m_crHover = crHover;
}

void CComBoxBtn::SetHighlight(BOOL bOn)
{
    // The button repaints only when the flag actually changes.
    if (bOn == m_bHighlight)
        return;
    m_bHighlight = bOn;
    Refresh();
}

void CComBoxBtn::SetHighlightLook(UINT nID, COLORREF crText)
{
    m_nHighlightBitmap = nID;
    m_crHighlight = crText;
}

// Must come before the list is made: the list keeps the normal font.
void CComBoxBtn::SetFonts(const QFont* pNormal, const QFont* pHover)
{
    // Passing null returns that state to the button's own font.
    m_pNormalFont = pNormal ? pNormal : &m_ownFont;
    m_pHoverFont = pHover ? pHover : &m_ownFont;
}

void CComBoxBtn::EnableMoveNotify(BOOL bNotify)
{
    m_bMoveNotify = bNotify;
}

// ---- the list ------------------------------------------------------------------------------------

BOOL CComBoxBtn::CreateDropList(CWnd*, int nNotifyId)
{
    // A button gets one list, and only once its window exists. The call returns FALSE in either of
    // those cases and when the list window fails to create.
    if (m_pDropWnd || !GetSafeHwnd())
        return FALSE;
    // The list takes the button's width at this moment; later resizes of the button do not change
    // it.
    m_nListWidth = GetClientRect().width();
    auto drop = std::make_unique<CDropWnd>();
    if (!drop->Create(this, 0))
        return FALSE;
    drop->GetListBox()->SetFonts(m_pNormalFont);
    m_pDropWnd = std::move(drop);
    m_nNotifyId = nNotifyId;
    return TRUE;
}

CDropListBox* CComBoxBtn::GetListBox() const
{
    return m_pDropWnd && m_pDropWnd->GetSafeHwnd() ? m_pDropWnd->GetListBox() : nullptr;
}

CDropWnd* CComBoxBtn::GetDropWnd() const
{
    return m_pDropWnd && m_pDropWnd->GetSafeHwnd() ? m_pDropWnd.get() : nullptr;
}

int CComBoxBtn::AddString(const std::string& text)
{
    CDropListBox* list = GetListBox();
    if (!list)
        return -1;
    // This is the count that GetCount reports and that SetCurSel clamps to. It rises only when a
    // text is added through this method, and ResetContent sets it back to zero.
    ++m_nCount;
    return list->AddString(text);
}

int CComBoxBtn::InsertString(int nIndex, const std::string& text)
{
    CDropListBox* list = GetListBox();
    return list ? list->InsertString(nIndex, text) : -1;
}

void CComBoxBtn::ResetContent()
{
    if (CDropListBox* list = GetListBox())
        list->ResetContent();
    m_nCount = 0;
}

int CComBoxBtn::GetCount() const
{
    return m_nCount;
}

// Out-of-range choices take the nearest item; an empty list chooses nothing.
void CComBoxBtn::SetCurSel(int nIndex)
{
    CDropListBox* list = GetListBox();
    if (!list || list->GetCount() == 0)
        return;
    // With 5 items, an index of 9 becomes 4 and -2 becomes 0. The upper bound is the smaller of
    // this count and the list's own count.
    nIndex = std::clamp(nIndex, 0, std::max(0, std::min(m_nCount, list->GetCount()) - 1));
    list->SetCurSel(nIndex);
    // The caption follows the selection.
    SetWindowText(list->GetText(nIndex));
    Refresh();
    UpdateWindow();
}

int CComBoxBtn::GetCurSel() const
{
    const CDropListBox* list = GetListBox();
    return list ? list->GetCurSel() : -1;
}

BOOL CComBoxBtn::EnableWindow(BOOL bEnable)
{
    // In null mode a disabled button paints the null word. On enabling, the caption is set back to
    // the selected item's text before the base enables the window.
    if (m_nNullMode && bEnable) {
        if (const CDropListBox* list = GetListBox(); list && list->GetCurSel() >= 0)
            SetWindowText(list->GetText(list->GetCurSel()));
    }
    return CButton::EnableWindow(bEnable);
}

// ---- messages ------------------------------------------------------------------------------------

LRESULT CComBoxBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every other message goes to the base button.
    if (message != WM_DROPLIST_SELECT)
        return CButton::WindowProc(message, wParam, lParam);
    OnDropListSelect(int(wParam));
    return 0;
}

void CComBoxBtn::OnDropListSelect(int nIndex)
{
    CDropListBox* list = GetListBox();
    if (!list)
        return;
    SetWindowText(list->GetText(nIndex));
    // After a choice the button paints in its hover look until the pointer leaves or the focus
    // goes.
    m_bHover = TRUE;
    Refresh();
    UpdateWindow();
    NotifyParent(nIndex);
    list->SetStoredSelection(nIndex);
}

void CComBoxBtn::NotifyParent(int nIndex)
{
    // The message is posted, so the parent handles it after this returns. wParam holds the id from
    // CreateDropList and lParam the index.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DROPLIST_SELECT, WPARAM(m_nNotifyId), nIndex);
}

void CComBoxBtn::OnLButtonDown(UINT nFlags, QPoint point)
{
    m_bHover = FALSE;
    if (CDropWnd* drop = GetDropWnd()) {
        // A press opens a closed list. When the list is open, a press outside the list's last
        // screen rectangle hides it; the point is converted to screen coordinates to compare.
        if (!drop->IsShown())
            OpenList();
        else if (!m_rcDrop.contains(ClientToScreen(point)))
            drop->Hide();
    }
    Refresh();
    CButton::OnLButtonDown(nFlags, point);
}

// Below the button, overlapping it by a pixel; above it when the bottom of the work area is near.
void CComBoxBtn::OpenList()
{
    CDropWnd* drop = GetDropWnd();
    CDropListBox* list = drop->GetListBox();
    const QRect button = GetWindowRect();
    QScreen* screen = GetSafeHwnd()->screen();
    // Without a screen, the work area is a large square starting at the button, so the list does
    // not flip above it.
    const QRect work = screen ? screen->availableGeometry() : QRect(button.topLeft(), QSize(1 << 15, 1 << 15));
    // The height is the item count times the item height, capped at ListHeightLimit; an empty list
    // gets the full limit. For example, 4 items of 18 pixels give 72.
    int height = ListHeightLimit;
    const int items = list->GetCount() * list->GetItemHeight();
    if (list->GetCount() > 0 && items < ListHeightLimit)
        height = items;
    // height + 1 makes up for the pixel row shared with the button.
    m_rcDrop = QRect(QPoint(button.left(), button.bottom()), QSize(m_nListWidth, height + 1));
    // Flipped above the button, the list ends on the row just above it and drops the extra pixel.
    if (m_rcDrop.bottom() > work.bottom())
        m_rcDrop = QRect(QPoint(button.left(), button.top() - height), QSize(m_nListWidth, height));
    // The window is moved without a repaint; the show that follows draws it.
    drop->MoveWindow(m_rcDrop, FALSE);
    drop->ShowWindow(SW_SHOW);
}

void CComBoxBtn::OnMouseMove(UINT nFlags, QPoint point)
{
    // Only the first move after leaving the hover state repaints.
    if (!m_bHover) {
        m_bHover = TRUE;
        Refresh();
    }
    // A move is reported only when the point differs from the last one reported.
    if (m_bMoveNotify && point != m_ptLastNotified) {
        m_ptLastNotified = point;
        CDropWnd* drop = GetDropWnd();
        CWnd* parent = GetParent();
        CWnd* focus = GetFocus();
        if (drop && drop->IsShown()) {
            // With the list open and the focus elsewhere, the parent is told with wParam -1 and
            // the focus moves to the list.
            if (focus != drop && focus != drop->GetListBox()) {
                if (parent)
                    parent->SendMessage(WM_CTRL_MOUSEMOVE, WPARAM(-1), GetDlgCtrlID());
                drop->GetListBox()->SetFocus();
            }
        } else if (focus != this && parent) {
            // With the list closed, the move is reported with its mouse flags, unless the button
            // already has the focus.
            parent->SendMessage(WM_CTRL_MOUSEMOVE, nFlags, GetDlgCtrlID());
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CComBoxBtn::OnMouseLeave()
{
    m_bHover = FALSE;
    Refresh();
    CButton::OnMouseLeave();
}

void CComBoxBtn::OnKillFocus(CWnd* pNewWnd)
{
    m_bHover = FALSE;
    Refresh();
    CButton::OnKillFocus(pNewWnd);
}

// Whole notches step through the items; each step is reported, moved or not.
BOOL CComBoxBtn::OnMouseWheel(UINT nFlags, short zDelta, QPoint point)
{
    // Deltas add up, clamped to one notch either way. Three deltas of 40 step once, on the third.
    m_nWheel = std::clamp(m_nWheel + zDelta, -WheelNotch, WheelNotch);
    const CDropListBox* list = GetListBox();
    if (list && (m_nWheel == WheelNotch || m_nWheel == -WheelNotch)) {
        // Turning the wheel down (a negative delta) picks the next item and turning it up picks
        // the previous one. At either end the selection stays where it is.
        const int index = m_nWheel < 0 ? std::min(GetCurSel() + 1, list->GetCount() - 1) : std::max(GetCurSel() - 1, 0);
        SetCurSel(index);
        NotifyParent(GetCurSel());
        m_nWheel = 0;
    }
    return CButton::OnMouseWheel(nFlags, zDelta, point);
}

// ---- painting ------------------------------------------------------------------------------------

void CComBoxBtn::Refresh()
{
    // The background is not erased, because the paint covers the whole face.
    Invalidate(FALSE);
}

void CComBoxBtn::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    // The states take precedence in this order: disabled, then hover, then highlight, then normal.
    const BOOL enabled = IsWindowEnabled();
    UINT bitmap = m_nNormal;
    const QFont* font = m_pNormalFont;
    COLORREF colour = m_crNormal;
    if (!enabled) {
        bitmap = m_nDisabled;
        // A disabled caption is drawn in the window's own font, from GetFont.
        font = nullptr;
        colour = m_crDisabled;
    } else if (m_bHover) {
        bitmap = m_nHover;
        font = m_pHoverFont;
        colour = m_crHover;
    } else if (m_bHighlight || (GetDlgCtrlID() == m_nConflictId && SourceConflict != 0)) {
        // Highlight changes only the caption colour; the face and font stay normal.
        colour = m_crHighlight;
    }
    // A zero id means no image. Without an image, the face is filled with the palette's button
    // colour.
    const QImage face = bitmap ? CSkinStore::Instance().Image(bitmap) : QImage();
    if (face.isNull()) {
        dc.fillRect(GetClientRect(), widget->palette().color(QPalette::Button));
    } else {
        // The window is resized to the face whenever the two differ.
        if (widget->size() != face.size())
            widget->resize(face.size());
        dc.drawImage(QRect(QPoint(0, 0), face.size()), face);
    }
    std::string caption = GetWindowText();
    // An empty caption draws no text, even in null mode.
    if (caption.empty())
        return;
    if (!enabled && m_nNullMode)
        caption = NullWord;
    dc.setFont(font ? *font : GetFont());
    dc.setPen(ColorFromRef(colour));
    // The caption is centred between the insets, which are 5 on the left and 20 on the right
    // unless SetCaptionInsets changes them.
    WriteCaption(dc, GetClientRect().adjusted(m_nCaptionLeft, 0, -m_nCaptionRight, 0), Qt::AlignCenter | Qt::TextSingleLine,
                QString::fromStdString(caption));
}
