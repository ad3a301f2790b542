/*
 * Builds write packets from the live parameter image, stored preset images and the device-wide
 * system arrays. Each public maker first checks its block or item. It then takes DataLock and
 * copies the bytes into a zero-filled payload buffer. It adjusts the link byte, the lock stamp or
 * single special bytes. Finally it hands the payload to the protocol's slot, block or system write
 * builder.
 */
#include "model/ImagePackets.h"

#include "model/DataDefine.h"
#include "model/PendingFlags.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;

BYTE LinkFlag(int type, int channel)
{
    // Only an output on a linked channel sets the link byte; every input type sends 0.
    return (type == TYPE_OUTPUT && IsChannelLinked(channel)) ? 1 : 0;
}

// A locked first output block goes out with the lock character and the password.
void StampLock(BYTE* block)
{
    using namespace OutChannelBlock;
    // The whole password field is zeroed first, so a shorter password leaves zeros after it rather
    // than old image bytes; a longer one is cut to PASSWORD_LEN.
    block[LOCK_CHAR] = '!';
    std::memset(block + PASSWORD, 0, PASSWORD_LEN);
    std::memcpy(block + PASSWORD, LockPassword.data(), std::min<size_t>(PASSWORD_LEN, LockPassword.size()));
}

// The name field of the preset's image, its last byte always sent as 0.
void FillNamePayload(const BYTE* image, BYTE* payload)
{
    // One byte short of the field is copied and the last byte forced to 0, so a name filling the
    // whole field still goes out terminated.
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
    // Any item without a case here keeps the zero-filled buffer; MakeSystemPacket has already
    // refused items whose payload length is 0.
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
        // Only the first byte goes out; CheckPresetName sets it to 0 when no machine preset is
        // current.
        payload[0] = cur_password_data[0];
        break;
    case SYS_EXT_BLOCK:
        std::memcpy(payload, ExtBlockBytes, sizeof ExtBlockBytes);
        break;
    case SYS_PRESET_WRITE:
        std::memcpy(payload, PresetWriteBytes, sizeof PresetWriteBytes);
        break;
    case SYS_LOADED_PRESET:
        // The atomic preset number is read once and truncated to a byte.
        payload[0] = static_cast<BYTE>(LastReadPresetNo.load());
        break;
    default:
        break;
    }
}

} // namespace

std::unique_ptr<CSendData> MakeParamPacket(int type, int channel, int param)
{
    // The item-list poll needs no image or slot, so it skips the block lookup and the lock.
    if (type == TYPE_ITEM_POLL)
        return MakeSystemReadRequest(SYS_ITEM_LIST, 0);
    const auto block = FindBlock(type, channel);
    // A missing block or a slot outside 0..m_nSlots-1 yields null before the lock is taken.
    if (!block || param < 0 || param >= block->m_nSlots)
        return nullptr;
    DataGuard guard(DataLock);
    // The link byte is set only for output slots that SlotCarriesLink accepts, and only on a
    // linked channel; every other slot sends 0.
    const BYTE link = (type == TYPE_OUTPUT && SlotCarriesLink(param)) ? LinkFlag(type, channel) : 0;
    // The slot starts param slots of SLOT_SIZE past the block's offset; an offset of 100, param 2
    // and a SLOT_SIZE of 8 would read from image byte 116.
    return MakeSlotWrite(type, channel, param, link, ParamImage + block->m_nOffset + param * SLOT_SIZE);
}

std::unique_ptr<CSendData> MakeBlockPacket(int preset, int type, int channel, BOOL fromLive, BOOL fromStore)
{
    const auto block = FindBlock(type, channel);
    // The live image wins over the store. Preset 0 is never read from the store, so fromStore
    // alone with preset 0 gives no image and null.
    const BYTE* image = fromLive ? ParamImage : (fromStore && preset != 0 ? PresetImage(preset) : nullptr);
    if (!block || !IsPresetNumber(preset) || !image)
        return nullptr;
    BYTE payload[MAX_PAYLOAD_LEN] = {};
    DataGuard guard(DataLock);
    // Bytes past the block's size stay zero in the payload.
    std::memcpy(payload, image + block->m_nOffset, static_cast<size_t>(block->m_nSize));
    // Only the live first output block carries the lock state: the lock stamp while locked, or the
    // clear marker just after an unlock. A stored block goes as it was stored.
    if (fromLive && type == TYPE_OUTPUT && channel == 0 && DataLocked)
        StampLock(payload);
    else if (fromLive && type == TYPE_OUTPUT && channel == 0 && JustUnlocked)
        payload[OutChannelBlock::LOCK_CHAR] = OutChannelBlock::LOCK_MARKER_CLEAR;
    // Any block taken from the live image marks the preset modified, whichever device preset it is
    // written to.
    if (fromLive)
        PresetModified = 1;
    return MakeBlockWrite(preset, type, channel, LinkFlag(type, channel), payload);
}

std::unique_ptr<CSendData> MakeSystemPacket(int item, int preset)
{
    const BYTE* image = PresetImage(preset);
    // The answer is null for an item with no payload length or a preset without an image.
    if (SystemPayloadLen(item) == 0 || !image)
        return nullptr;
    BYTE payload[MAX_PAYLOAD_LEN] = {};
    DataGuard guard(DataLock);
    FillSystemPayload(item, image, payload);
    return MakeSystemWrite(item, preset, payload);
}

std::unique_ptr<CSendData> MakeSilencedAdvancedPacket()
{
    BYTE payload[MAX_PAYLOAD_LEN] = {};
    DataGuard guard(DataLock);
    FillAdvancedPayload(payload);
    // Only the copy's master-switch byte is zeroed, so a later plain advanced packet brings the
    // user's switch back.
    payload[SYSTEM_MASTER_SWITCH] = 0;
    return MakeSystemWrite(SYS_ADVANCED, 0, payload);
}
