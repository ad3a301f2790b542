/*
 * A push, check or radio button drawn from skin pictures: SetSkin loads the pictures and an
 * optional mask, and the mask's non-white pixels become the window's shape. OnPaint chooses the
 * disabled, down, over, focus or normal picture from the enabled state and the press, check, hover
 * and focus flags, then draws the caption over it. Mouse and space-key handlers keep those flags,
 * and checking a radio button posts WM_SKINBUTTON_UNCHECK to the other members of its group. With
 * timer posting on, a held press posts WM_SKINBUTTON_TIMER to the parent once each period.
 */
#include "controls/xSkinButton.h"

#include "controls/SysColors.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "res/LinkCursor.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Mask colour outside the button.
constexpr QRgb MaskWhite = 0xFFFFFFFF;

// A region that lies wholly off the window: a mask with nothing in it still shows nothing.
const QRegion NothingVisible(-2, -2, 1, 1);

// Mask black shows the picture, mask white keeps what lies below, as the two XORs and the AND
// of the masked copy do bit by bit.
QImage Masked(const QImage& picture, const QImage& mask, QRgb below)
{
    QImage result(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha byte is dropped so only the colour bits take part in the mix.
            const QRgb s = picture.pixel(x, y) & 0xFFFFFF;
            const QRgb m = (x < mask.width() && y < mask.height()) ? mask.pixel(x, y) & 0xFFFFFF : 0;
            // Bit by bit, a mask bit of 1 takes the bit from below and a 0 keeps the picture's
            // bit; mask pixels beyond the mask's size count as black and show the picture.
            const QRgb mixed = ((below ^ s) & m) ^ s;
            // A wholly white mask pixel becomes fully transparent rather than taking the colour
            // below, so only partly white pixels mix with that colour.
            result.setPixel(x, y, m == 0xFFFFFF ? 0 : (0xFF000000 | mixed));
        }
    }
    return result;
}

} // namespace

// The hover caption colour starts as red.
CxSkinButton::CxSkinButton() : m_crHoverText(RGB(255, 0, 0)), m_font(ArialCellFont(18, 500))
{
}

void CxSkinButton::SetSkin(UINT nNormal, UINT nDown, UINT nOver, UINT nDisabled, UINT nFocus, UINT nMask,
                           short nDrawMode, short nBorder, short nFocusMargin)
{
    CSkinStore& store = CSkinStore::Instance();
    // An id of 0 leaves that picture null, and a null picture is drawn as the plain button face.
    const auto load = [&](UINT id) { return id ? store.Image(id) : QImage(); };
    m_imgNormal = load(nNormal);
    m_imgDown = load(nDown);
    m_imgOver = load(nOver);
    // With no disabled picture, the disabled state reuses the normal one.
    m_imgDisabled = nDisabled ? load(nDisabled) : m_imgNormal;
    m_imgFocus = load(nFocus);
    m_imgMask = load(nMask);
    // A draw mode outside the known range takes the nearest end, and a negative focus margin
    // becomes 0.
    m_nDrawMode = std::clamp<short>(nDrawMode, DrawNormal, DrawTile);
    m_nBorder = nBorder;
    m_nFocusMargin = std::max<short>(nFocusMargin, 0);
    ApplyRegion();
    if (QWidget* widget = GetSafeHwnd()) {
        // The parent repaints too, since a new mask can uncover parts of it that the button used
        // to hide.
        if (QWidget* parent = widget->parentWidget())
            parent->update();
        widget->update();
    }
}

COLORREF CxSkinButton::SetTextColor(COLORREF color)
{
    // Returns the previous colour; the window is not repainted, so the new colour shows from the
    // next paint.
    return std::exchange(m_crText, color);
}

void CxSkinButton::SetToolTipText(const std::string& text)
{
    if (QWidget* widget = GetSafeHwnd())
        widget->setToolTip(QString::fromStdString(text));
}

