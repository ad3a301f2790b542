// The band's drawing and mouse geometry on the response graph: its own curve, drag handle,
// bandwidth edge handles and label, and the drags that move frequency, gain and bandwidth.
// Positions are computed in 64 bits and saturated, so no frequency or gain a device record can
// carry wraps a coordinate.

#include "model/Filter.h"

#include "model/RowMath.h"
#include "model/SliderNotify.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int HandleSize = 16;
constexpr int HandleHalf = HandleSize / 2;
constexpr int EdgeHalf = 4;
constexpr int EdgeRowShift = 10;          // edge handles sit below the handle for a boost, above for a cut
constexpr int EdgeColumnShift = 10;       // and this far outside the true edge frequencies
constexpr int LowEdgeSlotLimit = 9;       // bands from this slot id on keep their handle inside the plot
constexpr double HighPassHandleDb = -7.0; // the crossover handles' top edges lie on these levels
constexpr double LowPassHandleDb = -10.0;
constexpr double MaxDragGainDb = 12.0;
constexpr int ShelfTurnHz = 2000;         // a low shelf stays below it, a high shelf above
constexpr double MinBandwidth = 0.05;
constexpr double MaxBandwidth = 3.0;

// How a peaking band's label fits beside its handle: graphic mode shows only the gain,
// parametric mode frequency, Q and gain.
struct PeakLabelFit
{
    int m_nReachRight; // the label would pass the plot's right edge beyond this
    int m_nWidth;      // width when pushed against the right edge
    int m_nReachLeft;  // the label would pass the plot's left edge beyond this
    int m_nLeftWidth;  // width when pushed against the left edge
    int m_nOverhang;   // overhang either side of the handle otherwise
};
constexpr PeakLabelFit GraphicLabel{20, 50, 20, HandleSize + 30, 25};
constexpr PeakLabelFit ParametricLabel{80, 160, 60, HandleSize + 120, 80};

int Px(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

GraphRect MakeRect(long long left, long long top, long long right, long long bottom)
{
    return {Px(left), Px(top), Px(right), Px(bottom)};
}

// Plot to control coordinates.
GraphRect PlotRect(long long x, long long y, long long right, long long bottom)
{
    return MakeRect(x + GRAPH_LEFT_MARGIN, y + GRAPH_TOP_MARGIN, right + GRAPH_LEFT_MARGIN, bottom + GRAPH_TOP_MARGIN);
}

bool IsShelf(int type)
{
    return type == FILTER_LOSHELF || type == FILTER_HISHELF;
}

bool IsCrossover(int type)
{
    return type == FILTER_HPF || type == FILTER_LPF;
}

// Drag modes in which a crossover handle pulled left of the plot snaps the high-pass off.
bool SnapsHighPassAtLeftEdge(int dragMode)
{
    return dragMode == 0 || dragMode == 8 || dragMode == 9 || dragMode == 12;
}

// The frequency under a column between pixels, within 20 Hz..20 kHz; a graph too narrow for a
// decade reads as XToFreq does.
double EdgeFreqAt(double column, int w)
{
    const int decade = w / 3;
    if (decade == 0 || !std::isfinite(column))
        return XToFreq(column > 0 ? 1 : 0, w);
    return std::clamp(20.0 * std::pow(10.0, column / decade), 20.0, 20000.0);
}

int GainStepOf(double gain)
{
    return SaturateToInt((gain + 20) * 100 / 10 + 0.5);
}

} // namespace

void CFilter::SetGraphRect(const GraphRect& plot)
{
    m_nGraphWidth = plot.Width();
    m_nGraphHeight = plot.Height();
    Layout();
    if (m_pBandCurve)
        LayoutCurveColumns();
    Recompute();
}

const std::array<GraphPoint, CFilter::CURVE_POINTS>& CFilter::GetBandCurve() const
{
    if (!m_pBandCurve) {
        m_pBandCurve = std::make_unique<std::array<GraphPoint, CURVE_POINTS>>();
        LayoutCurveColumns();
        LayoutCurveRows();
    }
    return *m_pBandCurve;
}

// The curve's columns, and its two ends on the 0 dB row, follow the graph's size.
void CFilter::LayoutCurveColumns() const
{
    std::array<GraphPoint, CURVE_POINTS>& curve = *m_pBandCurve;
    const int zeroRow = OffsetPixel(GainToY(0.0, m_nGraphHeight), GRAPH_TOP_MARGIN);
    curve.front() = {GRAPH_LEFT_MARGIN, zeroRow};
    curve.back() = {OffsetPixel(m_nGraphWidth, GRAPH_LEFT_MARGIN), zeroRow};
    for (int i = 0; i < GRAPH_POINTS; ++i)
        curve[i + 1].x = OffsetPixel(FreqToX(FreqTable241[i], m_nGraphWidth), GRAPH_LEFT_MARGIN);
}

