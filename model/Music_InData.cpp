/*
 * Keeps one music input's values in step with its block of the live image. Setters store a value
 * and set its send-pending flag to OnlineFlag. The Store writers copy values into the block under
 * DataLock and, when asked, return that slot's write packet, built from the input's index.
 * LoadFromBlock reads a block back without marking anything. Block() follows m_nIndex, so SetIndex
 * has to run before anything is stored for an input other than the first.
 */
#include "model/Music_InData.h"

#include "model/BandSlots.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/ImagePackets.h"
#include "model/TextFields.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;
using namespace MusicBlock;

// Where a field lies within its slot.
constexpr int InSlot(int field, int slot)
{
    // Turns a field's offset in the block into its offset within the slot that begins at slot *
    // SLOT_SIZE; for instance, with slots of 10 bytes, field 312 of slot 31 is byte 312 - 310 = 2
    // of that slot.
    return field - slot * SLOT_SIZE;
}

} // namespace

CMusic_InData::CMusic_InData() = default;

CMusic_InData::~CMusic_InData() = default;

void CMusic_InData::BuildBands(int lastPeq, int xoverSlot, int lpfHz)
{
    m_EQ.BuildMusicBands(lastPeq, xoverSlot, lpfHz);
}

// The index places every slot write in the image, so it must name a block that exists.
void CMusic_InData::SetIndex(int index)
{
    // An out-of-range index is dropped without notice and the previous index stays.
    if (index >= 0 && index < MUSIC_CHANNEL_COUNT)
        m_nIndex = index;
}

void CMusic_InData::SetName(const std::string& name)
{
    m_strName = name;
    // The flag takes OnlineFlag's value rather than 1, so a rename made while offline does not
    // mark the name and overwrites any earlier mark.
    m_bNamePending = OnlineFlag.load();
}

void CMusic_InData::SetGain(int code)
{
    m_nGain = code;
    // There is no comparison with the old code: storing the same gain again still marks the main
    // group.
    m_bMainPending = OnlineFlag.load();
}

void CMusic_InData::SetThreshold(int code)
{
    m_nThreshold = code;
    m_bThresholdPending = OnlineFlag.load();
}

void CMusic_InData::SetAllPending(int value)
{
    m_bMainPending = value;
    m_bNamePending = value;
    m_bThresholdPending = value;
    m_bSlot34Pending = value;
    // StepAllBands hands the same value to the bands, so one call raises or clears the input's
    // flags and its bands' together.
    StepAllBands(m_EQ, value);
}

BYTE* CMusic_InData::Block() const
{
    // The offset is worked out from m_nIndex on every call, so a changed index moves every later
    // write.
    return ParamImage + MusicBlockOffset(m_nIndex);
}

std::unique_ptr<CSendData> CMusic_InData::SlotPacket(int slot, int makePacket) const
{
    // Without makePacket the slot is only written into the image and the caller gets null.
    return makePacket ? MakeParamPacket(TYPE_MUSIC, m_nIndex, slot) : nullptr;
}

// Byte 248 is the device's and stays as it is.
std::unique_ptr<CSendData> CMusic_InData::StoreParams(int makePacket)
{
    // DataLock is recursive, so StoreBands can call this while it already holds the lock.
    DataGuard guard(DataLock);
    BYTE* block = Block();
    // Polarity, EQ mode and the switch are cast to one byte each, so a larger code keeps only its
    // low byte.
    block[POLARITY] = static_cast<BYTE>(m_nPolarity);
    block[EQ_MODE] = static_cast<BYTE>(m_nEqMode);
    block[ON] = static_cast<BYTE>(m_nSwitch);
    PutInt16(block + DELAY, m_nDelay);
    PutInt16(block + GAIN, m_nGain);
    return SlotPacket(SLOT_MAIN, makePacket);
}

std::unique_ptr<CSendData> CMusic_InData::StoreThreshold(int makePacket)
{
    DataGuard guard(DataLock);
    // The threshold takes a single byte, so only its low byte reaches the image.
    Block()[THRESHOLD] = static_cast<BYTE>(m_nThreshold);
    return SlotPacket(SLOT_THRESHOLD, makePacket);
}

std::unique_ptr<CSendData> CMusic_InData::StoreSlot34(int makePacket)
{
    DataGuard guard(DataLock);
    BYTE* block = Block();
    PutInt16(block + EXTRA_VALUE, m_nSlot34Word);
    block[EXTRA_A] = static_cast<BYTE>(m_nSlot34Byte2);
    block[EXTRA_B] = static_cast<BYTE>(m_nSlot34Byte3);
    return SlotPacket(SLOT_EXTRA, makePacket);
}

std::unique_ptr<CSendData> CMusic_InData::StoreCrossover(int makePacket)
{
    DataGuard guard(DataLock);
    CrossoverOfBands(m_EQ).ToSlot(Block() + CROSSOVER);
    return SlotPacket(SLOT_CROSSOVER, makePacket);
}

