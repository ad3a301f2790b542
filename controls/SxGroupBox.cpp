/*
 * Draws a group frame in a flat, double or etched style, with a gap in its top line where the
 * caption is written. PreSubclassWindow, which Refresh also runs, takes the alignment from the
 * window style and computes the frame rectangle. OnPaint recomputes that rectangle, places the top
 * line from the window font's height, gets the gap from CaptionSpan and has DrawFrame draw the
 * lines before it writes the caption. Only the setters that take bRedraw repaint, and only when it
 * is TRUE.
 */
#include "controls/SxGroupBox.h"

#include "controls/SxLogFont.h"
#include "controls/SysColors.h"
#include "platform/ui/ColorRef.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <algorithm>

namespace {

// The caption font of a new box, and the one SetFont(nullptr) restores.
const CSxLogFont CaptionFont(100, 700);
const CSxLogFont PlainFont(80, 400, false, "MS Sans Serif");

QPen LinePen(COLORREF color, int width)
{
    // A square cap extends each end by half the line width, so the segments meet fully at the
    // corners.
    return QPen(ColorFromRef(color), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace

CSxGroupBox::CSxGroupBox()
    : m_crShadow(SysBtnShadow), m_crHighlight(SysBtnHighlight), m_crDisabledShadow(SysBtnShadow),
      m_crDisabledHighlight(SysBtnHighlight), m_font(CaptionFont.CreatePointFont())
{
}

void CSxGroupBox::SetLineColors(COLORREF crShadow, COLORREF crHighlight, BOOL bRedraw)
{
    // A zero colour means the system button colour, so pure black cannot be set here.
    m_crShadow = crShadow ? crShadow : SysBtnShadow;
    m_crHighlight = crHighlight ? crHighlight : SysBtnHighlight;
    if (bRedraw)
        Invalidate(FALSE);
}

void CSxGroupBox::GetLineColors(COLORREF* pShadow, COLORREF* pHighlight) const
{
    if (pShadow)
        *pShadow = m_crShadow;
    if (pHighlight)
        *pHighlight = m_crHighlight;
}

void CSxGroupBox::SetDisabledLineColors(COLORREF crShadow, COLORREF crHighlight)
{
    m_crDisabledShadow = crShadow ? crShadow : SysBtnShadow;
    m_crDisabledHighlight = crHighlight ? crHighlight : SysBtnHighlight;
}

void CSxGroupBox::SetTextColor(COLORREF color, BOOL bRedraw)
{
    m_crText = color;
    if (bRedraw)
        Invalidate(TRUE);
}

void CSxGroupBox::SetFont(const CSxLogFont* pFont)
{
    // Nothing repaints here, so the new font shows at the next paint.
    m_font = (pFont ? *pFont : PlainFont).CreatePointFont();
}

void CSxGroupBox::SetText(const std::string& text, BOOL bRedraw)
{
    // The caption is kept apart from the window text, and GetWindowText and painting read this
    // copy.
    m_strCaption = text;
    CWnd::SetWindowText(text);
    if (bRedraw)
        UpdateWindow();
}

std::string CSxGroupBox::GetWindowText() const
{
    return m_strCaption;
}

void CSxGroupBox::SetAlignment(int nAlignment)
{
    const bool valid = nAlignment == AlignLeft || nAlignment == AlignRight || nAlignment == AlignCentre;
    // Any other value falls back to left alignment.
    m_nAlignment = valid ? nAlignment : AlignLeft;
}

void CSxGroupBox::SetMargins(int nMargin, int nRaise)
{
    m_nMargin = nMargin;
    m_nRaise = nRaise;
}

void CSxGroupBox::SetBoxStyle(int nStyle)
{
    const bool valid = nStyle == BoxFlat || nStyle == BoxEtched || nStyle == BoxDouble;
    // Any other value falls back to the etched style.
    m_nBoxStyle = valid ? nStyle : BoxEtched;
}

void CSxGroupBox::SetLineWidth(int nWidth)
{
    // The frame depends on the line width, so it is recomputed. A width of 0 or less becomes 1.
    m_nLineWidth = std::max(1, nWidth);
    m_rcFrame = FrameRect();
}

void CSxGroupBox::SetNoCaption(BOOL bNoCaption)
{
    m_bNoCaption = bNoCaption != 0;
}

void CSxGroupBox::Refresh()
{
    // This reapplies the style's alignment, which replaces any value set through SetAlignment.
    PreSubclassWindow();
    UpdateWindow();
}

void CSxGroupBox::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    const DWORD align = GetStyle() & BS_CENTER;
    // Masked bits equal to BS_CENTER mean centre, bits equal to BS_RIGHT mean right, and anything
    // else means left.
    m_nAlignment = align == BS_CENTER ? AlignCentre : (align == BS_RIGHT ? AlignRight : AlignLeft);
    m_rcFrame = FrameRect();
}

// The frame lies inside the window by one line width at the sides and the bottom, so that the
// outer line of the double style stays on the window too.
QRect CSxGroupBox::FrameRect() const
{
    const int w = m_nLineWidth;
    // For example, w = 2 on a 100-wide client gives a frame from x = 2 to x = 97.
    return GetClientRect().adjusted(w, 0, -w, -w);
}

std::pair<int, int> CSxGroupBox::CaptionSpan() const
{
    const int c = QFontMetrics(m_font).horizontalAdvance(QString::fromStdString(m_strCaption));
    switch (m_nAlignment) {
    case AlignRight: return {m_rcFrame.right() - m_nMargin - c, m_rcFrame.right() - m_nMargin};
    case AlignCentre: {
        // Centring uses the whole client width, not the frame. A client 200 wide and a caption 60
        // wide give a gap from 70 to 130.
        const int xs = (GetClientRect().width() - c) / 2;
        return {xs, xs + c};
    }
    default: return {m_rcFrame.left() + m_nMargin, m_rcFrame.left() + m_nMargin + c};
    }
}

void CSxGroupBox::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    m_rcFrame = FrameRect();
    QPainter dc(widget);
    // The top line sits at half the window font's height, not the caption font's. A height of 16
    // puts it 7 below the frame top.
    const int h1 = QFontMetrics(widget->font()).height();
    const int y = m_rcFrame.top() + h1 / 2 - 1;
    const auto [xs, xe] = CaptionSpan();
    DrawFrame(dc, xs, xe, y);
    // The frame and its gap are drawn first. The caption is skipped when it is empty, turned off,
    // or the box is disabled.
    if (m_strCaption.empty() || m_bNoCaption || !IsWindowEnabled())
        return;
    dc.setFont(m_font);
    dc.setPen(ColorFromRef(m_crText));
    const int height = QFontMetrics(m_font).height();
    // The box is centred about m_nRaise / 2 above the line. With no raise and a height of 14, it
    // runs from y - 7 to y + 7.
    const QRect box(xs, y - m_nRaise - height / 2, xe - xs, m_nRaise + height);
    dc.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                QString::fromStdString(m_strCaption));
}

