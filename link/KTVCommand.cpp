#include "link/KTVCommand.h"

#include "link/Net_Socket.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "platform/HidHandle.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <cstring>

std::atomic<int> HandshakePending{0};
std::atomic<int> DeviceNeedsUpdate{0};
std::atomic<int> UpdateAborting{0};
BYTE DeviceTagBytes[DEVICE_TAG_LEN] = {};
std::atomic<CProgressSink*> ProgressBarPtr{nullptr};
std::atomic<CProgressSink*> UpdateProgressPtr{nullptr};
std::atomic<CStatusTextSink*> m_pCurHexUpTip{nullptr};

using QueueGuard = std::lock_guard<std::mutex>;

namespace {

// What the system items' replies carry: the name bytes a name reply sets (the two after them are
// cleared), the eight bytes of an array item, the item list's values, the handshake answer, and
// the name bytes a current-preset reply copies.
constexpr int NAME_REPLY_LEN = 13;
constexpr int NAME_CLEARED_LEN = 2;
constexpr int ITEM_ARRAY_LEN = 8;
constexpr int ITEM_LIST_LEN = 30;
constexpr int HANDSHAKE_REPLY_LEN = 1;
constexpr int PRESET_NAME_COPY_LEN = 15;
constexpr int ADVANCED_MIRROR = 7;
constexpr int ADVANCED_SOURCE = 3;
constexpr int SECOND_ROLES_AT = 8;

constexpr int LAST_OUTPUT = OUT_CHANNEL_COUNT - 1;

// The transfer-end notice says which kind of transfer ended.
constexpr LPARAM READ_TRANSFER = 0;
constexpr LPARAM WRITE_TRANSFER = 1;

// The firmware update's status texts.
constexpr TextPair UpdateBeginText{"固件更新开始 请勿中断", "Firmware update begins Do not interrupt"};
constexpr TextPair ProgrammingText{"数据传输中 请勿中断", "Programming Do not interrupt"};
constexpr TextPair UpdateDoneText{"更新完成", "Update successfully"};

// A data step never fills the update bar: that is left to the last step.
int StopShortOfEnd(int pos, int upper)
{
    return pos == upper ? pos - 1 : pos;
}

} // namespace

bool CKTVCommand::AddPacket(std::shared_ptr<CSendData> packet)
{
    if (!packet)
        return false;
    QueueGuard guard(m_queueLock);
    m_queue.push_back(std::move(packet));
    return true;
}

int CKTVCommand::GetCount() const
{
    QueueGuard guard(m_queueLock);
    return static_cast<int>(m_queue.size());
}

std::shared_ptr<CSendData> CKTVCommand::GetHead() const
{
    QueueGuard guard(m_queueLock);
    return m_queue.empty() ? nullptr : m_queue.front();
}

// The head leaves the queue answered. When it ends the user's transfer, the view hears that the
// transfer is done: once, however often the frame was refused and sent again.
void CKTVCommand::RemoveHead()
{
    int done = 0;
    {
        QueueGuard guard(m_queueLock);
        if (m_queue.empty())
            return;
        if (m_queue.front()->EndsTransfer())
            done = m_queue.front()->GetTransfer();
        FollowAnswered(m_queue.front());
        m_queue.pop_front();
    }
    if (done != 0)
        Post(WM_TRANSFER_DONE, static_cast<WPARAM>(done), 0);
}

// The queue runs in order and loses frames only at its head, so a transfer's frames still queued
// are the last it queued; with none left, the worker has had every one of them answered.
void CKTVCommand::EndTransfer(int transfer)
{
    {
        QueueGuard guard(m_queueLock);
        for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it)
            if ((*it)->GetTransfer() == transfer) {
                (*it)->SetEndsTransfer();
                return;
            }
    }
    Post(WM_TRANSFER_DONE, static_cast<WPARAM>(transfer), 0);
    SendPosts();
}

// The packets are released after both locks are given up.
void CKTVCommand::ClearQueue()
{
    TakeQueue();
}

CSendDataQueue CKTVCommand::TakeQueue()
{
    CSendDataQueue taken;
    RxGuard rx(m_rxLock);
    {
        QueueGuard guard(m_queueLock);
        taken.swap(m_queue);
    }
    m_framer.Reset();
    return taken;
}

