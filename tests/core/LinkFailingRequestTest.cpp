// A network device that leaves some requests unanswered or answers them spoilt, with the hold after
// a reopen on as the program runs its link and the test playing the owner, who reads a device that
// may have restarted afresh. A device that kept the link is reopened and sent the same request again
// under the same queue: a read or a preset's store in flight goes on to its end, no request goes out
// more than twice, and nothing is read afresh; a reply cut short before the device fell silent is
// never joined to the next. A device that fails the same request every time, or fails too often for
// the requests it answers, is given up without a further connection, and so is one that cannot be
// reached again; the idle poll, which nothing waits on, is left out once it failed twice. A device
// that hangs up in the middle of a store, or resets the link so that the next send fails, is held
// for a fresh read; the sends of the request it hung up on count in that read alone.

#include "tests/core/DeviceIoTestSupport.h"
#include "tests/core/WaitFor.h"

#include "model/ImagePackets.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"

#include <algorithm>

namespace iotest {
namespace {

const BYTE WrittenSlot[SLOT_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};
const BYTE OtherSlot[SLOT_SIZE] = {8, 7, 6, 5, 4, 3, 2, 1};
constexpr int StoredPreset = 3;
// A store's writes: the bracket's open, the name, two role items, the blocks and the close.
constexpr int StoreWrites = 4 + MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT + 1;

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

    // The device's read as the owner queues it at a connection and after a fresh start: the tag,
    // two names and the mode, then the last output block, whose answer ends the read; and the write
    // the program sends once a read is done.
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

    // The live set stored as a machine preset, as the program queues it: the bracket, the name,
    // the speaker roles, four music and twelve output blocks numbered for the bar, the last one
    // ending the write.
    void QueueStore()
    {
        QueueBracket(1);
        Queue(MakeSystemPacket(SYS_NAME, StoredPreset));
        Queue(MakeSystemPacket(SYS_SPEAKER_ROLES_1, 0));
        Queue(MakeSystemPacket(SYS_SPEAKER_ROLES_2, 0));
        int progress = 1;
        for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
            QueueNumbered(MakeBlockPacket(StoredPreset, TYPE_MUSIC, i, TRUE, FALSE), progress++);
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
            auto block = MakeBlockPacket(StoredPreset, TYPE_OUTPUT, i, TRUE, FALSE);
            block->SetLastOfWrite(i == OUT_CHANNEL_COUNT - 1);
            QueueNumbered(std::move(block), progress++);
        }
        QueueBracket(0);
    }

    void QueueBracket(BYTE start)
    {
        PresetWriteBytes[0] = start;
        PresetWriteBytes[1] = StoredPreset;
        Queue(MakeSystemPacket(SYS_PRESET_WRITE, 0));
    }

    void QueueNumbered(std::unique_ptr<CSendData> packet, int progress)
    {
        packet->SetProgress(progress);
        Queue(std::move(packet));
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
        return CountFrames([item](const CSimFrame& f) {
            return f.m_byType == TYPE_SYSTEM && f.m_byItem == item && f.m_byCmd == SIM_READ;
        });
    }

    std::size_t Polls() const
    {
        return CountFrames([](const CSimFrame& f) {
            return f.m_byType == CSimDevice::TypeSystem && f.m_byItem == CSimDevice::ItemList;
        });
    }

    std::size_t SlotWrites(const BYTE (&slot)[SLOT_SIZE]) const
    {
        return CountFrames([&](const CSimFrame& f) {
            return f.m_byCmd == SIM_WRITE && f.m_payload == SimBytes(std::begin(slot), std::end(slot));
        });
    }

    // The frames the device received, as the program queued them: a frame sent again right after
    // itself counts once, and the status polls the worker sends whenever its queue runs empty (as it
    // may once a transfer is answered, before the test stops it) are no part of them.
    std::vector<CSimFrame> FramesInOrder() const
    {
        std::vector<CSimFrame> frames = DialogueFrames();
        frames.erase(std::unique(frames.begin(), frames.end(),
                                 [](const CSimFrame& a, const CSimFrame& b) {
                                     return a.m_byCmd == b.m_byCmd && a.m_byType == b.m_byType &&
                                            a.m_byItem == b.m_byItem && a.m_byPreset == b.m_byPreset &&
                                            a.m_payload == b.m_payload;
                                 }),
                     frames.end());
        return frames;
    }

    int m_nReadsAfresh = 0;
};

