#include "model/DataDefine.h"

#include "link/SendData.h"
#include "model/Globals.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

// The blocks tile the image exactly, each a whole number of slots.
static_assert(IMAGE_EFFECT_BLOCK + EffectBlock::SIZE == IMAGE_MIC_BLOCK);
static_assert(IMAGE_MIC_BLOCK + MicBlock::SIZE == IMAGE_MUSIC_BLOCKS);
static_assert(MusicBlockOffset(MUSIC_CHANNEL_COUNT) == IMAGE_OUT_BLOCKS);
static_assert(OutBlockOffset(OUT_CHANNEL_COUNT) == PARAM_IMAGE_SIZE);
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

std::atomic<int> PresetModified = 0;
std::atomic<int> LastReadPresetNo = 0;

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;

bool IsPresetNumber(int preset)
{
    return preset >= 0 && preset <= MACHINE_PRESET_COUNT;
}

// Where the block of one music input or output lies in an image.
struct BlockPlace
{
    int m_nOffset;
    int m_nSize;
    int m_nSlots;
};

std::optional<BlockPlace> FindBlock(int type, int channel)
{
    if (type == TYPE_MUSIC && channel >= 0 && channel < MUSIC_CHANNEL_COUNT)
        return BlockPlace{MusicBlockOffset(channel), MusicBlock::SIZE, MusicBlock::SLOT_COUNT};
    if (type == TYPE_OUTPUT && channel >= 0 && channel < OUT_CHANNEL_COUNT)
        return BlockPlace{OutBlockOffset(channel), OutChannelBlock::SIZE, OutChannelBlock::SLOT_COUNT};
    return std::nullopt;
}

// Output slots whose edits apply to linked channels too: bands, crossover, mix levels 1-8.
bool SlotCarriesLink(int param)
{
    return param < OutChannelBlock::BAND_COUNT || param == OutChannelBlock::SLOT_CROSSOVER ||
           param == OutChannelBlock::SLOT_MIX_A;
}

BYTE LinkFlag(int type, int channel)
{
    return (type == TYPE_OUTPUT && IsChannelLinked(channel)) ? 1 : 0;
}

// The item-list poll reads its item with a zero payload.
std::unique_ptr<CSendData> MakeItemListPoll()
{
    return MakeSystemReadRequest(SYS_ITEM_LIST, 0);
}

// A locked first output block goes out with the lock character and the password.
void StampLock(BYTE* block)
{
    using namespace OutChannelBlock;
    block[LOCK_CHAR] = '!';
    std::memset(block + PASSWORD, 0, PASSWORD_LEN);
    std::memcpy(block + PASSWORD, LockPassword.data(), std::min<size_t>(PASSWORD_LEN, LockPassword.size()));
}

// Payload length of each system item the program writes; 0 for any other item.
int SystemPayloadLen(int item)
{
    switch (item) {
    case SYS_NAME:
        return IMAGE_NAME_LEN;
    case SYS_CUR_PRESET:
        return 1;
    case SYS_EXT_BLOCK:
        return EXT_BLOCK_LEN;
    case SYS_SOURCE:
    case SYS_ADVANCED:
    case SYS_SPEAKER_ROLES_1:
    case SYS_SPEAKER_ROLES_2:
    case SYS_MODE:
    case SYS_WIFI_RESET:
    case SYS_FACTORY_RESET:
    case SYS_PRESET_WRITE:
    case SYS_LOADED_PRESET:
        return SLOT_SIZE;
    default:
        return 0;
    }
}

// The name field of the preset's image, its last byte always sent as 0.
void FillNamePayload(const BYTE* image, BYTE* payload)
{
    std::memcpy(payload, image + IMAGE_NAME, IMAGE_NAME_LEN - 1);
    payload[IMAGE_NAME_LEN - 1] = 0;
}

// The advanced values; their byte 3 counts only once byte 7 holds a copy of it.
void FillAdvancedPayload(BYTE* payload)
{
    std::memcpy(payload, system_data, sizeof system_data);
    if (system_data[7] == 0)
        payload[3] = 0;
}

// The payload of a system item; the wifi and factory resets carry zeros.
void FillSystemPayload(int item, const BYTE* image, BYTE* payload)
{
    switch (item) {
    case SYS_NAME:
        FillNamePayload(image, payload);
        break;
    case SYS_SOURCE:
        std::memcpy(payload, pc_source_set, sizeof pc_source_set);
        break;
    case SYS_ADVANCED:
        FillAdvancedPayload(payload);
        break;
    case SYS_SPEAKER_ROLES_1:
        std::memcpy(payload, system_spk_type, SLOT_SIZE);
        break;
    case SYS_SPEAKER_ROLES_2:
        std::memcpy(payload, system_spk_type + SLOT_SIZE, SLOT_SIZE);
        break;
    case SYS_MODE:
        std::memcpy(payload, ModeBytes, sizeof ModeBytes);
        break;
    case SYS_CUR_PRESET:
        payload[0] = cur_password_data[0];
        break;
    case SYS_EXT_BLOCK:
        std::memcpy(payload, ExtBlockBytes, sizeof ExtBlockBytes);
        break;
    case SYS_PRESET_WRITE:
        std::memcpy(payload, PresetWriteBytes, sizeof PresetWriteBytes);
        break;
    case SYS_LOADED_PRESET:
        payload[0] = static_cast<BYTE>(LastReadPresetNo.load());
        break;
    default:
        break;
    }
}

} // namespace

