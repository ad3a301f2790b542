#include "link/Net_Socket.h"
#include "link/Ping_Net_Thread.h"
#include "link/ProgramState.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/devicesim/SimNetwork.h"
#include "tests/devicesim/SimPingScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char TtlAnswer[] = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.05 ms";
const char LoopbackCall[] = "-n -c 1 -W 1 127.0.0.1";
constexpr int QuickPauseMs = 50;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A wait that no passing test sits out, for a step that runs late on a crowded machine.
constexpr int WaitLimitMs = 30000;
// A pause a test means never to end by itself: longer than the wait for its end, so that a call
// that sat it out fails the test rather than holding it for good.
constexpr int EndlessPauseMs = 2 * WaitLimitMs;

// Waits until the ping stand-in has been called count times.
bool WaitForCalls(const CSimPingScript& script, std::size_t count, int waitMs)
{
    return WaitFor([&] { return script.Calls().size() >= count; }, waitMs);
}

// The watchdog on a device at 127.0.0.1, announcing to a recording view. Addresses change only
// while the watchdog is disarmed.
class WatchdogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DeviceIp = "127.0.0.1";
        TransportViewPtr = &m_view;
        m_net.SetWatchPauses(QuickPauseMs, CNet_Socket::AfterUpdatePauseMs);
    }
    void TearDown() override
    {
        m_net.StopWatchdog(FALSE);
        ResetProgramState();
    }

    void Arm(const CSimPingScript& script)
    {
        m_net.SetPingTool(script.Tool());
        m_net.StartWatchdog();
    }

    int Announcements() const { return m_view.Count(WM_NET_REACHABLE); }
    // Waits until the watchdog has ended count more steps than it had at first.
    bool WaitForSteps(int count)
    {
        const int first = m_net.WatchStepsEnded();
        return WaitFor([&] { return m_net.WatchStepsEnded() >= first + count; }, WaitLimitMs);
    }

    CSimMsgTarget m_view;
    CNet_Socket m_net;
};

TEST_F(WatchdogTest, OffTheDevicesSubnetNothingIsPingedAndTheDeviceIsUnreachable)
{
    DeviceIp = UncoveredTestAddress();
    CSimPingScript ping(TtlAnswer);
    m_net.m_bReachable = 1;
    Arm(ping);
    ASSERT_TRUE(WaitForSteps(3));
    m_net.StopWatchdog(TRUE);
    EXPECT_EQ(m_net.m_bReachable, 0);
    EXPECT_TRUE(ping.Calls().empty());
    EXPECT_EQ(Announcements(), 0);
}

TEST_F(WatchdogTest, ReachableDeviceIsAnnouncedOnceAndNotPingedAgain)
{
    CSimPingScript ping(TtlAnswer);
    auto start = Clock::now();
    Arm(ping);
    ASSERT_TRUE(m_view.WaitFor(WM_NET_REACHABLE, 1, FactLimitMs));
    EXPECT_GE(MsSince(start), CNet_Socket::WatchPeriodMs - 50);
    ASSERT_TRUE(WaitForSteps(4));
    m_net.StopWatchdog(TRUE);
    EXPECT_EQ(Announcements(), 1);
    EXPECT_EQ(ping.Calls(), std::vector<std::string>{LoopbackCall});
    EXPECT_EQ(m_net.m_bReachable, 1);
    SimMessage posted = m_view.Messages().front();
    EXPECT_EQ(posted.m_wParam, 0u);
    EXPECT_EQ(posted.m_lParam, 0);
}

// The view may handle the announcement before the watchdog's thread runs on, and connecting
// asks for the finding: it is stored by the time the announcement is posted.
class CReachabilityAtPost : public CSimMsgTarget
{
public:
    explicit CReachabilityAtPost(const CNet_Socket& net) : m_net(net) {}
    BOOL PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_NET_REACHABLE)
            m_nReachableAtPost = m_net.m_bReachable.load();
        return CSimMsgTarget::PostMessage(msg, wParam, lParam);
    }
    const CNet_Socket& m_net;
    std::atomic<int> m_nReachableAtPost{-1};
};

TEST_F(WatchdogTest, ReachabilityIsStoredBeforeTheAnnouncementIsPosted)
{
    CReachabilityAtPost view(m_net);
    TransportViewPtr = &view;
    CSimPingScript ping(TtlAnswer);
    Arm(ping);
    ASSERT_TRUE(view.WaitFor(WM_NET_REACHABLE, 1, FactLimitMs));
    m_net.StopWatchdog(TRUE);
    TransportViewPtr = &m_view;
    EXPECT_EQ(view.m_nReachableAtPost, 1);
}

TEST_F(WatchdogTest, PingWithoutTtlKeepsPingingWithoutAnnouncement)
{
    CSimPingScript ping("From 10.10.100.1 icmp_seq=1 Destination Host Unreachable");
    Arm(ping);
    ASSERT_TRUE(WaitForCalls(ping, 3, FactLimitMs));
    m_net.StopWatchdog(TRUE);
    EXPECT_EQ(Announcements(), 0);
    EXPECT_EQ(m_net.m_bReachable, 0);
}