// The failures of a device that keeps failing, the request that fails every time, if one does
// (-1: a different one each time), with the sends it gets, and the connections the device gets
// before it is given up.
struct FailureCase
{
    const char* name;
    std::function<void(CSimDevice&)> fail;
    int failingItem;
    bool failingWrite;
    int failingSends;
    int connections;
};

class LinkFailingForGoodTest : public LinkFailingRequestTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A read of the item list goes out first, so the failures of every nth frame or reply fall on
// requests of the read and then on the polls. A device that never answers the poll has each poll
// left out after its second send, the read going on meanwhile, until the link failed too often.
TEST_P(LinkFailingForGoodTest, LinkIsLostOnceARequestFailedTwiceOrTheLinkFailedTooOften)
{
    const FailureCase& c = GetParam();
    c.fail(m_device);
    Queue(MakeSystemReadRequest(SYS_ITEM_LIST, 0));
    QueueRead();
    Start();

    const auto lostOrRepeating = [&] {
        return m_target.Count(WM_DEVICE_DISCONNECTED) > 0 || MostSends() > std::size_t(NetSendLimit) ||
               m_server.AcceptCount() > c.connections;
    };
    ASSERT_TRUE(WaitFor(lostOrRepeating, FactLimitMs));
    ASSERT_TRUE(WaitForLoss(0)) << "still reconnecting: " << m_server.AcceptCount() << " connections, a frame sent "
                                << MostSends() << " times";
    const int atTheLoss = 1 + m_link.Reopens();
    EXPECT_EQ(LinkUp, 0);
    const int connections = StopAndReadEverything();
    EXPECT_EQ(connections, atTheLoss) << "no connection once the link is given up";
    // A reply later than the program waits for (a crowded machine) reopens the link once more, and
    // the link is given up at its reopens' limit whatever failed.
    EXPECT_GE(connections, c.connections);
    EXPECT_LE(connections, NetQuickReopenLimit + 1);
    EXPECT_EQ(m_server.AcceptCount(), connections);
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
    if (c.failingItem >= 0) {
        EXPECT_EQ(SendsOf(c.failingItem), std::size_t(c.failingSends));
    }
    if (c.failingWrite) {
        EXPECT_EQ(Writes(), std::size_t(c.failingSends));
    }
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0) << "a device that kept the link is not read afresh";
    EXPECT_EQ(m_target.Count(WM_LINK_DROPPED), 0);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LinkFailingForGoodTest,
    ::testing::Values(
        FailureCase{"EveryFourthFrameLost", [](CSimDevice& d) { d.LoseEvery(4); }, -1, false, 0,
                    NetQuickReopenLimit + 1},
        FailureCase{"EveryFourthReplySpoilt", [](CSimDevice& d) { d.SpoilEvery(4); }, -1, false, 0,
                    NetQuickReopenLimit + 1},
        FailureCase{"ModeNeverAnswered", [](CSimDevice& d) { d.IgnoreRead(CSimDevice::TypeSystem, SYS_MODE); },
                    SYS_MODE, false, NetSendLimit, NetSendLimit},
        FailureCase{"WritesNeverAnswered", [](CSimDevice& d) { d.SilenceWrites(CSimDevice::Always); }, -1, true,
                    NetSendLimit, NetSendLimit},
        FailureCase{"PollNeverAnswered",
                    [](CSimDevice& d) { d.IgnoreRead(CSimDevice::TypeSystem, CSimDevice::ItemList); },
                    CSimDevice::ItemList, false, NetQuickReopenLimit + 1, NetQuickReopenLimit + 1}),
    CaseName());

// A single failure and where it falls: in the middle of the opening read (the third frame lost, or
// its reply spoilt, or the reply to the read of the last block cut short, so that what came of it
// would swallow the start of the next reply), or twice once the read is done, each time after the
// first polls were answered.
struct SingleFailureCase
{
    const char* name;
    std::function<void(CSimDevice&)> fail;
    bool online;
};

class LinkFailingOnceTest : public LinkFailingRequestTest, public ::testing::WithParamInterface<SingleFailureCase>
{
};

