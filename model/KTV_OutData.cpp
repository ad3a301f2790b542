/*
 * Holds one output channel's parameters and moves them between the model and this channel's block
 * of the shared parameter image. Setters store into atomic fields and set a group flag from
 * OnlineFlag. The Write methods lock DataLock, copy one group into the block at ParamImage +
 * OutBlockOffset(m_byChannel) and, when asked, build that slot's packet. LoadFromBlock reads the
 * other way and marks nothing. A speaker role can load a default crossover from the role table
 * into the high-pass and low-pass bands. The channel index must be set before any write, since it
 * picks the block.
 */
#include "model/KTV_OutData.h"

#include "model/BandSlots.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/ImagePackets.h"
#include "model/KTV_Data.h"
#include "model/SpeakerRoles.h"
#include "model/TextFields.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <cstring>
#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;
using namespace OutChannelBlock;

// The constructor loop gives each of the MIX_SOURCES levels this value.
constexpr BYTE DEFAULT_MIX_LEVEL = 100;
// Tweeter roles get this high-pass drag mode and all other roles get HPF_DRAG_MODE, both in
// SetSpeakerRole and in SetDefaultCrossover.
constexpr int TWEETER_HPF_DRAG_MODE = 11;
constexpr int HPF_DRAG_MODE = 12;
// LoadFromBlock passes this length, with the TEXT field, to CharsToString when it reads the name.
constexpr int NAME_TEXT_LEN = 8;

// The crossover a speaker role starts with.
struct RoleCrossover
{
    // Frequencies in Hz: the first goes to GetHPF() and the second to GetLPF().
    int m_nHpfHz;
    int m_nLpfHz;
    // Align and slope codes; LoadRoleBand gives the same pair to both bands.
    int m_nAlign;
    int m_nSlope;
};

// Align codes; only the three subwoofer roles use BUTTERWORTH.
constexpr int BESSEL = 1;
constexpr int BUTTERWORTH = 2;
constexpr int SLOPE_12DB = 1;
// Role 0 spans 20 Hz to 20 kHz, the same span the output route builds the bands with.
constexpr RoleCrossover NoRole{20, 20000, BESSEL, SLOPE_12DB};
constexpr RoleCrossover Tweeter{3400, 20000, BESSEL, SLOPE_12DB};
constexpr RoleCrossover Midrange{600, 1900, BESSEL, SLOPE_12DB};
constexpr RoleCrossover Woofer{70, 320, BESSEL, SLOPE_12DB};
constexpr RoleCrossover MidTweeter{600, 20000, BESSEL, SLOPE_12DB};
constexpr RoleCrossover MidWoofer{70, 1900, BESSEL, SLOPE_12DB};
constexpr RoleCrossover FullRange{70, 20000, BESSEL, SLOPE_12DB};
constexpr RoleCrossover Subwoofer{30, 50, BUTTERWORTH, SLOPE_12DB};

// Role codes 0..24 in order.
constexpr const RoleCrossover* RoleCrossovers[SPEAKER_ROLE_COUNT] = {
    &NoRole,                                                                   // 0
    &Tweeter, &Midrange, &Woofer, &MidTweeter, &MidWoofer, &FullRange,         // front left
    &Tweeter, &Midrange, &Woofer, &MidTweeter, &MidWoofer, &FullRange,         // front right
    &Tweeter, &Woofer, &FullRange,                                             // rear left
    &Tweeter, &Woofer, &FullRange,                                             // rear right
    &Tweeter, &Woofer, &FullRange,                                             // centre
    &Subwoofer, &Subwoofer, &Subwoofer,                                        // subwoofers
};

// Where a field of the main slot lies within that slot.
constexpr int InMain(int field)
{
    // Field constants are offsets from the block start, and subtracting the main slot's start
    // makes them offsets from a slot pointer: a field at SLOT_MAIN * SLOT_SIZE + 3 maps to 3.
    return field - SLOT_MAIN * SLOT_SIZE;
}

// Only hz differs between the two bands of a role; align and slope come from the same record.
void LoadRoleBand(CFilter* band, int hz, const RoleCrossover& xo)
{
    band->SetFreq(hz, 1);
    band->SetAlign(xo.m_nAlign, 1);
    band->SetSlope(xo.m_nSlope, 1);
}

} // namespace

