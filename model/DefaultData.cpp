/*
 * Builds the start-up parameter set. FactoryOutputTable is filled once during static
 * initialisation from the per-output differences. InitDefaultData then resets the reserved fields
 * and bands of the music, mic and effect blocks, pads the machine preset names, and seeds the
 * device-wide arrays and the shared UI state. It then writes the speaker-role tables and clears
 * the link state, and it copies the factory blocks into the live outputs last. InitSharedState
 * reads pc_source_set[0], so it has to follow InitDeviceArrays.
 */
#include "model/DefaultData.h"

#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/ValueTables.h"
#include "protocol/FrameFormat.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Every band the defaults touch: flat, peaking, at 1000 Hz.
constexpr EqBandRec DefaultBand{1000, 600, 0, 0, 0};

// The factory blocks' common values.
constexpr int FACTORY_BAND_GAIN = 600;
constexpr int FACTORY_BANDWIDTH = 14; // 0.19 octave
constexpr int FACTORY_GAIN = 600;
constexpr BYTE FACTORY_ALIGN = 2;
constexpr BYTE FACTORY_SLOPE = 1;
constexpr BYTE FACTORY_MIX_LEVEL = 100;
constexpr int FACTORY_LIMIT_THRESHOLD = 420;
constexpr int FACTORY_LIMIT_ATTACK = 20;
constexpr int FACTORY_LIMIT_RELEASE = 20;
constexpr BYTE FactoryTextSlot[SLOT_SIZE] = {32, 0, 32, 32, 32, 32, 32, 0};

// Input sources an output mixes in at the factory level, one bit per source (bit 0: source 1).
constexpr unsigned Sources(std::initializer_list<int> sources)
{
    unsigned mask = 0;
    for (int s : sources)
        mask |= 1u << (s - 1);
    return mask;
}
constexpr unsigned MixLeft = Sources({1, 11, 13, 15});
constexpr unsigned MixRight = Sources({2, 12, 14, 16});
constexpr unsigned MixRearLeft = Sources({3, 11, 13, 15});
constexpr unsigned MixRearRight = Sources({4, 12, 14, 16});

// Where the factory outputs differ.
struct FactoryOutput
{
    BYTE role;
    int hpf;
    int lpf;
    unsigned sources;
};
// Each entry holds a role, a high-pass and a low-pass frequency in Hz, and a source mask. The last
// two outputs pass only 27..55 Hz and take the left and right mixes.
constexpr FactoryOutput FactoryOutputs[OUT_CHANNEL_COUNT] = {
    {1, 70, 20000, MixLeft},    {5, 70, 20000, MixRight},    {7, 70, 20000, MixRearLeft},
    {11, 70, 20000, MixRearRight}, {21, 20, 20000, 0},       {18, 20, 20000, 0},
    {21, 20, 20000, 0},         {24, 20, 20000, 0},          {1, 20, 20000, 0},
    {5, 20, 20000, 0},          {7, 27, 55, MixLeft},        {11, 27, 55, MixRight},
};

// Reserved and spare fields the defaults clear, by block.
constexpr int MUSIC_THRESHOLD_SPARE = 265;
constexpr int MusicZero16[] = {266, 268, 270};
constexpr int MUSIC_EXTRA_SPARE = 276;
constexpr int MIC_THRESHOLD_SPARE = 89;
constexpr int MicZero16[] = {90, 92, 94};
constexpr int MIC_EXTRA_SPARE = 100;
constexpr int SPARE_LEN = 4;
constexpr int EffectZeroBytes[] = {130, 132, 133, 135, 140, 141, 142};
constexpr int EFFECT_DEFAULT_BANDS = 8;

// Device-wide arrays at start-up.
// Source 1 selected, every source at level 60; system_data's bytes 0-1 hold the 16-bit level 60.
constexpr BYTE DefaultSourceSet[8] = {1, 0, 60, 60, 60, 60, 60, 60};
constexpr BYTE DefaultSystemData[8] = {60, 0, 0, 55, 0, 0, 1, 0};
constexpr BYTE DefaultModeBytes[8] = {1, 2, 0, 0, 0, 5, 0, 0};
constexpr int DefaultSystemReadList[SYSTEM_READ_COUNT] = {
    SYS_NAME, SYS_CUR_PRESET, SYS_SOURCE, SYS_ADVANCED, SYS_SPEAKER_ROLES_1, SYS_SPEAKER_ROLES_2, SYS_DEVICE_TAG};