TEST_P(LinkFailingOnceTest, RequestIsSentAgainAndTheReadGoesOn)
{
    const SingleFailureCase& c = GetParam();
    const int failures = c.online ? 2 : 1;
    if (!c.online)
        c.fail(m_device);
    QueueRead();
    Start();

    ASSERT_TRUE(m_target.WaitFor(WM_READ_LIVE_DONE, 1, FactLimitMs));
    for (int failure = 1; c.online && failure <= failures; ++failure) {
        const std::size_t polls = Polls();
        ASSERT_TRUE(WaitFor([&] { return Polls() >= polls + 2; }, FactLimitMs));
        const int reopens = m_link.Reopens();
        c.fail(m_device);
        ASSERT_TRUE(WaitFor([&] { return m_link.Reopens() > reopens || WaitForLoss(0); }, FactLimitMs));
    }
    ASSERT_TRUE(WaitFor([this] { return SlotWrites(WrittenSlot) > 0 || WaitForLoss(0); }, FactLimitMs));
    const std::size_t polls = Polls();
    EXPECT_TRUE(WaitFor([&] { return Polls() >= polls + 2 || WaitForLoss(0); }, FactLimitMs)) << "the polls go on";
    // A reply later than the program waits for (a crowded machine) reopens the link once more and
    // sends its request again: each failure is one reopen at the least, and nothing goes out more
    // often than a failed request does.
    const int connections = StopAndReadEverything();
    EXPECT_GE(connections, 1 + failures) << "each failure reopened the link";
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0) << "nothing read afresh";
    EXPECT_EQ(m_target.Count(WM_READ_LIVE_DONE), 1);
    EXPECT_GE(SlotWrites(WrittenSlot), 1u);
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LinkFailingOnceTest,
    ::testing::Values(SingleFailureCase{"ThirdFrameLost", [](CSimDevice& d) { d.LoseFrame(3); }, false},
                      SingleFailureCase{"ThirdReplySpoilt", [](CSimDevice& d) { d.SpoilReply(3); }, false},
                      SingleFailureCase{"BlockReplyCutShort", [](CSimDevice& d) { d.CutReply(5); }, false},
                      SingleFailureCase{"PollLostTwiceOnline", [](CSimDevice& d) { d.Silence(1); }, true},
                      SingleFailureCase{"PollSpoiltTwiceOnline", [](CSimDevice& d) { d.SpoilCheck(1); }, true}),
    CaseName());

// One write of a store left unanswered, the ninth: the link is reopened, that write sent again and
// the store goes on to its end, every block in the preset as sent and the store closed.
TEST_F(LinkFailingRequestTest, StoreGoesOnToItsEndAfterALostReply)
{
    const SimBytes before = m_device.Block(StoredPreset, TYPE_OUTPUT, 0);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        std::fill_n(ParamImage + OutBlockOffset(ch), 8, BYTE(0x40 + ch));
    m_device.LoseWrite(9);
    QueueStore();
    Start();

    ASSERT_TRUE(m_target.WaitFor(WM_TRANSFER_END, 1, FactLimitMs));
    ASSERT_TRUE(QueueEmpties(FactLimitMs) || WaitForLoss(0));
    // A reply later than the program waits for (a crowded machine) costs a reopen and a send more.
    const int connections = StopAndReadEverything();
    EXPECT_GE(connections, 2);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
    EXPECT_EQ(MostSends(), std::size_t(NetSendLimit)) << "the lost write, once more";
    EXPECT_GE(Writes(), std::size_t(StoreWrites + 1));

    const std::vector<CSimFrame> frames = FramesInOrder();
    ASSERT_EQ(frames.size(), std::size_t(StoreWrites)) << "each packet in its turn";
    EXPECT_EQ(frames.front().m_byItem, SYS_PRESET_WRITE);
    EXPECT_EQ(frames.back().m_byItem, SYS_PRESET_WRITE);
    EXPECT_EQ(m_device.Item(SYS_PRESET_WRITE).at(0), 0) << "the store was closed";
    EXPECT_NE(m_device.Block(StoredPreset, TYPE_OUTPUT, 0), before);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        const SimBytes block = m_device.Block(StoredPreset, TYPE_OUTPUT, ch);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), ParamImage + OutBlockOffset(ch))) << "output " << ch;
    }
}

