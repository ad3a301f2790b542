/*
 * Builds and keeps one channel's list of CFilter bands: equaliser bands from the channel kind's
 * frequency table, then a high-pass and a low-pass crossover band. As each band is added, a
 * pointer to its response row is stored in a parallel vector, and the sums walk those rows in band
 * order. Layout must run before the sums, because it stores the height the gains are converted
 * against and places every curve point's x. GetBandParams and SetBandParams translate between a
 * band and the device record, with gains coded as step plus 400.
 */
#include "model/KTVEQ.h"

#include "model/Filter.h"
#include "model/RowMath.h"

#include <algorithm>

namespace {

constexpr int HighPassStartHz = 20;
constexpr int EffectDragMode = 8;
constexpr int OutputLowPassDragMode = 12;
constexpr int InputCrossoverAlign = ALIGN_BUTTERWORTH;
// With the offset of 400, the 0 dB code 600 corresponds to gain step 200.
constexpr int ZeroGainCode = 600;
constexpr int GainCodeOffset = 400;

// The last equaliser band a frequency table of size entries can serve.
int LastBandFor(int lastPeq, int size)
{
    // Clamps lastPeq to the table's last index: lastPeq 30 with a 15-entry table gives 14, so
    // bands 0..14. A negative lastPeq passes through, and the build loops then add no equaliser
    // bands.
    return std::min(lastPeq, size - 1);
}

} // namespace

CKTVEQ::CKTVEQ() = default;

CKTVEQ::~CKTVEQ()
{
    DeleteAll();
}

void CKTVEQ::DeleteAll()
{
    // Both vectors are cleared together, so no row pointer outlives its band.
    m_bands.clear();
    m_responseRows.clear();
}

CFilter* CKTVEQ::GetAt(int i) const
{
    // A negative index, or one at or beyond the size, gives nullptr.
    return i >= 0 && i < GetSize() ? m_bands[i].get() : nullptr;
}

CFilter& CKTVEQ::AddBand()
{
    m_bands.push_back(std::make_unique<CFilter>());
    // The row is taken as the band is made, so m_responseRows[i] belongs to m_bands[i]. Each band
    // sits behind a unique_ptr, so m_bands growing later does not move it.
    m_responseRows.push_back(m_bands.back()->GetResponse().data());
    return *m_bands.back();
}

void CKTVEQ::AddEqBand(int frequency, int slotId)
{
    CFilter& band = AddBand();
    band.SetSlotId(slotId);
    band.SetFreq(frequency, 1);
}

// A crossover band's kind and slot; the caller sets the rest and then its frequency, which lays
// the band out and computes its response with everything in place.
CFilter& CKTVEQ::AddCrossoverBand(int type, int xoverSlot)
{
    CFilter& band = AddBand();
    band.SetType(type);
    band.SetEqBand(0);
    band.SetSlotId(xoverSlot);
    return band;
}

// Microphone and music inputs: Butterworth crossovers offering only 12 and 24 dB/Oct.
void CKTVEQ::AddInputCrossovers(int xoverSlot, int lpfHz)
{
    // The high-pass at 20 Hz is added before the low-pass, which keeps the order the header
    // promises: high-pass second to last, low-pass last.
    for (const auto& [type, hz] : {std::pair{FILTER_HPF, HighPassStartHz}, std::pair{FILTER_LPF, lpfHz}}) {
        CFilter& band = AddCrossoverBand(type, xoverSlot);
        band.SetSlope(0, 1);
        band.SetAlign(InputCrossoverAlign, 1);
        band.SetSlopeMode(1);
        band.SetFreq(hz, 1);
    }
}

void CKTVEQ::BuildMicBands(int lastPeq, int xoverSlot, int lpfHz)
{
    DeleteAll();
    const int last = LastBandFor(lastPeq, FREQ15_BANDS);
    for (int i = 0; i <= last; ++i)
        AddEqBand(FreqTable15[i], i);
    // The outermost bands are shelves.
    for (const auto& [index, type] : {std::pair{0, FILTER_LOSHELF}, std::pair{last, FILTER_HISHELF}}) {
        if (CFilter* band = GetAt(index)) {
            band->SetSlope(0, 1);
            band->SetType(type);
        }
    }
    AddInputCrossovers(xoverSlot, lpfHz);
}

void CKTVEQ::BuildMusicBands(int lastPeq, int xoverSlot, int lpfHz)
{
    DeleteAll();
    const int last = LastBandFor(lastPeq, ISO_BANDS);
    for (int i = 0; i <= last; ++i)
        AddEqBand(i < FREQ15_BANDS ? FreqTable15[i] : IsoFreqTable[i], i);
    AddInputCrossovers(xoverSlot, lpfHz);
}