// Each path runs from the caption's left end round the box to its right end, leaving the gap.
void CSxGroupBox::DrawFrame(QPainter& dc, int xs, int xe, int y) const
{
    const bool enabled = IsWindowEnabled();
    const QPen pen1 = LinePen(enabled ? m_crShadow : m_crDisabledShadow, m_nLineWidth);
    const QPen pen2 = LinePen(enabled ? m_crHighlight : m_crDisabledHighlight, m_nLineWidth);
    const int L = m_rcFrame.left(), R = m_rcFrame.right(), B = m_rcFrame.bottom(), w = m_nLineWidth;
    dc.setBrush(Qt::NoBrush);
    if (m_nBoxStyle == BoxFlat || m_nBoxStyle == BoxDouble) {
        dc.setPen(pen1);
        dc.drawPolyline(QPolygon(QList<QPoint>{{xs, y}, {L, y}, {L, B}, {R, B}, {R, y}, {xe, y}}));
        // The double style's second line runs one width outside the first, which FrameRect's inset
        // keeps on the window.
        if (m_nBoxStyle == BoxDouble) {
            dc.setPen(pen2);
            dc.drawPolyline(QPolygon(QList<QPoint>{{xs, y - w}, {L - w, y - w}, {L - w, B + w}, {R + w, B + w}, {R + w, y - w}, {xe, y - w}}));
        }
        return;
    }
    // Etched: a shadow rectangle, then highlight lines one width to its right and below, drawn in
    // three pieces that keep the caption gap open.
    dc.setPen(pen1);
    dc.drawPolyline(QPolygon(QList<QPoint>{{xs, y}, {L, y}, {L, B - w}, {R - w, B - w}, {R - w, y}, {xe, y}}));
    dc.setPen(pen2);
    dc.drawPolyline(QPolygon(QList<QPoint>{{xs, y + w}, {L + w, y + w}, {L + w, B - 2 * w}}));
    dc.drawPolyline(QPolygon(QList<QPoint>{{L + w, B}, {R, B}, {R, y + w}}));
    dc.drawPolyline(QPolygon(QList<QPoint>{{R - 2 * w, y + w}, {xe, y + w}}));
}
