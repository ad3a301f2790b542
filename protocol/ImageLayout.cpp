/*
 * Checks at compile time that the layout constants agree, and converts the 16-bit fields and the
 * band and crossover slot records between bytes and values. An offset or size changed in the
 * layout must keep these assertions true, or the build stops.
 */
#include "protocol/ImageLayout.h"

// The blocks tile the image exactly, each a whole number of slots.
static_assert(IMAGE_EFFECT_BLOCK + EffectBlock::SIZE == IMAGE_MIC_BLOCK);
// The mic block, 184 + 112, ends at 296, where four 288-byte music blocks begin and end at 1448;
// twelve 296-byte output blocks then end at 5000.
static_assert(IMAGE_MIC_BLOCK + MicBlock::SIZE == IMAGE_MUSIC_BLOCKS);
static_assert(MusicBlockOffset(MUSIC_CHANNEL_COUNT) == IMAGE_OUT_BLOCKS);
static_assert(OutBlockOffset(OUT_CHANNEL_COUNT) == PARAM_IMAGE_SIZE);
// Both channel blocks are whole slots: 37 * 8 = 296 and 36 * 8 = 288.
static_assert(OutChannelBlock::SIZE == OutChannelBlock::SLOT_COUNT * SLOT_SIZE);
static_assert(MusicBlock::SIZE == MusicBlock::SLOT_COUNT * SLOT_SIZE);

// Named fields start where their slots do, and the password ends with the block.
static_assert(OutChannelBlock::ON == OutChannelBlock::SLOT_MAIN * SLOT_SIZE);
static_assert(OutChannelBlock::CROSSOVER == OutChannelBlock::SLOT_CROSSOVER * SLOT_SIZE);
static_assert(OutChannelBlock::MIX_LEVELS == OutChannelBlock::SLOT_MIX_A * SLOT_SIZE);
static_assert(OutChannelBlock::LIMIT_THRESHOLD == OutChannelBlock::SLOT_LIMITER * SLOT_SIZE);
static_assert(OutChannelBlock::TEXT == OutChannelBlock::SLOT_TEXT * SLOT_SIZE);
static_assert(OutChannelBlock::PASSWORD + OutChannelBlock::PASSWORD_LEN == OutChannelBlock::SIZE);
static_assert(MusicBlock::SPARE == MusicBlock::SLOT_MAIN * SLOT_SIZE);
static_assert(MusicBlock::NAME == MusicBlock::SLOT_NAME * SLOT_SIZE);
static_assert(MusicBlock::CROSSOVER == MusicBlock::SLOT_CROSSOVER * SLOT_SIZE);
static_assert(MusicBlock::THRESHOLD == MusicBlock::SLOT_THRESHOLD * SLOT_SIZE);
static_assert(MusicBlock::EXTRA_VALUE == MusicBlock::SLOT_EXTRA * SLOT_SIZE);
static_assert(MusicBlock::NAME + MusicBlock::NAME_LEN == MusicBlock::SIZE);
static_assert(MicBlock::LEVEL == MicBlock::SLOT_MAIN * SLOT_SIZE);
static_assert(MicBlock::CROSSOVER == MicBlock::SLOT_CROSSOVER * SLOT_SIZE);
static_assert(MicBlock::THRESHOLD == MicBlock::SLOT_THRESHOLD * SLOT_SIZE);
static_assert(MicBlock::EXTRA_VALUE == MicBlock::SLOT_EXTRA * SLOT_SIZE);
static_assert(MicBlock::NAME == MicBlock::SLOT_NAME * SLOT_SIZE);
static_assert(MicBlock::NAME + MicBlock::NAME_LEN == MicBlock::SIZE);
static_assert(EffectBlock::CROSSOVER == EffectBlock::SLOT_CROSSOVER * SLOT_SIZE);
static_assert(EffectBlock::NAME + EffectBlock::NAME_LEN == EffectBlock::SIZE);

std::int16_t GetInt16(const BYTE* p)
{
    // The cast to int16_t brings back the sign: bytes 38 FF read as 0xFF38, that is -200.
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

void PutInt16(BYTE* p, int value)
{
    // Only the low 16 bits are kept, so larger values wrap; 600 is stored as 58 02 and -200 as 38
    // FF.
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

EqBandRec EqBandRec::FromSlot(const BYTE* slot)
{
    EqBandRec rec;
    // Bytes 0-1 hold the frequency, 2-3 the gain, 4-5 the bandwidth, 6 the slope and 7 the type;
    // ToSlot writes the same places, so the two round-trip.
    rec.m_nFreq = GetInt16(slot);
    rec.m_nGain = GetInt16(slot + 2);
    rec.m_nBandwidth = GetInt16(slot + 4);
    rec.m_bySlope = slot[6];
    rec.m_byType = slot[7];
    return rec;
}

void EqBandRec::ToSlot(BYTE* slot) const
{
    PutInt16(slot, m_nFreq);
    PutInt16(slot + 2, m_nGain);
    PutInt16(slot + 4, m_nBandwidth);
    slot[6] = m_bySlope;
    slot[7] = m_byType;
}

CrossoverRec CrossoverRec::FromSlot(const BYTE* slot)
{
    CrossoverRec rec;
    // The HPF frequency fills bytes 0-1 with its alignment and slope in 2 and 3; the LPF repeats
    // that pattern from byte 4.
    rec.m_nHpfFreq = GetInt16(slot);
    rec.m_byHpfAlign = slot[2];
    rec.m_byHpfSlope = slot[3];
    rec.m_nLpfFreq = GetInt16(slot + 4);
    rec.m_byLpfAlign = slot[6];
    rec.m_byLpfSlope = slot[7];
    return rec;
}

void CrossoverRec::ToSlot(BYTE* slot) const
{
    PutInt16(slot, m_nHpfFreq);
    slot[2] = m_byHpfAlign;
    slot[3] = m_byHpfSlope;
    PutInt16(slot + 4, m_nLpfFreq);
    slot[6] = m_byLpfAlign;
    slot[7] = m_byLpfSlope;
}
