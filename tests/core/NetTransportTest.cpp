#include "link/Net_Socket.h"
#include "link/ProgramState.h"
#include "model/GlobalsLink.h"
#include "platform/Adapters.h"
#include "platform/PingTool.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimNetwork.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimTcpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// An answer is recognised by a ttl= field, which TtlAnswer has and NoAnswer lacks.
const char TtlAnswer[] = "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
                         "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.041 ms";
const char NoAnswer[] = "From 127.0.0.1 icmp_seq=1 Destination Host Unreachable";

// The handshake request exactly as it goes out on the wire.
const BYTE HandshakeRequest[] = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0xCC, 0x00, 0x00, 0x00,
                                 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x6E, 0xAA};
// The tag request, answered with a 27-byte reply.
const BYTE TagRequest[] = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x04, 0x00, 0x00, 0x00,
                           0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xA6, 0xAA};

// How long a call that should end early is waited for.
constexpr int ReturnLimitMs = 30000;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A port on loopback where nothing listens.
int ClosedLoopbackPort()
{
    // The server and device are destroyed on return; the caller uses their port expecting the
    // connection to be refused.
    CSimDevice device;
    CSimTcpServer server(device);
    EXPECT_TRUE(server.Start());
    return server.Port();
}

// The TCP link against the simulated device on 127.0.0.1, with a ping stand-in that answers.
class NetTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State is reset before the device address is set, so the reset cannot clear it.
        ResetProgramState();
        DeviceIp = "127.0.0.1";
        ASSERT_TRUE(m_server.Start());
        DevicePort = m_server.Port();
        m_net.SetPingTool(m_ping.Tool());
        // Marked reachable, so NetConnect goes on to the ping.
        m_net.m_bReachable = 1;
    }
    void TearDown() override { ResetProgramState(); }

    void Connect() { ASSERT_TRUE(m_net.NetConnect()); }

    // Everything that arrives until the reply of len bytes is in, or a receive returns no bytes.
    std::vector<BYTE> ReceiveReply(std::size_t len, int& reads)
    {
        std::vector<BYTE> received;
        reads = 0;
        int count = 0;
        // The loop stops once len bytes are in, when NetRecv returns 0 or less, or when a receive
        // brings no bytes. reads counts only the receives that brought data.
        while (received.size() < len && m_net.NetRecv(count) > 0 && count > 0)
        {
            received.insert(received.end(), NetRecvBuffer, NetRecvBuffer + count);
            ++reads;
        }
        return received;
    }

    // Members are built in declaration order, so the device exists before the server that is given
    // it.
    CSimDevice m_device;
    CSimTcpServer m_server{m_device};
    CSimPingScript m_ping{TtlAnswer};
    CNet_Socket m_net;
};

