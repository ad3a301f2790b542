#pragma once
// The device side of the protocol, for tests of the link: it holds its own parameter images
// (the live set and six stored presets, 5000 bytes each) and device-wide arrays, answers every
// frame the program sends (acknowledgement, refusal or data reply), and records each frame it
// received. It is written from the frame layout alone, never from the program's own builders or
// parser, so that it can catch their faults. Faults to inject: silence, refusals, spoilt check
// bytes, empty data replies, replies cut into pieces or glued to further bytes, a false length
// field, and preset or channel numbers out of range. The transports (TCP and the fake HID
// device) feed it bytes from their own threads; every member is safe from any thread.

#include "tests/devicesim/SimFrame.h"
#include "tests/devicesim/SimFramer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

class CSimDevice
{
public:
    // The image layout.
    static constexpr int ImageBytes = 5000;
    static constexpr int PresetCount = 6;
    static constexpr int NameBytes = 16;
    static constexpr int MusicBlockAt = 296;
    static constexpr int MusicBlockBytes = 288;
    static constexpr int MusicChannels = 4;
    static constexpr int OutputBlockAt = 1448;
    static constexpr int OutputBlockBytes = 296;
    static constexpr int OutputChannels = 12;
    static constexpr int SlotBytes = 8;
    static constexpr int SlotCount = 37;
    // Wire codes.
    static constexpr int TypeMusic = 3;
    static constexpr int TypeOutput = 4;
    static constexpr int TypeSystem = 9;
    static constexpr int WholeBlock = 0x77;
    static constexpr int ItemName = 0;
    static constexpr int ItemList = 3;
    static constexpr int ItemTag = 4;
    static constexpr int ItemCurPreset = 52;
    static constexpr int ItemWifiReset = 65;
    static constexpr int ItemFactoryReset = 96;
    static constexpr int ItemHandshake = 204;
    static constexpr int ItemListBytes = 30;
    static constexpr int TagBytes = 11;
    // Fault counts: the next n frames, or every frame from now on.
    static constexpr int Always = -1;
    // Firmware-update steps.
    static constexpr int StepApply = 0x36;
    static constexpr int StepMcuStart = 0x37;
    static constexpr int StepMcuData = 0x38;
    static constexpr int StepEnd = 0x39;
    static constexpr int StepErase = 0x3A;
    static constexpr int StepDspData = 0x3B;
    static constexpr int StepPreamble = 0xFF;

    // The device restarts after HEXApply into its loader, after HEXEnd into the new firmware, and
    // into the firmware it has after a factory reset and at RestartWith.
    enum class Restart
    {
        IntoLoader,
        IntoFirmware,
        AfterFactoryReset,
        WithOtherSet,
    };
    using RestartHandler = std::function<void(Restart)>;

    CSimDevice();

    // The wire: bytes from the program in, reply bytes out as the pieces to send one by one. The
    // first form waits out the device's own time before it answers (the erase, a record's
    // write); the second leaves that wait to the caller.
    std::vector<SimBytes> Receive(const std::uint8_t* data, std::size_t n);
    std::vector<SimBytes> Receive(const std::uint8_t* data, std::size_t n, int& replyDelayMs);

    // What the device holds: images of preset 0 (live) .. 6, blocks, and the device-wide items
    // (2, 5, 6, 7, 8, 52, 64, 97, 98) as their frames carry them.
    SimBytes Image(int preset) const;
    void SetImage(int preset, const SimBytes& image);
    SimBytes Block(int preset, int type, int channel) const;
    SimBytes Item(int item) const;
    void SetItem(int item, const SimBytes& bytes);
    void SetTag(const std::string& tag);
    // A restart with another live set, as of a device changed while the program was away from it:
    // the restart handler hears of it as of any restart, on the caller's thread.
    void RestartWith(const SimBytes& liveImage);

    // What the device received.
    std::vector<CSimFrame> Frames() const;
    std::size_t FrameCount() const;
    void ClearFrames();
    bool WaitForFrames(std::size_t count, int waitMs) const;

