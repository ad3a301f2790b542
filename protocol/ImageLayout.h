#pragma once
// The device's parameter set as it travels: the 5000-byte image of one preset, its blocks of 8-byte
// slots, the band and crossover records, and the lengths of the device-wide byte arrays that travel
// as system items. All multi-byte fields are little-endian and their 16-bit fields signed.

#include "platform/WinTypes.h"

#include <cstdint>

// Sizes of the image and of its parts.
constexpr int PARAM_IMAGE_SIZE = 5000;
constexpr int SLOT_SIZE = 8;
constexpr int MACHINE_PRESET_COUNT = 6;
constexpr int MUSIC_CHANNEL_COUNT = 4;
constexpr int OUT_CHANNEL_COUNT = 12;

// Where each part lies in an image.
constexpr int IMAGE_NAME = 0;
constexpr int IMAGE_NAME_LEN = 16;
constexpr int IMAGE_RESERVED = 16;
constexpr int IMAGE_EFFECT_BLOCK = 32;
constexpr int IMAGE_MIC_BLOCK = 184;
constexpr int IMAGE_MUSIC_BLOCKS = 296;
constexpr int IMAGE_OUT_BLOCKS = 1448;

// One equaliser band's slot.
struct EqBandRec
{
    std::int16_t m_nFreq = 0;      // Hz: the band's device frequency
    std::int16_t m_nGain = 0;      // 400 + gain step: 600 is 0.0 dB, 0.1 dB steps
    std::int16_t m_nBandwidth = 0; // bandwidth step 0..295, an index into the Q table
    BYTE m_bySlope = 0;            // slope code (the shelf slope code for a shelf)
    BYTE m_byType = 0;             // filter type: 0 peaking, 1 low shelf, 2 high shelf, 3 HPF, 4 LPF

    static EqBandRec FromSlot(const BYTE* slot);
    void ToSlot(BYTE* slot) const;
};

// One channel's crossover slot.
struct CrossoverRec
{
    std::int16_t m_nHpfFreq = 0;
    BYTE m_byHpfAlign = 0;
    BYTE m_byHpfSlope = 0;
    std::int16_t m_nLpfFreq = 0;
    BYTE m_byLpfAlign = 0;
    BYTE m_byLpfSlope = 0;

    static CrossoverRec FromSlot(const BYTE* slot);
    void ToSlot(BYTE* slot) const;
};

// One output channel's block: 37 slots.
namespace OutChannelBlock {
constexpr int SIZE = 296;
constexpr int BAND_COUNT = 31;
constexpr int SLOT_MAIN = 31;
constexpr int SLOT_CROSSOVER = 32;
constexpr int SLOT_MIX_A = 33;       // mix levels of sources 1..8
constexpr int SLOT_MIX_B = 34;       // mix levels of sources 9..16
constexpr int SLOT_LIMITER = 35;
constexpr int SLOT_TEXT = 36;
constexpr int SLOT_COUNT = 37;
constexpr int ON = 248;              // 1 sounding, 0 muted
constexpr int POLARITY = 249;        // 0 normal, 1 inverted
constexpr int GAIN = 250;            // 16-bit, 0..600, dB = code * 0.1 - 60
constexpr int DELAY = 252;           // 16-bit, 0..960 steps of 1/48 ms
constexpr int EQ_MODE = 254;         // 0 parametric, 1 graphic
constexpr int ROLE = 255;            // speaker role code
constexpr int CROSSOVER = 256;
constexpr int MIX_LEVELS = 264;      // 16 bytes, source k + 1 at byte k
constexpr int LIMIT_THRESHOLD = 280; // 16-bit, dBu = code * 0.1 - 30
constexpr int LIMIT_ATTACK = 282;    // 16-bit
constexpr int LIMIT_RELEASE = 284;   // 16-bit
constexpr int TEXT = 288;            // 8-byte name text as read back
constexpr int LOCK_CHAR = 288;       // '!' in a locked first block as it is written
constexpr int LOCK_MARKER = 289;     // LOCK_MARKER_SET while locked, LOCK_MARKER_CLEAR once unlocked
constexpr int PASSWORD = 290;        // first block only: the 6-character lock password
constexpr int PASSWORD_LEN = 6;
constexpr BYTE LOCK_MARKER_SET = 33;
constexpr BYTE LOCK_MARKER_CLEAR = 32;
} // namespace OutChannelBlock

