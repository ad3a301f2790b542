// A network device that leaves some requests unanswered or answers them spoilt, with the hold after
// a reopen on as the program runs its link and the test playing the owner, who reads a reopened
// device afresh: however the failures fall, no request goes out more than twice, counting across
// the reopen and the fresh read, and a reopen whose read does not come to its end before the next
// failure loses the link, without a further connection; a single failure, in the middle of the
// read or once the read is done, is reconnected and read again.

#include "tests/core/DeviceIoTestSupport.h"
#include "tests/core/WaitFor.h"

#include "protocol/FrameBuilders.h"

#include <algorithm>

namespace iotest {
namespace {

const BYTE WrittenSlot[SLOT_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};

class LinkFailingRequestTest : public CDeviceIoFixture
{
protected:
    void SetUp() override
    {
        CDeviceIoFixture::SetUp();
        Limit([](DeviceIoLimits& limits) {
            limits.m_nNetRecvTimeoutMs = 150;
            limits.m_nNetReconnectPauseMs = 20;
        });
        m_link.SetHoldAfterReopen(TRUE);
        OpenNet();
    }

    // The device's read as the owner queues it at a connection and after every reopen: the tag, two
    // names and the mode, then the last output block, whose answer ends the read; and the write the
    // program sends once a read is done.
    void QueueRead()
    {
        Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
        Queue(MakeSystemReadRequest(SYS_NAME, 1));
        Queue(MakeSystemReadRequest(SYS_NAME, 2));
        Queue(MakeSystemReadRequest(SYS_MODE, 0));
        auto last = MakeReadRequest(0, TYPE_OUTPUT, OUT_CHANNEL_COUNT - 1, FALSE);
        last->SetLastOfRead(1);
        Queue(std::move(last));
        Queue(MakeSlotWrite(TYPE_OUTPUT, 2, OutChannelBlock::SLOT_MAIN, 0, WrittenSlot));
    }

    // The owner's part: a held worker is read afresh, the queue and whatever was in it dropped; and
    // what the test does once it was (nothing by default). Answers the holds heard so far.
    int PlayOwner(const std::function<void(int)>& onReadAfresh = {})
    {
        if (m_link.IsHeld()) {
            m_link.m_KTVCommand.ClearQueue();
            QueueRead();
            ++m_nReadsAfresh;
            if (onReadAfresh)
                onReadAfresh(m_nReadsAfresh);
            m_link.ReleaseHold();
        }
        return m_nReadsAfresh;
    }

    std::size_t SendsOf(int item) const
    {
        std::size_t count = 0;
        for (const CSimFrame& frame : m_device.Frames())
            count += frame.m_byType == TYPE_SYSTEM && frame.m_byItem == item && frame.m_byCmd == SIM_READ;
        return count;
    }

    int m_nReadsAfresh = 0;
};

// The failures of a device that keeps failing, and the request that fails every time, if one does
// (-1: a different one each time).
struct FailureCase
{
    const char* name;
    std::function<void(CSimDevice&)> fail;
    int failingItem;
    bool failingWrite;
};

class LinkFailingForGoodTest : public LinkFailingRequestTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A read of the item list goes out first on the first connection alone, so the failures of every
// nth frame or reply fall on another request after the reopen than before it.
TEST_P(LinkFailingForGoodTest, LinkIsLostOnceARequestFailedTwiceOrAReadNeverEnds)
{
    const FailureCase& c = GetParam();
    c.fail(m_device);
    Queue(MakeSystemReadRequest(SYS_ITEM_LIST, 0));
    QueueRead();
    Start();

    const auto lostOrRepeating = [&] {
        PlayOwner();
        return m_target.Count(WM_DEVICE_DISCONNECTED) > 0 || MostSends() > std::size_t(NetSendLimit) ||
               m_server.AcceptCount() > NetSendLimit + 1;
    };
    ASSERT_TRUE(WaitFor(lostOrRepeating, FactLimitMs));
    ASSERT_TRUE(WaitForLoss(0)) << "still reconnecting: " << m_server.AcceptCount() << " connections, a frame sent "
                                << MostSends() << " times";
    EXPECT_EQ(LinkUp, 0);
    const int connections = StopAndReadEverything();
    EXPECT_EQ(connections, NetSendLimit) << "no connection once the link is given up";
    EXPECT_EQ(m_server.AcceptCount(), connections);
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
    if (c.failingItem >= 0) {
        EXPECT_EQ(SendsOf(c.failingItem), std::size_t(NetSendLimit));
    }
    if (c.failingWrite) {
        EXPECT_EQ(Writes(), std::size_t(NetSendLimit));
    }
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), NetSendLimit - 1);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LinkFailingForGoodTest,
    ::testing::Values(FailureCase{"EveryFourthFrameLost", [](CSimDevice& d) { d.LoseEvery(4); }, -1, false},
                      FailureCase{"EveryFourthReplySpoilt", [](CSimDevice& d) { d.SpoilEvery(4); }, -1, false},
                      FailureCase{"ModeNeverAnswered",
                                  [](CSimDevice& d) { d.IgnoreRead(CSimDevice::TypeSystem, SYS_MODE); }, SYS_MODE,
                                  false},
                      FailureCase{"WritesNeverAnswered", [](CSimDevice& d) { d.SilenceWrites(CSimDevice::Always); },
                                  -1, true}),
    CaseName());