void CKTVCommand::FollowWrites(std::vector<int> items)
{
    QueueGuard guard(m_queueLock);
    m_followed = std::move(items);
}

void CKTVCommand::FollowAnswered(const std::shared_ptr<CSendData>& packet)
{
    const int item = packet->SystemItemWritten();
    if (item >= 0 && std::find(m_followed.begin(), m_followed.end(), item) != m_followed.end())
        m_answeredWrites[{item, packet->GetBuf()[FRAME_PRESET]}] = packet;
}

std::vector<std::shared_ptr<CSendData>> CKTVCommand::TakeAnsweredWrites()
{
    std::vector<std::shared_ptr<CSendData>> writes;
    QueueGuard guard(m_queueLock);
    for (auto& [key, packet] : std::exchange(m_answeredWrites, {}))
        writes.push_back(std::move(packet));
    return writes;
}

void CKTVCommand::RewindHead()
{
    QueueGuard guard(m_queueLock);
    if (!m_queue.empty())
        m_queue.front()->Rewind();
}

void CKTVCommand::MarkHeadResend()
{
    QueueGuard guard(m_queueLock);
    if (!m_queue.empty())
        m_queue.front()->SetResend(1);
}

BOOL CKTVCommand::OnUsbReport(BYTE* report, int n)
{
    if (HidReadHandle.load() == InvalidHidHandle || n <= 0)
        return TRUE;
    return OnNetData(report + 1, n - 1);
}

BOOL CKTVCommand::OnNetData(BYTE* data, int n)
{
    if (n <= 0)
        return FALSE;
    const BOOL answered = ParseBytes(data, n);
    std::memset(data, 0, static_cast<size_t>(n));
    return answered;
}

// Every complete frame is dispatched and the receiver starts hunting again right after it, so a
// reply glued to the next one loses neither. Framing needs the receiver alone. A frame whose
// dispatch needs DataLock is left in the framer while the receiver is let go to take DataLock
// first, as the order of the locks asks, and dispatched again from the start under both; a clear
// that comes in that moment drops it, as it drops a half-received one.
BOOL CKTVCommand::ParseBytes(const BYTE* data, int n)
{
    if (!data || n <= 0)
        return FALSE;
    BOOL answered = FALSE;
    for (int used = 0; used < n;) {
        {
            RxGuard rx(m_rxLock);
            used += m_framer.Take(data + used, n - used);
            if (!m_framer.HasFrame())
                continue;
            const Dispatch result = DispatchFrame(false);
            if (result != Dispatch::NeedsDataLock) {
                answered = result == Dispatch::Answered || answered;
                continue;
            }
        }
        WindowGuard windows(DataLock);
        RxGuard rx(m_rxLock);
        if (m_framer.HasFrame())
            answered = DispatchFrame(true) == Dispatch::Answered || answered;
    }
    SendPosts();
    return answered;
}

CKTVCommand::Dispatch CKTVCommand::DispatchFrame(bool dataLocked)
{
    const Dispatch result = CmdCallback(dataLocked);
    if (result != Dispatch::NeedsDataLock)
        m_framer.Reset();
    return result;
}

CKTVCommand::Dispatch CKTVCommand::Outcome(BOOL answered)
{
    return answered ? Dispatch::Answered : Dispatch::NotAnswered;
}

void CKTVCommand::ResetReceiver()
{
    RxGuard rx(m_rxLock);
    m_framer.Reset();
}

// A frame that fails its check, names a unit, preset or length its destination cannot take, or
// arrives while nothing is queued (no request to answer) is dropped as not answering. A data
// reply stores and a numbered packet's answer moves a progress display: without DataLock such a
// frame is left alone, before anything is changed.
CKTVCommand::Dispatch CKTVCommand::CmdCallback(bool dataLocked)
{
    if (!m_framer.IsIntact())
        return Dispatch::NotAnswered;
    TakeReplyFields();
    const std::shared_ptr<CSendData> head = GetHead();
    if (!head || !ReplyFits())
        return Dispatch::NotAnswered;
    if (!dataLocked && (m_nReplyCmd == CMD_DATA || head->GetProgress() != 0))
        return Dispatch::NeedsDataLock;
    UpDataPGRange(*head);
    // The view hears which of its items was answered: the item of the frame it sent.
    if (head->GetNotify() && head->GetLen() > FRAME_ITEM)
        Post(WM_PACKET_REPLY, static_cast<WPARAM>(head->GetBuf()[FRAME_ITEM]), 0);
    switch (m_nReplyCmd) {
    case CMD_ACK:
        RemoveHead();
        return Dispatch::Answered;
    case CMD_NAK:
        RewindHead();
        MarkHeadResend();
        return Dispatch::NotAnswered;
    case CMD_DATA:
        return Outcome(OnDataReply());
    default:
        return Dispatch::Answered;
    }
}