TEST_F(WatchdogTest, AfterAFirmwareUpdateTheAnnouncementWaitsForTheDevice)
{
    JustUpdated = 1;
    CSimPingScript ping(TtlAnswer);
    // Timed from before the watchdog starts: the pause follows the ping, however late this thread
    // sees either.
    const auto armed = Clock::now();
    Arm(ping);
    ASSERT_TRUE(WaitForCalls(ping, 1, FactLimitMs));
    ASSERT_TRUE(m_view.WaitFor(WM_NET_REACHABLE, 1, CNet_Socket::AfterUpdatePauseMs + FactLimitMs));
    EXPECT_GE(MsSince(armed), CNet_Socket::AfterUpdatePauseMs);
    EXPECT_EQ(JustUpdated, 0);
}

TEST_F(WatchdogTest, StopDuringAPingWaitsForTheStepWhichAnnouncesButStoresNothing)
{
    CSimPingScript ping(TtlAnswer, 800);
    const auto armed = Clock::now();
    Arm(ping);
    ASSERT_TRUE(WaitForCalls(ping, 1, FactLimitMs));
    m_net.StopWatchdog(TRUE);
    EXPECT_GE(MsSince(armed), 800) << "the stop waited for the ping to end";
    EXPECT_EQ(Announcements(), 1);
    EXPECT_EQ(m_net.m_bReachable, 0);
    // Ended, the thread has done everything it would do after the stop.
    m_net.StopWatchdog(FALSE);
    EXPECT_EQ(m_net.WatchStepsEnded(), 1);
    EXPECT_EQ(ping.Calls().size(), 1u);
}

// The step's pause outlasts the wait for the stop: a stop that sat it out is seen not to return.
TEST_F(WatchdogTest, StopDuringAPauseReturnsAtOnce)
{
    m_net.SetWatchPauses(EndlessPauseMs, CNet_Socket::AfterUpdatePauseMs);
    CSimPingScript ping(TtlAnswer);
    Arm(ping);
    ASSERT_TRUE(m_view.WaitFor(WM_NET_REACHABLE, 1, FactLimitMs));
    ASSERT_TRUE(WaitFor([this] { return m_net.m_bReachable == 1; }, WaitLimitMs)) << "the step never stored its finding";
    EXPECT_TRUE(Returns([this] { m_net.StopWatchdog(TRUE); }, WaitLimitMs)) << "the stop waited for the pause";
    EXPECT_EQ(m_net.m_bReachable, 1);
    EXPECT_EQ(m_net.WatchStepsEnded(), 1);
}

TEST_F(WatchdogTest, LeavingTheSubnetAndComingBackAnnouncesAgain)
{
    CSimPingScript ping(TtlAnswer);
    Arm(ping);
    ASSERT_TRUE(m_view.WaitFor(WM_NET_REACHABLE, 1, FactLimitMs));
    m_net.StopWatchdog(TRUE);

    DeviceIp = UncoveredTestAddress();
    m_net.StartWatchdog();
    ASSERT_TRUE(WaitForSteps(3));
    m_net.StopWatchdog(TRUE);
    EXPECT_EQ(m_net.m_bReachable, 0);

    DeviceIp = "127.0.0.1";
    m_net.StartWatchdog();
    ASSERT_TRUE(m_view.WaitFor(WM_NET_REACHABLE, 2, FactLimitMs));
    m_net.StopWatchdog(TRUE);
    EXPECT_EQ(ping.Calls().size(), 2u);
}

TEST_F(WatchdogTest, EndedThreadRunsNoMoreSteps)
{
    CSimPingScript ping(TtlAnswer);
    m_net.SetPingTool(ping.Tool());
    m_net.StopWatchdog(FALSE);
    m_net.StartWatchdog();
    // The thread has left its loop for good: no step can come after this.
    EXPECT_TRUE(m_net.IsWatchdogEnded());
    EXPECT_EQ(m_net.WatchStepsEnded(), 0);
    EXPECT_TRUE(ping.Calls().empty());
    EXPECT_EQ(Announcements(), 0);
}

TEST(WatchdogThread, ArmedTimerGivesPausesThatEndOnStop)
{
    CPing_Net_Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    int first = thread.StartTimer(100);
    int second = thread.StartTimer(100);
    EXPECT_NE(first, second);
    EXPECT_TRUE(thread.IsRunning());
    auto start = Clock::now();
    EXPECT_TRUE(thread.Pause(150));
    EXPECT_GE(MsSince(start), 140);
    thread.StopTimer();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsInStep());
    // A pause of a stopped timer ends at once, not after its length.
    BOOL paused = TRUE;
    EXPECT_TRUE(Returns([&] { paused = thread.Pause(EndlessPauseMs); }, WaitLimitMs));
    EXPECT_FALSE(paused);
}

} // namespace
