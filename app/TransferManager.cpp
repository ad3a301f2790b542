#include "app/TransferManager.h"

#include "app/TransferHost.h"
#include "link/DeviceLink.h"
#include "link/ProgressSink.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/ImagePackets.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PendingFlags.h"
#include "model/ValueTables.h"
#include "platform/MessageBoxHook.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <mutex>
#include <utility>

namespace {

using DataGuard = std::unique_lock<std::recursive_mutex>;

// A prompt that closes itself after two seconds.
constexpr DWORD PromptMs = 2000;

constexpr TextPair ReadingDeviceText{"正在读取设备数据,请稍后再试!", "Reading the device, please try again when it is done!"};
constexpr TextPair LeftOpenUnkeptText{
    "无法写入程序的状态文件夹:传输中断时,设备上未完成的场景写入或静音在下次连接时将无法自动恢复。",
    "The program's state folder cannot be written: should a transfer be cut short, a preset write or a mute it "
    "leaves on the device cannot be undone at the next connection."};

std::function<void(int)> QueuedHook;

} // namespace

CTransferManager::CTransferManager(CDeviceLink& link, CKTV_Data& data, CTransferHost& host, CSettingsStore& settings,
                                   const std::string& recordFolder)
    : m_link(link), m_linkData(data), m_host(host), m_record(settings, link.m_KTVCommand, recordFolder)
{
}

void CTransferManager::SetQueuedHook(std::function<void(int index)> hook)
{
    QueuedHook = std::move(hook);
}

void CTransferManager::HideTransferProgress()
{
    m_host.HideTransferProgress();
}

void CTransferManager::OnTransferDone(int transfer)
{
    m_record.Done(transfer);
    TellIfUnkept();
}

std::string CTransferManager::DropQueue()
{
    std::string text = m_record.Drop(m_link.m_KTVCommand.TakeQueue());
    TellIfUnkept();
    return text;
}

void CTransferManager::TellIfUnkept()
{
    if (m_record.TakeUnkeptNotice())
        m_host.TellUser(UiText(LeftOpenUnkeptText));
}

BOOL CTransferManager::RefusesTransfer() const
{
    if (!m_link.m_bConnected) {
        AfxMessageBox(UiText(DeviceNotConnectedText), MB_OK, 0);
        return TRUE;
    }
    return RefuseWhileReading();
}

BOOL CTransferManager::RefuseWhileReading() const
{
    if (!m_link.m_bConnected || OnlineFlag)
        return FALSE;
    AfxMessageBox(UiText(ReadingDeviceText), MB_OK, PromptSelector());
    return TRUE;
}

// Once the device has said who it is, the read that follows reaches its end: what is left open
// holds a close only until then, and one left open on another device never does.
BOOL CTransferManager::WorkInFlight() const
{
    return m_link.m_bConnected && (m_record.AwaitsDevice() || (m_record.HoldsLeftOpen() && !OnlineFlag));
}

// The unit is known by what the read just returned, before anything is written to it. A cut found
// on it is told, whatever is still open, unless this run told it as the link went: the work it
// stopped is not on the unit whole, and after a kill or a power loss nothing told the user of it
// then; the entry goes once the unit has answered, so a later connection tells nothing.
void CTransferManager::CloseLeftOpen()
{
    std::lock_guard lock(DataLock);
    const CUnitMarks unit = CUnitMarks::Read();
    m_record.UnitRead(unit);
    const auto found = m_record.FindLeftOpen(unit);
    if (!found)
        return;
    const std::string unfinished = m_record.FoundUnfinished();
    if (!unfinished.empty())
        m_host.TellUser(unfinished);
    const CLeftOpenState open = StillOpen(*found);
    if (open.IsEmpty()) {
        m_record.ForgetLeftOpen();
        return;
    }
    m_nRecording = m_record.BeginUndo(open);
    QueueUndoings(open);
    EndRecording();
}

void CTransferManager::GiveClearance()
{
    m_record.GiveClearance();
    TellIfUnkept();
}