constexpr int OUTPUT_PAGE = 1;
constexpr BYTE PRESET_NAME_PAD = 32;

OutChannelBlockBytes MakeFactoryBlock(const FactoryOutput& out)
{
    // Every band k starts at ISO frequency k with gain code 600 and bandwidth code 14, and all
    // block bytes not written here stay zero. Example: MixLeft has bits 0, 10, 12 and 14 set, so
    // mix bytes 0, 10, 12 and 14 get level 100 and the other twelve get 0.
    OutChannelBlockBytes block{};
    BYTE* b = block.data();
    for (int k = 0; k < OutChannelBlock::BAND_COUNT; ++k) {
        const EqBandRec band{static_cast<std::int16_t>(IsoFreqTable[k]), FACTORY_BAND_GAIN, FACTORY_BANDWIDTH, 0, 0};
        band.ToSlot(b + k * SLOT_SIZE);
    }
    b[OutChannelBlock::ON] = 1;
    PutInt16(b + OutChannelBlock::GAIN, FACTORY_GAIN);
    b[OutChannelBlock::ROLE] = out.role;
    const CrossoverRec xo{static_cast<std::int16_t>(out.hpf), FACTORY_ALIGN, FACTORY_SLOPE,
                          static_cast<std::int16_t>(out.lpf), FACTORY_ALIGN, FACTORY_SLOPE};
    xo.ToSlot(b + OutChannelBlock::CROSSOVER);
    for (int s = 0; s < 16; ++s)
        b[OutChannelBlock::MIX_LEVELS + s] = (out.sources >> s) & 1u ? FACTORY_MIX_LEVEL : 0;
    PutInt16(b + OutChannelBlock::LIMIT_THRESHOLD, FACTORY_LIMIT_THRESHOLD);
    PutInt16(b + OutChannelBlock::LIMIT_ATTACK, FACTORY_LIMIT_ATTACK);
    PutInt16(b + OutChannelBlock::LIMIT_RELEASE, FACTORY_LIMIT_RELEASE);
    std::memcpy(b + OutChannelBlock::TEXT, FactoryTextSlot, SLOT_SIZE);
    return block;
}

std::array<OutChannelBlockBytes, OUT_CHANNEL_COUNT> MakeFactoryOutputTable()
{
    std::array<OutChannelBlockBytes, OUT_CHANNEL_COUNT> table{};
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        table[ch] = MakeFactoryBlock(FactoryOutputs[ch]);
    return table;
}

void SetDefaultBands(BYTE* block, int count)
{
    // Bands are written back to back from offset 0 of the block, one SLOT_SIZE slot each, so a
    // block's bands must start at its first byte.
    for (int k = 0; k < count; ++k)
        DefaultBand.ToSlot(block + k * SLOT_SIZE);
}

// Clears the reserved fields of an input block and flattens its bands.
void ClearInputBlock(BYTE* block, int thresholdSpare, const int (&zero16)[3], int extraSpare, int bands)
{
    // The caller passes the offsets, which lets the music and mic blocks share this code: one
    // byte, three 16-bit fields and a four-byte spare run are zeroed, then the first bands slots
    // become DefaultBand.
    block[thresholdSpare] = 0;
    for (int offset : zero16)
        PutInt16(block + offset, 0);
    std::memset(block + extraSpare, 0, SPARE_LEN);
    SetDefaultBands(block, bands);
}

void InitMusicBlocks()
{
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
        BYTE* block = ParamImage + MusicBlockOffset(i);
        // The spare byte is cleared and the EQ mode is set to 1 in each music block before its
        // reserved fields and bands are reset.
        block[MusicBlock::SPARE] = 0;
        block[MusicBlock::EQ_MODE] = 1;
        ClearInputBlock(block, MUSIC_THRESHOLD_SPARE, MusicZero16, MUSIC_EXTRA_SPARE, MusicBlock::BAND_COUNT);
    }
}

void InitMicBlock()
{
    ClearInputBlock(ParamImage + IMAGE_MIC_BLOCK, MIC_THRESHOLD_SPARE, MicZero16, MIC_EXTRA_SPARE,
                    MicBlock::BAND_COUNT);
}

