// The whole link against the simulated device: packets queued by the view or found pending in the
// model go out through the worker, the device answers, and the engine's dispatch retires them and
// carries the replies into the images and to the view, over USB and over TCP on 127.0.0.1; an
// unanswered or refused packet over TCP meets the reconnect and loss rules; and the worker holds,
// sending nothing, where its owner is to read the device again first.

#include "tests/core/DeviceIoTestSupport.h"
#include "tests/core/WaitFor.h"

#include "protocol/FrameBuilders.h"

namespace iotest {
namespace {

constexpr int OutputChannel = 2;
constexpr int NewGain = 455;

// How the link is opened, and how the device cuts its replies over TCP (0: whole).
struct TransportCase
{
    const char* name;
    bool usb;
    int pieceBytes;
};

class LinkEndToEndTest : public CDeviceIoFixture, public ::testing::WithParamInterface<TransportCase>
{
protected:
    void Open(const TransportCase& c)
    {
        if (c.usb)
            OpenUsb();
        else
            OpenNet();
        m_device.SplitReplies(c.pieceBytes);
    }

    // An output block of the live image, taken under the lock the worker writes it under, and
    // of the device's live set; and the gain a block holds.
    static SimBytes ImageBlock(int channel)
    {
        std::lock_guard lock(DataLock);
        const BYTE* at = ParamImage + OutBlockOffset(channel);
        return SimBytes(at, at + OutChannelBlock::SIZE);
    }
    SimBytes DeviceBlock(int channel) const { return m_device.Block(0, TYPE_OUTPUT, channel); }
    static int GainOf(const SimBytes& block)
    {
        return block[OutChannelBlock::GAIN] | block[OutChannelBlock::GAIN + 1] << 8;
    }
    static SimBytes MainSlotOf(const SimBytes& block)
    {
        const auto at = block.begin() + SLOT_SIZE * OutChannelBlock::SLOT_MAIN;
        return SimBytes(at, at + SLOT_SIZE);
    }
};

// The reasons of the holds the worker posted, in order.
std::vector<WPARAM> HoldsPosted(const CSimMsgTarget& target)
{
    std::vector<WPARAM> reasons;
    for (const SimMessage& message : target.Messages())
        if (message.m_nMsg == WM_LINK_HELD)
            reasons.push_back(message.m_wParam);
    return reasons;
}

// The connection's opening reads, then an edit found by the pending-change scan, then a block read.
TEST_P(LinkEndToEndTest, ReadsAndWritesReachDeviceModelAndView)
{
    Open(GetParam());
    HandshakePending = 1;
    Queue(MakeSystemReadRequest(SYS_HANDSHAKE, 0));
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Start();

    ASSERT_TRUE(m_target.WaitFor(WM_DEVICE_TAG, 1, FactLimitMs));
    EXPECT_EQ(HandshakePending, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DeviceTagBytes)), "MPQX-HV1.00");

    OnlineFlag = 1;
    m_model.GetOutData(OutputChannel)->SetGain(NewGain);
    ASSERT_TRUE(WaitFor([this] { return GainOf(DeviceBlock(OutputChannel)) == NewGain; }, FactLimitMs));
    EXPECT_EQ(MainSlotOf(DeviceBlock(OutputChannel)), MainSlotOf(ImageBlock(OutputChannel)));
    EXPECT_EQ(m_model.GetOutData(OutputChannel)->IsMainPending(), 0);

    const SimBytes deviceBlock = DeviceBlock(11);
    ASSERT_NE(ImageBlock(11), deviceBlock);
    Queue(MakeReadRequest(0, TYPE_OUTPUT, 11, FALSE));
    ASSERT_TRUE(m_target.WaitFor(WM_READ_LIVE_DONE, 1, FactLimitMs));
    EXPECT_EQ(ImageBlock(11), deviceBlock);

