#include "model/Filter.h"

#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/SliderNotify.h"

#include <algorithm>

namespace {

constexpr int ZeroGainStep = 200;
constexpr int FallbackDeviceFreq = 20;   // what a device frequency of 0 counts as
constexpr int LowPassDeviceFreq = 20000; // a band turned into a low-pass starts the device here
constexpr double ResetBandwidth = 0.1905;
constexpr TextPair CrossoverOffText{"关闭", "OFF"};

double GainOfStep(int step)
{
    return step * 0.1 - 20;
}

double BandwidthOfStep(int step)
{
    return step * 0.01 + 0.05;
}

// True when the display frequency lies within an octave above the device frequency (never 0).
bool WithinOctaveAbove(int freq, int device)
{
    return freq >= device && static_cast<long long>(freq) / device < 2;
}

bool WithinOctaveBelow(int freq, int device)
{
    return freq < device && static_cast<double>(freq) / device >= 0.5;
}

} // namespace

CFilter::CFilter() = default;

int CFilter::GetGainStep() const
{
    if (m_bBypassAll || m_bBypass)
        return ZeroGainStep;
    return SaturateToInt((m_dGain + 20) * 100 / 10 + 0.5);
}

int CFilter::GetBandwidthStep() const
{
    return SaturateToInt((m_dBandwidth - 0.05) / 0.01 + 0.05);
}

void CFilter::MarkPending(int track)
{
    if (track)
        m_bPending = OnlineFlag.load();
}

// A band is audible as soon as it has a gain, and bypassed at exactly 0 dB.
void CFilter::ApplyGain(double gain)
{
    m_dGain = gain;
    if (gain == 0.0) {
        m_bBypass = 1;
    } else {
        m_bBypass = 0;
        m_bBypassAll = 0;
    }
}

void CFilter::Layout()
{
    if (m_bEqBand)
        LayoutEqHandle();
    else
        LayoutXoverHandle();
}

// Offline the device frequency simply follows; online it follows at once only within an octave
// either way, and the pending-change scan walks it the rest of the way.
void CFilter::FollowEqDeviceFreq()
{
    const int freq = m_nFreq;
    int device = OnlineFlag == 0 ? freq : m_nDeviceFreq.load();
    if (device == 0)
        device = FallbackDeviceFreq;
    if (WithinOctaveAbove(freq, device) || WithinOctaveBelow(freq, device))
        device = freq;
    m_nDeviceFreq = device;
}

// A crossover follows at once only upwards within an octave; its slider follows every change.
void CFilter::FollowXoverDeviceFreq()
{
    const int freq = m_nFreq;
    if (m_pNotifyWnd)
        m_pNotifyWnd->SetFrequency(freq);
    int device = m_nDeviceFreq;
    if (device == 0)
        device = FallbackDeviceFreq;
    if (WithinOctaveAbove(freq, device) || OnlineFlag == 0)
        device = freq;
    m_nDeviceFreq = device;
}

void CFilter::SetFreq(int hz, int track)
{
    m_nFreq = hz;
    if (!track)
        m_nDeviceFreq = hz;
    else if (m_bEqBand)
        FollowEqDeviceFreq();
    else
        FollowXoverDeviceFreq();
    Layout();
    Recompute();
    MarkPending(track);
}

void CFilter::SetGainStep(int step)
{
    ApplyGain(GainOfStep(step));
    if (m_bEqBand)
        LayoutEqHandle();
    Recompute();
    MarkPending(1);
}

void CFilter::SetBandwidthStep(int step)
{
    m_dBandwidth = BandwidthOfStep(step);
    if (m_bEqBand)
        LayoutEdgeHandles();
    Recompute();
    MarkPending(1);
}

void CFilter::SetSlope(int code, int track)
{
    m_nSlope = code;
    Recompute();
    MarkPending(track);
}

void CFilter::SetAlign(int code, int track)
{
    m_nAlign = code;
    Recompute();
    MarkPending(track);
}

void CFilter::SetType(int type)
{
    m_nType = type;
    if (type == FILTER_LPF)
        m_nDeviceFreq = LowPassDeviceFreq;
    Recompute();
    MarkPending(1);
}

// Switching the own bypass also ends an active all-bands bypass; a band at 0 dB stays bypassed.
void CFilter::SetBypass(int on)
{
    if (m_bBypassAll) {
        m_bBypassAll = 0;
        if (m_dGain == 0.0)
            return;
    } else if (m_bBypass == on || m_dGain == 0.0) {
        return;
    }
    m_bBypass = on;
    if (!on)
        m_bBypassAll = 0;
    Layout();
    Recompute();
    MarkPending(1);
}

// The channel decides what to send, so the pending flag stays as it is.
void CFilter::SetBypassAll(int on)
{
    if (on) {
        m_bSavedBypassAll = m_bBypassAll.load();
        m_bBypassAll = on;
    } else {
        m_bBypassAll = m_bSavedBypassAll;
    }
    if (!m_bBypass) {
        Layout();
        Recompute();
    }
}