void InitEffectBlock()
{
    BYTE* block = ParamImage + IMAGE_EFFECT_BLOCK;
    // Only the listed bytes and the first eight band slots change; the rest of the effect block
    // keeps whatever ParamImage held.
    for (int offset : EffectZeroBytes)
        block[offset] = 0;
    SetDefaultBands(block, EFFECT_DEFAULT_BANDS);
}

// Machine preset names read back as empty texts: fifteen spaces and the terminator.
void InitMachinePresetNames()
{
    for (BYTE* image : MachinePresets) {
        // Only the name field is written; the rest of each machine preset image stays as it was.
        std::memset(image + IMAGE_NAME, PRESET_NAME_PAD, IMAGE_NAME_LEN - 1);
        image[IMAGE_NAME + IMAGE_NAME_LEN - 1] = 0;
    }
}

void InitDeviceArrays()
{
    // system_spk_type is left for InitSpeakerRoles, and cur_password_data is not touched here.
    std::memset(PresetWriteBytes, 0, sizeof PresetWriteBytes);
    std::memset(ExtBlockBytes, 0, sizeof ExtBlockBytes);
    std::memcpy(pc_source_set, DefaultSourceSet, sizeof pc_source_set);
    std::memcpy(system_data, DefaultSystemData, sizeof system_data);
    std::memcpy(ModeBytes, DefaultModeBytes, sizeof ModeBytes);
}

void InitSharedState()
{
    CurrentPage = OUTPUT_PAGE;
    CurOutChannel = 0;
    CurInputSource = pc_source_set[0];
    // Every item list value starts at 0, and the read order is copied in from the constant list.
    for (std::atomic<int>& value : ItemListValues)
        value = 0;
    std::copy(std::begin(DefaultSystemReadList), std::end(DefaultSystemReadList), SystemReadList);
}

void InitSpeakerRoles()
{
    // The role table is cleared first, then output ch's role goes to SPEAKER_ROLE_OF_CHANNEL + ch.
    // SpeakerRoleDefaults is copied before RecomputeSpeakerRoles runs. Bytes 12..15 of
    // system_spk_type stay 0.
    ResetSpeakerRoleStates();
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = static_cast<BYTE>(DefaultSpeakerRoles[ch]);
    std::memcpy(SpeakerRoleDefaults, SpeakerRoleState, sizeof SpeakerRoleDefaults);
    std::memset(system_spk_type, 0, sizeof system_spk_type);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        system_spk_type[ch] = static_cast<BYTE>(DefaultSpeakerRoles[ch]);
    RecomputeSpeakerRoles();
}

void InitLinkState()
{
    // Only the pair usage, the link flags and the line visibility are cleared here; LinkGroup is
    // not touched.
    for (ChannelPairRec& pair : OrderedChannelPairs)
        pair.m_nUsed = 0;
    LRLinkActive = 0;
    LRLinkLit = 0;
    LinkUp = 0;
    std::fill(std::begin(ChannelLineVisible), std::end(ChannelLineVisible), 0);
}

void InitOutputBlocks()
{
    // OutChannelBlock::SIZE bytes of each factory block are copied over output ch's block in the
    // live image.
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        std::memcpy(ParamImage + OutBlockOffset(ch), FactoryOutputTable[ch].data(), OutChannelBlock::SIZE);
}

} // namespace

const std::array<OutChannelBlockBytes, OUT_CHANNEL_COUNT> FactoryOutputTable = MakeFactoryOutputTable();
const std::array<int, OUT_CHANNEL_COUNT> DefaultSpeakerRoles = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23};
BYTE SpeakerRoleDefaults[SPEAKER_ROLE_TABLE_SIZE] = {};
int SystemReadList[SYSTEM_READ_COUNT] = {};
std::string LastSentPresetName;

// The order matters: device arrays come before the shared state that reads them, and the output
// blocks are copied last.
void InitDefaultData()
{
    InitMusicBlocks();
    InitMicBlock();
    InitEffectBlock();
    InitMachinePresetNames();
    InitDeviceArrays();
    InitSharedState();
    InitSpeakerRoles();
    InitLinkState();
    InitOutputBlocks();
}
