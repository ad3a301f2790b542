#pragma once
// The device command engine: one per main view, a member of it. It owns the send queue of outgoing
// packets; the head packet is the one on the wire until the device answers it. It frames the bytes
// the link receives, checks each frame and dispatches the device's replies: an acknowledgement
// retires the head packet, a refusal rewinds it for sending again, a data reply is stored into the
// images and device-wide arrays and announced to the owner window by a posted message. Every
// accepted frame also moves the progress display of a running transfer or firmware update.
//
// Threads: the I/O worker receives and dispatches; the UI thread, the worker and the firmware
// reconnect poller all use the queue, so every queue operation takes the queue's own lock. The
// receiver has a lock of its own, which a clear of the queue takes too, so a clear never lands in
// the middle of a dispatch. Data replies and the frames that move a progress display are
// dispatched under DataLock (taken before the receiver's lock), so the builders never copy a
// half-stored block; acknowledgements and refusals of other packets never wait for it. What the
// owner window is to hear is gathered during the dispatch and posted once both locks are given up,
// under the owner's own lock, so the worker never posts while holding DataLock.

#include "link/ReplyFramer.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CSendData;
class CMsgTarget;
class CProgressSink;
class CStatusTextSink;
struct TextPair;

// The packets in sending order, element 0 the head. Shared with whoever holds the head, so a clear
// on one thread never frees a packet another thread is still sending.
using CSendDataQueue = std::deque<std::shared_ptr<CSendData>>;

// Connection state the reply dispatch shares with the connection, worker and update dialog: the
// handshake request is out and unanswered; the device answered a data request with nothing (it
// wants new firmware); the user is abandoning a firmware update.
extern std::atomic<int> HandshakePending;
extern std::atomic<int> DeviceNeedsUpdate;
extern std::atomic<int> UpdateAborting;

// The device tag as the device reported it: bytes 0..10 from the reply, byte 11 always 0.
constexpr int DEVICE_TAG_LEN = 12;
constexpr int DEVICE_TAG_REPLY_LEN = 11;
extern BYTE DeviceTagBytes[DEVICE_TAG_LEN];

// The bars and the status line the dispatch moves: the transfer-progress dialog's bar, the
// firmware update's bar and its status line. Null while no such window is open.
// The rule for these and the engine's owner: a window sets and clears its pointer only while
// holding DataLock, and clears it before it is destroyed; the worker uses a pointer only while
// holding DataLock, from the load to the last call, so it never calls a window being destroyed.
extern std::atomic<CProgressSink*> ProgressBarPtr;
extern std::atomic<CProgressSink*> UpdateProgressPtr;
extern std::atomic<CStatusTextSink*> m_pCurHexUpTip;

// Firmware-update step codes the progress display knows.
constexpr int HEXApply = 0x36;
constexpr int HEXStart = 0x37;
constexpr int HEXData = 0x38;
constexpr int HEXEnd = 0x39;
constexpr int IAP_DSP_REQUEST_INFO = 0x3A;
constexpr int IAP_DSP_DATA = 0x3B;
constexpr int IAP_DSP_END_INF = 0x3C;

class CKTVCommand
{
public:
    CKTVCommand() = default;
    CKTVCommand(const CKTVCommand&) = delete;
    CKTVCommand& operator=(const CKTVCommand&) = delete;
    virtual ~CKTVCommand() = default;

    // The window told about stored replies, transfer ends and firmware-update steps; set and
    // cleared under DataLock (the rule above), cleared before the window is destroyed. Once this
    // returns no post reaches the window it replaced, and posts gathered for that one are dropped.
    void SetOwner(CMsgTarget* owner);

    // Queueing: the queue owns a packet from here on; a null packet (a refused build) is not
    // queued and the call answers false.
    bool AddPacket(std::shared_ptr<CSendData> packet);
    int GetCount() const;

    // The head packet: null when the queue is empty. The holder keeps it alive even if the queue
    // is cleared meanwhile.
    std::shared_ptr<CSendData> GetHead() const;
    // The head taken as answered (WM_TRANSFER_DONE once it is the frame that ends its transfer).
    void RemoveHead();
    // A transfer queued whole: its last frame still queued is marked as its end, or, with every
    // frame of it answered already, the transfer is done at once.
    void EndTransfer(int transfer);
    // Empties the queue and resets the receiver; TakeQueue hands what was queued to the caller.
    void ClearQueue();
    CSendDataQueue TakeQueue();