void CxSkinButton::SetToolTipColor(COLORREF crText, COLORREF crBack)
{
    QWidget* widget = GetSafeHwnd();
    // Without tool-tip text there is nothing to style, so the call does nothing.
    if (!widget || widget->toolTip().isEmpty())
        return;
    widget->setStyleSheet(QStringLiteral("QToolTip { color: %1; background-color: %2; }")
                              .arg(ColorFromRef(crText).name(), ColorFromRef(crBack).name()));
}

void CxSkinButton::EnableTimerPost(int nValue)
{
    m_bTimerPost = TRUE;
    m_nTimerValue = nValue;
}

void CxSkinButton::ClearState()
{
    m_bChecked = false;
    m_bDown = false;
    UpdateWindow();
}

void CxSkinButton::CancelPress()
{
    // The mouse grab is released only when this button holds it.
    if (QWidget* widget = GetSafeHwnd(); widget && QWidget::mouseGrabber() == widget)
        ReleaseCapture();
    // Clearing the button's down state matters because OnPaint shows the pressed picture while it
    // is set.
    if (auto* push = qobject_cast<QPushButton*>(GetSafeHwnd()))
        push->setDown(false);
    m_bDown = false;
    UpdateWindow();
}

int CxSkinButton::GetCheckMode() const { return m_nCheckMode; }
BOOL CxSkinButton::GetCheck() const { return m_bChecked; }
BOOL CxSkinButton::IsHovering() const { return m_bHover; }
QRegion CxSkinButton::GetRegion() const { return m_region; }

QRegion CxSkinButton::CreateRgnFromBitmap(const QImage& mask, QRgb transparent)
{
    QRegion region;
    if (mask.isNull())
        return region;
    const QRgb clear = transparent & 0xFFFFFF;
    // Rows run bottom to top; each run of non-transparent pixels adds a one-pixel-high rectangle,
    // so the row W B B W, with W transparent, adds x 1, width 2.
    for (int y = mask.height() - 1; y >= 0; --y) {
        int start = -1;
        for (int x = 0; x < mask.width(); ++x) {
            const bool belongs = (mask.pixel(x, y) & 0xFFFFFF) != clear;
            if (belongs && start < 0)
                start = x;
            if (!belongs && start >= 0) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
        // A run still open at the row's end ends there.
        if (start >= 0)
            region += QRect(start, y, mask.width() - start, 1);
    }
    return region;
}

void CxSkinButton::PreSubclassWindow()
{
    const DWORD style = GetStyle();
    // The check-box pattern is tested first, so a style that matches both patterns gives a check
    // box; a style matching neither gives a push button.
    if ((style & 0x3) == 0x3)
        m_nCheckMode = ModeCheckBox;
    else if ((style & 0x9) == 0x9)
        m_nCheckMode = ModeRadio;
    else
        m_nCheckMode = ModePush;
    CButton::PreSubclassWindow();
    GetSafeHwnd()->setCursor(LoadLinkCursor());
}

LRESULT CxSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Check state is kept here rather than in the base button, so setting and reading it both go
    // through these flags.
    case BM_SETCHECK: OnSetCheck(wParam != 0); return 0;
    case BM_GETCHECK: return m_bChecked;
    case WM_SKINBUTTON_UNCHECK:
        // Only a checked button repaints, so unchecking the rest of a group leaves already clear
        // buttons alone.
        if (m_bChecked) {
            m_bChecked = false;
            Invalidate(TRUE);
        }
        return 0;
    default: return CButton::WindowProc(message, wParam, lParam);
    }
}

void CxSkinButton::OnSetCheck(BOOL bCheck)
{
    // A push button never keeps a check, whatever it is asked.
    m_bChecked = bCheck && m_nCheckMode != ModePush;
    if (m_nCheckMode == ModeRadio && m_bChecked)
        UncheckGroup();
    Invalidate(TRUE);
}

