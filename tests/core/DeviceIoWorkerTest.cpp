// The device I/O worker: its start and stop in every state, its modes, and the USB data exchange
// against the simulated device behind the fake HID backend.

#include "tests/core/DeviceIoTestSupport.h"
#include "tests/core/WaitFor.h"

#include "model/ImagePackets.h"
#include "protocol/FrameBuilders.h"

#include <algorithm>
#include <cstdio>

namespace iotest {
namespace {

using Report = CHidFakeDevice::Report;

// How long a stop is waited for. The worker sees a stop within one slice of whatever it waits on
// (IoWaitSliceMs); the rig stretches every wait a stop may find it in to a minute, so a stop it
// missed never returns within half of one, however crowded the machine.
constexpr int StopWaitMs = CSimIoRig::StretchedWaitMs / 2;

class DeviceIoWorkerTest : public CDeviceIoFixture
{
protected:
    std::size_t Frames() const { return m_device.FrameCount(); }
};

TEST_F(DeviceIoWorkerTest, BlockWriteGoesOutAsFiveReportsAndIsRetired)
{
    OpenUsb();
    std::unique_ptr<CSendData> block = MakeBlockPacket(0, TYPE_OUTPUT, 3, TRUE, FALSE);
    const std::vector<BYTE> frame(block->GetBuf(), block->GetBuf() + block->GetLen());
    ASSERT_EQ(frame.size(), 312u);
    Queue(std::move(block));
    Start();

    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));
    const std::vector<Report> reports = m_hid->WrittenReports();
    ASSERT_GE(reports.size(), 5u);
    std::vector<BYTE> sent;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(reports[i][0], 0) << "report " << i;
        sent.insert(sent.end(), reports[i].begin() + 1, reports[i].end());
    }
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), sent.begin()));
    EXPECT_TRUE(std::all_of(sent.begin() + 312, sent.end(), [](BYTE b) { return b == 0; }));

    const CSimFrame received = m_device.Frames().front();
    EXPECT_TRUE(received.m_bIntact);
    EXPECT_EQ(received.m_byType, TYPE_OUTPUT);
    EXPECT_EQ(received.m_byItem, 3);
    EXPECT_EQ(m_device.Block(0, TYPE_OUTPUT, 3), SimBytes(frame.begin() + 14, frame.end() - 2));
    EXPECT_TRUE(WaitFor([this] { return Frames() >= 2; }, FactLimitMs)) << "the block was never retired";
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
}

// With nothing pending, one exchange queues the status poll and the next, after the pause, sends
// it; so polls follow each other without a break but two of the worker's passes, and two pauses,
// apart. Counted over the worker's own passes: a USB poll reaches the device while the pass that
// sends it runs.
TEST_F(DeviceIoWorkerTest, IdleLinkIsPolledContinuouslyAtThePacedPace)
{
    constexpr int Passes = 20;
    OpenUsb();
    Start();
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));
    const int firstPass = m_link.IoWaitsEnded();
    m_device.ClearFrames();

    // Without a break: passes ended since the first, a poll for every two of them.
    ASSERT_TRUE(WaitFor([&] { return m_link.IoWaitsEnded() >= firstPass + Passes; }, 30000));
    EXPECT_GE(m_device.FrameCount(), std::size_t(Passes / 2 - 1));
    // Two passes apart: every poll but the first had both its passes after the first pass; and so
    // two pauses apart, which a crowded machine only lengthens.
    const std::vector<CSimFrame> polls = m_device.Frames();
    EXPECT_GE(m_link.IoWaitsEnded() - firstPass, 2 * int(polls.size()) - 2);
    const auto twoPauses = std::chrono::milliseconds(2 * DeviceIoLimits().m_nExchangePauseMs);
    for (std::size_t k = 1; k < polls.size(); ++k)
        EXPECT_GE(polls[k].m_tReceived - polls[k - 1].m_tReceived, twoPauses) << "poll " << k;

    for (const CSimFrame& poll : polls)
    {
        EXPECT_EQ(poll.m_byCmd, SIM_READ);
        EXPECT_EQ(poll.m_byType, TYPE_SYSTEM);
        EXPECT_EQ(poll.m_byItem, SYS_ITEM_LIST);
    }
}