PacketHeader::PacketHeader(BYTE command, int preset, int type, int item, int payloadLen)
{
    const int len = std::clamp(payloadLen, 0, MAX_PAYLOAD_LEN);
    m_byBytes[0] = m_byBytes[1] = m_byBytes[2] = FRAME_SYNC;
    m_byBytes[3] = FRAME_START;
    m_byBytes[FRAME_COMMAND] = command;
    m_byBytes[FRAME_ADDRESS] = DEVICE_ADDRESS;
    m_byBytes[FRAME_PRESET] = static_cast<BYTE>(preset);
    m_byBytes[FRAME_TYPE] = static_cast<BYTE>(type);
    m_byBytes[FRAME_ITEM] = static_cast<BYTE>(item);
    PutInt16(m_byBytes + FRAME_LENGTH, len);
}

int PacketHeader::PayloadLen() const
{
    return m_byBytes[FRAME_LENGTH] | (m_byBytes[FRAME_LENGTH + 1] << 8);
}

std::unique_ptr<CSendData> FinishPacket(const PacketHeader& header)
{
    auto packet = std::make_unique<CSendData>();
    const int len = header.FrameLen();
    BYTE* buf = packet->AllocFrame(len);
    std::memcpy(buf, header.m_byBytes, static_cast<size_t>(len - 2));
    BYTE check = 0;
    for (int i = FRAME_COMMAND; i <= len - 3; ++i)
        check ^= buf[i];
    buf[len - 2] = check;
    buf[len - 1] = FRAME_END;
    return packet;
}

std::unique_ptr<CSendData> MakeParamPacket(int type, int channel, int param)
{
    if (type == TYPE_ITEM_POLL)
        return MakeItemListPoll();
    const auto block = FindBlock(type, channel);
    if (!block || param < 0 || param >= block->m_nSlots)
        return nullptr;
    PacketHeader header(CMD_WRITE, 0, type, channel, SLOT_SIZE);
    header.SetParam(static_cast<BYTE>(param));
    DataGuard guard(DataLock);
    if (type == TYPE_OUTPUT && SlotCarriesLink(param))
        header.SetLink(LinkFlag(type, channel));
    std::memcpy(header.Payload(), ParamImage + block->m_nOffset + param * SLOT_SIZE, SLOT_SIZE);
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeBlockPacket(int preset, int type, int channel, BOOL fromLive, BOOL fromStore)
{
    const auto block = FindBlock(type, channel);
    const BYTE* image = fromLive ? ParamImage : (fromStore && preset != 0 ? PresetImage(preset) : nullptr);
    if (!block || !IsPresetNumber(preset) || !image)
        return nullptr;
    PacketHeader header(CMD_WRITE, preset, type, channel, block->m_nSize);
    DataGuard guard(DataLock);
    header.SetLink(LinkFlag(type, channel));
    std::memcpy(header.Payload(), image + block->m_nOffset, static_cast<size_t>(block->m_nSize));
    if (fromLive && type == TYPE_OUTPUT && channel == 0 && DataLocked)
        StampLock(header.Payload());
    if (fromLive)
        PresetModified = 1;
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeReadRequest(int preset, int type, int channel, BOOL recall)
{
    if (!FindBlock(type, channel) || !IsPresetNumber(preset))
        return nullptr;
    PacketHeader header(CMD_READ, preset, type, channel, SLOT_SIZE);
    header.SetParam((recall && preset != 0) ? 0 : PARAM_WHOLE_BLOCK);
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeSystemReadRequest(int item, int preset)
{
    if (item < 0 || item > 0xFF || !IsPresetNumber(preset))
        return nullptr;
    return FinishPacket(PacketHeader(CMD_READ, preset, TYPE_SYSTEM, item, SLOT_SIZE));
}

std::unique_ptr<CSendData> MakeSystemPacket(int item, int preset)
{
    const int len = SystemPayloadLen(item);
    const BYTE* image = PresetImage(preset);
    if (len == 0 || !image)
        return nullptr;
    PacketHeader header(CMD_WRITE, preset, TYPE_SYSTEM, item, len);
    DataGuard guard(DataLock);
    FillSystemPayload(item, image, header.Payload());
    return FinishPacket(header);
}