// A single failure and where it falls: in the middle of the opening read (the third frame lost, or
// its reply spoilt), or twice once the read is done, each time after the read that followed the
// last reopen has ended and the first polls after it were answered.
struct SingleFailureCase
{
    const char* name;
    std::function<void(CSimDevice&)> fail;
    std::function<void(CSimDevice&)> end;
    bool online;
};

class LinkFailingOnceTest : public LinkFailingRequestTest, public ::testing::WithParamInterface<SingleFailureCase>
{
protected:
    std::size_t Polls() const
    {
        return CountFrames([](const CSimFrame& f) {
            return f.m_byType == CSimDevice::TypeSystem && f.m_byItem == CSimDevice::ItemList;
        });
    }
};

TEST_P(LinkFailingOnceTest, DeviceIsReadAgainAndTheLinkGoesOn)
{
    const SingleFailureCase& c = GetParam();
    const int failures = c.online ? 2 : 1;
    if (!c.online)
        c.fail(m_device);
    QueueRead();
    Start();

    for (int failure = 1; failure <= failures; ++failure) {
        if (c.online) {
            ASSERT_TRUE(m_target.WaitFor(WM_READ_LIVE_DONE, failure, FactLimitMs));
            const std::size_t polls = Polls();
            ASSERT_TRUE(WaitFor([&] { return Polls() >= polls + 2; }, FactLimitMs));
            c.fail(m_device);
        }
        const auto readAfreshOrLost = [&] {
            return PlayOwner([&](int) { c.end(m_device); }) == failure || m_target.Count(WM_DEVICE_DISCONNECTED) > 0;
        };
        ASSERT_TRUE(WaitFor(readAfreshOrLost, FactLimitMs));
        ASSERT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0) << "lost at failure " << failure;
    }
    ASSERT_TRUE(m_target.WaitFor(WM_READ_LIVE_DONE, failures + (c.online ? 1 : 0), FactLimitMs));
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_EQ(LinkUp, 1);
    const std::size_t polls = Polls();
    EXPECT_TRUE(WaitFor([&] { return Polls() >= polls + 2; }, FactLimitMs)) << "the polls go on";
    const int connections = StopAndReadEverything();
    EXPECT_EQ(connections, 1 + failures);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LinkFailingOnceTest,
    ::testing::Values(SingleFailureCase{"ThirdFrameLost", [](CSimDevice& d) { d.LoseEvery(3); },
                                        [](CSimDevice& d) { d.LoseEvery(0); }, false},
                      SingleFailureCase{"ThirdReplySpoilt", [](CSimDevice& d) { d.SpoilEvery(3); },
                                        [](CSimDevice& d) { d.SpoilEvery(0); }, false},
                      SingleFailureCase{"PollLostTwiceOnline", [](CSimDevice& d) { d.Silence(1); },
                                        [](CSimDevice&) {}, true},
                      SingleFailureCase{"PollSpoiltTwiceOnline", [](CSimDevice& d) { d.SpoilCheck(1); },
                                        [](CSimDevice&) {}, true}),
    CaseName());

} // namespace
} // namespace iotest