    const std::vector<CSimFrame> frames = m_device.Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].m_byItem, SYS_HANDSHAKE);
    EXPECT_EQ(frames[1].m_byItem, SYS_DEVICE_TAG);
    for (const CSimFrame& frame : frames)
        EXPECT_TRUE(frame.m_bIntact);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_TRUE(m_link.StopIoThread(TRUE));
}

// Asked to hold once its queue runs dry, the worker sends what was queued, then holds instead of
// polling, until it is let go on.
TEST_P(LinkEndToEndTest, DrainedQueueHoldsInsteadOfPolling)
{
    Open(GetParam());
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Queue(MakeSystemReadRequest(SYS_CUR_PRESET, 0));
    m_link.HoldWhenDrained();
    Start();

    ASSERT_TRUE(m_target.WaitFor(WM_LINK_HELD, 1, FactLimitMs));
    EXPECT_EQ(HoldsPosted(m_target), std::vector<WPARAM>{HoldDrained});
    EXPECT_TRUE(m_link.IsHeld());
    ASSERT_TRUE(HeldTwiceMore(m_link));
    EXPECT_EQ(m_device.FrameCount(), 2u) << "no poll while held";
    m_link.ReleaseHold();
    EXPECT_TRUE(m_device.WaitForFrames(3, FactLimitMs)) << "the polls go on once let go";
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 1);
    EXPECT_TRUE(m_link.StopIoThread(TRUE));
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkEndToEndTest,
                         ::testing::Values(TransportCase{"Usb", true, 0}, TransportCase{"Tcp", false, 0},
                                           TransportCase{"TcpInPieces", false, 7}),
                         CaseName());

class LinkEndToEndNetTest : public CDeviceIoFixture
{
protected:
    std::size_t FramesOf(int item) const
    {
        std::size_t count = 0;
        for (const CSimFrame& frame : m_device.Frames())
            count += frame.m_byItem == item;
        return count;
    }
};

// Time limits as the device has them: the receive time-out reopens the link after its pause and
// the packet goes out again; its second time-out gives the link up, without a further connection.
TEST_F(LinkEndToEndNetTest, UnansweredPacketIsSentTwiceThenTheLinkIsLost)
{
    OpenNet();
    m_device.Silence(CSimDevice::Always);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    const Clock::time_point start = Clock::now();
    Start();

    ASSERT_TRUE(WaitForLoss(30000));
    const long long lostAfter = MsSince(start);
    const DeviceIoLimits limits;
    const int expected = NetSendLimit * limits.m_nNetRecvTimeoutMs + (NetSendLimit - 1) * limits.m_nNetReconnectPauseMs;
    EXPECT_GE(lostAfter, expected - 100);
    EXPECT_EQ(LinkUp, 0);
    // No further round: the worker, given up on the link, makes passes of its own without a
    // reconnect or a send. Once it is stopped and its last connection closed, the server has read
    // every connection it made to its end, and so every frame it sent.
    const int waitsAtLoss = m_link.IoWaitsEnded();
    ASSERT_TRUE(WaitFor([&] { return m_link.IoWaitsEnded() >= waitsAtLoss + 3; }, 30000));
    const int connections = StopAndReadEverything();
    EXPECT_EQ(connections, NetSendLimit);
    EXPECT_EQ(m_server.AcceptCount(), connections);
    EXPECT_EQ(FramesOf(SYS_DEVICE_TAG), 2u);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
}

// Whether the worker holds after it reopened the link, as the program runs it, or not.
struct HoldCase
{
    const char* name;
    BOOL hold;
};

class LinkEndToEndRefusalTest : public LinkEndToEndNetTest, public ::testing::WithParamInterface<HoldCase>
{
};

