#include "tests/devicesim/SimRig.h"

#include "link/DeviceLink.h"
#include "link/FirmwareTransfer.h"
#include "link/Net_Socket.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "protocol/FrameFormat.h"
#include "tests/doubles/HidFakeDevice.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace {

// The watchdog's pauses for a whole view: between its steps, and after a firmware update.
constexpr int QuickWatchPauseMs = 50;
// The answering stand-in's wait, which its calls held by a test must never outlast.
constexpr int HeldPingWaitMs = 60000;

} // namespace

// m_hid is made in the initializer so that m_hidLink can bind the device to it at once.
CSimRig::CSimRig() : m_hid(std::make_shared<CHidFakeDevice>(HidPath)), m_hidLink(m_device, *m_hid)
{
    ResetProgramState();
    InitDefaultData();
    DeviceIp = "127.0.0.1";
}

CSimRig::~CSimRig()
{
    {
        // Quit is set under the lock so the restart thread cannot miss it between its check and
        // its wait.
        std::lock_guard lock(m_restartMutex);
        m_bRestartQuit = true;
    }
    m_restartDue.notify_all();
    m_backend.CallOffReturns();
    if (m_restartThread.joinable())
        m_restartThread.join();
    // A read still held by a restart the rig did not carry out is let go.
    for (const std::shared_ptr<CHidFakeDevice>& node : m_heldNodes)
        node->HoldReads(false);
    // The handler captures this rig, so it is removed before the rig goes.
    m_device.SetRestartHandler(nullptr);
    ResetProgramState();
}

void CSimRig::PlugUsb()
{
    m_backend.Plug(m_hid);
}

void CSimRig::ReplugUsb()
{
    // Each replug gets a fresh node with its own link. Both are kept in the rig's vectors, and the
    // node is plugged only once its link is attached.
    m_replugged.push_back(std::make_shared<CHidFakeDevice>(HidPath));
    m_replugLinks.push_back(std::make_unique<CSimHidLink>(m_device, *m_replugged.back()));
    m_backend.Plug(m_replugged.back());
}

void CSimRig::RestartOnUpdate(int downMs, bool comeBack)
{
    {
        std::lock_guard lock(m_restartMutex);
        m_nRestartDownMs = downMs;
        m_bComeBack = comeBack;
        // The thread is started once. Later calls only change the down time and whether the device
        // comes back.
        if (!m_restartThread.joinable())
            m_restartThread = std::thread([this] { RunRestarts(); });
    }
    // The handler runs on the thread that wrote the step, before its write returns: a read held
    // here is held from its start.
    m_device.SetRestartHandler([this](CSimDevice::Restart restart) {
        std::lock_guard lock(m_restartMutex);
        std::shared_ptr<CHidFakeDevice> held;
        // A read is held only at the restart ReadLateAt chose, and only while the node is present.
        // Otherwise held stays null and LetReadGo does nothing.
        if (m_lateReadAt == restart && (held = m_backend.Present(HidPath)))
        {
            held->HoldReads(true);
            m_heldNodes.push_back(held);
        }
        // The return is announced only when the restart thread will replug, which keeps this in
        // step with RunRestarts' own condition.
        if (m_bComeBack && m_stayAwayAfter != restart && m_backend.Present(HidPath))
            m_backend.ExpectReturn(HidPath);
        m_restarts.push_back({restart, std::move(held)});
        m_restartDue.notify_all();
    });
}

void CSimRig::ReadLateAt(CSimDevice::Restart restart, std::function<void()> whileGone)
{
    std::lock_guard lock(m_restartMutex);
    m_lateReadAt = restart;
    m_whileGone = std::move(whileGone);
}

int CSimRig::LateReads() const
{
    std::lock_guard lock(m_restartMutex);
    int reads = 0;
    for (const std::shared_ptr<CHidFakeDevice>& node : m_heldNodes)
        reads += node->LateReads();
    return reads;
}

void CSimRig::StayAwayAfter(CSimDevice::Restart restart)
{
    std::lock_guard lock(m_restartMutex);
    m_stayAwayAfter = restart;
}

