#pragma once
// The simulated device as the link tests meet it, in one piece: behind a fake HID device of the
// fake backend and behind a TCP server on 127.0.0.1, with the settings in memory, a ping stand-in
// that answers and one that does not, and a message target for a worker without a window. From
// construction to destruction the program's state is a fresh program's with the defaults filled
// in and the device's address on 127.0.0.1; the port is set where the link reads it once the
// device is served. A fixture may derive from it, so that its tests name the parts as their own.

#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimHidLink.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimTcpServer.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CDeviceLink;
class CHidFakeDevice;
class CKTV_Data;
class CNet_Socket;
struct DeviceIoLimits;
struct FirmwareLimits;

class CSimRig
{
public:
    static constexpr const char* HidPath = "/dev/hidraw5";
    static constexpr const char* PingReply = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.040 ms";

    CSimRig();
    ~CSimRig();
    CSimRig(const CSimRig&) = delete;
    CSimRig& operator=(const CSimRig&) = delete;

    // The device's ways in: plugged in over USB; plugged in again, as a new node of the same path,
    // after it was pulled out; served on 127.0.0.1 at the port the link reads (again after the
    // server's stop; false when no port could be had).
    void PlugUsb();
    void ReplugUsb();
    bool Serve();

    // The device's restarts, in a firmware update, after a factory reset or when told to: a little
    // after its answer it drops off USB (and off the network, unless it restarts into its loader)
    // and comes back downMs later, as a new node of the same path where it was plugged in; with
    // comeBack false it stays away. Restarts() counts those over (the node back, or given up). An
    // open of the node while a device that comes back is away waits for it: the program's pause
    // before it reopens is longer than the time away, which the restarts' thread may overrun on a
    // busy machine.
    void RestartOnUpdate(int downMs, bool comeBack = true);
    int Restarts() const;
    // The program's read of the answer before that restart (into the loader after HEXApply, into
    // the new firmware after HEXEnd) held back until the node has gone, as a worker that runs late
    // on a busy machine reads it: the answer goes with the node. whileGone runs on the restarts'
    // thread once the node has gone, before the read is let go. LateReads counts the reads that
    // found the node gone with the answer still in it, on the nodes held so.
    void ReadLateAt(CSimDevice::Restart restart, std::function<void()> whileGone = {});
    int LateReads() const;
    // The device does not come back from that one restart; the others as RestartOnUpdate says.
    void StayAwayAfter(CSimDevice::Restart restart);
    // The device kept away after that one restart until LetBack, an open of its node waiting for
    // it meanwhile as for any return: a test acts while it is away however slowly the test runs.
    void HoldAwayAfter(CSimDevice::Restart restart);
    void LetBack();

    // A device link on the rig: its pings go to the stand-in that answers or to the one that does
    // not, the answering one waited for as long as a test holds its calls (every reopening of the
    // network link begins with a ping, so a test holds a reopening there with
    // m_ping.HoldCallsAfter); its engine posts to the rig's message target, where no window takes
    // the posts. An attached link gets short waits besides, so that a lost link is over soon,
    // changed as m_adjustLimits says when a test set it first.
    void LendPing(CNet_Socket& net, bool answers = true) const;
    void TakePosts(CDeviceLink& link);
    void Attach(CDeviceLink& link, bool pingAnswers);
    static DeviceIoLimits QuickLimits();
    // Reply waits that cannot run out during a test, however starved the machine: only a fault
    // the test brings on ends the link.
    static void StretchReplyWaits(DeviceIoLimits& limits);
    std::function<void(DeviceIoLimits&)> m_adjustLimits;
    // A firmware update's own waits shortened so that a test takes seconds; the steps' answer
    // limits stay long enough for a loaded machine.
    static FirmwareLimits QuickUpdateLimits();

    // The device holding the program's own set: the model's live image and the speaker roles.
    void HoldProgramsSet(CKTV_Data& model);

    // What the device received: less the status polls, which the worker sends whenever its queue
    // runs empty and which are no part of a dialogue; counted by kind.
    std::vector<CSimFrame> DialogueFrames() const;
    // The most times one frame of the dialogue, byte for byte, went out.
    std::size_t MostSends() const;
    std::size_t CountFrames(const std::function<bool(const CSimFrame&)>& which) const;
    std::size_t BlockReads() const;
    std::size_t Writes() const;
    // The replies the program may have taken for lost: those that went out a receive slice or more
    // after their request came. The worker waits for a reply in slices and looks at its limit
    // between them, so a worker the machine holds up after a slice gives up however soon the reply
    // followed; a reply within one slice of its request is always seen.
    std::size_t LateReplies() const;

    // The parts, destroyed in reverse order.
    CSimDevice m_device;
    CSimTcpServer m_server{m_device};
    std::shared_ptr<CHidFakeDevice> m_hid;
    CSimHidLink m_hidLink;
    CHidFakeBackend m_backend;
    CSettingsStoreMemory m_store;
    CSimPingScript m_ping{PingReply};
    CSimPingScript m_silentPing{"no answer"};
    CSimMsgTarget m_target;

private:
    // A restart to carry out, with the node whose reads it holds back (none when it holds none).
    struct DueRestart
    {
        CSimDevice::Restart m_restart;
        std::shared_ptr<CHidFakeDevice> m_pHeldNode;
    };
    void RunRestarts();
    void LetReadGo(const DueRestart& due, std::unique_lock<std::mutex>& lock);

    // The nodes plugged in again, with their attachments to the device; kept to the end, since
    // the program's worker may still be writing to one that was pulled out.
    std::vector<std::shared_ptr<CHidFakeDevice>> m_replugged;
    std::vector<std::unique_ptr<CSimHidLink>> m_replugLinks;
    // The restarts to carry out, on a thread of their own.
    mutable std::mutex m_restartMutex;
    std::condition_variable m_restartDue;
    std::deque<DueRestart> m_restarts;
    // The restart whose answer is read late, what runs while the node is gone, the nodes held.
    std::optional<CSimDevice::Restart> m_lateReadAt;
    std::function<void()> m_whileGone;
    std::vector<std::shared_ptr<CHidFakeDevice>> m_heldNodes;
    std::optional<CSimDevice::Restart> m_stayAwayAfter;
    std::optional<CSimDevice::Restart> m_heldAwayAfter;
    bool m_bLetBack = false;
    int m_nRestartDownMs = 0;
    bool m_bComeBack = true;
    bool m_bRestartQuit = false;
    int m_nRestartsDone = 0;
    std::thread m_restartThread;
};
