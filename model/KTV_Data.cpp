#include "model/KTV_Data.h"

#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "model/PendingFlags.h"
#include "model/TextFields.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <mutex>

CKTV_OutData* OutChannelTable[OUT_CHANNEL_COUNT] = {};

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;

// Only the live set and preset 6 carry an effect block worth loading.
constexpr int EffectPresetLive = 0;
constexpr int EffectPresetLast = 6;

// Tests a channel's flag and clears it, in that order; true when it was set.
template <typename Channel>
bool TakeFlag(Channel& channel, int (Channel::*isPending)() const, void (Channel::*setPending)(int))
{
    if (!(channel.*isPending)())
        return false;
    (channel.*setPending)(0);
    return true;
}

// The first pending equaliser band of a list, given its next device step; -1 when none.
int TakePendingBand(CKTVEQ& eq, int bandCount)
{
    for (int j = 0; j < bandCount; ++j) {
        CFilter* band = eq.GetAt(j);
        if (band != nullptr && band->IsPending()) {
            band->StepDeviceFreq(0);
            return j;
        }
    }
    return -1;
}

// Posted under DataLock with the live set's serial, so a set taking the live set's place after it
// leaves the notice stale.
void PostPresetNameChanged()
{
    std::lock_guard<std::recursive_mutex> windows(DataLock);
    if (TransportViewPtr != nullptr)
        TransportViewPtr->PostMessage(WM_PRESET_NAME_CHANGED, WPARAM(LiveSetSerial.load()));
}

char* LiveNameField()
{
    return reinterpret_cast<char*>(ParamImage + IMAGE_NAME);
}

std::unique_ptr<CSendData> TakeSystemPacket()
{
    if (AdvancedPending.exchange(0))
        return MakeSystemPacket(SYS_ADVANCED, 0);
    if (SourcePending.exchange(0))
        return MakeSystemPacket(SYS_SOURCE, 0);
    if (PresetNameResetPending.exchange(0)) {
        cur_password_data[0] = 0;
        return MakeSystemPacket(SYS_NAME, 0);
    }
    return nullptr;
}

std::unique_ptr<CSendData> TakeMusicPacket(CMusic_InData& input)
{
    if (TakeFlag(input, &CMusic_InData::IsPending, &CMusic_InData::SetPending))
        return input.StoreParams(1);
    if (TakeFlag(input, &CMusic_InData::IsThresholdPending, &CMusic_InData::SetThresholdPending))
        return input.StoreThreshold(1);
    const int band = TakePendingBand(input.GetEQ(), MusicBlock::BAND_COUNT);
    return band >= 0 ? input.StoreBand(band, input.GetBand(band)->GetSlotId()) : nullptr;
}

std::unique_ptr<CSendData> TakeOutputMixPacket(CKTV_OutData& output)
{
    if (TakeFlag(output, &CKTV_OutData::IsMixAPending, &CKTV_OutData::SetMixAPending))
        return output.WriteMixLevelsA(1);
    if (TakeFlag(output, &CKTV_OutData::IsMixBPending, &CKTV_OutData::SetMixBPending))
        return output.WriteMixLevelsB(1);
    return nullptr;
}

std::unique_ptr<CSendData> TakeOutputCrossoverPacket(CKTV_OutData& output)
{
    return output.TakeCrossoverPending() ? output.WriteCrossover(1) : nullptr;
}

std::unique_ptr<CSendData> TakeOutputPacket(CKTV_OutData& output)
{
    if (TakeFlag(output, &CKTV_OutData::IsNamePending, &CKTV_OutData::SetNamePending))
        return output.MakeNamePacket();
    if (TakeFlag(output, &CKTV_OutData::IsMainPending, &CKTV_OutData::SetMainPending))
        return output.WriteMainParams(1);
    if (TakeFlag(output, &CKTV_OutData::IsLimiterPending, &CKTV_OutData::SetLimiterPending))
        return output.WriteLimiter(1);
    const bool mixFirst = MixBeforeCrossover != 0;
    for (auto take : {mixFirst ? TakeOutputMixPacket : TakeOutputCrossoverPacket,
                      mixFirst ? TakeOutputCrossoverPacket : TakeOutputMixPacket}) {
        if (auto packet = take(output))
            return packet;
    }
    const int band = TakePendingBand(output.GetEQ(), OutChannelBlock::BAND_COUNT);
    return band >= 0 ? output.WriteBand(band, output.GetBand(band)->GetSlotId()) : nullptr;
}