// A switch is turned back on only while the unit still has it off: one turned on since, or set to
// another value, is the unit's own now. A bracket cannot be read back and is ended as it was left.
CLeftOpenState CTransferManager::StillOpen(const CLeftOpenState& left) const
{
    CLeftOpenState open = left;
    if (system_data[SYSTEM_MASTER_SWITCH] != 0)
        open.m_bySwitch = 0;
    if (open.m_nChannel != CLeftOpenState::NoChannel && m_linkData.GetOutData(open.m_nChannel)->GetChannelOn() != 0)
        open.m_nChannel = CLeftOpenState::NoChannel;
    return open;
}

// Each undoing changes one thing over the values the unit has just returned, which the model holds
// now; the form then shows the unit as the undoing leaves it.
void CTransferManager::QueueUndoings(const CLeftOpenState& open)
{
    if (open.m_nBracket != CLeftOpenState::NoBracket) {
        const BYTE end[SLOT_SIZE] = {0, static_cast<BYTE>(open.m_nBracket)};
        Queue(MakeSystemWrite(SYS_PRESET_WRITE, 0, end), CDeviceHold::ClosesPresetWrite());
    }
    if (open.m_bySwitch != 0) {
        system_data[SYSTEM_MASTER_SWITCH] = open.m_bySwitch;
        Queue(MakeSystemPacket(SYS_ADVANCED, 0), CDeviceHold::SoundsOutputs());
    }
    if (open.m_nChannel != CLeftOpenState::NoChannel) {
        CKTV_OutData* out = m_linkData.GetOutData(open.m_nChannel);
        out->SetChannelOn(open.m_byChannelOn);
        out->SetMainPending(0);
        Queue(out->WriteMainParams(1), CDeviceHold::SoundsChannel());
    }
}

void CTransferManager::BeginRecording(TransferWork work, int preset, const std::string& file)
{
    m_nRecording = m_record.Begin(work, preset, file);
}

// The record learns what the transfer may leave open before any of it is queued; its end is
// marked once it is queued, which may find it answered whole already.
void CTransferManager::EndRecording()
{
    const int transfer = std::exchange(m_nRecording, 0);
    m_record.QueuedWhole(transfer);
    int index = 0;
    for (std::shared_ptr<CSendData>& packet : std::exchange(m_recorded, {})) {
        m_link.m_KTVCommand.AddPacket(std::move(packet));
        if (QueuedHook)
            QueuedHook(index++);
    }
    m_link.m_KTVCommand.EndTransfer(transfer);
}

// A packet of a transfer is numbered and recorded, and held until the transfer is recorded whole.
void CTransferManager::Queue(std::unique_ptr<CSendData> packet, const CDeviceHold& hold)
{
    if (!packet)
        return;
    if (m_nRecording == 0) {
        m_link.m_KTVCommand.AddPacket(std::move(packet));
        return;
    }
    std::shared_ptr<CSendData> recorded = std::move(packet);
    recorded->SetTransfer(m_nRecording);
    m_record.Queued(m_nRecording, recorded, hold);
    m_recorded.push_back(std::move(recorded));
}

CSendData* CTransferManager::QueueProgress(std::unique_ptr<CSendData> packet)
{
    CSendData* queued = packet.get();
    if (queued)
        queued->SetProgress(m_nPacketSeq++);
    Queue(std::move(packet));
    return queued;
}

CSendData* CTransferManager::QueueLastProgress(std::unique_ptr<CSendData> packet)
{
    CSendData* queued = packet.get();
    if (queued)
        queued->SetProgress(m_nPacketSeq);
    Queue(std::move(packet));
    return queued;
}

// start 1 opens the bracket of preset n's write, 0 closes it.
void CTransferManager::QueuePresetWrite(BYTE start, int n)
{
    PresetWriteBytes[0] = start;
    PresetWriteBytes[1] = static_cast<BYTE>(n);
    Queue(MakeSystemPacket(SYS_PRESET_WRITE, 0),
          start != 0 ? CDeviceHold::OpensPresetWrite(n) : CDeviceHold::ClosesPresetWrite());
}

// Four music inputs and twelve outputs into device preset n, each a progress packet; with
// markLast the last output ends the write and carries the range's end value.
void CTransferManager::QueueBlocks(int n, BOOL fromLive, BOOL markLast)
{
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        QueueProgress(MakeBlockPacket(n, TYPE_MUSIC, i, fromLive, !fromLive));
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        auto packet = MakeBlockPacket(n, TYPE_OUTPUT, i, fromLive, !fromLive);
        if (markLast && i == OUT_CHANNEL_COUNT - 1) {
            if (CSendData* last = QueueLastProgress(std::move(packet)))
                last->SetLastOfWrite(1);
        } else {
            QueueProgress(std::move(packet));
        }
    }
}

