/*
 * Draws a text label from state that the setters keep: colour, optional fill, size, alignment,
 * wrapping and blinking. OnPaint turns that state into one draw. Each setter then repaints at once
 * through UpdateWindow (PaintNow), through the parent (RefreshParentArea), or both. StartBlink and
 * StopBlink drive a one-second timer whose ticks flip the phase that OnPaint reads. A number can
 * be shown as text with a stored offset taken off and a suffix added.
 */
#include "controls/FontStatic.h"

#include "platform/ui/CaptionText.h"
#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

// The blink colours: near-white in phase 1, red in phase 0.
constexpr COLORREF BlinkLight = RGB(250, 250, 250);
constexpr COLORREF BlinkRed = RGB(255, 0, 0);

} // namespace

CFontStatic::CFontStatic() = default;

void CFontStatic::SetFontStyle(const std::string& name, int nSize, COLORREF color, DWORD dwFlags)
{
    // The name and size are stored on every call; the colour and flags are applied only when the
    // colour differs.
    m_strFontName = name;
    m_nFontSize = nSize;
    // The same colour again means nothing changed for the owner: the flags are not looked at.
    if (color == m_crText)
        return;
    m_crText = color;
    ApplyStyleFlags(dwFlags);
    RefreshParentArea();
}

void CFontStatic::SetTextColor(COLORREF color)
{
    m_crText = color;
    PaintNow();
    RefreshParentArea();
}

// Once a background colour is set, filling stays on for good; nothing in this class turns it off.
void CFontStatic::SetBkColor(COLORREF color)
{
    m_crBack = color;
    m_bFillBackground = 1;
    PaintNow();
}

COLORREF CFontStatic::GetTextColor() const
{
    return m_crText;
}

void CFontStatic::SetText(const std::string& text)
{
    SetWindowText(text);
    RefreshParentArea();
}

void CFontStatic::SetFontSize(int nSize)
{
    m_nFontSize = nSize;
    RefreshParentArea();
}

void CFontStatic::SetAlignLeft(BOOL bLeft) { m_bLeft = bLeft; }
void CFontStatic::SetAlignRight(BOOL bRight) { m_bRight = bRight; }

void CFontStatic::SetWordWrap(BOOL bWrap)
{
    m_bWordWrap = bWrap;
    RefreshParentArea();
}

void CFontStatic::SetValueFormat(int a, int b, int nOffset, const std::string& suffix)
{
    m_nValueA = a;
    m_nValueB = b;
    m_nValueOffset = nOffset;
    m_strSuffix = suffix;
}

void CFontStatic::ShowValue(int nValue)
{
    char number[16];
    // Example: an offset of 40, a value of 65 and the suffix " dB" show "25 dB". Sixteen bytes
    // hold any int in decimal.
    std::snprintf(number, sizeof number, "%d", nValue - m_nValueOffset);
    SetText(number + m_strSuffix);
}

void CFontStatic::StartBlink()
{
    m_bBlink = 1;
    // The blink starts in phase 0, so the text shows red until the first tick.
    m_nBlinkPhase = 0;
    SetTimer(BlinkTimer, BlinkPeriod);
}

void CFontStatic::StopBlink()
{
    m_bBlink = 0;
    m_nBlinkPhase = 0;
    KillTimer(BlinkTimer);
    // Repainting here puts the normal text colour back without waiting for the next change.
    PaintNow();
}

void CFontStatic::PreSubclassWindow()
{
    // The style is saved before SS_NOTIFY is added, which makes the static control report clicks.
    m_dwSavedStyle = GetStyle();
    ModifyStyle(0, SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

void CFontStatic::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    const QRect rect = widget->rect();
    if (m_bFillBackground)
        dc.fillRect(rect, ColorFromRef(m_crBack));
    const COLORREF color = m_bBlink ? (m_nBlinkPhase == 1 ? BlinkLight : BlinkRed) : m_crText;
    dc.setPen(ColorFromRef(color));
    // The drawing font is always plain Arial of the label's size; the stored style is the owner's.
    dc.setFont(ArialCellFont(m_nFontSize, 400));
    // Left is checked before right, and centring is what remains.
    int flags = m_bLeft ? Qt::AlignLeft : (m_bRight ? Qt::AlignRight : Qt::AlignHCenter);
    flags |= Qt::AlignVCenter | (m_bWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    WriteCaption(dc, rect, flags, QString::fromStdString(GetWindowText()));
}

void CFontStatic::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == BlinkTimer) {
        // Toggles between 0 and 1; OnPaint shows near-white for 1 and red for 0.
        m_nBlinkPhase = !m_nBlinkPhase;
        PaintNow();
    }
    // Every timer goes on to the base class, the blink timer included.
    CStatic::OnTimer(nIDEvent);
}

void CFontStatic::ApplyStyleFlags(DWORD dwFlags)
{
    // These flags only switch traits on (bold only off), so they add up across calls; alignment is
    // reset each time.
    if (dwFlags & StyleNotBold) m_bBold = 0;
    if (dwFlags & StyleItalic) m_bItalic = 1;
    if (dwFlags & StyleUnderline) m_bUnderline = 1;
    if (dwFlags & StyleStrikeOut) m_bStrikeOut = 1;
    if (dwFlags & StyleFifth) m_bFifth = 1;
    m_bCentre = m_bLeft = m_bRight = 0;
    // Centre beats right and right beats left when several alignment flags are set.
    if (dwFlags & StyleCentre)
        m_bCentre = 1;
    else if (dwFlags & StyleRight)
        m_bRight = 1;
    else if (dwFlags & StyleLeft)
        m_bLeft = 1;
}

void CFontStatic::PaintNow()
{
    UpdateWindow();
}