// The lowest output channel whose bit is set, its bit cleared; -1 when none is.
int TakeChannelBit(std::atomic<int>& mask)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        const int bit = 1 << ch;
        if (mask & bit) {
            mask &= ~bit;
            return ch;
        }
    }
    return -1;
}

// Every band as the device will have it once a whole set has replaced the edits: at its own
// frequency, nothing left to step.
void ForgetBandSteps(CKTVEQ& eq)
{
    for (int i = 0; i < eq.GetSize(); ++i) {
        CFilter* band = eq.GetAt(i);
        band->SetDeviceFreq(band->GetFreq());
        band->StepDeviceFreq(0);
    }
}

} // namespace

CKTV_Data::CKTV_Data()
{
    InitLinkGroups();
}

CKTV_Data::~CKTV_Data()
{
    for (CKTV_OutData*& entry : OutChannelTable) {
        for (int i = 0; i < m_OutRoute.GetSize(); ++i) {
            if (entry == m_OutRoute.GetAt(i))
                entry = nullptr;
        }
    }
}

void CKTV_Data::InitLinkGroups()
{
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        LinkGroup[i] = i;
        OutChannelTable[i] = m_OutRoute.GetAt(i);
    }
    LRLinkActive = 0;
}

// The view's answer to a rename notice belongs to the set the device held before: a read afresh
// makes the device's current preset the program's, which a name send left pending would end.
void CKTV_Data::ClearAllPending(int advanced)
{
    m_Effect.SetAllPending(0);
    m_MicRoute.SetAllPending(0);
    m_MusicRoute.SetAllPending(0);
    m_OutRoute.SetAllPending(0);
    ClearRuleSends();
    AdvancedPending = advanced;
    SourcePending = 0;
    PresetNameResetPending = 0;
}

void CKTV_Data::LoadFromImage(const BYTE (&image)[PARAM_IMAGE_SIZE], int presetNo)
{
    DataGuard guard(DataLock);
    if (presetNo == EffectPresetLive || presetNo == EffectPresetLast)
        m_Effect.LoadFromBlock(image + IMAGE_EFFECT_BLOCK);
    m_MicRoute.LoadChannel(image + IMAGE_MIC_BLOCK, 0);
    for (int i = 0; i < m_MusicRoute.GetSize(); ++i)
        m_MusicRoute.LoadChannel(image + MusicBlockOffset(i), i);
    for (int i = 0; i < m_OutRoute.GetSize(); ++i)
        m_OutRoute.LoadChannel(image + OutBlockOffset(i), i);
}

void CKTV_Data::WriteToImage()
{
    DataGuard guard(DataLock);
    m_Effect.WriteToImage();
    m_MicRoute.ForEach([](CMIC_InData& mic) { mic.WriteToImage(); });
    m_MusicRoute.ForEach([](CMusic_InData& input) { input.StoreBands(); });
    m_OutRoute.ForEach([](CKTV_OutData& output) { output.WriteToImage(); });
}

void CKTV_Data::LayoutOutputCurves(const GraphRect& plot)
{
    m_OutRoute.ForEach([&plot](CKTV_OutData& output) { output.Layout(plot); });
}

void CKTV_Data::LayoutMusicCurves(const GraphRect& plot)
{
    m_MusicRoute.ForEach([&plot](CMusic_InData& input) { input.Layout(plot); });
}

// The whole scan runs under the data lock, so the slots it copies and the frames it builds never
// interleave with the view's own image writes and block transfers. From the handshake until the
// live read is done the device may hold other values than the form, or be another device: nothing
// pending goes out before the read shows which, however long the window takes to queue the read.
// What the read replaces its callers clear; the rest stays pending and goes once online.
std::unique_ptr<CSendData> CKTV_Data::NextPendingPacket()
{
    if (m_scanWatcher)
        m_scanWatcher();
    DataGuard guard(DataLock);
    if (!OnlineFlag)
        return MakeParamPacket(TYPE_ITEM_POLL, 0, 0);
    if (auto packet = NextRulePacket())
        return packet;
    if (auto packet = TakeSystemPacket())
        return packet;
    CheckPresetName();
    if (auto packet = NextEditPacket()) {
        PresetModified = 1;
        return packet;
    }
    return MakeParamPacket(TYPE_ITEM_POLL, 0, 0);
}