void CFilter::SetFixedFreq(int on)
{
    m_bFixedFreq = on;
    Layout();
}

void CFilter::ResetBand(int hz)
{
    m_nFreq = hz;
    m_nDeviceFreq = hz;
    m_dBandwidth = ResetBandwidth;
    m_dGain = 0.0;
    m_bBypass = 1;
    Layout();
    Recompute();
}

void CFilter::CopyFrom(const CFilter& source)
{
    if (&source == this)
        return;
    m_nType = source.m_nType.load();
    m_nFreq = source.m_nFreq.load();
    m_dGain = source.m_dGain.load();
    m_bBypass = source.m_bBypass.load();
    m_bBypassAll = source.m_bBypassAll.load();
    m_dBandwidth = source.m_dBandwidth.load();
    m_nAlign = source.m_nAlign.load();
    m_nSlope = source.m_nSlope.load();
    m_nDeviceFreq = source.m_nFreq.load();
    Layout();
    Recompute();
}

// One octave per call, so a far move reaches the device in octave steps; the band stays pending
// while the device frequency still lags, and the step that lands is the last one sent. Octaves
// only make sense between positive frequencies: anything else goes to the shown frequency in one
// step, and nothing divides by 0.
void CFilter::StepDeviceFreq(int pendingIfEqual)
{
    const int freq = m_nFreq;
    int device = m_nDeviceFreq;
    if (freq != device) {
        if (device == 0)
            device = FallbackDeviceFreq;
        const bool octaves = freq > 0 && device > 0;
        if (octaves && freq / device >= 2)
            device *= 2;
        else if (octaves && static_cast<double>(freq) / device <= 0.5)
            device /= 2;
        else
            device = freq;
        m_nDeviceFreq = device;
    }
    m_bPending = device != freq ? 1 : pendingIfEqual;
    // The scan runs on the I/O worker: an edit on the UI thread stores its frequency before its
    // mark, so a frequency changed since it was read here keeps the band pending.
    if (m_nFreq != freq)
        m_bPending = 1;
}

std::string CFilter::GetShelfSlopeText() const
{
    switch (m_nSlope) {
    case 0:
        return "6dB/Oct";
    case 1:
        return "12dB/Oct";
    default:
        return "";
    }
}

std::string CFilter::GetInfoText()
{
    const std::string gain = (m_bBypassAll || m_bBypass) ? "0.0" : FormatFixed(m_dGain, 1);
    const double q = QTable[std::clamp(GetBandwidthStep(), 0, QTABLE_SIZE - 1)];
    const std::string qText = FormatFixed(q, q > 10 ? 2 : 3);
    const std::string freq = std::to_string(m_nFreq) + "Hz ";
    switch (m_nType) {
    case FILTER_PEQ:
        m_strInfo = m_bFixedFreq ? gain + "dB" : freq + qText + "Q " + gain + "dB";
        break;
    case FILTER_LOSHELF:
    case FILTER_HISHELF:
        m_strInfo = (m_nType == FILTER_LOSHELF ? "Lo " : "Hi ") + freq + GetShelfSlopeText() + " " + gain + "dB";
        break;
    case FILTER_HPF:
    case FILTER_LPF:
        m_strInfo = m_nSlope == SLOPE_OFF ? std::string(UiText(CrossoverOffText)) : freq;
        break;
    default:
        break;
    }
    return m_strInfo;
}

void CFilter::Recompute()
{
    static std::atomic<std::uint64_t> lastStamp{0};
    m_nResponseStamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    const bool bypassed = m_bBypassAll || m_bBypass;
    switch (m_nType) {
    case FILTER_PEQ:
        if (bypassed)
            FlatResponse(m_dResponse);
        else
            PeakResponse();
        break;
    case FILTER_LOSHELF:
    case FILTER_HISHELF:
        if (bypassed)
            FlatResponse(m_dResponse);
        else
            ShelfResponse();
        break;
    case FILTER_HPF:
        HighPassResponse();
        break;
    case FILTER_LPF:
        LowPassResponse();
        break;
    default:
        break;
    }
    if (m_pBandCurve)
        LayoutCurveRows();
}

void CFilter::PeakResponse()
{
    ::PeakResponse(m_nFreq, m_dGain, m_dBandwidth, m_dResponse);
}

void CFilter::ShelfResponse()
{
    ::ShelfResponse(m_nType, m_nFreq, m_dGain, m_nSlope, m_dResponse);
}

void CFilter::HighPassResponse()
{
    ::HighPassResponse(m_nFreq, m_nAlign, m_nSlope, m_nSlopeMode, m_dResponse);
}

void CFilter::LowPassResponse()
{
    ::LowPassResponse(m_nFreq, m_nAlign, m_nSlope, m_nSlopeMode, m_dResponse);
}