TEST(NetTransportSubnet, ComparesOnlyTheOctetsTheMaskCovers)
{
    struct Case
    {
        const char* adapter;
        const char* mask;
        const char* device;
        BOOL covered;
    } cases[] = {
        {"10.10.100.2", "255.255.255.0", "10.10.100.254", TRUE},
        {"10.10.100.2", "255.255.255.0", "10.10.101.254", FALSE},
        {"10.10.100.2", "255.255.255.0", "11.10.100.254", FALSE},
        {"10.10.100.2", "255.255.254.0", "10.10.101.254", TRUE},
        {"10.10.100.2", "255.255.254.0", "10.11.100.254", FALSE},
        {"192.168.1.5", "255.255.255.255", "192.168.1.5", TRUE},
        {"192.168.1.5", "255.255.255.255", "192.168.1.6", FALSE},
        {"127.0.0.1", "255.0.0.0", "127.0.0.1", TRUE},
        {"127.0.0.1", "255.0.0.0", "127.200.3.4", TRUE},
        {"0.0.0.0", "0.0.0.0", "10.10.100.254", FALSE},
        {"10.10.100.2", "0.0.0.0", "10.10.100.254", FALSE},
        {"10.10.100.2", "255.255.255.0", "not an address", FALSE},
        {"10.10.100.2", "", "10.10.100.254", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNet_Socket::IsAdapterOnDeviceSubnet(c.adapter, c.mask, c.device), c.covered)
            << c.adapter << " " << c.mask << " " << c.device;
}

TEST(NetTransportSubnet, TheLoopbackAdapterCoversLoopbackAddresses)
{
    // The host's adapter list must include loopback with an 8-bit mask.
    std::vector<AdapterAddress> adapters = CAdapters::List();
    EXPECT_TRUE(std::any_of(adapters.begin(), adapters.end(), [](const AdapterAddress& a) {
        return a.m_strIp == "127.0.0.1" && a.m_strMask == "255.0.0.0";
    }));
    CNet_Socket net;
    for (const char* ip : {"127.0.0.1", "127.9.8.7"})
    {
        DeviceIp = ip;
        EXPECT_TRUE(net.IsDeviceOnLocalSubnet()) << ip;
    }
    // Without a fixture, the test restores the device address itself.
    DeviceIp = UncoveredTestAddress();
    EXPECT_FALSE(net.IsDeviceOnLocalSubnet());
    ResetDeviceAddress();
}

TEST(NetTransportPing, ReadsTheAnswerFromTheToolsOutput)
{
    struct Case
    {
        const char* output;
        BOOL answered;
    } cases[] = {
        {TtlAnswer, TRUE},
        {"Reply from 10.10.100.254: bytes=32 time<1ms TTL=255", TRUE},
        {"reply Ttl=3", TRUE},
        {NoAnswer, FALSE},
        {"ttl 64", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CPingTool::IsAnswer(c.output), c.answered) << c.output;
        CSimPingScript script(c.output);
        EXPECT_EQ(script.Tool().Ping("127.0.0.1"), c.answered) << c.output;
        EXPECT_EQ(script.Calls(), std::vector<std::string>{"-n -c 1 -W 1 127.0.0.1"});
    }
}

TEST(NetTransportPing, HandsTheToolNothingButADottedAddress)
{
    CSimPingScript script(TtlAnswer);
    // Anything but a dotted four-part IPv4 address is refused before the tool runs. This includes
    // option-like text, appended commands, host names and IPv6.
    for (const char* address : {"-f", "127.0.0.1 -f", "127.0.0.1;reboot", "localhost", "", "1.2.3", "::1"})
        EXPECT_FALSE(script.Tool().Ping(address)) << address;
    EXPECT_TRUE(script.Calls().empty());
}

// The tool hangs far longer than the ping is waited for here: a ping that returns at all was given
// up at its own wait.
TEST(NetTransportPing, ToolThatHangsOrIsMissingIsNoAnswer)
{
    CSimPingScript slow(TtlAnswer, 2 * ReturnLimitMs);
    BOOL answered = TRUE;
    // The 300 ms wait ends the call long before the tool's hang does, and the call counts as no
    // answer.
    EXPECT_TRUE(Returns([&] { answered = slow.Tool(300).Ping("127.0.0.1"); }, ReturnLimitMs));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(CPingTool("/nonexistent/ping").Ping("127.0.0.1"));
}

// The stand-in's hold: the calls up to its threshold answer at once; one past it waits out a short
// wait of the tool's, where it would answer at once unheld, and one waited for long enough answers
// once the release lets it go; after the release none waits.
TEST(NetTransportPing, StandInHoldsTheCallsPastItsThresholdUntilReleased)
{
    CSimPingScript script(TtlAnswer);
    // After one call, calls are held. The second call's 300 ms wait runs out with ETIMEDOUT.
    script.HoldCallsAfter(1);
    const CPingTool tool = script.Tool(2 * ReturnLimitMs);
    EXPECT_TRUE(tool.Ping("127.0.0.1")) << "within the threshold";
    CPlatformError why;
    EXPECT_FALSE(script.Tool(300).Ping("127.0.0.1", {}, &why));
    EXPECT_EQ(why.Errno(), ETIMEDOUT) << "the held call was waited out";

    BOOL answered = FALSE;
    std::thread held([&] { answered = tool.Ping("127.0.0.1"); });
    // The held call is the third one recorded; once it is recorded, the release lets it finish.
    EXPECT_TRUE(WaitFor([&] { return script.Calls().size() == 3; }, FactLimitMs));
    script.Release();
    held.join();
    EXPECT_TRUE(answered) << "let go by the release";
    EXPECT_TRUE(tool.Ping("127.0.0.1")) << "none held after the release";
}

TEST(NetTransportPing, LongOutputIsReadOnlyUpToItsLimit)
{
    // The ttl= field is found at the start of 200,000 filler bytes but not after them, so the
    // output is read up to a limit below that size.
    std::string filler(200000, 'x');
    CSimPingScript early(std::string("ttl=64 ") + filler);
    EXPECT_TRUE(early.Tool().Ping("127.0.0.1"));
    CSimPingScript late(filler + " ttl=64");
    EXPECT_FALSE(late.Tool().Ping("127.0.0.1"));
}

TEST_F(NetTransportTest, ConnectNeedsAReachableDeviceThatAnswersPing)
{
    // Unreachable: NetConnect fails without pinging at all. Without a ping answer it pings once
    // and never opens TCP.
    m_net.m_bReachable = 0;
    EXPECT_FALSE(m_net.NetConnect());
    EXPECT_TRUE(m_ping.Calls().empty());

    CSimPingScript silent(NoAnswer);
    m_net.SetPingTool(silent.Tool());
    m_net.m_bReachable = 1;
    EXPECT_FALSE(m_net.NetConnect());
    EXPECT_EQ(silent.Calls().size(), 1u);
    EXPECT_EQ(m_server.AcceptCount(), 0);

    m_net.SetPingTool(m_ping.Tool());
    EXPECT_TRUE(m_net.NetConnect());
    EXPECT_EQ(m_ping.Calls(), std::vector<std::string>{"-n -c 1 -W 1 127.0.0.1"});
}

TEST_F(NetTransportTest, SendsWholeFramesAndReceivesTheReply)
{
    Connect();
    ASSERT_TRUE(m_net.NetSend(HandshakeRequest, sizeof HandshakeRequest));
    int reads = 0;
    std::vector<BYTE> reply = ReceiveReply(17, reads);
    ASSERT_EQ(reply.size(), 17u);
    // The reply repeats the request's 0xCC at byte 8. The device also got the frame byte for byte
    // and intact.
    EXPECT_EQ(reply[4], SIM_DATA);
    EXPECT_EQ(reply[8], 0xCC);
    EXPECT_EQ(reply[12], 1);
    ASSERT_EQ(m_device.FrameCount(), 1u);
    EXPECT_EQ(m_device.Frames()[0].m_raw, SimBytes(std::begin(HandshakeRequest), std::end(HandshakeRequest)));
    EXPECT_TRUE(m_device.Frames()[0].m_bIntact);
}

TEST_F(NetTransportTest, ReplyCutIntoBytesArrivesOverSeveralReceives)
{
    // The device sends each reply cut into pieces, so one reply takes more than one receive.
    m_device.SplitReplies(1);
    Connect();
    ASSERT_TRUE(m_net.NetSend(TagRequest, sizeof TagRequest));
    int reads = 0;
    std::vector<BYTE> reply = ReceiveReply(27, reads);
    ASSERT_EQ(reply.size(), 27u);
    EXPECT_GT(reads, 1);
    // Bytes 14 to 24 hold the device's 11-character tag.
    EXPECT_EQ(std::string(reply.begin() + 14, reply.begin() + 25), "MPQX-HV1.00");
}

TEST_F(NetTransportTest, SmallReceiveTakesAtMostSixteenBytes)
{
    Connect();
    ASSERT_TRUE(m_net.NetSend(TagRequest, sizeof TagRequest));
    // Waiting for the device's frame first means the whole 27-byte reply is due.
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));
    int count = 0; // the receive waits for the reply, which the device sends in one piece
    EXPECT_EQ(m_net.NetRecvSmall(count), NET_RECV_SMALL);
    EXPECT_EQ(count, NET_RECV_SMALL);
    // The second receive gets the remaining 11 bytes, the last of which is the closing 0xAA.
    EXPECT_EQ(m_net.NetRecvSmall(count), 27 - NET_RECV_SMALL);
    EXPECT_EQ(NetRecvBuffer[27 - NET_RECV_SMALL - 1], 0xAA);
}