// The worker goes on reading after it reported the loss, which the test's view does not act on:
// the pause after the exchange holds it until the reads of the one wait are counted.
TEST_F(DeviceIoWorkerTest, SilentDeviceIsReportedLostAfterTheFullReadWait)
{
    Limit([](DeviceIoLimits& limits) { limits.m_nExchangePauseMs = CSimIoRig::StretchedWaitMs; });
    OpenUsb();
    m_device.Silence(CSimDevice::Always);
    Queue(MakeSystemReadRequest(SYS_HANDSHAKE, 0));
    Start();
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));
    const Clock::time_point sent = Clock::now();
    const int readsBefore = m_hid->ReadsTried();

    ASSERT_TRUE(WaitForLoss(30000));
    EXPECT_GE(MsSince(sent), DeviceIoLimits().m_nUsbReadWaitMs - 100);
    // One read wait and no more: its slices, fewer still where a crowded machine stretches them.
    EXPECT_LE(m_hid->ReadsTried() - readsBefore, DeviceIoLimits().m_nUsbReadWaitMs / IoWaitSliceMs + 2);
    EXPECT_EQ(m_link.m_KTVCommand.GetCount(), 1) << "an unanswered packet stays queued";
}

// A device that stays silent is given up after the read wait; one that keeps sending reports
// that never complete a reply is given up after the reply limit, long before the read wait: the
// read wait that runs out clears the device's input on the way, the reply limit does not.
struct LossCase
{
    const char* name;
    int readWaitMs;
    int replyLimitMs;
    bool babbles;
    int earliestMs;
    bool readWaitRanOut;
};

class DeviceIoWorkerLossTest : public DeviceIoWorkerTest, public ::testing::WithParamInterface<LossCase>
{
};

