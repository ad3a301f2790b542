#pragma once
// A channel's response curve on the response graph: one point per graph frequency, in whole
// pixels and between pixels, laid out for the graph's plot area and following the summed rows
// of the channel's band list. The channel's own gain never enters it: the curve shows the
// equaliser and the crossover only.

#include "model/GraphTypes.h"
#include "model/ValueTables.h"

#include <array>

class CKTVEQ;

class CChannelCurve
{
public:
    // Sizes the curve for a plot rectangle: every point's column, the whole-pixel rows on the
    // mid-height line.
    void Layout(const GraphRect& plot);

    // Rows from the band list's summed response: the rows between pixels only, or both kinds.
    void FollowRowsF(const CKTVEQ& eq);
    void FollowRows(const CKTVEQ& eq);

    // The points as the graph draws them, and the row of 0 dB.
    const std::array<GraphPoint, GRAPH_POINTS>& GetPoints() const { return m_ptCurve; }
    const std::array<GraphPointF, GRAPH_POINTS>& GetPointsF() const { return m_ptfCurve; }
    int GetGainRow() const { return m_nGainRow; }
    int GetGraphHeight() const { return m_nGraphHeight; }
    int GetGraphWidth() const { return m_nGraphWidth; }

private:
    // The row of 0 dB in graph coordinates, which is also the band list's origin.
    int ZeroRow() const;

    std::array<GraphPoint, GRAPH_POINTS> m_ptCurve{};
    std::array<GraphPointF, GRAPH_POINTS> m_ptfCurve{};
    int m_nGainRow = 0;
    int m_nGraphHeight = 0;
    int m_nGraphWidth = 0;
};