    // Faults; a count of 0 ends one. A silence may also begin at the first read of a block, or at
    // the first write that matches (as a device stopped once that frame has reached it), which then
    // goes unanswered with every frame after it, until Silence(0). RefuseWrites and
    // SilenceWrites count the write frames alone: the reads are answered meanwhile. IgnoreRead
    // leaves every read of one item (a channel of a block type, or a system item) unanswered, as
    // a firmware that does not know it, until IgnoreRead(-1, -1). LoseEvery leaves every nth frame
    // from now on unanswered, SpoilEvery gives every nth reply a bad check byte, until given 0.
    // LoseFrame leaves the nth frame from now on unanswered, once, as a reply lost on the way, and
    // SpoilReply gives the nth reply from now on a bad check byte, once; LoseWrite counts writes;
    // HangUpAtWrite leaves it unanswered and hangs up on the network client, as a device whose
    // network end restarted, the port still taking connections (TakeHangUp tells the TCP server).
    // LoseAtRandom leaves each frame from now on unanswered with a chance of one in oneIn, drawn
    // from a generator of its own seeded with seed, so that a run can be had again; 0 ends it.
    // CutReply answers the nth frame from now on with the first half of its reply alone, as a
    // device that falls silent in the middle of a reply. ResetAfterReply answers the nth frame from
    // now on whole and then resets the connection, as a network end that restarts right after a
    // reply (TakeReset tells the TCP server). FaultsAfter has the next n frames answered as usual
    // whatever Silence, Refuse and AnswerEmpty say, which then begin with the frame after them: a
    // fault that comes at a known point of a dialogue, however far the program has got by the time
    // a test could bring it on.
    void Silence(int frames);
    void FaultsAfter(int frames);
    void SilenceFromRead(int type, int channel);
    void SilenceWrites(int frames);
    void IgnoreRead(int type, int item);
    void LoseEvery(int nth);
    void LoseFrame(int nth);
    void LoseAtRandom(int oneIn, unsigned seed);
    void CutReply(int nth);
    void ResetAfterReply(int nth);
    bool TakeReset();
    void SpoilReply(int nth);
    void LoseWrite(int nth);
    // The next writes that match go unanswered (lost) or refused, each as often as times says:
    // the one frame of a transfer a test means, wherever it falls in the count of frames.
    using FrameMatch = std::function<bool(const CSimFrame&)>;
    void LoseWriteWhere(FrameMatch match, int times);
    void RefuseWriteWhere(FrameMatch match, int times);
    void SilenceFromWrite(FrameMatch match);
    void HangUpAtWrite(int nth);
    bool TakeHangUp();
    void Refuse(int frames);
    void RefuseWrites(int frames);
    void SpoilCheck(int replies);
    void SpoilEvery(int nth);
    void AnswerEmpty(int replies);
    void SplitReplies(int pieceBytes);
    void GlueAfterNextReply(const SimBytes& bytes);
    void AnnounceLength(int length);
    void ReplyNumbers(int preset, int item);

    // The firmware update: the time the erase and each record's write take, what happens at a
    // restart (called outside the device's lock, on the transport's thread), the tag the new
    // firmware reports; refusing one step n times; falling silent from a step on, until Silence(0).
    void SetUpdateWaits(int eraseMs, int writeMs);
    void SetRestartHandler(RestartHandler handler);
    void SetTagAfterUpdate(const std::string& tag);
    void RefuseStep(int step, int times);
    void SilenceFromStep(int step);
    // The device's network end going away at the nth frame of a step, as when the processor behind
    // the Wi-Fi module restarts: that frame and every one after it go unanswered, until Silence(0),
    // and TakeNetworkDrop tells the TCP server once to close its listener and its client, with an
    // orderly close or with a reset.
    enum class NetworkDrop
    {
        None,
        Close,
        Reset,
    };
    void DropNetworkAtStep(int step, int nth = 1, NetworkDrop how = NetworkDrop::Close);
    NetworkDrop TakeNetworkDrop();
    // What the update brought: preamble reports (64 bytes of the pair each) and when the first and
    // the last came, the DSP image as the records wrote it (the last record's fill included), the
    // MCU image (start record and records, the last one's fill included), HEXEnd's checksum (-1
    // before it) and the updates completed.
    int PreambleReports() const;
    std::chrono::steady_clock::duration PreambleSpan() const;
    std::chrono::steady_clock::time_point PreambleStart() const;
    SimBytes ReceivedDsp() const;
    SimBytes ReceivedMcu() const;
    int ReceivedChecksum() const;
    int UpdatesApplied() const;
    bool WaitForUpdatesApplied(int count, int waitMs) const;
    // Each update step as it arrived: its code and when.
    using StepTime = std::pair<int, std::chrono::steady_clock::time_point>;
    std::vector<StepTime> UpdateStepTimes() const;

private:
    // Answering one frame: the reply's bytes, empty for silence.
    SimBytes Answer(const CSimFrame& frame);
    bool IsLeftUnanswered(const CSimFrame& frame);
    bool Dispatch(const CSimFrame& frame, CSimFrame& reply);
    bool Write(const CSimFrame& frame);
    bool WriteBlock(const CSimFrame& frame);
    bool WriteSystem(const CSimFrame& frame);
    bool Read(const CSimFrame& frame, SimBytes& payload);
    bool ReadBlock(const CSimFrame& frame, SimBytes& payload);
    bool ReadSystem(const CSimFrame& frame, SimBytes& payload);
    SimBytes Spoil(SimBytes bytes);
    SimBytes ItemListBytesNow() const;
    void FactoryReset();
    void StoreTag(const std::string& tag);
    // The update steps: stored, the wait before the answer, and the restart they cause.
    void TakeUpdateStep(const CSimFrame& frame);
    int UpdateWaitMs(const CSimFrame& frame) const;
    void StartStepSilence(const CSimFrame& frame);
    void StartNetworkDrop(const CSimFrame& frame);
    void CountPreamble(const std::uint8_t* data, std::size_t n);