void CSimRig::HoldAwayAfter(CSimDevice::Restart restart)
{
    std::lock_guard lock(m_restartMutex);
    m_heldAwayAfter = restart;
    m_bLetBack = false;
}

void CSimRig::LetBack()
{
    {
        std::lock_guard lock(m_restartMutex);
        m_bLetBack = true;
    }
    m_restartDue.notify_all();
}

int CSimRig::Restarts() const
{
    std::lock_guard lock(m_restartMutex);
    return m_nRestartsDone;
}

// The device answers before it restarts: the node goes a moment after the answer left, and comes
// back only where it was plugged in.
void CSimRig::RunRestarts()
{
    constexpr auto AfterAnswer = std::chrono::milliseconds(20);
    std::unique_lock lock(m_restartMutex);
    for (;;)
    {
        // Restarts queued by the handler are handled one at a time, in the order they came.
        m_restartDue.wait(lock, [this] { return m_bRestartQuit || !m_restarts.empty(); });
        if (m_bRestartQuit)
            return;
        const DueRestart due = m_restarts.front();
        m_restarts.pop_front();
        // Every wait checks quit, so the destructor's join never waits out a down time.
        if (m_restartDue.wait_for(lock, AfterAnswer, [this] { return m_bRestartQuit; }))
            return;
        // Whether the node was on USB is noted before it is unplugged; only then is it replugged
        // later.
        const std::vector<HidDeviceInfo> present = m_backend.Enumerate();
        const bool onUsb = std::any_of(present.begin(), present.end(),
                                       [](const HidDeviceInfo& info) { return info.m_strPath == HidPath; });
        m_backend.Unplug(HidPath);
        // A restart into the loader keeps the network client; every other kind drops it.
        if (due.m_restart != CSimDevice::Restart::IntoLoader)
            m_server.DropClient();
        LetReadGo(due, lock);
        if (m_restartDue.wait_for(lock, std::chrono::milliseconds(m_nRestartDownMs), [this] { return m_bRestartQuit; }))
            return;
        // Under a hold the node stays away past its down time until LetBack or quit.
        if (m_heldAwayAfter == due.m_restart)
        {
            m_restartDue.wait(lock, [this] { return m_bRestartQuit || m_bLetBack; });
            if (m_bRestartQuit)
                return;
        }
        // For example, with RestartOnUpdate(300, true) and the node plugged: 20 ms after the
        // answer it goes, and 300 ms later a new node comes back. The count rises whether or not a
        // node came back.
        if (m_bComeBack && onUsb && m_stayAwayAfter != due.m_restart)
            ReplugUsb();
        else
            m_backend.CallOffReturns();
        ++m_nRestartsDone;
    }
}

// The node has gone: what the test runs meanwhile, then the held read, which finds it gone.
void CSimRig::LetReadGo(const DueRestart& due, std::unique_lock<std::mutex>& lock)
{
    if (!due.m_pHeldNode)
        return;
    // The callback is copied under the lock. The lock is then dropped so the callback and the
    // released read can call back into the rig, such as LateReads, without deadlock.
    const std::function<void()> whileGone = m_whileGone;
    lock.unlock();
    if (whileGone)
        whileGone();
    due.m_pHeldNode->HoldReads(false);
    // The lock is taken again because the caller waits on the condition variable with it.
    lock.lock();
}

bool CSimRig::Serve()
{
    if (!m_server.Start())
        return false;
    // The link connects to the port the server was given, kept in the DevicePort global.
    DevicePort = m_server.Port();
    return true;
}

void CSimRig::LendPing(CNet_Socket& net, bool answers) const
{
    net.SetPingTool(answers ? m_ping.Tool(HeldPingWaitMs) : m_silentPing.Tool());
}

void CSimRig::TakePosts(CDeviceLink& link)
{
    link.m_KTVCommand.SetOwner(&m_target);
    // Both the command's owner and the global view pointer go to the same target, so every post is
    // recorded.
    TransportViewPtr = &m_target;
}

