#pragma once
// The device's parameter set as raw bytes: the 5000-byte image of one preset, its blocks of 8-byte
// slots, the band and crossover records, and the device-wide byte arrays that travel as system
// items. Every value that reaches the device passes through these bytes. All multi-byte fields
// are little-endian and their 16-bit fields signed.

#include "platform/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CSendData;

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

// The live preset's image and the six machine presets' images (preset n is MachinePresets[n - 1]).
extern BYTE ParamImage[PARAM_IMAGE_SIZE];
extern BYTE MachinePresets[MACHINE_PRESET_COUNT][PARAM_IMAGE_SIZE];

// The image of preset 0 (live) or 1..6 (machine preset); nullptr for any other number.
BYTE* PresetImage(int preset);

// Device-wide byte arrays, carried by system items.
constexpr int EXT_BLOCK_LEN = 98;
constexpr int EXT_BLOCK_FILE_LEN = 50; // the part of ExtBlockBytes kept in preset files
extern BYTE ExtBlockBytes[EXT_BLOCK_LEN];
extern BYTE pc_source_set[8];
extern BYTE system_data[8];
extern BYTE system_spk_type[16];
extern BYTE cur_password_data[8];
extern BYTE PresetWriteBytes[8];
extern BYTE ModeBytes[8];

// Output link groups: outputs with equal numbers are linked. Written by the UI, read by the
// builders on the I/O worker, hence atomic.
extern std::atomic<int> LinkGroup[OUT_CHANNEL_COUNT];
// True when another output channel shares the group of output channel ch.
bool IsChannelLinked(int ch);

// Scan state the builders share with the pending-change scan and the view: the live set has changed
// since it last matched a stored preset; the preset number of the last live read.
extern std::atomic<int> PresetModified;
extern std::atomic<int> LastReadPresetNo;

// The frame: sync, start, header fields, payload, check, end. The same in both directions.
constexpr BYTE FRAME_SYNC = 0x72;
constexpr BYTE FRAME_START = 0xEE;
constexpr BYTE FRAME_END = 0xAA;
constexpr int FRAME_COMMAND = 4;
constexpr int FRAME_ADDRESS = 5;
constexpr int FRAME_PRESET = 6;
constexpr int FRAME_TYPE = 7;
constexpr int FRAME_ITEM = 8;      // channel for types 1-4, system item for type 9
constexpr int FRAME_PARAM = 9;
constexpr int FRAME_LINK = 10;
constexpr int FRAME_LENGTH = 12;   // 16-bit payload length
constexpr int FRAME_HEADER_LEN = 14;
constexpr int FRAME_OVERHEAD = 16; // header, check and end
constexpr int MAX_PAYLOAD_LEN = 300;
constexpr BYTE DEVICE_ADDRESS = 1;

// Commands: from the program, and from the device.
constexpr BYTE CMD_WRITE = 0xA1;
constexpr BYTE CMD_READ = 0xA2;
constexpr BYTE CMD_ACK = 0x51;
constexpr BYTE CMD_NAK = 0x52;
constexpr BYTE CMD_DATA = 0x53;

// Units a frame addresses.
constexpr int TYPE_MIC = 1;
constexpr int TYPE_EFFECT = 2;
constexpr int TYPE_MUSIC = 3;
constexpr int TYPE_OUTPUT = 4;
constexpr int TYPE_ITEM_POLL = 7;  // asks MakeParamPacket for the item-list poll
constexpr int TYPE_SYSTEM = 9;
constexpr BYTE PARAM_WHOLE_BLOCK = 0x77;

// System items.
constexpr int SYS_NAME = 0;
constexpr int SYS_SOURCE = 2;
constexpr int SYS_ITEM_LIST = 3;
constexpr int SYS_DEVICE_TAG = 4;
constexpr int SYS_ADVANCED = 5;
constexpr int SYS_SPEAKER_ROLES_1 = 6;
constexpr int SYS_SPEAKER_ROLES_2 = 7;
constexpr int SYS_MODE = 8;
constexpr int SYS_CUR_PRESET = 52;
constexpr int SYS_EXT_BLOCK = 64;
constexpr int SYS_WIFI_RESET = 65;
constexpr int SYS_FACTORY_RESET = 96;
constexpr int SYS_PRESET_WRITE = 97;
constexpr int SYS_LOADED_PRESET = 98;
constexpr int SYS_HANDSHAKE = 204;

// One frame under construction: the sync bytes and header come from the constructor, the caller
// fills the payload, FinishPacket turns it into a packet. Every builder works on a PacketHeader of
// its own, so building is safe from any thread.
struct PacketHeader
{
    // A header with address 1, parameter, link and reserved bytes 0, and a zero payload of
    // payloadLen bytes (held to 0..MAX_PAYLOAD_LEN).
    PacketHeader(BYTE command, int preset, int type, int item, int payloadLen);

    void SetParam(BYTE param) { m_byBytes[FRAME_PARAM] = param; }
    void SetLink(BYTE link) { m_byBytes[FRAME_LINK] = link; }
    BYTE* Payload() { return m_byBytes + FRAME_HEADER_LEN; }
    int PayloadLen() const;
    int FrameLen() const { return PayloadLen() + FRAME_OVERHEAD; }

    BYTE m_byBytes[FRAME_HEADER_LEN + MAX_PAYLOAD_LEN] = {};
};

// The packet of a finished frame: header and payload copied, then the check byte (XOR of frame
// bytes 4 .. len-3) and the end byte.
std::unique_ptr<CSendData> FinishPacket(const PacketHeader& header);

// Builders. Each answers a new packet, or null when asked for a unit, slot, item or preset that
// does not exist. They read the images and arrays under DataLock.
// A write of one slot of the live image: type 3 (music input) or 4 (output); type 7 is the
// item-list poll.
std::unique_ptr<CSendData> MakeParamPacket(int type, int channel, int param);
// A whole-block write of a music input (type 3) or an output (type 4) into device preset `preset`,
// taken from the live image (fromLive) or else from machine preset `preset` (fromStore).
std::unique_ptr<CSendData> MakeBlockPacket(int preset, int type, int channel, BOOL fromLive, BOOL fromStore);
// A whole-block read; with recall set for preset 1..6 the device makes that block live.
std::unique_ptr<CSendData> MakeReadRequest(int preset, int type, int channel, BOOL recall);
// A read of one system item.
std::unique_ptr<CSendData> MakeSystemReadRequest(int item, int preset);
// A write of one system item from its array.
std::unique_ptr<CSendData> MakeSystemPacket(int item, int preset);