void CKTVCommand::TakeReplyFields()
{
    const BYTE* frame = m_framer.Frame();
    m_nReplyCmd = frame[REPLY_COMMAND];
    m_nReplyPreset = frame[REPLY_PRESET];
    m_nReplyType = frame[REPLY_TYPE];
    m_nReplyItem = frame[REPLY_ITEM];
    m_nReplyParam = frame[REPLY_PARAM];
    m_nPayloadLen = m_framer.PayloadLen();
}

// Only replies whose contents get stored are tested; the others store nothing.
bool CKTVCommand::ReplyFits() const
{
    if (m_nReplyCmd != CMD_DATA || m_nPayloadLen == 0 || HandshakePending)
        return true;
    switch (m_nReplyType) {
    case TYPE_MUSIC:
        return IsPresetNumber(m_nReplyPreset) && m_nReplyItem < MUSIC_CHANNEL_COUNT &&
               m_nPayloadLen <= MusicBlock::SIZE;
    case TYPE_OUTPUT:
        return IsPresetNumber(m_nReplyPreset) && m_nReplyItem < OUT_CHANNEL_COUNT &&
               m_nPayloadLen <= OutChannelBlock::SIZE;
    case TYPE_SYSTEM:
        return SystemReplyFits();
    default:
        return true;
    }
}

bool CKTVCommand::SystemReplyFits() const
{
    switch (m_nReplyItem) {
    case SYS_NAME:
        return IsPresetNumber(m_nReplyPreset) && m_nPayloadLen >= NAME_REPLY_LEN;
    case SYS_SOURCE:
    case SYS_ADVANCED:
    case SYS_SPEAKER_ROLES_1:
    case SYS_SPEAKER_ROLES_2:
    case SYS_MODE:
        return m_nPayloadLen >= ITEM_ARRAY_LEN;
    case SYS_ITEM_LIST:
        return m_nPayloadLen <= ITEM_LIST_LEN;
    case SYS_DEVICE_TAG:
        return m_nPayloadLen >= DEVICE_TAG_REPLY_LEN;
    case SYS_CUR_PRESET:
        return IsPresetNumber(Payload()[0]);
    case SYS_EXT_BLOCK:
        return m_nPayloadLen <= EXT_BLOCK_LEN;
    default:
        return true;
    }
}

void CKTVCommand::UpDataPGRange(const CSendData& head)
{
    const int progress = head.GetProgress();
    if (progress == 0)
        return;
    WindowGuard windows(DataLock);
    if (head.GetStepCode() != 0) {
        UpdateStepProgress(head.GetStepCode());
        return;
    }
    if (CProgressSink* bar = ProgressBarPtr.load())
        bar->SetPos(progress);
    if (head.LastOfWriteReached(InterfaceType.load()))
        Post(WM_TRANSFER_END, 0, WRITE_TRANSFER);
    if (head.LastOfReadReached(InterfaceType.load()))
        Post(WM_TRANSFER_END, 0, READ_TRANSFER);
}

// Each answered step moves the update bar by one; the data steps stop one short of the end, which
// only the last step reaches.
void CKTVCommand::UpdateStepProgress(int stepCode)
{
    CProgressSink* bar = UpdateProgressPtr.load();
    int pos = bar ? bar->GetPos() + 1 : 1;
    const int upper = bar ? bar->GetRangeUpper() : 0;
    switch (stepCode) {
    case HEXApply:
        m_bDataPhase = 0;
        ShowUpdateText(UpdateBeginText);
        break;
    case HEXStart:
        m_bDataPhase = 0;
        break;
    case HEXData:
        if (m_bDataPhase == 0) {
            ShowUpdateText(ProgrammingText);
            pos = StopShortOfEnd(pos, upper);
            m_bDataPhase = 1;
        }
        break;
    case HEXEnd:
        ReportUpdateDone();
        pos = upper;
        break;
    case IAP_DSP_REQUEST_INFO:
        ShowUpdateText(ProgrammingText);
        m_bDataPhase = 1;
        break;
    case IAP_DSP_DATA:
        ShowUpdateText(ProgrammingText);
        pos = StopShortOfEnd(pos, upper);
        m_bDataPhase = 1;
        break;
    default:
        break;
    }
    ++m_nSum_Pos;
    SetUpdateBar(bar, pos);
}

