/*
 * Lays the curve's points across the plot by frequency, all at mid-height, then takes their rows
 * from a band list's curves, the float curve first.
 */
#include "model/ChannelCurve.h"

#include "model/KTVEQ.h"

void CChannelCurve::Layout(const GraphRect& plot)
{
    m_nGraphHeight = plot.Height();
    m_nGraphWidth = plot.Width();
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        // The integer point gets its column plus the left margin and the middle row; the float
        // point only gets its column here.
        m_ptCurve[i] = {OffsetPixel(FreqToX(FreqTable241[i], m_nGraphWidth), GRAPH_LEFT_MARGIN), m_nGraphHeight / 2};
        m_ptfCurve[i].x = FreqToXf(FreqTable241[i], m_nGraphWidth) + GRAPH_LEFT_MARGIN;
    }
}

int CChannelCurve::ZeroRow() const
{
    return OffsetPixel(GainToY(0.0, m_nGraphHeight), GRAPH_TOP_MARGIN);
}

// The band list's rows already start at the graph's 0 dB row, so they are taken as they stand.
void CChannelCurve::FollowRowsF(const CKTVEQ& eq)
{
    m_nGainRow = ZeroRow();
    const auto& rows = eq.GetCurveF();
    for (int i = 0; i < GRAPH_POINTS; ++i)
        m_ptfCurve[i].y = rows[i].y;
}

void CChannelCurve::FollowRows(const CKTVEQ& eq)
{
    // Going through FollowRowsF also sets the float rows and m_nGainRow.
    FollowRowsF(eq);
    const auto& rows = eq.GetCurve();
    for (int i = 0; i < GRAPH_POINTS; ++i)
        m_ptCurve[i].y = rows[i].y;
}