CKTV_OutData::CKTV_OutData()
{
    // The mix-level array has no initialiser in the class, so the levels are set here.
    for (std::atomic<BYTE>& level : m_byMixLevel)
        level = DEFAULT_MIX_LEVEL;
}

CKTV_OutData::~CKTV_OutData() = default;

void CKTV_OutData::BuildBands(int lastPeq, int xoverSlot, int hpfDragMode, int hpfHz, int lpfHz)
{
    m_EQ.BuildOutputBands(lastPeq, xoverSlot, hpfDragMode, hpfHz, lpfHz);
}

// The index places every slot write in the image, so it must name a block that exists.
void CKTV_OutData::SetChannelIndex(BYTE i)
{
    // An out-of-range index leaves the index as it was, 0 at construction.
    if (i < OUT_CHANNEL_COUNT)
        m_byChannel = i;
}

void CKTV_OutData::SetName(const std::string& name)
{
    m_strName = name;
    m_bNamePending = OnlineFlag.load();
}

void CKTV_OutData::SetGain(std::int16_t code)
{
    m_nGain = code;
    // A code of 0 sets the min flag and any other code clears it.
    m_bGainMin = code == 0;
    MarkMain();
}

void CKTV_OutData::SetDelay(std::int16_t code)
{
    m_nDelay = code;
    MarkMain();
}

void CKTV_OutData::SetChannelOn(BYTE on)
{
    m_byOn = on;
    MarkMain();
}

void CKTV_OutData::SetPolarity(BYTE polarity)
{
    m_byPolarity = polarity;
    MarkMain();
}

void CKTV_OutData::SetEqMode(BYTE mode)
{
    m_byEqMode = mode;
    // The bands take the new mode at once; the mode byte itself reaches the image with the main
    // group.
    ApplyEqMode();
    MarkMain();
}

std::int16_t CKTV_OutData::GetGain() const
{
    // Reads 0 while the min flag is set. Each place that stores the gain recomputes that flag as
    // m_nGain == 0.
    return m_bGainMin ? std::int16_t{0} : m_nGain.load();
}

// Graphic mode pins the equaliser bands' frequencies; the crossover bands are not affected.
void CKTV_OutData::ApplyEqMode()
{
    const int fixed = m_byEqMode;
    // GetHPFIndex is the band count minus 2, which is the number of equaliser bands, so the loop
    // stops before the crossover bands.
    for (int i = 0; i < GetHPFIndex(); ++i)
        m_EQ.GetAt(i)->SetFixedFreq(fixed);
}

void CKTV_OutData::SetSpeakerRole(BYTE role)
{
    m_bySpeakerRole = role;
    // Only the drag mode follows the role here. The crossover frequencies stay as they are and
    // nothing is marked. The null check covers a channel whose bands are not built yet.
    if (CFilter* hpf = GetHPF())
        hpf->SetDragMode(IsTweeterRole(role) ? TWEETER_HPF_DRAG_MODE : HPF_DRAG_MODE);
}

void CKTV_OutData::ApplySpeakerRole(BYTE role)
{
    m_bySpeakerRole = role;
    // Unlike SetSpeakerRole, this also loads the role's default crossover.
    SetDefaultCrossover(role);
}

// A code without a role keeps the crossover it has.
void CKTV_OutData::SetDefaultCrossover(int role)
{
    CFilter* hpf = GetHPF();
    CFilter* lpf = GetLPF();
    // If either band is missing, the drag mode is left alone too.
    if (hpf == nullptr || lpf == nullptr)
        return;
    // The drag mode is set before the range check, so a role code outside the table still changes
    // it.
    hpf->SetDragMode(IsTweeterRole(role) ? TWEETER_HPF_DRAG_MODE : HPF_DRAG_MODE);
    if (role < 0 || role >= SPEAKER_ROLE_COUNT)
        return;
    // Example: role 3, a front-left woofer, gives the high-pass 70 Hz and the low-pass 320 Hz,
    // both with align code 1 and slope code 1.
    const RoleCrossover& xo = *RoleCrossovers[role];
    LoadRoleBand(hpf, xo.m_nHpfHz, xo);
    LoadRoleBand(lpf, xo.m_nLpfHz, xo);
}