void CFilter::LayoutCurveRows() const
{
    GainsToRows(m_dResponse.data(), m_nGraphHeight, GRAPH_TOP_MARGIN, &(*m_pBandCurve)[1], GRAPH_POINTS);
}

void CFilter::LayoutEqHandle()
{
    const long long w = m_nGraphWidth;
    const long long h = m_nGraphHeight;
    const double level = IsBypassed() ? 0.0 : m_dGain.load();
    long long x = static_cast<long long>(FreqToX(m_nFreq, m_nGraphWidth)) - HandleHalf;
    long long y = static_cast<long long>(GainToY(level, m_nGraphHeight)) - HandleHalf;
    x = std::max(x, -static_cast<long long>(HandleHalf));
    y = std::max(y, 0LL);
    if (m_nSlotId >= LowEdgeSlotLimit && x <= 0)
        x = 0;
    long long right = x + HandleSize;
    long long bottom = y + HandleSize;
    if (right > w) {
        right = w;
        x = w - HandleSize;
    }
    if (bottom > h) {
        bottom = h;
        y = h - HandleSize;
    }
    m_rcHandle = PlotRect(x, y, right, bottom);
    LayoutEqLabel();
    LayoutEdgeHandles();
}

// The label goes below the handle, kept inside the plot sideways, and above it near the bottom.
void CFilter::LayoutEqLabel()
{
    const GraphRect& handle = m_rcHandle;
    const long long plotRight = static_cast<long long>(m_nGraphWidth) + GRAPH_LEFT_MARGIN;
    const long long hl = handle.left;
    const long long hr = handle.right;
    long long left = 0;
    long long right = 0;
    if (m_nType == FILTER_PEQ) {
        const PeakLabelFit& fit = m_bFixedFreq ? GraphicLabel : ParametricLabel;
        if (hr + fit.m_nReachRight > plotRight) {
            right = plotRight;
            left = right - fit.m_nWidth;
        } else if (hl - fit.m_nReachLeft < GRAPH_LEFT_MARGIN) {
            left = GRAPH_LEFT_MARGIN;
            right = GRAPH_LEFT_MARGIN + fit.m_nLeftWidth;
        } else {
            left = hl - fit.m_nOverhang;
            right = hr + fit.m_nOverhang;
        }
    } else if (IsShelf(m_nType)) {
        if (hr + 110 > plotRight) {
            right = plotRight;
            left = right - 116;
        } else {
            left = hl;
            right = hr + 90;
        }
    } else {
        return;
    }
    const bool nearBottom = handle.bottom >= static_cast<long long>(m_nGraphHeight) - 15;
    const int shift = nearBottom ? -25 : 25;
    m_rcLabel = MakeRect(left, static_cast<long long>(handle.top) + shift, right,
                         static_cast<long long>(handle.bottom) + shift);
}

void CFilter::LayoutEdgeHandles()
{
    const GraphPoint centre = m_rcHandle.CenterPoint();
    const long long cy = static_cast<long long>(centre.y) + (m_dGain >= 0 ? EdgeRowShift : -EdgeRowShift);
    const double k = std::pow(2.0, m_dBandwidth * 0.5);
    const int highFreq = SaturateToInt(m_nFreq * k);
    const long long xHigh = static_cast<long long>(FreqToX(highFreq, m_nGraphWidth)) + GRAPH_LEFT_MARGIN + EdgeColumnShift;
    m_rcHighEdge = MakeRect(xHigh - EdgeHalf, cy - EdgeHalf, xHigh + EdgeHalf, cy + EdgeHalf);
    const long long xLow = static_cast<long long>(FreqToX(m_nFreq / k, m_nGraphWidth)) + GRAPH_LEFT_MARGIN - EdgeColumnShift;
    m_rcLowEdge = MakeRect(xLow - EdgeHalf, cy - EdgeHalf, xLow + EdgeHalf, cy + EdgeHalf);
}

void CFilter::LayoutXoverHandle()
{
    const long long w = m_nGraphWidth;
    long long x = static_cast<long long>(FreqToX(m_nFreq, m_nGraphWidth)) - HandleHalf;
    const long long y = GainToY(m_nType == FILTER_HPF ? HighPassHandleDb : LowPassHandleDb, m_nGraphHeight);
    x = std::max(x, -static_cast<long long>(HandleHalf));
    long long right = x + HandleSize;
    if (right > w + HandleHalf) {
        right = w + HandleHalf;
        x = right - HandleSize;
    }
    m_rcHandle = PlotRect(x, y, right, y + HandleSize);
    LayoutXoverLabel();
}

void CFilter::LayoutXoverLabel()
{
    if (!IsCrossover(m_nType))
        return;
    const GraphRect& handle = m_rcHandle;
    const long long plotRight = static_cast<long long>(m_nGraphWidth) + GRAPH_LEFT_MARGIN;
    long long left = handle.left;
    long long right = static_cast<long long>(handle.right) + 50;
    if (right > plotRight) {
        right = plotRight;
        left = right - 66;
    }
    const int below = m_nType == FILTER_HPF ? 25 : 20;
    m_rcLabel = MakeRect(left, static_cast<long long>(handle.top) - 15, right,
                         static_cast<long long>(handle.bottom) + below);
}