void CKTVEQ::BuildEffectBands(int lastPeq, int xoverSlot, int lpfHz)
{
    DeleteAll();
    const int last = LastBandFor(lastPeq, EFFECT_BANDS);
    for (int i = 0; i <= last; ++i)
        AddEqBand(EffectFreqTable[i], i);
    // Unlike AddInputCrossovers, this loop leaves the slope alone and gives both bands drag mode
    // 8.
    for (const auto& [type, hz] : {std::pair{FILTER_HPF, HighPassStartHz}, std::pair{FILTER_LPF, lpfHz}}) {
        CFilter& band = AddCrossoverBand(type, xoverSlot);
        band.SetAlign(InputCrossoverAlign, 1);
        band.SetSlopeMode(1);
        band.SetDragMode(EffectDragMode);
        band.SetFreq(hz, 1);
    }
}

// Output crossovers keep the band defaults for alignment and slope until the speaker role sets them.
void CKTVEQ::BuildOutputBands(int lastPeq, int xoverSlot, int hpfDragMode, int hpfHz, int lpfHz)
{
    DeleteAll();
    const int last = LastBandFor(lastPeq, ISO_BANDS);
    for (int i = 0; i <= last; ++i)
        AddEqBand(IsoFreqTable[i], i);
    CFilter& highPass = AddCrossoverBand(FILTER_HPF, xoverSlot);
    highPass.SetDragMode(hpfDragMode);
    highPass.SetFreq(hpfHz, 0);
    CFilter& lowPass = AddCrossoverBand(FILTER_LPF, xoverSlot);
    lowPass.SetDragMode(OutputLowPassDragMode);
    lowPass.SetFreq(lpfHz, 0);
}

// A bypassed band goes to the device as 0 dB.
const EqBandRec* CKTVEQ::GetBandParams(int i) const
{
    thread_local EqBandRec scratch;
    const CFilter* band = GetAt(i);
    if (band == nullptr)
        return nullptr;
    // Every field is narrowed to 16 bits. The frequency sent is the band's device frequency, which
    // may still be stepping towards its own.
    scratch.m_nFreq = static_cast<std::int16_t>(band->GetDeviceFreq());
    // A gain step of 150 goes out as 550; a bypassed band goes out as 600 whatever its step.
    scratch.m_nGain =
        static_cast<std::int16_t>(band->IsBypassed() ? ZeroGainCode : band->GetGainStep() + GainCodeOffset);
    scratch.m_nBandwidth = static_cast<std::int16_t>(band->GetBandwidthStep());
    scratch.m_bySlope = band->GetSlopeByte();
    scratch.m_byType = band->GetTypeByte();
    return &scratch;
}

void CKTVEQ::SetBandParams(const EqBandRec& rec, int i)
{
    CFilter* band = GetAt(i);
    if (band == nullptr)
        return;
    // The reverse of GetBandParams: code 550 gives step 150.
    band->SetGainStep(rec.m_nGain - GainCodeOffset);
    band->SetBandwidthStep(rec.m_nBandwidth);
    band->SetSlope(rec.m_bySlope, 1);
    band->SetType(rec.m_byType);
    band->SetFreq(rec.m_nFreq, 0);
    band->StepDeviceFreq(0);
}

void CKTVEQ::Layout(const GraphRect& plot)
{
    m_nHeight = plot.Height();
    m_nWidth = plot.Width();
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        // Each point takes the x of its FreqTable241 frequency, shifted by the left margin, and
        // sits on the middle row until a sum sets its y.
        m_ptCurve[i] = {OffsetPixel(FreqToX(FreqTable241[i], m_nWidth), GRAPH_LEFT_MARGIN), m_nHeight / 2};
        m_ptCurveF[i].x = FreqToXf(FreqTable241[i], m_nWidth) + GRAPH_LEFT_MARGIN;
    }
    // Every band gets the same plot rectangle as the curve.
    for (const auto& band : m_bands)
        band->SetGraphRect(plot);
}

void CKTVEQ::SumResponses(std::array<double, GRAPH_POINTS>& sum) const
{
    SumRows(m_responseRows.data(), static_cast<int>(m_responseRows.size()), sum.data(), GRAPH_POINTS);
}

void CKTVEQ::SumResponseCurve()
{
    std::array<double, GRAPH_POINTS> sum;
    SumResponses(sum);
    // The gains are converted against the height Layout stored; before any Layout that height is
    // 0.
    GainsToRows(sum.data(), m_nHeight, GRAPH_TOP_MARGIN, m_ptCurve.data(), GRAPH_POINTS);
    GainsToRowsF(sum.data(), m_nHeight, GRAPH_TOP_MARGIN, m_ptCurveF.data(), GRAPH_POINTS);
}

void CKTVEQ::SumResponseRowsF()
{
    std::array<double, GRAPH_POINTS> sum;
    SumResponses(sum);
    // Only the float curve is updated; the integer curve keeps its last rows.
    GainsToRowsF(sum.data(), m_nHeight, GRAPH_TOP_MARGIN, m_ptCurveF.data(), GRAPH_POINTS);
}

void CKTVEQ::CopyFrom(const CKTVEQ& other)
{
    if (&other == this)
        return;
    // Only the shorter list's count is copied, so extra bands on either side are left as they are.
    const int count = std::min(GetSize(), other.GetSize());
    for (int i = 0; i < count; ++i)
        m_bands[i]->CopyFrom(*other.m_bands[i]);
}