void CTransferManager::QueueBlockReads(int n, BOOL recall)
{
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        QueueProgress(MakeReadRequest(n, TYPE_MUSIC, i, recall));
    for (int i = 0; i < OUT_CHANNEL_COUNT - 1; ++i)
        QueueProgress(MakeReadRequest(n, TYPE_OUTPUT, i, recall));
    if (CSendData* last = QueueLastProgress(MakeReadRequest(n, TYPE_OUTPUT, OUT_CHANNEL_COUNT - 1, recall)))
        last->SetLastOfRead(1);
}

void CTransferManager::ResetTransferProgress(int)
{
    std::lock_guard windows(DataLock);
    if (CProgressSink* bar = ProgressBarPtr.load()) {
        bar->SetRange(0, m_nPacketSeq);
        bar->SetPos(0);
    }
}

void CTransferManager::FinishBulk(int mode)
{
    ResetTransferProgress();
    TransferActive = 1;
    m_host.ShowTransferProgress(mode);
}

// The edits the scan has not sent yet reach the device's live set before the set is stored: the
// stored preset holds them, and sent later they would count as a change of it.
void CTransferManager::QueuePendingEdits()
{
    for (auto& packet : m_linkData.TakePendingEdits())
        Queue(std::move(packet));
}

// The whole step holds DataLock, so the scan never sees the set half written or PresetModified
// still set from the edits it replaces.
void CTransferManager::SendAllToDevice(int n, BOOL full, TransferWork work, const std::string& file)
{
    if (!m_link.m_bConnected) {
        if (n != 0)
            ShowConnectFailed();
        return;
    }
    m_nPacketSeq = 0;
    DataGuard lock(DataLock);
    BeginRecording(n != 0 ? TransferWork::PresetStore : work, n, file);
    if (full) {
        QueuePendingEdits();
        m_linkData.WriteToImage();
    } else {
        HoldMasterVolume(FALSE);
    }
    cur_password_data[0] = static_cast<BYTE>(n);
    MarkNewLiveSet();
    // A store's write carries the live name as the live preset's name: a name send asked for
    // before it is done, and left to the scan it would make no preset current.
    if (n != 0)
        PresetNameResetPending = 0;

    QueuePresetWrite(1, n);
    QueueProgress(MakeSystemPacket(SYS_NAME, n));
    Queue(MakeSystemPacket(SYS_SPEAKER_ROLES_1, 0));
    Queue(MakeSystemPacket(SYS_SPEAKER_ROLES_2, 0));
    if (full) {
        QueueProgress(MakeSystemPacket(SYS_NAME, 0));
        QueueProgress(MakeSystemPacket(SYS_CUR_PRESET, 0));
    }
    QueueBlocks(n, TRUE, TRUE);
    QueuePresetWrite(0, n);

    if (!full)
        HoldMasterVolume(TRUE);
    EndRecording();
    PresetModified = 0;
    FinishBulk(1);
}

// The bar's range ends one past the last value, and the transfer's end is announced before the
// last three packets are answered: the device takes them as it takes any other.
void CTransferManager::SendAllPresetsToDevice(const std::string& file)
{
    if (!m_link.m_bConnected)
        return;
    m_nPacketSeq = 0;
    BeginRecording(TransferWork::AllPresetsFileLoad, 0, file);
    const BYTE master = system_data[SYSTEM_MASTER_SWITCH];
    HoldMasterVolume(FALSE);

    QueuePresetWrite(1, 0);
    Queue(MakeSystemPacket(SYS_SPEAKER_ROLES_1, 0));
    Queue(MakeSystemPacket(SYS_SPEAKER_ROLES_2, 0));
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        QueueProgress(MakeBlockPacket(0, TYPE_MUSIC, i, TRUE, FALSE));
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
        QueueProgress(MakeBlockPacket(0, TYPE_OUTPUT, i, TRUE, FALSE));
    QueuePresetWrite(0, 0);

    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        QueuePresetWrite(1, n);
        QueueProgress(MakeSystemPacket(SYS_NAME, n));
        for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
            QueueProgress(MakeBlockPacket(n, TYPE_MUSIC, i, FALSE, TRUE));
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
            CSendData* block = QueueProgress(MakeBlockPacket(n, TYPE_OUTPUT, i, FALSE, TRUE));
            if (block && n == MACHINE_PRESET_COUNT && i == OUT_CHANNEL_COUNT - 1)
                block->SetLastOfWrite(1);
        }
        QueuePresetWrite(0, n);
    }

    system_data[SYSTEM_MASTER_SWITCH] = master;
    Queue(MakeSystemPacket(SYS_SOURCE, 0));
    Queue(MakeSystemPacket(SYS_ADVANCED, 0), CDeviceHold::SoundsOutputs());
    EndRecording();
    PresetModified = 0;
    FinishBulk(1);
}

