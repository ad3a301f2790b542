/*
 * Keeps a progress bar's range and position in atomics and paints the bar as colour bands.
 * SetRange, StepIt and ShowPercent repaint at once. SetPos stores the position and posts
 * PBM_SETPOS, which WindowProc turns into a repaint on the bar's own thread. OnPaint reads range
 * and position once and fills the background for an empty or out-of-range bar. Otherwise
 * DrawGradient draws the bands up to the filled length, and DrawPercent centres the text that
 * PercentText builds.
 */
#include "controls/GradientProgressCtrl.h"

#include "controls/MemDC.h"
#include "controls/SysColors.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The empty bar is filled a little beyond its edges.
constexpr int EmptyOverfill = 2;

// Channel extractors for the COLORREF layout: red in the low byte, green in the next byte, blue in
// the third.
int Red(COLORREF c) { return int(c & 0xFF); }
int Green(COLORREF c) { return int((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return int((c >> 16) & 0xFF); }

} // namespace

CGradientProgressCtrl::CGradientProgressCtrl()
    : m_crStart(RGB(255, 0, 0)), m_crEnd(RGB(0, 0, 255)), m_crBack(SysBtnFace)
{
}

void CGradientProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    m_nPos = nLower;
    Invalidate();
}

void CGradientProgressCtrl::SetRange2(int nLower, int nUpper)
{
    SetRange(nLower, nUpper);
}

BOOL CGradientProgressCtrl::SetPos(int nPos)
{
    // The value is clamped at the top only: with upper 100, a value of 150 is stored as 100, while
    // a value below the lower bound is kept and paints as an empty bar. The load() call gives
    // std::min two plain ints.
    m_nPos = std::min(nPos, m_nUpper.load());
    // The return value is PostMessage's result; the repaint comes later, through WindowProc.
    return PostMessage(PBM_SETPOS, WPARAM(m_nPos.load()), 0);
}

int CGradientProgressCtrl::GetPos() const { return m_nPos; }
int CGradientProgressCtrl::GetUpperLimit() const { return m_nUpper; }
CProgressSink* CGradientProgressCtrl::ProgressSink() { return &m_sink; }
void CGradientProgressCtrl::SetStep(int nStep) { m_nStep = nStep; }

void CGradientProgressCtrl::StepIt()
{
    m_nPos += m_nStep;
    Invalidate();
}

void CGradientProgressCtrl::SetBkColor(COLORREF color) { m_crBack = color; }
void CGradientProgressCtrl::SetStartColor(COLORREF color) { m_crStart = color; }
void CGradientProgressCtrl::SetEndColor(COLORREF color) { m_crEnd = color; }
void CGradientProgressCtrl::SetTextColor(COLORREF color) { m_crText = color; }

void CGradientProgressCtrl::ShowPercent(int bShow)
{
    m_bShowPercent = bShow;
    Invalidate();
}

LRESULT CGradientProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PBM_SETPOS) {
        Invalidate();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGradientProgressCtrl::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter target(widget);
    const QRect rect = widget->rect();
    CMemDC dc(target, &rect);
    // One snapshot of the atomics, so a SetPos from another thread cannot change the values
    // between the range test and the length.
    const int lower = m_nLower, upper = m_nUpper, pos = m_nPos;
    // An empty bar, or a position outside the range or a range the bar cannot divide by.
    if (pos <= lower || pos > upper || upper <= 0) {
        dc->fillRect(rect.adjusted(-EmptyOverfill, -EmptyOverfill, EmptyOverfill, EmptyOverfill), ColorFromRef(m_crBack));
        return;
    }
    const bool vertical = GetStyle() & PBS_VERTICAL;
    const int extent = vertical ? rect.height() : rect.width();
    // The length is measured against upper alone: pos 50, upper 100 and width 200 give 100 pixels.
    const int length = int(double(pos) / upper * extent);
    DrawGradient(*dc, rect, length);
    if (m_bShowPercent)
        DrawPercent(*dc, rect);
}

// Bands along the whole extent, one per colour step; the bar shows those up to its length, the
// band that crosses the end drawn whole, and the background after it.
void CGradientProgressCtrl::DrawGradient(QPainter& dc, const QRect& rect, int nLength) const
{
    int dR = Red(m_crEnd) - Red(m_crStart);
    int dG = Green(m_crEnd) - Green(m_crStart);
    int dB = Blue(m_crEnd) - Blue(m_crStart);
    // With equal colours, the start colour's own components stand in as the steps, so the band
    // count is not zero. The one exception is when both colours are black, which the black case
    // below meets with a fixed 255 bands of zero step.
    if (dR == 0 && dG == 0 && dB == 0) {
        dR = Red(m_crStart);
        dG = Green(m_crStart);
        dB = Blue(m_crStart);
    }
    const bool black = m_crStart == 0 && m_crEnd == 0;
    // Red to blue gives dR -255 and dB 255, so 255 bands. Over a 510-pixel width each band is 2
    // pixels, with red falling by one and blue rising by one per band.
    const int bands = black ? 255 : std::max({std::abs(dR), std::abs(dG), std::abs(dB)});
    const bool vertical = GetStyle() & PBS_VERTICAL;
    const int extent = vertical ? rect.height() : rect.width();
    const int across = (vertical ? rect.width() : rect.height()) + 1;
    const float size = float(extent) / bands;
    const float incR = float(dR) / bands, incG = float(dG) / bands, incB = float(dB) / bands;
    for (int i = 0; i < bands; ++i) {
        const int from = int(i * size), to = int((i + 1) * size);
        const QColor color(int(Red(m_crStart) + i * incR) & 0xFF, int(Green(m_crStart) + i * incG) & 0xFF,
                           int(Blue(m_crStart) + i * incB) & 0xFF);
        const QRect band = vertical ? QRect(rect.left(), rect.top() + from, across, to - from)
                                    : QRect(rect.left() + from, rect.top(), to - from, across);
        dc.fillRect(band, color);
        // With length 100 in that example, band 50 (pixels 100 to 102) is the first to end past
        // the length. It stays whole, and the background fills from 102 on.
        if (to > nLength) {
            const QRect rest = vertical ? QRect(rect.left(), rect.top() + to, across, rect.height() - to)
                                        : QRect(rect.left() + to, rect.top(), rect.width() - to, across);
            dc.fillRect(rest, ColorFromRef(m_crBack));
            return;
        }
    }
}

std::string CGradientProgressCtrl::PercentText(int nLower, int nUpper, int nPos)
{
    // Equal bounds would divide by zero, so the text is then empty.
    if (nUpper == nLower)
        return std::string();
    const float percent = float(nPos - nLower) * 100 / float(nUpper - nLower);
    char text[32];
    // Lower 0, upper 200 and pos 50 give "25.00 %"; at the upper bound the text is "100 %".
    std::snprintf(text, sizeof text, nPos == nUpper ? "%3.0f %%" : "%3.2f %%", double(percent));
    return text;
}

void CGradientProgressCtrl::DrawPercent(QPainter& dc, const QRect& rect) const
{
    dc.setPen(ColorFromRef(m_crText));
    dc.setFont(ArialCellFont(14));
    dc.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                QString::fromStdString(PercentText(m_nLower, m_nUpper, m_nPos)));
}
