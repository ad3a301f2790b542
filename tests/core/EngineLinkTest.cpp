// The command engine against the simulated device over TCP on 127.0.0.1: the program's own frames
// go out, and whatever the simulated device answers comes back through the engine, which must
// store it where the program expects it.

#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "link/ProgressSink.h"
#include "model/DataDefine.h"
#include "model/ImagePackets.h"
#include "platform/Messages.h"
#include "platform/Socket.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/core/EngineTestSupport.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// How long an exchange waits for its reply: long enough for a reply cut into one-byte pieces on a
// busy machine under a sanitizer, which a passing test never waits out; and a short wait where no
// usable reply is to come (a spoilt reply that comes later is read, and refused, by the next
// exchange before the good one).
constexpr int REPLY_WAIT_MS = 120000;
constexpr int NO_REPLY_WAIT_MS = 300;

// A progress sink that keeps only its position; the identification test compares that position
// with the number of queued steps.
class CCountingBar : public CProgressSink
{
public:
    int GetPos() const override { return m_nPos; }
    void SetPos(int pos) override { m_nPos = pos; }
    int GetRangeUpper() const override { return 100; }
    void SetRange(int, int) override {}

private:
    int m_nPos = 0;
};

class EngineLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start());
        // The 50 ms receive timeout keeps Recv from blocking for long, so Exchange checks its
        // deadline between reads.
        ASSERT_TRUE(m_link.Create() && m_link.SetRecvTimeout(50) &&
                    m_link.Connect("127.0.0.1", m_server.Port(), 2000));
        // The engine's messages go to the recording target, whose list each test compares with the
        // messages it expects.
        m_engine.SetOwner(&m_target);
    }

    // Sends the head packet whole and reads until the engine takes a reply (true) or the wait
    // runs out.
    bool Exchange(int waitMs = REPLY_WAIT_MS)
    {
        // The head packet stays queued while it is sent; the faulty-reply test relies on this to
        // send the same read a second time after a spoilt answer.
        auto head = m_engine.GetHead();
        if (!head || !m_link.Send(head->GetBuf(), head->GetLen(), 0))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        BYTE buffer[NET_RECV_MAX];
        while (std::chrono::steady_clock::now() < deadline) {
            int error = 0;
            const int n = m_link.Recv(buffer, NET_RECV_MAX, error);
            // Zero means the connection ended; any negative result is passed over and read again
            // until the deadline.
            if (n == 0)
                return false;
            // A reply may come over several reads; OnNetData gets each piece and returns true once
            // it takes a whole reply.
            if (n > 0 && m_engine.OnNetData(buffer, n))
                return true;
        }
        return false;
    }
    // Exchanges until the queue is empty, at most once per queued packet.
    bool RunQueue()
    {
        // The number of sends is fixed at the start, so a packet whose reply never comes cannot
        // keep the loop going; success is judged only by an empty queue afterwards.
        for (int sends = m_engine.GetCount(); sends > 0 && m_engine.GetCount() > 0; --sends)
            Exchange();
        return m_engine.GetCount() == 0;
    }
    // Queues a packet as a step of a transfer.
    void QueueStep(std::unique_ptr<CSendData> packet, int lastOfRead = 0)
    {
        ASSERT_TRUE(packet);
        // Steps are numbered 1, 2, 3 and so on as they are queued, and the counting bar should end
        // on the last number.
        packet->SetProgress(++m_nSteps);
        packet->SetLastOfRead(lastOfRead);
        m_engine.AddPacket(std::move(packet));
    }

    static Bytes Region(const BYTE* image, int at, int len) { return Bytes(image + at, image + at + len); }
    static Bytes Region(const SimBytes& image, int at, int len) { return Bytes(image.begin() + at, image.begin() + at + len); }

    // Declared first, so the guard resets and scrambles the program state before the other members
    // are built, and resets it again after they are destroyed.
    CEngineStateGuard m_state;
    CSimDevice m_device;
    CSimTcpServer m_server{m_device};
    CSocket m_link;
    CKTVCommand m_engine;
    CRecordingTarget m_target;
    int m_nSteps = 0;
};