std::unique_ptr<CSendData> CMusic_InData::StoreBand(int band, int slotNo)
{
    DataGuard guard(DataLock);
    StoreBandSlot(m_EQ, Block(), band);
    // A band write always comes with its packet; the slot number is the caller's and is not
    // derived from the band here.
    return SlotPacket(slotNo, 1);
}

// The name goes first and outside the data lock: a name too long for its field is refused with a
// notice, which must not keep the I/O worker waiting.
void CMusic_InData::StoreBands()
{
    StringToCharField(reinterpret_cast<char*>(Block() + NAME), NAME_LEN, m_strName);
    DataGuard guard(DataLock);
    // Each Store call below passes 0, so this pass writes the image only and builds no packets.
    StoreBandSlots(m_EQ, Block(), BAND_COUNT);
    StoreParams(0);
    StoreCrossover(0);
    StoreSlot34(0);
    StoreThreshold(0);
}

void CMusic_InData::LoadFromBlock(const BYTE* block)
{
    // Reads the caller's buffer rather than Block(), so the input's index plays no part in a load.
    LoadBandSlots(m_EQ, block, BAND_COUNT);
    // The main slot begins at SLOT_MAIN * SLOT_SIZE; SetMainParams then finds each field in it
    // through InSlot.
    SetMainParams(block + SLOT_MAIN * SLOT_SIZE);
    SetCrossover(CrossoverRec::FromSlot(block + CROSSOVER));
    SetThresholdFromSlot(block + THRESHOLD);
    SetSlot34(block + EXTRA_VALUE);
}

void CMusic_InData::SetMainParams(const BYTE* slot)
{
    m_nSwitch = slot[InSlot(ON, SLOT_MAIN)];
    m_nPolarity = slot[InSlot(POLARITY, SLOT_MAIN)];
    m_nGain = GetInt16(slot + InSlot(GAIN, SLOT_MAIN));
    m_nDelay = GetInt16(slot + InSlot(DELAY, SLOT_MAIN));
    m_nEqMode = slot[InSlot(EQ_MODE, SLOT_MAIN)];
    // Reapplied after a load, so the bands' pinned or free frequencies match the loaded mode.
    ApplyEqMode();
}

void CMusic_InData::SetThresholdFromSlot(const BYTE* slot)
{
    // The threshold is the first byte of the slot it is given.
    m_nThreshold = slot[0];
}

void CMusic_InData::SetSlot34(const BYTE* slot)
{
    m_nSlot34Word = GetInt16(slot + InSlot(EXTRA_VALUE, SLOT_EXTRA));
    m_nSlot34Byte2 = slot[InSlot(EXTRA_A, SLOT_EXTRA)];
    m_nSlot34Byte3 = slot[InSlot(EXTRA_B, SLOT_EXTRA)];
}

void CMusic_InData::SetCrossover(const CrossoverRec& rec)
{
    LoadCrossoverBands(m_EQ, rec);
}

void CMusic_InData::SetEqMode(int mode)
{
    m_nEqMode = mode;
    // The bands are pinned or freed before the main group is marked.
    ApplyEqMode();
    m_bMainPending = OnlineFlag.load();
}

// Kept in the object as well, as the page reads it back.
int CMusic_InData::IsAllBypassed()
{
    // Starts at 1 and ANDs in each band that exists; missing bands are skipped, so with no bands
    // at all the answer is 1.
    int all = 1;
    for (int i = 0; i < BAND_COUNT; ++i)
        if (const CFilter* band = m_EQ.GetAt(i))
            all = all && band->IsBypassed();
    m_bAllBypassed = all;
    return all;
}

void CMusic_InData::SetBypassAll(int on)
{
    for (int i = 0; i < BAND_COUNT; ++i)
        if (CFilter* band = m_EQ.GetAt(i))
            band->SetBypassAll(on);
}

// Graphic mode pins the equaliser bands' frequencies; the crossover bands are not affected.
void CMusic_InData::ApplyEqMode()
{
    for (int i = 0; i < BAND_COUNT; ++i) {
        if (CFilter* band = m_EQ.GetAt(i))
            band->SetFixedFreq(m_nEqMode);
    }
}

void CMusic_InData::Layout(const GraphRect& plot)
{
    // The curve, then the bands, take the new plot before the sum is redrawn, so the redrawn curve
    // uses both new layouts.
    m_Curve.Layout(plot);
    m_EQ.Layout(plot);
    UpdateCurve();
}

void CMusic_InData::UpdateCurve()
{
    // The bands' responses are summed before the curve copies its rows from them; in the other
    // order the curve would show the previous sum.
    m_EQ.SumResponseCurve();
    m_Curve.FollowRows(m_EQ);
}