// A device that refused a packet did answer: the packet goes out again after the reconnect, and
// the device is not read afresh first.
TEST_P(LinkEndToEndRefusalTest, RefusedPacketIsSentAgainAfterTheReconnect)
{
    Limit([](DeviceIoLimits& limits) {
        limits.m_nNetRecvTimeoutMs = 150;
        limits.m_nNetReconnectPauseMs = 20;
    });
    m_link.SetHoldAfterReopen(GetParam().hold);
    OpenNet();
    m_device.Refuse(1);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Start();

    ASSERT_TRUE(WaitFor([this] { return m_target.Count(WM_DEVICE_TAG) > 0 || m_link.IsHeld(); }, FactLimitMs));
    EXPECT_EQ(m_target.Count(WM_DEVICE_TAG), 1);
    EXPECT_EQ(FramesOf(SYS_DEVICE_TAG), 2u);
    EXPECT_EQ(m_server.AcceptCount(), 2);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_EQ(m_target.Count(WM_LINK_DROPPED), 0);
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, LinkEndToEndRefusalTest,
                         ::testing::Values(HoldCase{"WithoutHold", FALSE}, HoldCase{"HeldAfterReopen", TRUE}),
                         CaseName());

// A device that refuses every write and answers every read, with the hold after a reopen on as
// the program runs its link: the refused write goes out again after the reconnect under its own
// count of sends, and its second refusal gives the link up, without a further connection. The test
// plays an owner that would read a held worker's device afresh and then queue the write again (the
// program itself drops the queue and the pending flags when it reads afresh); read so, the device
// would answer every reopen and be sent the write for ever.
TEST_F(LinkEndToEndNetTest, WriteRefusedForGoodIsSentTwiceThenTheLinkIsLost)
{
    Limit([](DeviceIoLimits& limits) {
        limits.m_nNetRecvTimeoutMs = 150;
        limits.m_nNetReconnectPauseMs = 20;
    });
    m_link.SetHoldAfterReopen(TRUE);
    OpenNet();
    m_device.RefuseWrites(CSimDevice::Always);
    const BYTE slot[SLOT_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto queueWrite = [&] { Queue(MakeSlotWrite(TYPE_OUTPUT, 2, OutChannelBlock::SLOT_MAIN, 0, slot)); };
    queueWrite();
    Start();

    const auto playOwner = [&] {
        if (m_link.IsHeld()) {
            m_link.m_KTVCommand.ClearQueue();
            Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
            queueWrite();
            m_link.ReleaseHold();
        }
        return m_target.Count(WM_DEVICE_DISCONNECTED) > 0 || Writes() > std::size_t(NetSendLimit);
    };
    ASSERT_TRUE(WaitFor(playOwner, FactLimitMs));
    ASSERT_TRUE(WaitForLoss(0)) << "the write went out " << Writes() << " times";
    EXPECT_EQ(LinkUp, 0);
    const int connections = StopAndReadEverything();
    EXPECT_EQ(connections, NetSendLimit);
    EXPECT_EQ(Writes(), std::size_t(NetSendLimit));
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
}

// An empty reply to the handshake completes nothing: the exchange waits out its receive time-out,
// the link is reopened and the request sent again, and its second time-out gives the link up.
TEST_F(LinkEndToEndNetTest, EmptyHandshakeReplyMeetsTheRetryRule)
{
    Limit([](DeviceIoLimits& limits) {
        limits.m_nNetRecvTimeoutMs = 150;
        limits.m_nNetReconnectPauseMs = 100;
    });
    OpenNet();
    m_device.AnswerEmpty(CSimDevice::Always);
    HandshakePending = 1;
    Queue(MakeSystemReadRequest(SYS_HANDSHAKE, 0));
    const Clock::time_point start = Clock::now();
    Start();

    ASSERT_TRUE(WaitForLoss(30000));
    EXPECT_GE(MsSince(start), NetSendLimit * 150 + (NetSendLimit - 1) * 100 - 50);
    const int connections = StopAndReadEverything();
    EXPECT_EQ(connections, NetSendLimit);
    EXPECT_EQ(m_server.AcceptCount(), connections);
    EXPECT_EQ(FramesOf(SYS_HANDSHAKE), 2u);
    EXPECT_EQ(HandshakePending, 1);
    EXPECT_EQ(m_target.Count(WM_DEVICE_NEEDS_UPDATE), 0);
}

// A device that hangs up is reconnected at once, without waiting out the receive time-out (a
// minute here) or the reply limit.
TEST_F(LinkEndToEndNetTest, LinkClosedByTheDeviceIsReopenedAtOnce)
{
    constexpr int minuteMs = 60000;
    Limit([](DeviceIoLimits& limits) {
        limits.m_nNetReconnectPauseMs = 20;
        limits.m_nNetRecvTimeoutMs = minuteMs;
        limits.m_nNetReplyLimitMs = minuteMs;
    });
    OpenNet();
    m_device.Silence(1);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Start();
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));

    const Clock::time_point dropped = Clock::now();
    m_server.DropClient();
    ASSERT_TRUE(WaitFor([this] { return m_server.AcceptCount() == 2; }, minuteMs / 4));
    EXPECT_LT(MsSince(dropped), minuteMs / 4);
    EXPECT_TRUE(m_target.WaitFor(WM_DEVICE_TAG, 1, FactLimitMs));
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
}