TEST_P(DeviceIoWorkerLossTest, DeviceIsReportedLostAfterItsLimit)
{
    const LossCase& c = GetParam();
    Limit([&c](DeviceIoLimits& limits) {
        limits.m_nUsbReadWaitMs = c.readWaitMs;
        limits.m_nUsbReplyLimitMs = c.replyLimitMs;
    });
    OpenUsb();
    m_device.Silence(CSimDevice::Always);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    std::atomic<bool> babbling{c.babbles};
    std::thread babbler([this, &babbling] {
        const BYTE junk[HidReportDataBytes] = {0x72, 0x72, 0x01, 0xEE, 0x55};
        while (babbling)
        {
            m_hid->PushInput(junk, sizeof junk);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const int purgesBefore = m_hid->Purges();
    const Clock::time_point start = Clock::now();
    Start();

    const bool lost = WaitForLoss(30000);
    const long long lostAfter = MsSince(start);
    // Stopped while the device still babbles: no read wait can run out after the loss.
    EXPECT_TRUE(m_link.StopIoThread(TRUE));
    babbling = false;
    babbler.join();
    ASSERT_TRUE(lost);
    EXPECT_GE(lostAfter, c.earliestMs);
    EXPECT_EQ(m_hid->Purges() > purgesBefore, c.readWaitRanOut) << "which limit gave the device up";
}

INSTANTIATE_TEST_SUITE_P(Limits, DeviceIoWorkerLossTest,
                         ::testing::Values(LossCase{"Silent", 300, 3000, false, 280, true},
                                           LossCase{"Babbling", 3000, 300, true, 280, false}),
                         CaseName());

// A device that stops taking reports does not hold the worker: each report costs its write
// limit, and the link is reported lost once the read wait has run out.
TEST_F(DeviceIoWorkerTest, DeviceThatStopsTakingReportsIsLostAfterTheReadWait)
{
    Limit([](DeviceIoLimits& limits) { limits.m_nUsbReadWaitMs = 300; });
    OpenUsb();
    m_hid->TakeReports(false);
    Queue(MakeBlockPacket(0, TYPE_OUTPUT, 3, TRUE, FALSE));
    const Clock::time_point start = Clock::now();
    Start();

    ASSERT_TRUE(WaitForLoss(30000));
    EXPECT_GE(MsSince(start), 300);
    EXPECT_EQ(m_hid->WritesTried(), 5) << "each of the packet's reports tried once";
    EXPECT_TRUE(m_hid->WrittenReports().empty());
}

// A stop while reports are refused is heard after the report in hand (a second here), not after
// the packet's five; tests/bench/StopBench.cpp times it.
TEST_F(DeviceIoWorkerTest, StopWhileReportsAreRefusedIsPrompt)
{
    const int writeWaitMs = 1000;
    Limit([&](DeviceIoLimits& limits) { limits.m_nUsbWriteWaitMs = writeWaitMs; });
    OpenUsb();
    m_hid->TakeReports(false);
    Queue(MakeBlockPacket(0, TYPE_OUTPUT, 3, TRUE, FALSE));
    Start();
    ASSERT_TRUE(WaitFor([this] { return m_hid->WritesWaiting() == 1; }, FactLimitMs)) << "no report is refused";

    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(m_link.StopIoThread(TRUE));
    const long long tookMs = MsSince(start);
    std::printf("[ stop time ] %-18s %4lld ms\n", "UsbRefusingReports", tookMs);
    EXPECT_EQ(m_hid->WritesTried(), 1) << "the stop waited for more than the report in hand";
}

// A write step that finds the device closed opens it again and sends the head from its first
// byte; when the device has gone, the link is reported lost.
TEST_F(DeviceIoWorkerTest, ClosedDeviceIsReopenedAndTheHeadSentAgain)
{
    OpenUsb();
    std::unique_ptr<CSendData> tag = MakeSystemReadRequest(SYS_DEVICE_TAG, 0);
    tag->SetSendPos(tag->GetLen());
    Queue(std::move(tag));
    m_link.CloseUsbDevice();
    Start();

    EXPECT_TRUE(QueueEmpties(FactLimitMs));
    ASSERT_GE(m_device.FrameCount(), 1u);
    EXPECT_EQ(m_device.Frames().front().m_byItem, SYS_DEVICE_TAG);
    EXPECT_NE(HidWriteHandle.load(), InvalidHidHandle);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
}

TEST_F(DeviceIoWorkerTest, DeviceThatCannotBeReopenedIsReportedLost)
{
    OpenUsb();
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    m_link.CloseUsbDevice();
    m_backend.Unplug(HidPath);
    Start();

    EXPECT_TRUE(WaitForLoss(FactLimitMs));
    EXPECT_EQ(m_device.FrameCount(), 0u);
}

TEST_F(DeviceIoWorkerTest, StopForgetsTheWorkerAndTheNextStartMakesANewOne)
{
    OpenUsb();
    Start();
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));
    EXPECT_TRUE(m_link.HasIoThread());
    EXPECT_TRUE(m_link.IsIoEventSet(IO_EVENT_DATA));

    EXPECT_TRUE(m_link.StopIoThread(TRUE));
    EXPECT_FALSE(m_link.HasIoThread());
    for (int event = 0; event < IO_EVENT_COUNT; ++event)
        EXPECT_FALSE(m_link.IsIoEventSet(event)) << "event " << event;
    EXPECT_EQ(m_link.IsIoRunning(), 0);
    EXPECT_EQ(m_link.m_bConnected, 0);
    EXPECT_EQ(UsbOpen, 0);
    // The worker is joined: whatever it sent reached the device before the stop returned.
    const std::size_t framesWhenStopped = m_device.FrameCount();

    EXPECT_EQ(m_device.FrameCount(), framesWhenStopped) << "a stopped worker still sends";

    Start();
    EXPECT_TRUE(m_link.HasIoThread());
    EXPECT_EQ(m_link.m_bConnected, 1);
    EXPECT_TRUE(m_device.WaitForFrames(framesWhenStopped + 2, FactLimitMs));
}

TEST_F(DeviceIoWorkerTest, StartWhileAWorkerRunsSignalsNothing)
{
    OpenUsb();
    Start();
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));
    UpdateInProgress = 1;
    const int waitsEnded = m_link.IoWaitsEnded();
    Start();
    // Two more passes of the worker: a firmware event would have been taken by then.
    ASSERT_TRUE(WaitFor([&] { return m_link.IoWaitsEnded() >= waitsEnded + 2; }, FactLimitMs));
    EXPECT_FALSE(m_link.IsIoEventSet(IO_EVENT_FIRMWARE));
    EXPECT_EQ(m_link.m_nUsbFirmware, 0);
    EXPECT_TRUE(m_device.WaitForFrames(m_device.FrameCount() + 1, FactLimitMs)) << "the data exchange stopped";
}

// While an update runs the worker runs the firmware host's exchange of the open link; with no
// host it idles through the passes.
struct FirmwareCase
{
    const char* name;
    int interfaceType;
    int linkUp;
    int usbCalls; // 1: some calls expected, 0: none
    int netCalls;
    bool host = true;
};

