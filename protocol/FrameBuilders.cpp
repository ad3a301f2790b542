/*
 * Builds write and read request frames for blocks, slots and system items, each after checking its
 * arguments against the image layout. FindBlock and SystemPayloadLen decide what exists and how
 * many bytes a write copies from the caller, so the caller's buffer must hold at least that many.
 * Every frame is finished by FinishPacket.
 */
#include "protocol/FrameBuilders.h"

#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "protocol/PacketHeader.h"
#include "protocol/SendData.h"

#include <cstring>

std::optional<BlockPlace> FindBlock(int type, int channel)
{
    // Only music inputs and outputs have blocks here; mic, effect and system give none. Output
    // channel 2 lies at 1448 + 2 * 296 = 2040, 296 bytes in 37 slots.
    if (type == TYPE_MUSIC && channel >= 0 && channel < MUSIC_CHANNEL_COUNT)
        return BlockPlace{MusicBlockOffset(channel), MusicBlock::SIZE, MusicBlock::SLOT_COUNT};
    if (type == TYPE_OUTPUT && channel >= 0 && channel < OUT_CHANNEL_COUNT)
        return BlockPlace{OutBlockOffset(channel), OutChannelBlock::SIZE, OutChannelBlock::SLOT_COUNT};
    return std::nullopt;
}

bool IsPresetNumber(int preset)
{
    return preset >= 0 && preset <= MACHINE_PRESET_COUNT;
}

bool SlotCarriesLink(int param)
{
    // True for slots below 31, the crossover and the first mix slot; the main, second mix, limiter
    // and text slots are not among them.
    return param < OutChannelBlock::BAND_COUNT || param == OutChannelBlock::SLOT_CROSSOVER ||
           param == OutChannelBlock::SLOT_MIX_A;
}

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
    // Items not listed, such as the item list or the handshake, answer 0 and so get no write
    // frame.
    default:
        return 0;
    }
}

std::unique_ptr<CSendData> MakeSlotWrite(int type, int channel, int param, BYTE link, const BYTE* slot)
{
    const auto block = FindBlock(type, channel);
    if (!block || param < 0 || param >= block->m_nSlots)
        return nullptr;
    // A slot write always addresses preset 0, the live image, with the slot number in the param
    // byte.
    PacketHeader header(CMD_WRITE, 0, type, channel, SLOT_SIZE);
    header.SetParam(static_cast<BYTE>(param));
    header.SetLink(link);
    std::memcpy(header.Payload(), slot, SLOT_SIZE);
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeBlockWrite(int preset, int type, int channel, BYTE link, const BYTE* block)
{
    const auto place = FindBlock(type, channel);
    if (!place || !IsPresetNumber(preset))
        return nullptr;
    PacketHeader header(CMD_WRITE, preset, type, channel, place->m_nSize);
    header.SetLink(link);
    std::memcpy(header.Payload(), block, static_cast<size_t>(place->m_nSize));
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeSystemWrite(int item, int preset, const BYTE* payload)
{
    const int len = SystemPayloadLen(item);
    if (len == 0 || !IsPresetNumber(preset))
        return nullptr;
    PacketHeader header(CMD_WRITE, preset, TYPE_SYSTEM, item, len);
    std::memcpy(header.Payload(), payload, static_cast<size_t>(len));
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeReadRequest(int preset, int type, int channel, BOOL recall)
{
    if (!FindBlock(type, channel) || !IsPresetNumber(preset))
        return nullptr;
    PacketHeader header(CMD_READ, preset, type, channel, SLOT_SIZE);
    // Recall is ignored for preset 0, whose read always asks for the whole block.
    header.SetParam((recall && preset != 0) ? 0 : PARAM_WHOLE_BLOCK);
    return FinishPacket(header);
}

std::unique_ptr<CSendData> MakeSystemReadRequest(int item, int preset)
{
    // Any item that fits the item byte may be read, including those SystemPayloadLen gives 0.
    if (item < 0 || item > 0xFF || !IsPresetNumber(preset))
        return nullptr;
    return FinishPacket(PacketHeader(CMD_READ, preset, TYPE_SYSTEM, item, SLOT_SIZE));
}
