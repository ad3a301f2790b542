/*
 * Draws a framed text field with a triangle and drives a CDropWnd list beneath it. Init stores
 * looks and creates the drop window once. A click opens or closes the list. The drop window's
 * WM_DROPLIST_SELECT comes back through WindowProc, which updates the caption, reposts the choice
 * to the parent and stores it in the list.
 */
#include "controls/DropBtn.h"

#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace {

const COLORREF DefaultBack = RGB(255, 217, 205);
const COLORREF DefaultHoverBack = RGB(233, 229, 255);
const COLORREF DefaultAccent = RGB(0, 255, 0);
constexpr int DefaultFontHeight = 15;
// The caption starts here and ends this far plus an "M" before the right edge.
constexpr int CaptionLeft = 5;
// For a 120-pixel-wide field and an 11-pixel "M", the caption gets 120 - 5 - 10 - 11 = 94 pixels.
constexpr int CaptionRightGap = 10;
constexpr int ArrowRightGap = 5;

COLORREF OrDefault(COLORREF colour, COLORREF fallback)
{
    return colour == CDropBtn::DefaultColour ? fallback : colour;
}

} // namespace

CDropBtn::CDropBtn()
    : m_crBack(DefaultBack), m_crHoverBack(DefaultHoverBack), m_crAccent(DefaultAccent),
      m_ownFont(ArialCellFont(DefaultFontHeight)), m_pFont(&m_ownFont)
{
}

CDropBtn::~CDropBtn()
{
    // The drop window, whose list may point at m_ownFont, is destroyed here in the body, before
    // any member.
    m_pDropWnd.reset();
}

BOOL CDropBtn::Init(int nNotifyId, COLORREF crBack, COLORREF crHoverBack, COLORREF crAccent, COLORREF,
                    const QFont* pFont)
{
    m_nNotifyId = nNotifyId;
    m_crBack = OrDefault(crBack, DefaultBack);
    m_crHoverBack = OrDefault(crHoverBack, DefaultHoverBack);
    m_crAccent = OrDefault(crAccent, DefaultAccent);
    m_pFont = pFont ? pFont : &m_ownFont;
    // The colours and font are stored even when this returns FALSE. A second Init restyles the
    // button but never creates a second list, and a button without a widget gets none.
    if (m_pDropWnd || !GetSafeHwnd())
        return FALSE;
    auto drop = std::make_unique<CDropWnd>();
    if (!drop->Create(this, 0))
        return FALSE;
    drop->GetListBox()->SetFonts(m_pFont);
    m_pDropWnd = std::move(drop);
    return TRUE;
}

CDropListBox* CDropBtn::GetListBox() const
{
    const CDropWnd* drop = GetDropWnd();
    return drop ? drop->GetListBox() : nullptr;
}

CDropWnd* CDropBtn::GetDropWnd() const
{
    return m_pDropWnd && m_pDropWnd->GetSafeHwnd() ? m_pDropWnd.get() : nullptr;
}

void CDropBtn::SetCaptionFollows(BOOL bFollows)
{
    m_bCaptionFollows = bFollows;
}

LRESULT CDropBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DROPLIST_SELECT)
        return CButton::WindowProc(message, wParam, lParam);
    CDropListBox* list = GetListBox();
    const int index = int(wParam);
    // wParam carries the chosen index; the caption follows it unless SetCaptionFollows(FALSE) was
    // called.
    if (list && m_bCaptionFollows)
        SetWindowText(list->GetText(index));
    Invalidate(FALSE);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DROPLIST_SELECT, WPARAM(m_nNotifyId), index);
    if (list)
        list->SetStoredSelection(index);
    return 0;
}

void CDropBtn::OnLButtonDown(UINT nFlags, QPoint point)
{
    if (CDropWnd* drop = GetDropWnd()) {
        // A click while the list is closed opens it; while it is open, a click outside the list's
        // screen rectangle closes it.
        if (!drop->IsShown())
            OpenList();
        else if (!m_rcDrop.contains(ClientToScreen(point)))
            drop->Hide();
    }
    CButton::OnLButtonDown(nFlags, point);
}

// Always below the button: this drop-down never turns upward.
void CDropBtn::OpenList()
{
    CDropWnd* drop = GetDropWnd();
    const CDropListBox* list = drop->GetListBox();
    const QRect button = GetWindowRect();
    int height = ListHeightLimit;
    const int items = list->GetCount() * list->GetItemHeight();
    // Four items of 16 pixels give a 64-pixel list; an empty list, or items totalling 100 pixels
    // or more, gets the full 100.
    if (list->GetCount() > 0 && items < ListHeightLimit)
        height = items;
    m_rcDrop = QRect(QPoint(button.left(), button.bottom()), QSize(button.width(), height + 1));
    drop->MoveWindow(m_rcDrop, FALSE);
    drop->ShowWindow(SW_SHOW);
}

void CDropBtn::OnMouseMove(UINT nFlags, QPoint point)
{
    const BOOL inside = GetClientRect().contains(point);
    if (inside != m_bHover) {
        m_bHover = inside;
        Invalidate(FALSE);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CDropBtn::OnMouseLeave()
{
    m_bHover = FALSE;
    Invalidate(FALSE);
    CButton::OnMouseLeave();
}

void CDropBtn::OnSetFocus(CWnd* pOldWnd)
{
    CDropWnd* drop = GetDropWnd();
    if (drop && drop->IsShown()) {
        // With the list open, the focus goes on to the list, since the list losing the focus is
        // what hides the drop window.
        drop->GetListBox()->SetFocus();
        return;
    }
    CButton::OnSetFocus(pOldWnd);
}

void CDropBtn::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const QRect client = GetClientRect();
    dc.setPen(Qt::black);
    dc.setBrush(ColorFromRef(m_bHover ? m_crHoverBack : m_crBack));
    dc.drawRect(client.adjusted(0, 0, -1, -1));
    dc.setFont(*m_pFont);
    const QFontMetrics metrics = dc.fontMetrics();
    const int m = metrics.horizontalAdvance(QLatin1Char('M'));
    const QRect caption(CaptionLeft, 0, client.width() - CaptionLeft - CaptionRightGap - m, client.height());
    dc.setPen(ColorFromRef(m_crAccent));
    dc.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                metrics.elidedText(QString::fromStdString(GetWindowText()), Qt::ElideRight, caption.width()));
    // The arrow's top sits a third of the text height below the text's top: client height 24 and
    // font height 15 give 4 + 5 = 9.
    const int top = (client.height() - metrics.height()) / 2 + metrics.height() / 3;
    const int left = client.width() - m - ArrowRightGap;
    // A downward triangle one "M" wide and half as tall, ending 5 pixels short of the right edge.
    const QPolygon arrow{{left, top}, {left + m, top}, {left + m / 2, top + m / 2}};
    dc.setBrush(ColorFromRef(m_crAccent));
    dc.drawPolygon(arrow);
}