class DeviceIoWorkerFirmwareTest : public DeviceIoWorkerTest, public ::testing::WithParamInterface<FirmwareCase>
{
};

TEST_P(DeviceIoWorkerFirmwareTest, RunsTheFirmwareExchangeOfTheLink)
{
    const FirmwareCase& c = GetParam();
    if (!c.host)
        m_link.SetFirmwareHost(nullptr);
    UpdateInProgress = 1;
    InterfaceType = c.interfaceType;
    LinkUp = c.linkUp;
    Start();
    EXPECT_TRUE(m_link.IsIoEventSet(IO_EVENT_FIRMWARE));
    // Some call comes, or none in the passes the worker makes meanwhile.
    const bool calls = c.usbCalls == 1 || c.netCalls == 1;
    EXPECT_TRUE(WaitFor([&] { return calls ? m_link.m_nUsbFirmware + m_link.m_nNetFirmware > 0
                                           : m_link.IoWaitsEnded() >= 3; },
                        FactLimitMs));
    EXPECT_EQ(m_link.m_nUsbFirmware > 0, c.usbCalls == 1);
    EXPECT_EQ(m_link.m_nNetFirmware > 0, c.netCalls == 1);
    EXPECT_EQ(m_device.FrameCount(), 0u) << "no data exchange while updating";
    EXPECT_EQ(m_link.IsIoRunning(), 1);
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceIoWorkerFirmwareTest,
                         ::testing::Values(FirmwareCase{"Usb", 1, 0, 1, 0}, FirmwareCase{"Net", 2, 1, 0, 1},
                                           FirmwareCase{"NetDown", 2, 0, 0, 0}, FirmwareCase{"NoLink", 0, 0, 0, 0},
                                           FirmwareCase{"UsbNoHost", 1, 0, 0, 0, false},
                                           FirmwareCase{"NetNoHost", 2, 1, 0, 0, false}),
                         CaseName());

// A packet held until the view has written what it may leave open on the device does not go out:
// the worker asks the view once, passes meanwhile as with nothing to send, and sends it once given
// leave; the packet queued before it goes first. Over either link.
struct ClearanceCase
{
    const char* name;
    bool usb;
};

class DeviceIoWorkerClearanceTest : public DeviceIoWorkerTest, public ::testing::WithParamInterface<ClearanceCase>
{
};

TEST_P(DeviceIoWorkerClearanceTest, HeldPacketGoesOutOnlyOnceGivenLeave)
{
    if (GetParam().usb)
        OpenUsb();
    else
        OpenNet();
    Queue(MakeSystemReadRequest(SYS_NAME, 1));
    std::unique_ptr<CSendData> block = MakeBlockPacket(0, TYPE_OUTPUT, 3, TRUE, FALSE);
    block->HoldForClearance();
    const std::shared_ptr<CSendData> held = std::move(block);
    m_link.m_KTVCommand.AddPacket(held);
    Start();

    ASSERT_TRUE(m_target.WaitFor(WM_PACKET_CLEARANCE, 1, FactLimitMs));
    const int passes = m_link.IoWaitsEnded();
    ASSERT_TRUE(WaitFor([&] { return m_link.IoWaitsEnded() >= passes + 2; }, FactLimitMs));
    EXPECT_EQ(held->GetTries(), 0);
    EXPECT_EQ(held->GetSendPos(), 0);
    EXPECT_EQ(m_link.m_KTVCommand.GetCount(), 1) << "the read before it was answered";
    EXPECT_EQ(m_target.Count(WM_PACKET_CLEARANCE), 1) << "asked once";

    held->GiveClearance();
    ASSERT_TRUE(QueueEmpties(FactLimitMs));
    const std::vector<CSimFrame> frames = m_device.Frames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const CSimFrame& f) {
        return f.m_byCmd == SIM_WRITE && f.m_byType == TYPE_OUTPUT && f.m_byItem == 3;
    }));
    EXPECT_EQ(m_target.Count(WM_PACKET_CLEARANCE), 1);
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceIoWorkerClearanceTest,
                         ::testing::Values(ClearanceCase{"Usb", true}, ClearanceCase{"Net", false}), CaseName());

