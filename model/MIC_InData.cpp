/*
 * Holds the microphone input's parameters and copies them between the model and its block of the
 * live image. The name is kept as a fixed, zero-padded GBK byte array and converted from and to
 * UTF-8 in the setter and getter. LoadFromBlock reads every group from a block pointer and marks
 * nothing. WriteToImage, under DataLock, refreshes the bands and each group in the block that
 * Block() returns. SetAllPending and IsAnyPending set and test the group flags together with the
 * bands' steps.
 */
#include "model/MIC_InData.h"

#include "model/BandSlots.h"
#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/TextFields.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;
using namespace MicBlock;

// Only index 0 passes SetChannelIndex.
constexpr int MIC_COUNT = 1;
constexpr int LOW_PASS_HZ = 20000;

} // namespace

CMIC_InData::CMIC_InData() = default;

CMIC_InData::~CMIC_InData() = default;

void CMIC_InData::BuildBands(int lastPeq, int xoverSlot)
{
    m_EQ.BuildMicBands(lastPeq, xoverSlot, LOW_PASS_HZ);
}

// An index beyond the one microphone would place its writes in the music blocks.
void CMIC_InData::SetChannelIndex(int index)
{
    if (index >= 0 && index < MIC_COUNT)
        m_byChannel = static_cast<BYTE>(index);
}

void CMIC_InData::SetName(const std::string& name)
{
    // The length limit counts GBK bytes. A name that fills the array has no zero terminator.
    const std::string bytes = Utf8ToGbk(name);
    // Clearing first leaves zeros after a shorter name, which GetName uses to find its end.
    m_szName.fill('\0');
    std::copy_n(bytes.begin(), std::min(bytes.size(), m_szName.size()), m_szName.begin());
    m_bNamePending = OnlineFlag.load();
}

std::string CMIC_InData::GetName() const
{
    // With no zero byte in the array, the whole array is taken as the name.
    const auto end = std::find(m_szName.begin(), m_szName.end(), '\0');
    return GbkToUtf8(m_szName.data(), static_cast<std::size_t>(end - m_szName.begin()));
}

void CMIC_InData::SetAllPending(int value)
{
    m_bMainPending = value;
    m_bNamePending = value;
    m_bThresholdPending = value;
    m_bSlot12Pending = value;
    StepAllBands(m_EQ, value);
}

int CMIC_InData::IsAnyPending() const
{
    // Any one group flag or any pending band makes the result 1.
    const bool pending = m_bMainPending || m_bNamePending || m_bThresholdPending || m_bSlot12Pending;
    return pending || AnyBandPending(m_EQ);
}

void CMIC_InData::LoadFromBlock(const BYTE* block)
{
    LoadBandSlots(m_EQ, block, BAND_COUNT);
    // NAME_LEN raw bytes are copied without conversion; GetName converts them when read.
    std::memcpy(m_szName.data(), block + NAME, NAME_LEN);
    m_nLevel = block[LEVEL];
    m_nPolarity = block[POLARITY];
    m_nParam74 = block[PARAM];
    m_nSwitch = block[ON];
    m_nDelay = GetInt16(block + DELAY);
    m_nGain = GetInt16(block + GAIN);
    // A loaded gain of 0 counts as muted, and WriteMainParams then writes 0.
    m_bMuted = m_nGain == 0;
    m_nThreshold = block[THRESHOLD];
    m_nSlot12Word = GetInt16(block + EXTRA_VALUE);
    m_nSlot12Byte2 = block[EXTRA_A];
    m_nSlot12Byte3 = block[EXTRA_B];
    LoadCrossoverBands(m_EQ, CrossoverRec::FromSlot(block + CROSSOVER));
}

void CMIC_InData::WriteToImage()
{
    DataGuard guard(DataLock);
    // All BAND_COUNT bands are stored slot by slot here, whereas the output channel stops at its
    // high-pass index.
    StoreBandSlots(m_EQ, Block(), BAND_COUNT);
    WriteMainParams();
    WriteCrossover();
    WriteSlot12();
    WriteThreshold();
}

void CMIC_InData::WriteMainParams()
{
    DataGuard guard(DataLock);
    BYTE* block = Block();
    block[LEVEL] = static_cast<BYTE>(m_nLevel);
    block[PARAM] = static_cast<BYTE>(m_nParam74);
    block[ON] = static_cast<BYTE>(m_nSwitch);
    block[POLARITY] = static_cast<BYTE>(m_nPolarity);
    PutInt16(block + DELAY, m_nDelay);
    // While muted, 0 goes to the image in place of the stored gain code.
    PutInt16(block + GAIN, m_bMuted ? 0 : m_nGain);
}

void CMIC_InData::WriteCrossover()
{
    DataGuard guard(DataLock);
    CrossoverOfBands(m_EQ).ToSlot(Block() + CROSSOVER);
}

void CMIC_InData::WriteSlot12()
{
    DataGuard guard(DataLock);
    BYTE* block = Block();
    PutInt16(block + EXTRA_VALUE, m_nSlot12Word);
    block[EXTRA_A] = static_cast<BYTE>(m_nSlot12Byte2);
    block[EXTRA_B] = static_cast<BYTE>(m_nSlot12Byte3);
}

void CMIC_InData::WriteThreshold()
{
    DataGuard guard(DataLock);
    Block()[THRESHOLD] = static_cast<BYTE>(m_nThreshold);
}