// One music input's block: 36 slots.
namespace MusicBlock {
constexpr int SIZE = 288;
constexpr int BAND_COUNT = 31;
constexpr int SLOT_MAIN = 31;
constexpr int SLOT_CROSSOVER = 32;
constexpr int SLOT_THRESHOLD = 33;
constexpr int SLOT_EXTRA = 34;
constexpr int SLOT_NAME = 35;
constexpr int SLOT_COUNT = 36;
constexpr int SPARE = 248;           // written 0, read by nothing
constexpr int POLARITY = 249;
constexpr int EQ_MODE = 250;         // 0 parametric, 1 graphic
constexpr int ON = 251;
constexpr int DELAY = 252;           // 16-bit
constexpr int GAIN = 254;            // 16-bit
constexpr int CROSSOVER = 256;
constexpr int THRESHOLD = 264;       // 0 is OFF
constexpr int EXTRA_VALUE = 272;     // 16-bit, kept and written back with the block
constexpr int EXTRA_A = 274;
constexpr int EXTRA_B = 275;
constexpr int NAME = 280;
constexpr int NAME_LEN = 8;
} // namespace MusicBlock

// The microphone's block: 14 slots.
namespace MicBlock {
constexpr int SIZE = 112;
constexpr int BAND_COUNT = 9;
constexpr int SLOT_MAIN = 9;
constexpr int SLOT_CROSSOVER = 10;
constexpr int SLOT_THRESHOLD = 11;
constexpr int SLOT_EXTRA = 12;
constexpr int SLOT_NAME = 13;
constexpr int LEVEL = 72;            // 0 is OFF
constexpr int POLARITY = 73;
constexpr int PARAM = 74;
constexpr int ON = 75;
constexpr int DELAY = 76;            // 16-bit
constexpr int GAIN = 78;             // 16-bit
constexpr int CROSSOVER = 80;
constexpr int THRESHOLD = 88;        // 0 is OFF
constexpr int EXTRA_VALUE = 96;      // 16-bit
constexpr int EXTRA_A = 98;
constexpr int EXTRA_B = 99;
constexpr int NAME = 104;
constexpr int NAME_LEN = 8;
} // namespace MicBlock

// The effect block: 19 slots; no frame carries it.
namespace EffectBlock {
constexpr int SIZE = 152;
constexpr int BAND_COUNT = 3;
constexpr int SPARE_BANDS = 3;       // slots 3..7: band records only the defaults fill
constexpr int SPARE_BAND_COUNT = 5;
constexpr int SLOT_CROSSOVER = 15;
constexpr int CROSSOVER = 120;
constexpr int PARAMS_A = 128;        // bytes 128..131 and 134
constexpr int PARAMS_B = 136;        // bytes 136..140 and 143
constexpr int NAME = 144;
constexpr int NAME_LEN = 8;
} // namespace EffectBlock

// Offsets of the channel blocks within an image.
constexpr int MusicBlockOffset(int channel) { return IMAGE_MUSIC_BLOCKS + MusicBlock::SIZE * channel; }
constexpr int OutBlockOffset(int channel) { return IMAGE_OUT_BLOCKS + OutChannelBlock::SIZE * channel; }

// Little-endian 16-bit fields of the images.
std::int16_t GetInt16(const BYTE* p);
void PutInt16(BYTE* p, int value);

// Lengths of the device-wide byte arrays that travel as system items.
constexpr int EXT_BLOCK_LEN = 98;
constexpr int EXT_BLOCK_FILE_LEN = 50; // the part of ExtBlockBytes kept in preset files