// The device hangs up on the ninth write of a store, as when its network end restarts: the link is
// reopened and held, nothing more sent and the rest of the store left in the queue for the owner,
// who reads the device afresh first.
TEST_F(LinkFailingRequestTest, HangUpInTheMiddleOfAStoreHoldsForAFreshRead)
{
    m_device.HangUpAtWrite(9);
    QueueStore();
    Start();

    ASSERT_TRUE(m_target.WaitFor(WM_LINK_HELD, 1, FactLimitMs));
    EXPECT_EQ(m_target.Count(WM_LINK_DROPPED), 1);
    const std::size_t sent = m_device.FrameCount();
    ASSERT_TRUE(HeldTwiceMore(m_link));
    EXPECT_EQ(m_device.FrameCount(), sent) << "nothing sent while held";
    EXPECT_EQ(sent, 9u);
    EXPECT_EQ(m_link.m_KTVCommand.GetCount(), StoreWrites - 8);
    EXPECT_EQ(m_device.Item(SYS_PRESET_WRITE).at(0), 1) << "the store is open until the owner closes it";

    PlayOwner();
    ASSERT_TRUE(m_target.WaitFor(WM_READ_LIVE_DONE, 1, FactLimitMs));
    ASSERT_TRUE(WaitFor([this] { return SlotWrites(WrittenSlot) > 0 || WaitForLoss(0); }, FactLimitMs));
    EXPECT_GE(StopAndReadEverything(), 2);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
}

// What is kept of a request the device hung up on counts in the fresh read that follows alone: the
// same write lost once again long after that read gets its two sends, and the link goes on.
TEST_F(LinkFailingRequestTest, SendsKeptAtAHangUpEndWithTheFreshRead)
{
    m_device.HangUpAtWrite(1);
    Queue(MakeSlotWrite(TYPE_OUTPUT, 3, OutChannelBlock::SLOT_MAIN, 0, OtherSlot));
    Start();
    ASSERT_TRUE(m_target.WaitFor(WM_LINK_HELD, 1, FactLimitMs));
    PlayOwner();
    ASSERT_TRUE(m_target.WaitFor(WM_READ_LIVE_DONE, 1, FactLimitMs));
    ASSERT_TRUE(WaitFor([this] { return SlotWrites(WrittenSlot) > 0 || WaitForLoss(0); }, FactLimitMs));

    m_device.LoseWrite(1);
    Queue(MakeSlotWrite(TYPE_OUTPUT, 3, OutChannelBlock::SLOT_MAIN, 0, OtherSlot));
    ASSERT_TRUE(WaitFor([this] { return SlotWrites(OtherSlot) == 3 || WaitForLoss(0); }, FactLimitMs));
    ASSERT_TRUE(QueueEmpties(FactLimitMs) || WaitForLoss(0));
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_GE(StopAndReadEverything(), 3);
    EXPECT_EQ(SlotWrites(OtherSlot), 3u) << "once before the hang-up, twice after the read";
}

// Every thirtieth frame lost: reopens more than a window's worth of answered requests back count no
// more, so with a window of 100 the link goes on; with one of 200 the sixth failure gives it up.
struct WindowCase
{
    const char* name;
    int window;
    bool keeps;
};

class LinkReopenWindowTest : public LinkFailingRequestTest, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(LinkReopenWindowTest, ReopensWithinTheWindowGiveAPoorLinkUp)
{
    const WindowCase& c = GetParam();
    Limit([&](DeviceIoLimits& limits) {
        limits.m_nNetRecvTimeoutMs = 150;
        limits.m_nNetReconnectPauseMs = 20;
        limits.m_nNetReopenWindow = c.window;
    });
    m_device.LoseEvery(30);
    QueueRead();
    Start();

