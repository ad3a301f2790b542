#pragma once
// The band list of one channel: its equaliser bands, then the high-pass band and the low-pass
// band, built with the channel kind's frequencies, converted to and from the device's 8-byte band
// records, and summed into the channel's response curve in graph coordinates.

#include "model/DataDefine.h"
#include "model/GraphTypes.h"
#include "model/ValueTables.h"

#include <array>
#include <memory>
#include <vector>

class CFilter;

class CKTVEQ
{
public:
    CKTVEQ();
    ~CKTVEQ();
    CKTVEQ(const CKTVEQ&) = delete;
    CKTVEQ& operator=(const CKTVEQ&) = delete;

    // Building: each replaces the list by equaliser bands 0..lastPeq (slot ids 0..lastPeq) and the
    // two crossover bands (slot id xoverSlot). lastPeq is kept within the kind's frequency table.
    void BuildMicBands(int lastPeq, int xoverSlot, int lpfHz);
    void BuildMusicBands(int lastPeq, int xoverSlot, int lpfHz);
    void BuildEffectBands(int lastPeq, int xoverSlot, int lpfHz);
    void BuildOutputBands(int lastPeq, int xoverSlot, int hpfDragMode, int hpfHz, int lpfHz);
    void DeleteAll();

    // The bands: equaliser bands first, the high-pass second to last, the low-pass last.
    int GetSize() const { return static_cast<int>(m_bands.size()); }
    CFilter* GetAt(int i) const; // nullptr outside the list
    CFilter* operator[](int i) const { return GetAt(i); }

    // Band i as its device record, or nullptr outside the list. The record is overwritten by the
    // next call of any band list on the same thread; the UI thread and the I/O worker each have
    // their own. And back from a record, without marking the band pending.
    const EqBandRec* GetBandParams(int i) const;
    void SetBandParams(const EqBandRec& rec, int i);

    // The graph: lays out the curve and every band for a plot rectangle, then sums the bands'
    // responses into rows (integer and float, or float only).
    void Layout(const GraphRect& plot);
    void SumResponseCurve();
    void SumResponseRowsF();
    const std::array<GraphPoint, GRAPH_POINTS>& GetCurve() const { return m_ptCurve; }
    const std::array<GraphPointF, GRAPH_POINTS>& GetCurveF() const { return m_ptCurveF; }
    int GetHeight() const { return m_nHeight; }
    int GetWidth() const { return m_nWidth; }

    // Copies every band of an equally long list (bands beyond the shorter list stay).
    void CopyFrom(const CKTVEQ& other);

private:
    // Helpers of the builders and the sums.
    CFilter& AddBand();
    void AddEqBand(int frequency, int slotId);
    CFilter& AddCrossoverBand(int type, int xoverSlot);
    void AddInputCrossovers(int xoverSlot, int lpfHz);
    void SumResponses(std::array<double, GRAPH_POINTS>& sum) const;

    // The bands, their response rows in the same order (what the sum reads), and the summed curve.
    std::vector<std::unique_ptr<CFilter>> m_bands;
    std::vector<const double*> m_responseRows;
    std::array<GraphPoint, GRAPH_POINTS> m_ptCurve{};
    std::array<GraphPointF, GRAPH_POINTS> m_ptCurveF{};
    int m_nHeight = 0;
    int m_nWidth = 0;
};