// For the live set (n 0) the numbers go on after those of the identification reads queued just
// before, and the model stops marking changes until the read is done. A recall (n 1..6) replaces
// the live set in one step under DataLock: the edits still pending, and a name send asked for by
// one, are forgotten with it, or the scan would send the old values after the recalled ones, rename
// the recalled preset or make no preset current.
void CTransferManager::ReadPresetFromDevice(int n, int)
{
    DataGuard lock(DataLock, std::defer_lock);
    if (n != 0)
        lock.lock();
    OnlineFlag = 0;
    if (!m_link.m_bConnected) {
        if (lock.owns_lock())
            lock.unlock();
        ShowConnectFailed();
        return;
    }
    PresetModified = 0;
    cur_password_data[0] = static_cast<BYTE>(n);
    BeginRecording(n != 0 ? TransferWork::PresetRecall : TransferWork::DeviceRead, n);
    if (n != 0) {
        MarkNewLiveSet();
        PresetNameResetPending = 0;
        m_linkData.ForgetPendingEdits();
        m_nPacketSeq = 0;
        HoldMasterVolume(FALSE);
    }
    QueueBlockReads(n, n != 0);
    ResetTransferProgress();
    TransferActive = 1;
    if (n != 0) {
        QueueProgress(MakeSystemPacket(SYS_NAME, 0));
        HoldMasterVolume(TRUE);
        EndRecording();
        lock.unlock();
        m_host.ShowTransferProgress(1);
    } else {
        EndRecording();
        m_host.ShowTransferProgress(0);
    }
    PresetModified = 0;
}

// The six stored presets, block by block, into MachinePresets; the reply to the last one ends the
// transfer and the view writes the file.
BOOL CTransferManager::ReadAllPresetsFromDevice()
{
    if (!m_link.m_bConnected) {
        ShowConnectFailed();
        return FALSE;
    }
    if (!m_host.ChooseAllPresetsFile())
        return FALSE;
    DataGuard lock(DataLock);
    m_nPacketSeq = 0;
    BeginRecording(TransferWork::AllPresetsFileSave);
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
            QueueProgress(MakeReadRequest(n, TYPE_MUSIC, i, FALSE));
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
            CSendData* read = QueueProgress(MakeReadRequest(n, TYPE_OUTPUT, i, FALSE));
            if (read && n == MACHINE_PRESET_COUNT && i == OUT_CHANNEL_COUNT - 1)
                read->SetLastOfRead(1);
        }
    }
    EndRecording();
    FinishBulk(1);
    return TRUE;
}

// The worker reads system_data while it builds the advanced item, so the switch changes under
// DataLock (which callers in the middle of a transfer already hold).
void CTransferManager::HoldMasterVolume(BOOL restore)
{
    DataGuard lock(DataLock);
    if (restore) {
        system_data[SYSTEM_MASTER_SWITCH] = m_bySavedMaster;
    } else {
        m_bySavedMaster = system_data[SYSTEM_MASTER_SWITCH];
        system_data[SYSTEM_MASTER_SWITCH] = 0;
    }
    Queue(MakeSystemPacket(SYS_ADVANCED, 0),
          restore ? CDeviceHold::SoundsOutputs() : CDeviceHold::SilencesOutputs(m_bySavedMaster));
}