// With the hold after a reopen on, as the program runs its link: a link the device hung up on is
// reopened and held; the packet the device left unanswered and one queued meanwhile stay unsent
// until the owner lets the worker go on.
TEST_F(LinkEndToEndNetTest, ReopenedLinkSendsNothingUntilLetGo)
{
    constexpr int minuteMs = 60000;
    Limit([](DeviceIoLimits& limits) {
        limits.m_nNetReconnectPauseMs = 20;
        limits.m_nNetRecvTimeoutMs = minuteMs;
        limits.m_nNetReplyLimitMs = minuteMs;
    });
    m_link.SetHoldAfterReopen(TRUE);
    OpenNet();
    m_device.Silence(1);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Start();
    ASSERT_TRUE(m_device.WaitForFrames(1, FactLimitMs));

    m_server.DropClient();
    ASSERT_TRUE(m_target.WaitFor(WM_LINK_HELD, 1, minuteMs / 4));
    EXPECT_EQ(HoldsPosted(m_target), std::vector<WPARAM>{HoldReopened});
    EXPECT_TRUE(WaitFor([this] { return m_link.Reopens() == 1; }, FactLimitMs));
    Queue(MakeSystemReadRequest(SYS_CUR_PRESET, 0));
    ASSERT_TRUE(HeldTwiceMore(m_link));
    EXPECT_EQ(m_device.FrameCount(), 1u) << "nothing sent while held";
    EXPECT_EQ(m_server.AcceptCount(), 2);

    m_link.ReleaseHold();
    EXPECT_TRUE(m_target.WaitFor(WM_DEVICE_TAG, 1, FactLimitMs));
    EXPECT_TRUE(WaitFor([this] { return FramesOf(SYS_CUR_PRESET) == 1u; }, FactLimitMs));
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
}

// A device that takes every connection but never answers kept the link: the packet goes out again
// on the reopened link, nothing is read afresh, and the link is given up after the second send.
TEST_F(LinkEndToEndNetTest, SilentDeviceIsLostAfterTheSecondSendWithoutAFreshRead)
{
    Limit([](DeviceIoLimits& limits) {
        limits.m_nNetRecvTimeoutMs = 150;
        limits.m_nNetReconnectPauseMs = 20;
    });
    m_link.SetHoldAfterReopen(TRUE);
    OpenNet();
    m_device.Silence(CSimDevice::Always);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    Start();

    ASSERT_TRUE(WaitForLoss(FactLimitMs));
    EXPECT_EQ(LinkUp, 0);
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
    EXPECT_EQ(m_target.Count(WM_LINK_DROPPED), 0);
    EXPECT_TRUE(WaitFor([this] { return FramesOf(SYS_DEVICE_TAG) == std::size_t(NetSendLimit); }, FactLimitMs));
    EXPECT_EQ(m_server.AcceptCount(), NetSendLimit);
}

} // namespace
} // namespace iotest