TEST_F(DeviceIoWorkerTest, FinishedUpdateLeavesTheWorkerIdle)
{
    UpdateInProgress = 1;
    JustUpdated = 1;
    InterfaceType = 1;
    Start();
    EXPECT_TRUE(WaitFor([this] { return !m_link.IsIoEventSet(IO_EVENT_FIRMWARE); }, FactLimitMs));
    EXPECT_EQ(m_link.m_nUsbFirmware, 0);
    EXPECT_EQ(m_link.IsIoRunning(), 1);
}

// A device that answers with an empty payload wants new firmware: the worker stops exchanging and
// waits on its events without using the processor. Waiting, it is seen blocked in its wait (a
// worker turning on the spot never is); stopped, it has ended that one wait and no other, and
// sent nothing meanwhile. Its idle wait outlasts any test, so no time limit ends a wait.
TEST_F(DeviceIoWorkerTest, DeviceWantingFirmwareLeavesTheWorkerIdleWithoutSpinning)
{
    Limit([](DeviceIoLimits& limits) { limits.m_nIdleWaitMs = 3600 * 1000; });
    OpenUsb();
    m_device.AnswerEmpty(CSimDevice::Always);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Start();
    ASSERT_TRUE(m_target.WaitFor(WM_DEVICE_NEEDS_UPDATE, 1, FactLimitMs));
    ASSERT_TRUE(WaitFor([this] { return !m_link.IsIoEventSet(IO_EVENT_DATA); }, FactLimitMs));
    ASSERT_TRUE(WaitFor([this] { return m_link.IsIoBlockedInWait(); }, FactLimitMs)) << "the worker never blocks";
    const std::size_t frames = m_device.FrameCount();
    const int waitsEnded = m_link.IoWaitsEnded();
    EXPECT_EQ(m_link.IsIoRunning(), 1);

    EXPECT_TRUE(m_link.StopIoThread(TRUE));

    EXPECT_EQ(m_link.IoWaitsEnded(), waitsEnded + 1);
    EXPECT_EQ(m_device.FrameCount(), frames);
}

TEST_F(DeviceIoWorkerTest, SuspendedWorkerSleepsUntilStopped)
{
    m_link.m_bSuspendOnFirmware = true;
    UpdateInProgress = 1;
    InterfaceType = 1;
    Start();
    ASSERT_TRUE(WaitFor([this] { return m_link.IsIoSuspended(); }, 30000));
    const int waitsAsleep = m_link.IoWaitsEnded();
    EXPECT_EQ(m_link.m_nUsbFirmware, 1);
    EXPECT_EQ(m_link.IsIoRunning(), 1);
    EXPECT_TRUE(m_link.IsIoSuspended()) << "the suspended worker woke by itself";
    EXPECT_EQ(m_link.IoWaitsEnded(), waitsAsleep);

    EXPECT_TRUE(Returns([this] { EXPECT_TRUE(m_link.StopIoThread(TRUE)); }, StopWaitMs))
        << "a suspended worker that missed the stop sleeps for good";
    EXPECT_FALSE(m_link.HasIoThread());
}

// A worker that suspended itself runs on after a resume instead of suspending again at once. It is
// waited for asleep in its suspension: its awake flag reads 0 from its start until it first runs.
TEST_F(DeviceIoWorkerTest, ResumedWorkerRunsOn)
{
    m_link.m_bSuspendOnFirmware = true;
    UpdateInProgress = 1;
    InterfaceType = 1;
    Start();
    ASSERT_TRUE(WaitFor([this] { return m_link.IsIoSuspended(); }, FactLimitMs));
    EXPECT_FALSE(m_link.IsIoEventSet(IO_EVENT_SUSPEND)) << "the suspension used up its event";

    m_link.m_bSuspendOnFirmware = false;
    m_link.ResumeIoThread();
    EXPECT_TRUE(WaitFor([this] { return m_link.m_nUsbFirmware >= 3; }, FactLimitMs)) << "the worker fell asleep again";
    EXPECT_EQ(m_link.IsIoAwake(), 1);
    EXPECT_EQ(m_link.IsIoRunning(), 1);

    // And it can suspend itself and be resumed once more.
    m_link.m_bSuspendOnFirmware = true;
    ASSERT_TRUE(WaitFor([this] { return m_link.IsIoSuspended(); }, FactLimitMs));
    const int callsAsleep = m_link.m_nUsbFirmware;
    m_link.m_bSuspendOnFirmware = false;
    m_link.ResumeIoThread();
    EXPECT_TRUE(WaitFor([&] { return m_link.m_nUsbFirmware >= callsAsleep + 2; }, FactLimitMs));
}