// Mute, the whole block, unmute: the channel is silent while its block is replaced, and recorded
// like any transfer that turns something off, so that a cut leaves it muted only until the next
// connection. With muteFirst the channel's own mute goes before, in the same transfer.
void CTransferManager::SendOutputBlockSteps(int ch, BOOL muteFirst)
{
    CKTV_OutData* out = m_linkData.GetOutData(ch);
    const BYTE on = out->GetChannelOn();
    BeginRecording(TransferWork::OutputChannelWrite, ch);
    if (muteFirst)
        QueueOutputMute(ch);
    out->SetChannelOn(0);
    out->SetMainPending(0);
    Queue(out->WriteMainParams(1), CDeviceHold::MutesChannel(ch, on));
    out->WriteToImage();
    Queue(MakeBlockPacket(0, TYPE_OUTPUT, ch, TRUE, FALSE));
    out->SetChannelOn(on);
    out->SetMainPending(0);
    Queue(out->WriteMainParams(1), CDeviceHold::SoundsChannel());
    EndRecording();
}

void CTransferManager::SendOutputBlock(int ch, BOOL muteFirst)
{
    if (m_link.m_bConnected)
        SendOutputBlockSteps(ch, muteFirst);
}

void CTransferManager::SendOutputBlockLocked(int ch, int)
{
    if (!m_link.m_bConnected)
        return;
    std::lock_guard lock(DataLock);
    SendOutputBlockSteps(ch, FALSE);
}

// The device's channel stays muted while the model keeps its switch; the block write that follows
// unmutes it. Alone it is a transfer of its own, so that a cut after it is undone like any other.
void CTransferManager::SendOutputMute(int ch)
{
    if (!m_link.m_bConnected)
        return;
    BeginRecording(TransferWork::OutputChannelWrite, ch);
    QueueOutputMute(ch);
    EndRecording();
}

void CTransferManager::QueueOutputMute(int ch)
{
    CKTV_OutData* out = m_linkData.GetOutData(ch);
    const BYTE on = out->GetChannelOn();
    out->SetChannelOn(0);
    out->SetMainPending(0);
    Queue(out->WriteMainParams(1), CDeviceHold::MutesChannel(ch, on));
    out->SetChannelOn(on);
    out->SetMainPending(0);
}

void CTransferManager::ResetOutputEqFreqs()
{
    const int ch = CurOutChannel;
    {
        std::lock_guard lock(DataLock);
        // Offline there is no device to keep silent: nothing is queued at all. Online the reset is
        // recorded, so that outputs a cut leaves silenced sound again at the next connection.
        const bool connected = m_link.m_bConnected;
        if (connected) {
            BeginRecording(TransferWork::OutputEqReset);
            HoldMasterVolume(FALSE);
        }
        ResetChannelEqFreqs(ch);
        for (int j = 0; j < OUT_CHANNEL_COUNT; ++j)
            if (j != ch && LinkGroup[j] == LinkGroup[ch])
                ResetChannelEqFreqs(j);
        if (connected) {
            HoldMasterVolume(TRUE);
            EndRecording();
        }
    }
}

void CTransferManager::ResetChannelEqFreqs(int ch)
{
    CKTV_OutData* out = m_linkData.GetOutData(ch);
    for (int b = 0; b < ISO_BANDS; ++b)
        out->GetBand(b)->ResetBand(IsoFreqTable[b]);
    if (!m_link.m_bConnected)
        return;
    out->WriteToImage();
    Queue(MakeBlockPacket(0, TYPE_OUTPUT, ch, TRUE, FALSE));
}

void CTransferManager::ShowConnectFailed()
{
    ShowConnectFailed(InterfaceType);
}

void CTransferManager::ShowConnectFailed(int interfaceType)
{
    if (interfaceType == 1)
        MessageBoxTimeoutShim(nullptr, UiText(UsbConnectFailText), "", MB_OK, 0, PromptMs);
    else if (interfaceType == 2)
        MessageBoxTimeoutShim(nullptr, UiText(WifiConnectFailText), "", MB_OK, 0, PromptMs);
}

void CTransferManager::ShowUsbConnectFailed()
{
    if (!UpdateInProgress)
        MessageBoxTimeoutShim(nullptr, UiText(UsbConnectFailText), "", MB_OK, 0, PromptMs);
}