void CKTV_OutData::SetLimiter(const LimiterRec& limiter)
{
    // Stores the three codes and marks nothing. Because of this, the copies made by
    // CopyLimiterToLinked go no further than the linked channels.
    m_nLimitThreshold = limiter.m_nThreshold;
    m_nLimitAttack = limiter.m_nAttack;
    m_nLimitRelease = limiter.m_nRelease;
}

void CKTV_OutData::SetLimitAttack(std::int16_t code)
{
    // An equal code returns early, so sending the current value again marks nothing.
    if (m_nLimitAttack == code)
        return;
    m_nLimitAttack = code;
    m_bLimiterPending = OnlineFlag.load();
}

void CKTV_OutData::SetLimitThreshold(std::int16_t code)
{
    if (m_nLimitThreshold == code)
        return;
    m_nLimitThreshold = code;
    // The new code is stored before the copy, so the GetLimiter inside the copy carries it.
    CopyLimiterToLinked();
    m_bLimiterPending = OnlineFlag.load();
}

void CKTV_OutData::SetLimitRelease(std::int16_t code)
{
    if (m_nLimitRelease == code)
        return;
    m_nLimitRelease = code;
    CopyLimiterToLinked();
    m_bLimiterPending = OnlineFlag.load();
}

void CKTV_OutData::CopyLimiterToLinked()
{
    // Read once, so every linked channel receives the same three codes.
    const LimiterRec limiter = GetLimiter();
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        CKTV_OutData* linked = OutChannelTable[ch];
        // Skips empty table entries and this channel. AreChannelsLinked decides on the two
        // indices; for example, channel 0 checks 1 through 11.
        if (linked && linked != this && AreChannelsLinked(m_byChannel, ch)) {
            linked->SetLimiter(limiter);
            // Marked here, because SetLimiter marks nothing.
            linked->m_bLimiterPending = OnlineFlag.load();
        }
    }
}

void CKTV_OutData::SetMixLevel(int source, BYTE level)
{
    // Sources count from 1, so source 1 is element 0. An out-of-range source or an unchanged level
    // returns without marking.
    if (source < 1 || source > MIX_SOURCES || m_byMixLevel[source - 1] == level)
        return;
    // Sources 1..8 belong to slot A and 9..16 to slot B; for example, source 9 marks
    // m_bMixBPending.
    m_byMixLevel[source - 1] = level;
    (source <= MIX_SLOT_SOURCES ? m_bMixAPending : m_bMixBPending) = OnlineFlag.load();
}

BYTE CKTV_OutData::GetMixLevel(int source) const
{
    // An out-of-range source reads as 0 and the array is not indexed.
    return source >= 1 && source <= MIX_SOURCES ? m_byMixLevel[source - 1].load() : BYTE{0};
}

void CKTV_OutData::StoreMixLevels(const BYTE* levels, int first)
{
    // levels must hold MIX_SLOT_SOURCES bytes, and first is 0 for sources 1..8 or MIX_SLOT_SOURCES
    // for 9..16.
    for (int k = 0; k < MIX_SLOT_SOURCES; ++k)
        m_byMixLevel[first + k] = levels[k];
}

void CKTV_OutData::SetMixLevelsA(const BYTE* levels)
{
    StoreMixLevels(levels, 0);
}

void CKTV_OutData::SetMixLevelsB(const BYTE* levels)
{
    StoreMixLevels(levels, MIX_SLOT_SOURCES);
}

bool CKTV_OutData::TakeCrossoverPending()
{
    bool pending = false;
    // Both bands are checked even after the first pending one, so each pending band steps in the
    // same call.
    for (CFilter* band : {GetHPF(), GetLPF()}) {
        if (band != nullptr && band->IsPending()) {
            band->StepDeviceFreq(0);
            pending = true;
        }
    }
    return pending;
}

void CKTV_OutData::SetAllPending(int value)
{
    m_bMainPending = value;
    m_bLimiterPending = value;
    m_bMixBPending = value;
    m_bMixAPending = value;
    StepAllBands(m_EQ, value);
}

void CKTV_OutData::SetAllBypass(int on)
{
    // Covers every band, the crossover bands included, unlike ApplyEqMode.
    for (int i = 0; i < GetBandCount(); ++i)
        m_EQ.GetAt(i)->SetBypassAll(on);
}

