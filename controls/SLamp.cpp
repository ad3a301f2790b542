/*
 * Keeps two arrays of lamp states: m_states, which the flags set and OnPaint paints, and m_drawn,
 * the states at the last change. SetState decodes the flags, sets m_bChanged when any lamp differs
 * from m_drawn, then calls DrawIfChanged, which clears the flag and asks for a repaint. The cell
 * size comes from UpdateLayout, which runs on subclassing and on every resize.
 */
#include "controls/SLamp.h"

#include "platform/ui/ColorRef.h"

#include <QPainter>
#include <QWidget>

namespace {

// The row's ground, a dark lamp, and the lit colours.
constexpr COLORREF Ground = RGB(127, 127, 127);
constexpr COLORREF Dark = RGB(102, 102, 102);
constexpr COLORREF BarLit = RGB(0, 200, 51);
constexpr COLORREF YellowLit = RGB(255, 204, 74);
constexpr COLORREF OrangeLit = RGB(255, 127, 39);
constexpr COLORREF RedLit = RGB(237, 0, 0);

// A pitch of one more than the cell keeps 12 cells inside a width divided by 13.
constexpr int WidthDivisor = 13;

// Lamps 9, 10 and 11 are the single lamps; lamps 0 to 8 form the green bar.
COLORREF LitColour(int lamp)
{
    switch (lamp) {
    case 9: return YellowLit;
    case 10: return OrangeLit;
    case 11: return RedLit;
    default: return BarLit;
    }
}

} // namespace

// A new row shows every lamp lit until the first state arrives.
CSLamp::CSLamp()
{
    m_states.fill(1);
    m_drawn.fill(1);
}

void CSLamp::UpdateLayout()
{
    m_rcClient = GetClientRect();
    // For example, a width of 156 gives cells 12 wide at a pitch of 13, so the last cell starts at
    // 143 and ends at 154.
    m_szCell = QSize(m_rcClient.width() / WidthDivisor, m_rcClient.height());
}

void CSLamp::SetState(DWORD dwFlags)
{
    m_states[11] = (dwFlags & 0x10) != 0;
    m_states[10] = (dwFlags & 0x20) != 0;
    m_states[9] = (dwFlags & 0x40) != 0;
    // For example, flags 0x43 light bar lamps 0 to 2 and the yellow lamp, and leave red and orange
    // dark.
    const int lit = int(dwFlags & 0x0F);
    if (lit <= BarLamps)
        for (int i = 0; i < BarLamps; ++i)
            m_states[i] = i < lit;
    // m_drawn takes each new state at once, so it holds the states at the last change rather than
    // at the last paint.
    for (int i = 0; i < LampCount; ++i) {
        if (m_states[i] != m_drawn[i]) {
            m_bChanged = TRUE;
            m_drawn[i] = m_states[i];
        }
    }
    DrawIfChanged();
}

void CSLamp::Reset()
{
    m_states.fill(0);
    m_drawn.fill(0);
    // The change flag is forced, so a reset repaints even when every lamp was already dark.
    m_bChanged = TRUE;
    DrawIfChanged();
}

BOOL CSLamp::IsLit(int nLamp) const
{
    return nLamp >= 0 && nLamp < LampCount && m_states[nLamp];
}

void CSLamp::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    UpdateLayout();
}

void CSLamp::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    DrawLamps(dc);
}

void CSLamp::OnSize(UINT, int, int)
{
    UpdateLayout();
}

void CSLamp::DrawIfChanged()
{
    if (!m_bChanged)
        return;
    m_bChanged = FALSE;
    UpdateWindow();
}

void CSLamp::DrawLamps(QPainter& dc)
{
    dc.fillRect(m_rcClient, ColorFromRef(Ground));
    QRect cell(m_rcClient.topLeft(), m_szCell);
    for (int i = 0; i < LampCount; ++i) {
        // The one-pixel inset at the top leaves a line of ground colour above each lamp.
        dc.fillRect(cell.adjusted(0, 1, 0, 0), ColorFromRef(m_states[i] ? LitColour(i) : Dark));
        cell.translate(m_szCell.width() + 1, 0);
    }
}