void CFilter::SetGrabOffset(GraphPoint mouse)
{
    const GraphPoint centre = m_rcHandle.CenterPoint();
    m_ptGrab = {Px(static_cast<long long>(mouse.x) - centre.x), Px(static_cast<long long>(mouse.y) - centre.y)};
    m_nGrabX = mouse.x;
    m_nGrabFreq = m_nFreq;
}

// The frequency a handle drag puts the band at, x being the handle's plot column. A column is
// coarser than the frequencies and a handle at the plot's edge is not over its frequency at all,
// so reading the column back would move a band the pointer never moved sideways: on the column
// where the drag started the band has the frequency it had then.
int CFilter::DragFreqAt(int pointerX, int x) const
{
    return pointerX == m_nGrabX ? m_nGrabFreq : XToFreq(x, m_nGraphWidth);
}

// The edge boxes sit outside the true edge columns; remembering where the pointer took hold of
// the box keeps the bandwidth from jumping on the drag's first move.
void CFilter::SetEdgeGrabOffset(GraphPoint mouse)
{
    const double k = std::pow(2.0, m_dBandwidth * 0.5);
    const double edgeHz = m_bDragLowEdge ? m_nFreq / k : m_nFreq * k;
    const double edgeX = FreqToXf(edgeHz, m_nGraphWidth) + GRAPH_LEFT_MARGIN;
    m_dEdgeGrab = (m_bDragLowEdge || m_bDragHighEdge) && std::isfinite(edgeX) ? mouse.x - edgeX : 0.0;
}

int CFilter::DragTo(GraphPoint mouse)
{
    if (IsCrossover(m_nType))
        return 0;
    const long long w = m_nGraphWidth;
    const long long h = m_nGraphHeight;
    const int x = Px(std::min(std::max(static_cast<long long>(mouse.x) - m_ptGrab.x - GRAPH_LEFT_MARGIN, 0LL), w));
    const int y = Px(std::min(std::max(static_cast<long long>(mouse.y) - m_ptGrab.y - GRAPH_TOP_MARGIN, 0LL), h));
    const int oldFreq = m_nFreq;
    const int oldStep = GetGainStep();
    if (!m_bFixedFreq)
        m_nFreq = DragFreqAt(mouse.x, x);
    // The gain is the row's level rounded to the nearest 0.1 dB step; the 0 dB row bypasses.
    const int step = GainStepOf(std::clamp(YToGain(y, m_nGraphHeight), -MaxDragGainDb, MaxDragGainDb));
    ApplyGain(step * 0.1 - 20);
    // At the top of the plot every move counts, so the graph keeps the band at +12 dB.
    const int changed = m_nFreq != oldFreq || step != oldStep || y == 0;
    if (changed)
        SetFreq(m_nFreq, 1);
    if ((m_nType == FILTER_LOSHELF && m_nFreq > ShelfTurnHz) || (m_nType == FILTER_HISHELF && m_nFreq < ShelfTurnHz))
        SetFreq(ShelfTurnHz, 1);
    if (m_pNotifyWnd)
        m_pNotifyWnd->SetValue(step);
    LayoutEqHandle();
    Recompute();
    return changed;
}

int CFilter::OnDrag(GraphPoint mouse, int limitHz)
{
    if (!IsCrossover(m_nType))
        return 0;
    long long x = std::min(static_cast<long long>(mouse.x) - m_ptGrab.x - GRAPH_LEFT_MARGIN,
                           static_cast<long long>(m_nGraphWidth));
    if (SnapsHighPassAtLeftEdge(m_nDragMode) && x <= 0) {
        x = 0;
        if (m_nType == FILTER_HPF) {
            SetFreq(20, 1);
            return 1;
        }
    }
    const int freq = DragFreqAt(mouse.x, Px(x));
    if (freq == m_nFreq)
        return 0;
    // Neither crossover band may pass the other.
    SetFreq(m_nType == FILTER_HPF ? std::min(freq, limitHz) : std::max(freq, limitHz), 1);
    return 1;
}

int CFilter::DragEdgeTo(GraphPoint mouse)
{
    if (!m_bDragLowEdge && !m_bDragHighEdge)
        return 0;
    const double edge = EdgeFreqAt(mouse.x - m_dEdgeGrab - GRAPH_LEFT_MARGIN, m_nGraphWidth);
    // The edges lie half the bandwidth either side of the centre.
    const double ratio = m_bDragLowEdge ? m_nFreq / edge : edge / m_nFreq;
    double octaves = 2 * std::log10(ratio) / std::log10(2.0);
    if (!(octaves >= MinBandwidth))
        octaves = MinBandwidth;
    octaves = std::min(octaves, MaxBandwidth);
    m_dBandwidth = octaves;
    SetBandwidthStep(GetBandwidthStep());
    return 1;
}