TEST_F(EngineLinkTest, IdentificationAndLiveReadStoreWhatTheDeviceHolds)
{
    CCountingBar bar;
    ProgressBarPtr = &bar;
    // The handshake reply is expected to clear this flag.
    HandshakePending = 1;
    m_engine.AddPacket(MakeSystemReadRequest(SYS_HANDSHAKE, 0));
    m_engine.AddPacket(MakeSystemReadRequest(SYS_DEVICE_TAG, 0));
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(HandshakePending, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DeviceTagBytes), 11), "MPQX-HV1.00");

    // The names of stored presets 1..6 are read first, then the live items, then every music and
    // output channel block of the live image.
    for (int preset = 1; preset <= 6; ++preset)
        QueueStep(MakeSystemReadRequest(SYS_NAME, preset));
    for (int item : {SYS_NAME, SYS_CUR_PRESET, SYS_SOURCE, SYS_ADVANCED, SYS_SPEAKER_ROLES_1, SYS_SPEAKER_ROLES_2, SYS_MODE})
        QueueStep(MakeSystemReadRequest(item, 0));
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch)
        QueueStep(MakeReadRequest(0, TYPE_MUSIC, ch, FALSE));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        QueueStep(MakeReadRequest(0, TYPE_OUTPUT, ch, FALSE), ch == OUT_CHANNEL_COUNT - 1);
    // Captured after the scramble and before the read, so it holds byte 15's scrambled value.
    const Bytes liveNameEnd(ParamImage + 13, ParamImage + 16);
    ASSERT_TRUE(RunQueue());

    const SimBytes live = m_device.Image(0);
    // From the music blocks to the end of the image, the program's live copy must equal the
    // device's.
    EXPECT_EQ(Region(ParamImage, IMAGE_MUSIC_BLOCKS, PARAM_IMAGE_SIZE - IMAGE_MUSIC_BLOCKS),
              Region(live, IMAGE_MUSIC_BLOCKS, PARAM_IMAGE_SIZE - IMAGE_MUSIC_BLOCKS));
    // Bytes 0..12 come from the device, bytes 13 and 14 are zeroed, and byte 15 keeps its
    // scrambled value.
    EXPECT_EQ(Region(ParamImage, 0, 13), Region(live, 0, 13));
    EXPECT_EQ(Region(ParamImage, 13, 3), Bytes({0, 0, liveNameEnd[2]}));
    for (int preset = 1; preset <= 6; ++preset)
        EXPECT_EQ(Region(MachinePresets[preset - 1], 0, 13), Region(m_device.Image(preset), 0, 13)) << preset;
    EXPECT_EQ(Region(pc_source_set, 0, 8), m_device.Item(SYS_SOURCE));
    SimBytes advanced = m_device.Item(SYS_ADVANCED);
    // The program's copy is expected to repeat the device item's byte 3 at byte 7.
    advanced[7] = advanced[3];
    EXPECT_EQ(Region(system_data, 0, 8), advanced);
    SimBytes roles = m_device.Item(SYS_SPEAKER_ROLES_1);
    const SimBytes roles2 = m_device.Item(SYS_SPEAKER_ROLES_2);
    // The two speaker-role items, joined, make up the 16 bytes of system_spk_type.
    roles.insert(roles.end(), roles2.begin(), roles2.end());
    EXPECT_EQ(Region(system_spk_type, 0, 16), roles);
    EXPECT_EQ(Region(ModeBytes, 0, 8), m_device.Item(SYS_MODE));
    // cur_password_data[0] receives the current-preset item; the recall test sets that item to 4
    // and then sees 4 here.
    EXPECT_EQ(cur_password_data[0], 0);

    EXPECT_EQ(bar.GetPos(), m_nSteps);
    EXPECT_EQ(m_target.Messages(), Posted({Post(WM_DEVICE_TAG), Post(WM_SYSTEM_BLOCK_READ, 0), Post(WM_SYSTEM_BLOCK_READ, 1),
                                           Post(WM_TRANSFER_END, 0, 0), Post(WM_READ_LIVE_DONE, 0)}));
}

TEST_F(EngineLinkTest, RecalledAndStoredPresetsLandWhereTheyBelong)
{
    // The TRUE read of preset 3 is expected in the live image, and the two FALSE reads in their
    // stored presets: MachinePresets[5] for preset 6 and MachinePresets[1] for preset 2.
    m_engine.AddPacket(MakeReadRequest(3, TYPE_OUTPUT, 11, TRUE));
    m_engine.AddPacket(MakeReadRequest(6, TYPE_OUTPUT, 11, FALSE));
    m_engine.AddPacket(MakeReadRequest(2, TYPE_MUSIC, 1, FALSE));
    ASSERT_TRUE(RunQueue());

    const int out11 = OutBlockOffset(11);
    const int music1 = MusicBlockOffset(1);
    EXPECT_EQ(Region(ParamImage, out11, OutChannelBlock::SIZE), Region(m_device.Image(3), out11, OutChannelBlock::SIZE));
    EXPECT_EQ(Region(MachinePresets[5], out11, OutChannelBlock::SIZE), Region(m_device.Image(6), out11, OutChannelBlock::SIZE));
    EXPECT_EQ(Region(MachinePresets[1], music1, MusicBlock::SIZE), Region(m_device.Image(2), music1, MusicBlock::SIZE));
    // Only the first two reads post a message; the music read of preset 2 posts none.
    EXPECT_EQ(m_target.Messages(), Posted({Post(WM_READ_LIVE_DONE, 3), Post(WM_READ_PRESETS_DONE, 6)}));

    m_device.SetItem(SYS_CUR_PRESET, {4});
    m_engine.AddPacket(MakeSystemReadRequest(SYS_CUR_PRESET, 0));
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(cur_password_data[0], 4);
    // Once the current preset reads as 4, the first 15 bytes of the live image must match stored
    // preset 4.
    EXPECT_EQ(Region(ParamImage, 0, 15), Region(MachinePresets[3], 0, 15));
}

