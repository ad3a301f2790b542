#include "model/DataDefine.h"

// The blocks tile the image exactly, each a whole number of slots.
static_assert(IMAGE_EFFECT_BLOCK + EffectBlock::SIZE == IMAGE_MIC_BLOCK);
static_assert(IMAGE_MIC_BLOCK + MicBlock::SIZE == IMAGE_MUSIC_BLOCKS);
static_assert(MusicBlockOffset(MUSIC_CHANNEL_COUNT) == IMAGE_OUT_BLOCKS);
static_assert(OutBlockOffset(OUT_CHANNEL_COUNT) == PARAM_IMAGE_SIZE);
static_assert(OutChannelBlock::SIZE == OutChannelBlock::SLOT_COUNT * SLOT_SIZE);
static_assert(MusicBlock::SIZE == MusicBlock::SLOT_COUNT * SLOT_SIZE);

BYTE ParamImage[PARAM_IMAGE_SIZE];
BYTE MachinePresets[MACHINE_PRESET_COUNT][PARAM_IMAGE_SIZE];

BYTE ExtBlockBytes[EXT_BLOCK_LEN];
BYTE pc_source_set[8];
BYTE system_data[8];
BYTE system_spk_type[16];
BYTE cur_password_data[8];
BYTE PresetWriteBytes[8];
BYTE ModeBytes[8];

// Every output starts in a group of its own: nothing linked.
std::atomic<int> LinkGroup[OUT_CHANNEL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

std::int16_t GetInt16(const BYTE* p)
{
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

void PutInt16(BYTE* p, int value)
{
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

EqBandRec EqBandRec::FromSlot(const BYTE* slot)
{
    EqBandRec rec;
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

BYTE* PresetImage(int preset)
{
    if (preset == 0)
        return ParamImage;
    if (preset >= 1 && preset <= MACHINE_PRESET_COUNT)
        return MachinePresets[preset - 1];
    return nullptr;
}

bool IsChannelLinked(int ch)
{
    if (ch < 0 || ch >= OUT_CHANNEL_COUNT)
        return false;
    const int group = LinkGroup[ch].load();
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        if (j != ch && LinkGroup[j].load() == group)
            return true;
    }
    return false;
}