    // Where a block lies in an image; -1 for a type or channel out of range.
    static int BlockOffset(int type, int channel);
    static int BlockBytes(int type);
    // Setting a fault, and taking one count of it: TRUE when it applies to this frame.
    void SetFault(int& fault, int value);
    static bool TakeFault(int& count);
    static bool TakeNth(int nth, int& counted);
    static bool TakeCountdown(int& countdown);
    static bool TakeMatch(const FrameMatch& match, int& times, const CSimFrame& frame);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_frameArrived;
    CSimFramer m_framer;
    SimBytes m_images[PresetCount + 1];
    std::map<int, SimBytes> m_items;
    SimBytes m_tag;
    std::vector<CSimFrame> m_frames;

    int m_nFaultsWait = 0;
    int m_nSilence = 0;
    int m_nSilenceFromType = -1;
    int m_nSilenceFromChannel = -1;
    FrameMatch m_silenceFromWrite;
    int m_nSilenceWrites = 0;
    int m_nIgnoredType = -1;
    int m_nIgnoredItem = -1;
    int m_nLoseEvery = 0;
    int m_nLoseCounted = 0;
    int m_nLoseFrameCountdown = 0;
    int m_nLoseOneIn = 0;
    std::mt19937 m_random;
    int m_nCutReplyCountdown = 0;
    int m_nResetCountdown = 0;
    bool m_bResetDue = false;
    int m_nSpoilReplyCountdown = 0;
    int m_nLoseWriteCountdown = 0;
    FrameMatch m_loseMatch;
    int m_nLoseMatchTimes = 0;
    FrameMatch m_refuseMatch;
    int m_nRefuseMatchTimes = 0;
    int m_nHangUpCountdown = 0;
    bool m_bHangUpDue = false;
    int m_nRefuse = 0;
    int m_nRefuseWrites = 0;
    int m_nSpoilCheck = 0;
    int m_nSpoilEvery = 0;
    int m_nSpoilCounted = 0;
    int m_nAnswerEmpty = 0;
    int m_nPieceBytes = 0;
    SimBytes m_glue;
    int m_nAnnouncedLength = -1;
    int m_nReplyPreset = -1;
    int m_nReplyItem = -1;

    // The firmware update.
    int m_nEraseMs = 0;
    int m_nWriteMs = 0;
    RestartHandler m_onRestart;
    std::vector<Restart> m_restartsDue;
    SimBytes m_updatedTag;
    int m_nRefuseStep = -1;
    int m_nRefuseStepTimes = 0;
    int m_nSilenceFromStep = -1;
    int m_nDropStep = -1;
    int m_nDropCountdown = 0;
    NetworkDrop m_dropHow = NetworkDrop::Close;
    NetworkDrop m_dropDue = NetworkDrop::None;
    bool m_bUpdating = false;
    bool m_bAfterPreambleByte = false;
    long long m_nPreamblePairs = 0;
    std::chrono::steady_clock::time_point m_firstPreamble;
    std::chrono::steady_clock::time_point m_lastPreamble;
    SimBytes m_dsp;
    SimBytes m_mcu;
    int m_nChecksum = -1;
    int m_nUpdatesApplied = 0;
    std::vector<StepTime> m_stepTimes;
};