void CKTVCommand::FinishUpdate()
{
    {
        WindowGuard windows(DataLock);
        ReportUpdateDone();
    }
    RemoveHead();
    SendPosts();
}

// As its acknowledgement would: the step's progress and text (the end of the update after
// HEXEnd), and the head gone from the queue.
void CKTVCommand::TakeHeadAsAnswered()
{
    const std::shared_ptr<CSendData> head = GetHead();
    if (!head)
        return;
    UpDataPGRange(*head);
    RemoveHead();
    SendPosts();
}

void CKTVCommand::ReportUpdateDone()
{
    ShowUpdateText(UpdateDoneText);
    CProgressSink* bar = UpdateProgressPtr.load();
    if (bar)
        SetUpdateBar(bar, bar->GetRangeUpper());
    m_bDataPhase = 0;
    JustUpdated = 1;
    Post(WM_UPDATE_DONE, 0, HEXEnd);
}

// A handshake in progress lets nothing but its own answer through. An empty payload is how the
// device asks for new firmware, which ends the exchange. A reply that completes nothing (another
// reply during the handshake, a type nothing takes) does not answer the exchange, so the
// transport loop's time limits decide what follows, as for silence.
BOOL CKTVCommand::OnDataReply()
{
    if (HandshakePending) {
        if (!IsHandshakeAnswer())
            return FALSE;
        RemoveHead();
        HandshakePending = 0;
        return TRUE;
    }
    if (m_nPayloadLen == 0) {
        DeviceNeedsUpdate = 1;
        Post(WM_DEVICE_NEEDS_UPDATE, 0, 0);
        return TRUE;
    }
    switch (m_nReplyType) {
    case TYPE_MIC:
    case TYPE_EFFECT:
        break;
    case TYPE_MUSIC:
        StoreMusicInBlock();
        break;
    case TYPE_OUTPUT:
        StoreOutputBlock();
        break;
    case TYPE_SYSTEM:
        OnSystemReply();
        break;
    default:
        return FALSE;
    }
    RemoveHead();
    return TRUE;
}

bool CKTVCommand::IsHandshakeAnswer() const
{
    return m_nReplyType == TYPE_SYSTEM && m_nReplyItem == SYS_HANDSHAKE &&
           m_nPayloadLen == HANDSHAKE_REPLY_LEN && Payload()[0] == 0;
}

void CKTVCommand::StoreMusicInBlock()
{
    CopyPayload(ReplyImage() + MusicBlockOffset(m_nReplyItem), m_nPayloadLen);
}

void CKTVCommand::StoreOutputBlock()
{
    CopyPayload(ReplyImage() + OutBlockOffset(m_nReplyItem), m_nPayloadLen);
    if (m_nReplyItem == LAST_OUTPUT)
        AnnounceOutputBlocks();
}

// The last output block ends a read: of the live set, of the six stored presets, or of a preset
// recalled into the live set (announced with its number).
void CKTVCommand::AnnounceOutputBlocks()
{
    if (m_nReplyParam != PARAM_WHOLE_BLOCK)
        Post(WM_READ_LIVE_DONE, static_cast<WPARAM>(m_nReplyPreset), 0);
    else if (m_nReplyPreset == 0)
        Post(WM_READ_LIVE_DONE, 0, 0);
    else if (m_nReplyPreset == MACHINE_PRESET_COUNT)
        Post(WM_READ_PRESETS_DONE, MACHINE_PRESET_COUNT, 0);
}