TEST_F(EngineLinkTest, WritesAreAcknowledgedAndReachTheDevice)
{
    m_engine.AddPacket(MakeBlockPacket(0, TYPE_OUTPUT, 5, TRUE, FALSE));
    m_engine.AddPacket(MakeSystemPacket(SYS_SOURCE, 0));
    m_engine.AddPacket(MakeParamPacket(TYPE_MUSIC, 2, 31));
    ASSERT_TRUE(RunQueue());
    EXPECT_EQ(Region(m_device.Block(0, TYPE_OUTPUT, 5), 0, OutChannelBlock::SIZE),
              Region(ParamImage, OutBlockOffset(5), OutChannelBlock::SIZE));
    EXPECT_EQ(m_device.Item(SYS_SOURCE), Region(pc_source_set, 0, 8));
    // Only slot 31 of music block 2 is compared: SLOT_SIZE bytes, starting 31 slots into the
    // block.
    EXPECT_EQ(Region(m_device.Image(0), MusicBlockOffset(2) + 31 * SLOT_SIZE, SLOT_SIZE),
              Region(ParamImage, MusicBlockOffset(2) + 31 * SLOT_SIZE, SLOT_SIZE));
    EXPECT_TRUE(m_target.Messages().empty());
}

// Each fault spoils the first answer at most; the request then goes out once more, as the worker
// sends it again, and the block must arrive whole.
TEST_F(EngineLinkTest, FaultyRepliesAreSurvivedAndNeverStored)
{
    struct Case
    {
        const char* what;
        std::function<void(CSimDevice&)> fault;
        // Whether the first exchange should take a reply; true where the fault only reshapes a
        // good reply.
        bool firstAnswered;
    };
    const Case cases[] = {
        {"one-byte pieces", [](CSimDevice& d) { d.SplitReplies(1); }, true},
        {"noise glued after the reply", [](CSimDevice& d) { d.GlueAfterNextReply({0x00, 0x72, 0x13, 0xEE}); }, true},
        {"silence", [](CSimDevice& d) { d.Silence(1); }, false},
        {"refusal", [](CSimDevice& d) { d.Refuse(1); }, false},
        {"bad check byte", [](CSimDevice& d) { d.SpoilCheck(1); }, false},
        {"length 0xFFFF", [](CSimDevice& d) { d.AnnounceLength(0xFFFF); }, false},
        {"length 400", [](CSimDevice& d) { d.AnnounceLength(400); }, false},
        {"preset 9 and channel 200", [](CSimDevice& d) { d.ReplyNumbers(9, 200); }, false},
        {"channel 12", [](CSimDevice& d) { d.ReplyNumbers(-1, 12); }, false},
    };
    const int block7 = OutBlockOffset(7);
    for (const Case& c : cases) {
        // Scrambled again for each case, so anything a spoilt reply stored shows against the
        // capture.
        DeviceState::Scramble();
        const DeviceState before = DeviceState::Capture();
        // Empties the queue, so each case starts with only its own read of output channel 7.
        m_engine.ClearQueue();
        m_engine.AddPacket(MakeReadRequest(0, TYPE_OUTPUT, 7, FALSE));
        c.fault(m_device);
        EXPECT_EQ(Exchange(c.firstAnswered ? REPLY_WAIT_MS : NO_REPLY_WAIT_MS), c.firstAnswered) << c.what;
        if (!c.firstAnswered) {
            EXPECT_TRUE(DeviceState::Capture() == before) << c.what;
            // The same read goes out again, and this time its reply must be taken.
            EXPECT_TRUE(Exchange()) << c.what;
        }
        // Whole replies again for the later cases; only the first case cut them into pieces.
        m_device.SplitReplies(0);
        EXPECT_EQ(m_engine.GetCount(), 0) << c.what;
        EXPECT_EQ(Region(ParamImage, block7, OutChannelBlock::SIZE), Region(m_device.Image(0), block7, OutChannelBlock::SIZE))
            << c.what;
        EXPECT_TRUE(m_target.Messages().empty()) << c.what;
    }
}

TEST_F(EngineLinkTest, EmptyAnswerAsksForFirmware)
{
    m_engine.AddPacket(MakeReadRequest(0, TYPE_OUTPUT, 0, FALSE));
    m_device.AnswerEmpty(1);
    // The empty answer is taken, yet the read stays queued, the update flag is set and a single
    // message is posted.
    EXPECT_TRUE(Exchange());
    EXPECT_EQ(DeviceNeedsUpdate, 1);
    EXPECT_EQ(m_engine.GetCount(), 1);
    EXPECT_EQ(m_target.Messages(), Posted({Post(WM_DEVICE_NEEDS_UPDATE)}));
}

} // namespace