    constexpr int reopensKept = NetQuickReopenLimit + 3;
    ASSERT_TRUE(WaitFor([this] { return m_link.Reopens() >= reopensKept || WaitForLoss(0); }, FactLimitMs));
    const int connections = StopAndReadEverything();
    EXPECT_LE(MostSends(), std::size_t(NetSendLimit));
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
    if (c.keeps) {
        EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
        EXPECT_GE(connections, reopensKept + 1);
    } else {
        EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
        EXPECT_EQ(connections, NetQuickReopenLimit + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkReopenWindowTest,
                         ::testing::Values(WindowCase{"WindowOf100", 100, true}, WindowCase{"WindowOf200", 200, false}),
                         CaseName());

// The poll left unanswered twice in a row, as random losses now and then fall: it is not sent a
// third time, the link goes on with the next poll and nothing is told.
TEST_F(LinkFailingRequestTest, PollLostTwiceIsLeftOutAndTheLinkGoesOn)
{
    QueueRead();
    Start();
    ASSERT_TRUE(WaitFor([this] { return SlotWrites(WrittenSlot) > 0 && Polls() >= 2; }, FactLimitMs));

    const std::size_t sent = m_device.FrameCount();
    const int reopens = m_link.Reopens();
    m_device.Silence(2);
    ASSERT_TRUE(WaitFor([&] { return m_link.Reopens() >= reopens + 2 || WaitForLoss(0); }, FactLimitMs));
    const std::size_t polls = Polls();
    EXPECT_TRUE(WaitFor([&] { return Polls() >= polls + 2 || WaitForLoss(0); }, FactLimitMs)) << "the polls go on";
    EXPECT_GE(StopAndReadEverything(), 3) << "a reopen for each poll lost, and one more for a reply a crowded machine "
                                             "was later with than the program waits";
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
    const std::vector<CSimFrame> frames = m_device.Frames();
    const auto lost = std::find_if(frames.begin() + std::ptrdiff_t(sent), frames.end(),
                                   [](const CSimFrame& f) { return f.m_bLeftUnanswered; });
    ASSERT_GE(frames.end() - lost, 3);
    for (auto frame = lost; frame != lost + 3; ++frame)
        EXPECT_EQ(frame->m_byItem, CSimDevice::ItemList) << "the polls alone, nothing else queued";
    EXPECT_TRUE(lost[1].m_bLeftUnanswered);
    EXPECT_FALSE(lost[2].m_bLeftUnanswered) << "the next poll answered";
}

// A link the device reset right after a reply: the next send fails on it, which is a link the
// device broke, so it is held for a fresh read, the request never having reached the device. The
// worker is held while the reset comes, so that the send meets it.
TEST_F(LinkFailingRequestTest, SendFailingOnAResetLinkHoldsForAFreshRead)
{
    m_device.ResetAfterReply(1);
    Queue(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    m_link.HoldWhenDrained();
    Start();
    ASSERT_TRUE(m_target.WaitFor(WM_LINK_HELD, 1, FactLimitMs));
    ASSERT_TRUE(WaitFor([this] { return m_server.ClientCloseCount() >= 1; }, FactLimitMs));

    Queue(MakeSystemReadRequest(SYS_NAME, 1));
    m_link.ReleaseHold();
    ASSERT_TRUE(WaitFor([this] { return m_target.Count(WM_LINK_HELD) >= 2 || m_device.FrameCount() > 1 || WaitForLoss(0); },
                        FactLimitMs));
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 2);
    EXPECT_EQ(m_target.Count(WM_LINK_DROPPED), 1);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 0);
    ASSERT_TRUE(HeldTwiceMore(m_link));
    EXPECT_EQ(m_device.FrameCount(), 1u) << "nothing sent while held";
    EXPECT_EQ(StopAndReadEverything(), 2);
}

// A device that cannot be reached once the link was dropped, whether it fell silent or reset the
// link: the link is given up at that reconnect, with no further try and nothing read afresh.
struct UnreachableCase
{
    const char* name;
    std::function<void(CSimDevice&)> fail;
    int dropped;
};

class LinkUnreachableTest : public LinkFailingRequestTest, public ::testing::WithParamInterface<UnreachableCase>
{
};

TEST_P(LinkUnreachableTest, ReconnectThatFindsNoDeviceGivesTheLinkUp)
{
    const UnreachableCase& c = GetParam();
    QueueRead();
    Start();
    ASSERT_TRUE(WaitFor([this] { return SlotWrites(WrittenSlot) > 0 && Polls() >= 2; }, FactLimitMs));

    LendPing(m_link.m_netSocket, false);
    c.fail(m_device);
    ASSERT_TRUE(WaitForLoss(FactLimitMs));
    const int atTheLoss = 1 + m_link.Reopens();
    EXPECT_EQ(StopAndReadEverything(), atTheLoss) << "no try once the link is given up";
    EXPECT_EQ(m_server.AcceptCount(), atTheLoss);
    EXPECT_EQ(m_target.Count(WM_DEVICE_DISCONNECTED), 1);
    EXPECT_EQ(m_target.Count(WM_LINK_DROPPED), c.dropped);
    EXPECT_EQ(m_target.Count(WM_LINK_HELD), 0);
    EXPECT_EQ(LinkUp, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, LinkUnreachableTest,
                         ::testing::Values(UnreachableCase{"FallenSilent", [](CSimDevice& d) { d.Silence(CSimDevice::Always); }, 0},
                                           UnreachableCase{"LinkReset", [](CSimDevice& d) { d.ResetAfterReply(1); }, 1}),
                         CaseName());

} // namespace
} // namespace iotest