int CKTV_OutData::UpdateAllBypass()
{
    // Starts at 1 and drops to 0 at any band that is not bypassed; with no bands the result stays
    // 1.
    m_bAllBypass = 1;
    for (int i = 0; i < GetBandCount(); ++i) {
        if (!m_EQ.GetAt(i)->IsBypassed())
            m_bAllBypass = 0;
    }
    return m_bAllBypass;
}

void CKTV_OutData::CopyEqFrom(const CKTV_OutData& source)
{
    // Only the bands and the EQ mode come from the source. This channel keeps its own gain, and
    // the min flag is recomputed from that gain.
    m_EQ.CopyFrom(source.m_EQ);
    m_bGainMin = m_nGain == 0;
    m_byEqMode = source.m_byEqMode.load();
    // Applied after the copy, so the copied bands take the mode's fixed-frequency setting.
    ApplyEqMode();
    UpdateCurve();
}

BYTE* CKTV_OutData::Block() const
{
    // Depends on m_byChannel; until SetChannelIndex runs, writes land in block 0.
    return ParamImage + OutBlockOffset(m_byChannel);
}

std::unique_ptr<CSendData> CKTV_OutData::SlotPacket(int slot, int makePacket) const
{
    // With makePacket 0 the slot is still written to the image; only the packet is skipped.
    return makePacket ? MakeParamPacket(TYPE_OUTPUT, m_byChannel, slot) : nullptr;
}

std::unique_ptr<CSendData> CKTV_OutData::WriteMainParams(int makePacket)
{
    // DataLock is recursive, so WriteToImage and WriteBlock can call this writer while they
    // already hold it.
    DataGuard guard(DataLock);
    BYTE* block = Block();
    block[ON] = m_byOn;
    block[POLARITY] = m_byPolarity;
    // Uses GetGain rather than m_nGain, so the min flag applies.
    PutInt16(block + GAIN, GetGain());
    PutInt16(block + DELAY, m_nDelay);
    block[EQ_MODE] = m_byEqMode;
    block[ROLE] = m_bySpeakerRole;
    return SlotPacket(SLOT_MAIN, makePacket);
}

std::unique_ptr<CSendData> CKTV_OutData::WriteCrossover(int makePacket)
{
    DataGuard guard(DataLock);
    // The record is built from the band set's current high-pass and low-pass bands, then
    // serialised into the slot.
    CrossoverOfBands(m_EQ).ToSlot(Slot(SLOT_CROSSOVER));
    return SlotPacket(SLOT_CROSSOVER, makePacket);
}

std::unique_ptr<CSendData> CKTV_OutData::CommitCrossover()
{
    DataGuard guard(DataLock);
    for (CFilter* band : {GetHPF(), GetLPF()}) {
        if (band != nullptr) {
            // Each existing band's device frequency is set to its current frequency and stepped
            // once before the slot is written and its packet is built.
            band->SetDeviceFreq(band->GetFreq());
            band->StepDeviceFreq(0);
        }
    }
    return WriteCrossover(1);
}

void CKTV_OutData::WriteMixLevels(int slot, int first)
{
    BYTE* levels = Slot(slot);
    // One byte per source from index first; for example, WriteMixLevelsB copies sources 9..16 into
    // bytes 0..7 of SLOT_MIX_B.
    for (int k = 0; k < MIX_SLOT_SOURCES; ++k)
        levels[k] = m_byMixLevel[first + k];
}

std::unique_ptr<CSendData> CKTV_OutData::WriteMixLevelsA(int makePacket)
{
    DataGuard guard(DataLock);
    WriteMixLevels(SLOT_MIX_A, 0);
    return SlotPacket(SLOT_MIX_A, makePacket);
}

std::unique_ptr<CSendData> CKTV_OutData::WriteMixLevelsB(int makePacket)
{
    DataGuard guard(DataLock);
    WriteMixLevels(SLOT_MIX_B, MIX_SLOT_SOURCES);
    return SlotPacket(SLOT_MIX_B, makePacket);
}