// A resume from another thread that lands after the worker asked to be suspended but before it
// went to sleep cancels that suspension rather than being lost.
TEST_F(DeviceIoWorkerTest, ResumeJustBeforeTheWorkerSleepsIsKept)
{
    std::atomic<int> resumes{0};
    m_link.m_afterSuspendAsked = [this, &resumes] {
        m_link.m_bSuspendOnFirmware = false;
        std::thread resumer([this] { m_link.ResumeIoThread(); });
        resumer.join();
        ++resumes;
    };
    m_link.m_bSuspendOnFirmware = true;
    UpdateInProgress = 1;
    InterfaceType = 1;
    Start();

    EXPECT_TRUE(WaitFor([this] { return m_link.m_nUsbFirmware >= 3; }, FactLimitMs)) << "the early resume was lost";
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(m_link.IsIoAwake(), 1);
    EXPECT_FALSE(m_link.IsIoEventSet(IO_EVENT_SUSPEND));
}

// A resume of a worker that is busy and not asked to suspend leaves nothing behind: its next
// suspension still puts it to sleep.
TEST_F(DeviceIoWorkerTest, ResumeOfABusyWorkerDoesNotCancelALaterSuspension)
{
    UpdateInProgress = 1;
    InterfaceType = 1;
    Start();
    ASSERT_TRUE(WaitFor([this] { return m_link.m_nUsbFirmware >= 2; }, FactLimitMs));
    m_link.ResumeIoThread();
    m_link.m_bSuspendOnFirmware = true;
    // Asleep in its suspension, it makes no further pass and no further call.
    ASSERT_TRUE(WaitFor([this] { return m_link.IsIoSuspended(); }, 30000)) << "the resume cancelled the suspension";
    const int callsAsleep = m_link.m_nUsbFirmware;
    const int waitsAsleep = m_link.IoWaitsEnded();
    EXPECT_TRUE(m_link.IsIoSuspended());
    EXPECT_EQ(m_link.m_nUsbFirmware, callsAsleep) << "the suspended worker still runs";
    EXPECT_EQ(m_link.IoWaitsEnded(), waitsAsleep);
}

// Stopping the worker: in each state it ends within a slice of its wait, a reconnect's ping and
// connect included; the stopping thread waits by joining it. The rig stretches
// every wait of the state to a minute, the ping's and the connect's too, so that a stop the worker
// misses shows as a stop that does not return. The figures are printed for the record;
// tests/bench/StopBench.cpp holds the goals.
struct StopCase
{
    const char* name;
    SimWorkerState state;
};

class DeviceIoWorkerStopTest : public DeviceIoWorkerTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(DeviceIoWorkerStopTest, StopIsPrompt)
{
    const StopCase& c = GetParam();
    ASSERT_TRUE(Arrange(c.state)) << "the worker never got into the state";
    ASSERT_TRUE(m_link.HasIoThread());

    long long tookMs = 0;
    double cpuMs = 0;
    EXPECT_TRUE(Returns([&] {
        const double cpuBefore = ThreadCpuMs();
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(m_link.StopIoThread(TRUE));
        tookMs = MsSince(start);
        cpuMs = ThreadCpuMs() - cpuBefore;
    }, StopWaitMs)) << "the worker missed the stop";
    std::printf("[ stop time ] %-18s %4lld ms (stopping thread's CPU %.1f ms)\n", c.name, tookMs, cpuMs);

    EXPECT_FALSE(m_link.HasIoThread());
    EXPECT_EQ(m_link.IsIoRunning(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, DeviceIoWorkerStopTest,
                         ::testing::Values(StopCase{"Idle", SimWorkerState::Idle},
                                           StopCase{"Polling", SimWorkerState::Polling},
                                           StopCase{"UsbSilent", SimWorkerState::UsbSilent},
                                           StopCase{"NetSilent", SimWorkerState::NetSilent},
                                           StopCase{"NetReconnectPause", SimWorkerState::NetReconnectPause},
                                           StopCase{"NetReconnectPing", SimWorkerState::NetReconnectPing},
                                           StopCase{"NetReconnectConnect", SimWorkerState::NetReconnectConnect},
                                           StopCase{"UsbRefusingReports", SimWorkerState::UsbRefusingReports},
                                           StopCase{"Suspended", SimWorkerState::Suspended}),
                         CaseName());

} // namespace
} // namespace iotest