void CSimRig::Attach(CDeviceLink& link, bool pingAnswers)
{
    LendPing(link.m_netSocket, pingAnswers);
    link.m_netSocket.SetWatchPauses(QuickWatchPauseMs, QuickWatchPauseMs);
    DeviceIoLimits limits = QuickLimits();
    // The test's adjustment sees the quick limits and may change any of them before the link takes
    // them.
    if (m_adjustLimits)
        m_adjustLimits(limits);
    link.SetIoLimits(limits);
}

DeviceIoLimits CSimRig::QuickLimits()
{
    DeviceIoLimits limits;
    limits.m_nUsbReadWaitMs = 400;
    limits.m_nUsbReplyLimitMs = 400;
    limits.m_nNetRecvTimeoutMs = 300;
    limits.m_nNetReplyLimitMs = 600;
    limits.m_nNetReconnectPauseMs = 50;
    return limits;
}

void CSimRig::StretchReplyWaits(DeviceIoLimits& limits)
{
    limits.m_nUsbReadWaitMs = limits.m_nUsbReplyLimitMs = 60000;
    limits.m_nNetRecvTimeoutMs = limits.m_nNetReplyLimitMs = 60000;
}

FirmwareLimits CSimRig::QuickUpdateLimits()
{
    FirmwareLimits limits;
    limits.m_nUsbPreambleMs = 100;
    limits.m_nNetPreambleMs = 100;
    limits.m_nRestartPauseMs = 300;
    limits.m_nNetResetPauseMs = 50;
    limits.m_nNetSendRetryPauseMs = 50;
    return limits;
}

void CSimRig::HoldProgramsSet(CKTV_Data& model)
{
    // The model's values are written into ParamImage under DataLock and then copied to the
    // device's live set and its two speaker-role items, eight bytes each. The device thus starts
    // out holding what the program holds.
    std::lock_guard lock(DataLock);
    model.WriteToImage();
    m_device.SetImage(0, SimBytes(ParamImage, ParamImage + CSimDevice::ImageBytes));
    m_device.SetItem(SYS_SPEAKER_ROLES_1, SimBytes(system_spk_type, system_spk_type + 8));
    m_device.SetItem(SYS_SPEAKER_ROLES_2, SimBytes(system_spk_type + 8, system_spk_type + 16));
}

std::vector<CSimFrame> CSimRig::DialogueFrames() const
{
    std::vector<CSimFrame> frames = m_device.Frames();
    std::erase_if(frames, [](const CSimFrame& f) {
        // System frames for ItemList are left out, so the remaining frames are the dialogue alone.
        return f.m_byType == CSimDevice::TypeSystem && f.m_byItem == CSimDevice::ItemList;
    });
    return frames;
}

std::size_t CSimRig::MostSends() const
{
    std::map<std::string, std::size_t> sends;
    for (const CSimFrame& frame : DialogueFrames())
        ++sends[std::string(frame.m_raw.begin(), frame.m_raw.end())];
    std::size_t most = 0;
    for (const auto& [raw, count] : sends)
        most = std::max(most, count);
    return most;
}

std::size_t CSimRig::CountFrames(const std::function<bool(const CSimFrame&)>& which) const
{
    const std::vector<CSimFrame> frames = m_device.Frames();
    return std::count_if(frames.begin(), frames.end(), which);
}

std::size_t CSimRig::BlockReads() const
{
    return CountFrames([](const CSimFrame& f) {
        // Only reads of the music and output types count as block reads.
        return f.m_byCmd == SIM_READ && (f.m_byType == CSimDevice::TypeMusic || f.m_byType == CSimDevice::TypeOutput);
    });
}

std::size_t CSimRig::Writes() const
{
    return CountFrames([](const CSimFrame& f) { return f.m_byCmd == SIM_WRITE; });
}

std::size_t CSimRig::LateReplies() const
{
    // This is the server's count of answers sent after IoWaitSliceMs.
    return std::size_t(m_server.AnswersSentAfter(std::chrono::milliseconds(IoWaitSliceMs)));
}