TEST_F(NetTransportTest, SilentDeviceRunsIntoTheReceiveTimeout)
{
    m_device.Silence(CSimDevice::Always);
    Connect();
    ASSERT_TRUE(m_net.NetSend(TagRequest, sizeof TagRequest));
    int count = 0;
    auto start = Clock::now();
    EXPECT_EQ(m_net.NetRecv(count), NET_ERR_TIMEDOUT);
    EXPECT_EQ(count, -1);
    // The receive waits out the default time-out, with 50 ms of slack.
    EXPECT_GE(MsSince(start), CNet_Socket::DefaultTimeoutMs - 50);

    // A time-out set anew replaces the one before: after one longer than the wait here, a short
    // one ends the receive.
    ASSERT_TRUE(m_net.SetRecvTimeout(2 * ReturnLimitMs));
    ASSERT_TRUE(m_net.SetRecvTimeout(200));
    int result = 0;
    EXPECT_TRUE(Returns([&] { result = m_net.NetRecv(count); }, ReturnLimitMs));
    EXPECT_EQ(result, NET_ERR_TIMEDOUT);
}

TEST_F(NetTransportTest, DeviceHangingUpReadsAsZeroBytes)
{
    Connect();
    ASSERT_TRUE(m_net.NetSend(HandshakeRequest, sizeof HandshakeRequest));
    int reads = 0;
    ASSERT_EQ(ReceiveReply(17, reads).size(), 17u);
    m_server.DropClient();
    int count = -5;
    // A hang-up gives 0 with a count of 0, while a closed link gives 0 with a count of -1.
    EXPECT_EQ(m_net.NetRecv(count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(NetTransportTest, ClosedLinkReceivesNothingAndCanReconnectAgainAndAgain)
{
    // Each round is a fresh accept on the server, so after round n the accept count is n.
    for (int round = 1; round <= 3; ++round)
    {
        Connect();
        ASSERT_TRUE(m_net.NetSend(HandshakeRequest, sizeof HandshakeRequest));
        int reads = 0;
        EXPECT_EQ(ReceiveReply(17, reads).size(), 17u);
        EXPECT_TRUE(m_net.NetClose());
        EXPECT_EQ(m_server.AcceptCount(), round);
    }
    int count = 0;
    // Once closed, the link receives nothing, refuses to send, and closing again still succeeds.
    EXPECT_EQ(m_net.NetRecv(count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(m_net.NetSend(HandshakeRequest, sizeof HandshakeRequest));
    EXPECT_TRUE(m_net.NetClose());
}

TEST_F(NetTransportTest, DeviceThatRefusesTcpLeavesNoSocketOpen)
{
    DevicePort = ClosedLoopbackPort();
    // The ping still runs once; the refused TCP connection then leaves the link closed.
    EXPECT_FALSE(m_net.NetConnect());
    EXPECT_EQ(m_ping.Calls().size(), 1u);
    int count = 0;
    EXPECT_EQ(m_net.NetRecv(count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(m_net.NetSend(HandshakeRequest, sizeof HandshakeRequest));
}

} // namespace