void CKTVCommand::OnSystemReply()
{
    switch (m_nReplyItem) {
    case SYS_NAME:
        StoreName();
        break;
    case SYS_SOURCE:
        CopyPayload(pc_source_set, ITEM_ARRAY_LEN);
        break;
    case SYS_ITEM_LIST:
        StoreItemList();
        break;
    case SYS_DEVICE_TAG:
        CopyPayload(DeviceTagBytes, DEVICE_TAG_REPLY_LEN);
        Post(WM_DEVICE_TAG, 0, 0);
        break;
    case SYS_ADVANCED:
        CopyPayload(system_data, ITEM_ARRAY_LEN);
        system_data[ADVANCED_MIRROR] = system_data[ADVANCED_SOURCE];
        break;
    case SYS_SPEAKER_ROLES_1:
        CopyPayload(system_spk_type, ITEM_ARRAY_LEN);
        Post(WM_SYSTEM_BLOCK_READ, 0, 0);
        break;
    case SYS_SPEAKER_ROLES_2:
        CopyPayload(system_spk_type + SECOND_ROLES_AT, ITEM_ARRAY_LEN);
        Post(WM_SYSTEM_BLOCK_READ, 1, 0);
        break;
    case SYS_MODE:
        CopyPayload(ModeBytes, ITEM_ARRAY_LEN);
        break;
    case SYS_CUR_PRESET:
        StoreCurrentPreset();
        break;
    case SYS_EXT_BLOCK:
        CopyPayload(ExtBlockBytes, m_nPayloadLen);
        Post(WM_SYSTEM_BLOCK_READ, 0, 0);
        break;
    default:
        break;
    }
}

// The name field keeps its last byte; the two before it are cleared.
void CKTVCommand::StoreName()
{
    BYTE* name = PresetImage(m_nReplyPreset) + IMAGE_NAME;
    CopyPayload(name, NAME_REPLY_LEN);
    std::memset(name + NAME_REPLY_LEN, 0, NAME_CLEARED_LEN);
}

// A stored preset being current also makes its name the live set's name.
void CKTVCommand::StoreCurrentPreset()
{
    const int preset = Payload()[0];
    if (preset != 0)
        std::memcpy(ParamImage + IMAGE_NAME, PresetImage(preset) + IMAGE_NAME, PRESET_NAME_COPY_LEN);
    cur_password_data[0] = static_cast<BYTE>(preset);
}

void CKTVCommand::StoreItemList()
{
    for (int i = 0; i < m_nPayloadLen; ++i)
        ItemListValues[i] = Payload()[i];
    Post(WM_ITEM_LIST, 0, m_nPayloadLen);
}

// A whole-block read of a stored preset goes into that preset's image; everything else, recalled
// presets included, into the live image.
BYTE* CKTVCommand::ReplyImage() const
{
    return PresetImage(m_nReplyParam == PARAM_WHOLE_BLOCK ? m_nReplyPreset : 0);
}

const BYTE* CKTVCommand::Payload() const
{
    return m_framer.Frame() + REPLY_PAYLOAD;
}

void CKTVCommand::CopyPayload(BYTE* dest, int len) const
{
    std::memcpy(dest, Payload(), static_cast<size_t>(len));
}

void CKTVCommand::SetOwner(CMsgTarget* owner)
{
    WindowGuard windows(DataLock);
    std::lock_guard guard(m_ownerLock);
    m_pOwner = owner;
    m_posts.clear();
}

// The gathered posts keep their capacity, so a dispatch allocates nothing once the link has run.
void CKTVCommand::Post(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard guard(m_ownerLock);
    if (m_pOwner)
        m_posts.push_back({msg, wParam, lParam});
}

void CKTVCommand::SendPosts()
{
    std::lock_guard guard(m_ownerLock);
    for (const PendingPost& post : m_posts)
        m_pOwner->PostMessage(post.m_nMsg, post.m_wParam, post.m_lParam);
    m_posts.clear();
}

void CKTVCommand::ShowUpdateText(const TextPair& text)
{
    WindowGuard windows(DataLock);
    CStatusTextSink* tip = m_pCurHexUpTip.load();
    if (tip && !UpdateAborting)
        tip->SetText(UiText(text));
}

void CKTVCommand::SetUpdateBar(CProgressSink* bar, int pos)
{
    WindowGuard windows(DataLock);
    if (bar && !UpdateAborting)
        bar->SetPos(pos);
}