// The other members of this button's dialog group: from the group's first control (one with the
// group style, or the first child) up to the next group.
void CxSkinButton::UncheckGroup()
{
    QWidget* widget = GetSafeHwnd();
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent)
        return;
    std::vector<CWnd*> siblings;
    // Only direct children that wrap a CWnd count, in the parent's child order.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (CWnd* wnd = CWnd::FromWidget(child))
            siblings.push_back(wnd);
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    auto first = self;
    // Walks back from this button to the nearest earlier sibling with the group style, or to the
    // first sibling.
    while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        // The next control with the group style starts another group and ends the walk.
        if (it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        if (*it != this)
            (*it)->PostMessage(WM_SKINBUTTON_UNCHECK, 0, 0);
    }
}

void CxSkinButton::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    auto* push = qobject_cast<QPushButton*>(widget);
    QPainter dc(widget);
    const QRect r = widget->rect();
    // The caption stays two pixels clear of the focus margin on each side: a margin of 3 insets it
    // by 5.
    const QRect caption = r.adjusted(m_nFocusMargin + 2, 0, -(m_nFocusMargin + 2), 0);
    const QString text = QString::fromStdString(GetWindowText());
    const bool focus = widget->hasFocus();
    if (!IsWindowEnabled()) {
        DrawBitmap(dc, m_imgDisabled, r);
        if (m_nBorder)
            DrawEdge(dc, r, true);
        // The disabled caption is embossed: highlight colour underneath, gray one pixel up and
        // left over it; a checked button moves both down and right by one.
        const QRect first = m_bChecked ? caption.translated(1, 1) : caption;
        dc.setPen(ColorFromRef(SysHighlight));
        dc.drawText(first, Qt::AlignCenter | Qt::TextSingleLine, text);
        dc.setPen(ColorFromRef(SysGrayText));
        dc.drawText(first.translated(-1, -1), Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    QRect textRect = caption;
    // A pressed button or a checked one shows the down picture, a sunken edge and the caption
    // moved one pixel down and right.
    if ((push && push->isDown()) || m_bChecked) {
        DrawBitmap(dc, m_imgDown, r);
        textRect.translate(1, 1);
        if (m_nBorder)
            DrawEdge(dc, r, false);
    } else {
        // A missing normal picture gives the plain face even when over or focus pictures exist;
        // otherwise hover wins over focus.
        const QImage& face = m_imgNormal.isNull() ? m_imgNormal
                             : (m_bHover && !m_imgOver.isNull()) ? m_imgOver
                             : (focus && !m_imgFocus.isNull()) ? m_imgFocus : m_imgNormal;
        DrawBitmap(dc, face, r);
        if (m_nBorder)
            DrawEdge(dc, r, true);
    }
    // The dotted focus rectangle sits inside the margin, so a margin of 0 draws none.
    if (focus && m_nFocusMargin > 0) {
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(r.adjusted(m_nFocusMargin, m_nFocusMargin, -m_nFocusMargin - 1, -m_nFocusMargin - 1));
    }
    dc.setFont(m_font);
    // The hover colour also marks a button being pressed.
    dc.setPen(ColorFromRef((m_bHover || m_bDown) ? m_crHoverText : m_crText));
    dc.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CxSkinButton::OnLButtonDown(UINT nFlags, QPoint point)
{
    // Hover is cleared so the release path repaints from the pressed state.
    m_bHover = false;
    m_bDown = true;
    if (m_bTimerPost)
        SetTimer(HoldTimer, HoldPeriod);
    CButton::OnLButtonDown(nFlags, point);
}

void CxSkinButton::OnLButtonUp(UINT nFlags, QPoint point)
{
    // A release outside the button leaves the check unchanged; a radio button is always set, and a
    // check box flips.
    if (m_nCheckMode != ModePush && GetClientRect().contains(point))
        SendMessage(BM_SETCHECK, m_nCheckMode == ModeRadio ? TRUE : !m_bChecked, 0);
    m_bDown = false;
    Invalidate(TRUE);
    // The hold timer stops at release, so timer posts only come while the button is held.
    if (m_bTimerPost)
        KillTimer(HoldTimer);
    CButton::OnLButtonUp(nFlags, point);
}

// A double click is a second press.
void CxSkinButton::OnLButtonDblClk(UINT nFlags, QPoint point)
{
    OnLButtonDown(nFlags, point);
}

void CxSkinButton::OnMouseMove(UINT nFlags, QPoint point)
{
    // While pressed, hover is not taken up, so the down picture stays.
    if (!m_bDown && !m_bHover && GetClientRect().contains(point)) {
        m_bHover = true;
        Invalidate(FALSE);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CxSkinButton::OnMouseLeave()
{
    m_bHover = false;
    Invalidate(TRUE);
}

void CxSkinButton::OnKillFocus(CWnd* pNewWnd)
{
    if (QWidget* widget = GetSafeHwnd(); widget && QWidget::mouseGrabber() == widget)
        ReleaseCapture();
    // Losing the focus also ends a press: the grab is released and the down flag cleared.
    m_bDown = false;
    CButton::OnKillFocus(pNewWnd);
}

void CxSkinButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Space sets or flips the check the same way a release over the button does.
    if (nChar == VK_SPACE && m_nCheckMode != ModePush)
        SendMessage(BM_SETCHECK, m_nCheckMode == ModeRadio ? TRUE : !m_bChecked, 0);
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CxSkinButton::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == HoldTimer)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_SKINBUTTON_TIMER, GetDlgCtrlID(), m_nTimerValue);
    CButton::OnTimer(nIDEvent);
}

// Tiled pictures ignore the mask; a missing picture is the button face.
void CxSkinButton::DrawBitmap(QPainter& dc, const QImage& bitmap, const QRect& rect) const
{
    if (bitmap.isNull()) {
        dc.fillRect(rect, ColorFromRef(SysBtnFace));
        return;
    }
    if (m_nDrawMode == DrawTile) {
        dc.drawTiledPixmap(rect, QPixmap::fromImage(bitmap));
        return;
    }
    // Normal mode crops the picture to the rectangle from its top-left, and parts beyond the
    // picture come out as zero pixels; stretch mode scales it to the rectangle, and the mask with
    // it.
    const QImage sized = m_nDrawMode == DrawStretch ? bitmap.scaled(rect.size()) : bitmap.copy(QRect(QPoint(0, 0), rect.size()));
    if (m_imgMask.isNull()) {
        dc.drawImage(rect.topLeft(), sized);
        return;
    }
    const QImage mask = m_nDrawMode == DrawStretch ? m_imgMask.scaled(rect.size()) : m_imgMask;
    // The window's background colour is what the partly white mask pixels blend toward.
    const QColor below = GetSafeHwnd()->palette().color(QPalette::Window);
    dc.drawImage(rect.topLeft(), Masked(sized, mask, below.rgb() & 0xFFFFFF));
}

void CxSkinButton::DrawEdge(QPainter& dc, const QRect& rect, bool raised) const
{
    const QColor light = ColorFromRef(SysBtnHighlight), dark = ColorFromRef(SysBtnShadow);
    // Raised puts the light lines at top and left and the dark ones at bottom and right; sunken
    // swaps them.
    dc.setPen(raised ? light : dark);
    dc.drawLine(rect.topLeft(), rect.topRight());
    dc.drawLine(rect.topLeft(), rect.bottomLeft());
    dc.setPen(raised ? dark : light);
    dc.drawLine(rect.bottomLeft(), rect.bottomRight());
    dc.drawLine(rect.topRight(), rect.bottomRight());
}

void CxSkinButton::ApplyRegion()
{
    QWidget* widget = GetSafeHwnd();
    // Without a mask the button is a plain rectangle again.
    if (m_imgMask.isNull()) {
        m_region = QRegion();
        if (widget)
            widget->clearMask();
        return;
    }
    m_region = CreateRgnFromBitmap(m_imgMask, MaskWhite);
    if (!widget)
        return;
    widget->setMask(m_region.isEmpty() ? NothingVisible : m_region);
    // Only normal mode sizes the window to the mask; stretched and tiled pictures fill whatever
    // size the window already has.
    if (m_nDrawMode == DrawNormal)
        widget->resize(m_imgMask.size());
}
