#pragma once
// One band of a channel's equaliser or crossover: a peaking band, a low or high shelf, the
// high-pass or the low-pass filter. It holds what the user edits, the frequency last sent to the
// device and its send-pending flag, its response at the 241 graph frequencies, and its own curve,
// handles and label on the response graph, and turns drags on the graph into parameter changes.
// Everything runs on the UI thread except the pending-change scan, which steps the device
// frequency and reads the pending flag and the record's getters from the I/O worker.

#include "model/FilterResponse.h"
#include "model/GraphTypes.h"
#include "platform/WinTypes.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

class CSliderNotify;

class CFilter
{
public:
    // Points of the band's own curve: the graph points closed by two ends on the 0 dB line.
    static constexpr int CURVE_POINTS = GRAPH_POINTS + 2;

    CFilter();
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // Configuration by the band list's builders.
    void SetEqBand(int eqBand) { m_bEqBand = eqBand; }
    void SetSlopeMode(int mode) { m_nSlopeMode = mode; }
    void SetSlotId(int slotId) { m_nSlotId = slotId; }
    void SetDragMode(int mode) { m_nDragMode = mode; }
    void SetNotifyWnd(CSliderNotify* slider) { m_pNotifyWnd = slider; }

    // Parameters as the device record and the pages read them.
    int GetType() const { return m_nType; }
    BYTE GetTypeByte() const { return static_cast<BYTE>(m_nType); }
    int GetFreq() const { return m_nFreq; }
    int GetFrequency() const { return m_nFreq; }
    int GetDeviceFreq() const { return m_nDeviceFreq; }
    int GetAlign() const { return m_nAlign; }
    int GetSlope() const { return m_nSlope; }
    BYTE GetSlopeByte() const { return static_cast<BYTE>(m_nSlope); }
    int GetSlotId() const { return m_nSlotId; }
    BYTE GetSlotIdByte() const { return static_cast<BYTE>(m_nSlotId); }
    int GetGainStep() const;
    int GetBandwidthStep() const;
    int IsBypassed() const { return m_bBypassAll ? m_bBypassAll.load() : m_bBypass.load(); }
    int IsPending() const { return m_bPending; }
    int IsFixedFreq() const { return m_bFixedFreq; }
    double GetGain() const { return m_dGain; }
    double GetBandwidth() const { return m_dBandwidth; }
    int GetSlopeMode() const { return m_nSlopeMode; }
    int GetDragMode() const { return m_nDragMode; }
    int IsEqBand() const { return m_bEqBand; }

    // Parameter setters: store, lay out and recompute what depends on the value, and mark the band
    // pending (OnlineFlag) when the change is the user's (track non-zero).
    void SetFreq(int hz, int track);
    void SetDeviceFreq(int hz) { m_nDeviceFreq = hz; }
    void SetGainStep(int step);
    void SetBandwidthStep(int step);
    void SetSlope(int code, int track);
    void SetAlign(int code, int track);
    void SetType(int type);
    void SetBypass(int on);
    void SetBypassAll(int on);
    void SetFixedFreq(int on);
    void ResetBand(int hz);
    void CopyFrom(const CFilter& source);

    // Moves the device frequency one octave towards the shown one; called before each send.
    void StepDeviceFreq(int pendingIfEqual);

    // Texts shown beside the band.
    std::string GetShelfSlopeText() const;
    std::string GetInfoText();

    // The response in dB at FreqTable241 and the curve rows that follow it. Each computation of
    // the response gets a stamp no other computation of any band gets, so that a picture drawn
    // from the responses can tell by the stamps alone whether it still shows them.
    void Recompute();
    const ResponseRow& GetResponse() const { return m_dResponse; }
    std::uint64_t GetResponseStamp() const { return m_nResponseStamp; }

    // Geometry on the response graph, in the graph control's coordinates.
    void SetGraphRect(const GraphRect& plot);
    void LayoutEqHandle();
    void LayoutXoverHandle();
    void LayoutEdgeHandles();
    // The band's own curve. It is made at the first read and follows the response from then on:
    // the graph only ever reads the bands it shades, so every other band neither holds its points
    // nor lays them out again on each recompute.
    const std::array<GraphPoint, CURVE_POINTS>& GetBandCurve() const;
    const GraphRect& GetHandleRect() const { return m_rcHandle; }
    const GraphRect& GetLowEdgeRect() const { return m_rcLowEdge; }
    const GraphRect& GetHighEdgeRect() const { return m_rcHighEdge; }
    const GraphRect& GetLabelRect() const { return m_rcLabel; }

    // Dragging on the graph; each returns 1 when the band changed.
    void SetGrabOffset(GraphPoint mouse);
    void SetEdgeGrabOffset(GraphPoint mouse);
    int DragTo(GraphPoint mouse);
    int DragEdgeTo(GraphPoint mouse);
    int OnDrag(GraphPoint mouse, int limitHz);

    // Mouse-over and drag-in-progress flags, set and cleared by the response graph.
    int m_bHotHandle = 0;
    int m_bHotLowEdge = 0;
    int m_bHotHighEdge = 0;
    int m_bDragHandle = 0;
    int m_bDragLowEdge = 0;
    int m_bDragHighEdge = 0;

private:
    // Helpers of the setters and the drags.
    void Layout();
    void MarkPending(int track);
    void ApplyGain(double gain);
    void FollowEqDeviceFreq();
    void FollowXoverDeviceFreq();
    void LayoutEqLabel();
    void LayoutXoverLabel();
    void LayoutCurveColumns() const;
    void LayoutCurveRows() const;
    int DragFreqAt(int pointerX, int x) const;

    // The response routines of Recompute.
    void PeakResponse();
    void ShelfResponse();
    void HighPassResponse();
    void LowPassResponse();

    // Response and geometry.
    ResponseRow m_dResponse{};
    std::uint64_t m_nResponseStamp = 0;
    GraphPoint m_ptGrab;
    int m_nGrabX = INT_MIN; // the pointer's column when the handle drag started
    int m_nGrabFreq = 0;    // and the band's frequency then
    double m_dEdgeGrab = 0.0; // the pointer's distance from the dragged edge's true column
    GraphRect m_rcHandle;
    GraphRect m_rcLowEdge;
    GraphRect m_rcHighEdge;
    CSliderNotify* m_pNotifyWnd = nullptr;

    // Parameters. What the pending-change scan reads from the I/O worker (the record's fields,
    // the frequencies and the pending flag) is atomic; the rest belongs to the UI thread.
    std::atomic<int> m_nType{FILTER_PEQ};
    std::atomic<int> m_nFreq{1000};
    std::atomic<int> m_nDeviceFreq{20};
    int m_nDragMode = 0;
    std::atomic<double> m_dGain{0.0};
    std::atomic<int> m_bBypass{1};
    std::atomic<int> m_bBypassAll{0};
    int m_bSavedBypassAll = 0;
    std::atomic<double> m_dBandwidth{0.57};
    std::atomic<int> m_nAlign{ALIGN_LINKWITZ_RILEY};
    std::atomic<int> m_nSlope{2};
    std::atomic<int> m_nSlotId{0};
    int m_nGraphWidth = 0;
    int m_nGraphHeight = 0;
    int m_bEqBand = 1;
    std::atomic<int> m_bPending{0};
    int m_nSlopeMode = 0;
    int m_bFixedFreq = 0;

    // The band's own curve, none until it is read, and its label.
    mutable std::unique_ptr<std::array<GraphPoint, CURVE_POINTS>> m_pBandCurve;
    GraphRect m_rcLabel;
    std::string m_strInfo;
};