std::unique_ptr<CSendData> CKTV_Data::NextEditPacket()
{
    for (int i = 0; i < m_MusicRoute.GetSize(); ++i) {
        if (auto packet = TakeMusicPacket(*m_MusicRoute.GetAt(i)))
            return packet;
    }
    for (int i = 0; i < m_OutRoute.GetSize(); ++i) {
        if (auto packet = TakeOutputPacket(*m_OutRoute.GetAt(i)))
            return packet;
    }
    return nullptr;
}

// Each call clears a flag or steps a band's device frequency nearer its own, and the setters that
// mark run on the thread holding the lock, so the loops end. A whole block a rule owes is built as
// an edit would be, which marks the set changed: the set taking its place decides that.
std::vector<std::unique_ptr<CSendData>> CKTV_Data::TakePendingEdits()
{
    DataGuard guard(DataLock);
    const int modified = PresetModified;
    std::vector<std::unique_ptr<CSendData>> packets;
    while (auto packet = NextRulePacket())
        packets.push_back(std::move(packet));
    while (auto packet = NextEditPacket())
        packets.push_back(std::move(packet));
    PresetModified = modified;
    return packets;
}

void CKTV_Data::ForgetPendingEdits()
{
    DataGuard guard(DataLock);
    m_MusicRoute.ForEach([](CMusic_InData& input) {
        input.SetAllPending(0);
        ForgetBandSteps(input.GetEQ());
    });
    m_OutRoute.ForEach([](CKTV_OutData& output) {
        output.SetAllPending(0);
        output.SetNamePending(0);
        ForgetBandSteps(output.GetEQ());
    });
    CrossoverCommitPending = 0;
    OutputBlockPending = 0;
    PresetModified = 0;
}

void CKTV_Data::SetScanWatcher(std::function<void()> watcher)
{
    m_scanWatcher = std::move(watcher);
}

// The rules mark their sends together under DataLock, so a hold never goes out without what it
// holds; what is marked while the outputs are silent joins them. The master switch stays as the
// user set it, so the item that ends the hold carries it back.
std::unique_ptr<CSendData> CKTV_Data::NextRulePacket()
{
    DataGuard guard(DataLock);
    if (MasterHoldPending == MASTER_HOLD_DUE) {
        MasterHoldPending = MASTER_HOLD_ON;
        return MakeSilencedAdvancedPacket();
    }
    if (RoleItemsPending & ROLE_ITEM_FIRST) {
        RoleItemsPending &= ~ROLE_ITEM_FIRST;
        return MakeSystemPacket(SYS_SPEAKER_ROLES_1, 0);
    }
    if (RoleItemsPending & ROLE_ITEM_SECOND) {
        RoleItemsPending &= ~ROLE_ITEM_SECOND;
        return MakeSystemPacket(SYS_SPEAKER_ROLES_2, 0);
    }
    if (const int ch = TakeChannelBit(CrossoverCommitPending); ch >= 0)
        return m_OutRoute.GetAt(ch)->CommitCrossover();
    if (const int ch = TakeChannelBit(OutputBlockPending); ch >= 0)
        return m_OutRoute.GetAt(ch)->WriteBlock();
    if (MasterHoldPending == MASTER_HOLD_ON) {
        MasterHoldPending = MASTER_HOLD_NONE;
        return MakeSystemPacket(SYS_ADVANCED, 0);
    }
    return nullptr;
}

// Once the live set has changed, its name becomes the default name and no machine preset is
// current: written into the image and told to the view once, whose answer (PresetNameResetPending)
// sends it once. Ending the current preset here, under DataLock, keeps the scan from telling again
// before the answer came; a store or recall makes its preset current under the same lock, and the
// view leaves a notice from before it unanswered.
void CKTV_Data::CheckPresetName()
{
    if (!PresetModified)
        return;
    m_strPresetName = CharFieldToString(LiveNameField(), IMAGE_NAME_LEN);
    if (m_strPresetName == DefaultPresetName && cur_password_data[0] == 0 && LastSentPresetName == DefaultPresetName)
        return;
    StringToCharField(LiveNameField(), IMAGE_NAME_LEN, DefaultPresetName);
    LastSentPresetName = DefaultPresetName;
    cur_password_data[0] = 0;
    PostPresetNameChanged();
}