    // The system items whose writes the owner follows: the last answered write of each (item and
    // preset), kept until taken, in no particular order.
    void FollowWrites(std::vector<int> items);
    std::vector<std::shared_ptr<CSendData>> TakeAnsweredWrites();

    // After a refusal: the head goes out again from its first byte, marked as a resend. Both do
    // nothing on an empty queue.
    void RewindHead();
    void MarkHeadResend();

    // Receiving, on the I/O worker. Each answers TRUE once a frame in the bytes has answered the
    // exchange (an acknowledgement or a data reply), FALSE while none has (nothing complete yet,
    // a refusal, a bad frame). A HID input report of n bytes carries frame bytes from its byte 1;
    // while no HID device is open, or for an empty report, the answer is TRUE and nothing is read.
    // The bytes taken are zeroed in the caller's buffer. ParseBytes frames raw bytes; bytes after
    // a complete frame are framed in the same call.
    BOOL OnUsbReport(BYTE* report, int n);
    BOOL OnNetData(BYTE* data, int n);
    BOOL ParseBytes(const BYTE* data, int n);
    void ResetReceiver();

    // Firmware update: the end of an update sent over the network, which the device does not
    // answer; the head step taken as acknowledged, for a step whose answer went with the device
    // as it restarted and which the device's coming back answers; and the update steps answered
    // so far, and whether the data phase's text is shown.
    void FinishUpdate();
    void TakeHeadAsAnswered();
    int GetSumPos() const { return m_nSum_Pos; }
    int GetDataPhase() const { return m_bDataPhase; }

protected:
    mutable std::mutex m_queueLock;
    CSendDataQueue m_queue;
    // Guarded by m_queueLock: the items followed, and the last answered write of each item and
    // preset.
    std::vector<int> m_followed;
    std::map<std::pair<int, int>, std::shared_ptr<CSendData>> m_answeredWrites;

private:
    using RxGuard = std::lock_guard<std::mutex>;
    using WindowGuard = std::lock_guard<std::recursive_mutex>;

    // How a frame's dispatch ended: it answered the exchange or not, or it needs DataLock, which
    // the dispatch did not hold, and was left as it came.
    enum class Dispatch
    {
        Answered,
        NotAnswered,
        NeedsDataLock,
    };
    static Dispatch Outcome(BOOL answered);
    // An answered packet kept when it writes an item followed; under m_queueLock.
    void FollowAnswered(const std::shared_ptr<CSendData>& packet);

    // The steps of one received frame: check, take its fields, test that its numbers and length
    // fit where it would be stored, move the progress display, dispatch by command.
    Dispatch DispatchFrame(bool dataLocked);
    Dispatch CmdCallback(bool dataLocked);
    void TakeReplyFields();
    bool ReplyFits() const;
    bool SystemReplyFits() const;
    void UpDataPGRange(const CSendData& head);
    void UpdateStepProgress(int stepCode);

    // Data replies by type and system item.
    BOOL OnDataReply();
    bool IsHandshakeAnswer() const;
    void StoreMusicInBlock();
    void StoreOutputBlock();
    void AnnounceOutputBlocks();
    void OnSystemReply();
    void StoreName();
    void StoreCurrentPreset();
    void StoreItemList();
    BYTE* ReplyImage() const;
    const BYTE* Payload() const;
    void CopyPayload(BYTE* dest, int len) const;

    // Telling the owner window, gathered and then posted, and the update dialog.
    void Post(UINT msg, WPARAM wParam, LPARAM lParam);
    void SendPosts();
    void ShowUpdateText(const TextPair& text);
    void SetUpdateBar(CProgressSink* bar, int pos);
    void ReportUpdateDone();

    // The owner and the posts gathered for it, guarded by m_ownerLock: the last lock of all, held
    // only to gather a post or hand the gathered ones to the owner.
    struct PendingPost
    {
        UINT m_nMsg;
        WPARAM m_wParam;
        LPARAM m_lParam;
    };
    std::mutex m_ownerLock;
    CMsgTarget* m_pOwner = nullptr;
    std::vector<PendingPost> m_posts;

    // The receiver, guarded by m_rxLock.
    std::mutex m_rxLock;
    CReplyFramer m_framer;

    // The fields of the accepted frame.
    int m_nPayloadLen = 0;
    int m_nReplyCmd = 0;
    int m_nReplyType = 0;
    int m_nReplyPreset = 0;
    int m_nReplyItem = 0;
    int m_nReplyParam = 0;

    // Firmware-update progress.
    std::atomic<int> m_bDataPhase{0};
    std::atomic<int> m_nSum_Pos{0};
};