std::unique_ptr<CSendData> CKTV_OutData::WriteLimiter(int makePacket)
{
    DataGuard guard(DataLock);
    BYTE* block = Block();
    PutInt16(block + LIMIT_THRESHOLD, m_nLimitThreshold);
    PutInt16(block + LIMIT_ATTACK, m_nLimitAttack);
    PutInt16(block + LIMIT_RELEASE, m_nLimitRelease);
    return SlotPacket(SLOT_LIMITER, makePacket);
}

std::unique_ptr<CSendData> CKTV_OutData::WriteBand(int band, int slotNo)
{
    DataGuard guard(DataLock);
    // slotNo must be the slot that band occupies, because the packet is built from slotNo alone.
    StoreBandSlot(m_EQ, Block(), band);
    return SlotPacket(slotNo, 1);
}

std::unique_ptr<CSendData> CKTV_OutData::MakeNamePacket()
{
    // Writes no text. m_strName is not stored into the image by any writer in this class.
    return SlotPacket(SLOT_TEXT, 1);
}

void CKTV_OutData::WriteToImage()
{
    DataGuard guard(DataLock);
    // Only the equaliser bands below GetHPFIndex are stored band by band; the crossover bands go
    // through WriteCrossover.
    StoreBandSlots(m_EQ, Block(), GetHPFIndex());
    WriteMainParams(0);
    WriteCrossover(0);
    WriteMixLevelsB(0);
    WriteLimiter(0);
    WriteMixLevelsA(0);
}

std::unique_ptr<CSendData> CKTV_OutData::WriteBlock()
{
    DataGuard guard(DataLock);
    WriteToImage();
    // The lock is held across both steps, so no other writer changes the block between the refresh
    // and the packet.
    return MakeBlockPacket(0, TYPE_OUTPUT, m_byChannel, TRUE, TRUE);
}

void CKTV_OutData::LoadFromBlock(const BYTE* block)
{
    // block points at the block start, and the reads below use whole-block offsets. SetMainParams
    // is the exception: it gets block + ON and converts with InMain, which needs ON to be the
    // first byte of the main slot.
    LoadBandSlots(m_EQ, block, GetHPFIndex());
    // The name is read without marking it pending.
    m_strName = CharsToString(reinterpret_cast<const char*>(block + TEXT), NAME_TEXT_LEN);
    SetMainParams(block + ON);
    SetCrossover(CrossoverRec::FromSlot(block + CROSSOVER));
    SetLimiter({GetInt16(block + LIMIT_THRESHOLD), GetInt16(block + LIMIT_ATTACK), GetInt16(block + LIMIT_RELEASE)});
    // The two mix halves lie next to each other: sources 1..8 at MIX_LEVELS and 9..16 right after
    // them.
    SetMixLevelsA(block + MIX_LEVELS);
    SetMixLevelsB(block + MIX_LEVELS + MIX_SLOT_SOURCES);
}

void CKTV_OutData::SetMainParams(const BYTE* slot)
{
    m_byOn = slot[InMain(ON)];
    m_byPolarity = slot[InMain(POLARITY)];
    m_nDelay = GetInt16(slot + InMain(DELAY));
    m_nGain = GetInt16(slot + InMain(GAIN));
    // Recomputed, so the min flag matches the loaded gain.
    m_bGainMin = m_nGain == 0;
    m_byEqMode = slot[InMain(EQ_MODE)];
    // The bands take the loaded mode, as in SetEqMode, but nothing is marked.
    ApplyEqMode();
    // Only the role byte is loaded; the drag mode and the crossover are not touched, since the
    // crossover comes from its own slot.
    m_bySpeakerRole = slot[InMain(ROLE)];
}

void CKTV_OutData::SetCrossover(const CrossoverRec& rec)
{
    // The record's values go straight into the high-pass and low-pass bands.
    LoadCrossoverBands(m_EQ, rec);
}

CrossoverRec CKTV_OutData::GetCrossover() const
{
    return CrossoverOfBands(m_EQ);
}

void CKTV_OutData::Layout(const GraphRect& plot)
{
    m_Curve.Layout(plot);
    m_EQ.Layout(plot);
    // The curve and the bands both take the new plot area before the curve is recomputed.
    UpdateCurve();
}

void CKTV_OutData::UpdateCurve()
{
    // The band responses are summed first, then the curve follows the sums; in the other order the
    // curve would show the previous sum.
    m_EQ.SumResponseRowsF();
    m_Curve.FollowRowsF(m_EQ);
}
