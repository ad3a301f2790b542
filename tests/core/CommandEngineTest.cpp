/*
 * Tests CKTVCommand, which frames the device's replies and matches them against its queue of
 * outgoing packets. Each test queues 24-byte packets, each tagged by its first byte. It then feeds
 * hand-built reply frames through ParseBytes, OnUsbReport or OnNetData. Afterwards it checks the
 * head of the queue, the images and arrays that DeviceState captures, and the messages posted to a
 * recording owner. Progress and update tests put fake bars and status lines into the global
 * pointers the engine reads. The last two tests parse on one thread while another queues, clears
 * or holds DataLock.
 */
#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "platform/HidHandle.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "protocol/SendData.h"
#include "tests/core/EngineTestSupport.h"
#include "tests/core/WaitFor.h"
#include "tests/core/WireFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reply commands and item numbers as the device sends them, written out here rather than taken
// from the program's own constants.
constexpr BYTE ACK = 0x51;
constexpr BYTE NAK = 0x52;
constexpr BYTE DATA = 0x53;
// As the frame's param, WHOLE stores a block into the image its preset names. With param 0 the
// block goes to the live image whatever the preset is (see the block-reply cases).
constexpr int WHOLE = 0x77;
// Output blocks start at byte 1448 of an image, 296 bytes each, for outputs 0 to 11. Music blocks
// start at 296, 288 bytes each, for inputs 0 to 3 (the out-of-range cases drop output 12 and input
// 4).
constexpr int OUT_AT = 1448;
constexpr int OUT_LEN = 296;
constexpr int MUSIC_AT = 296;
constexpr int MUSIC_LEN = 288;

// One frame as the device sends it. The length field says announcedLen when given, else the
// payload's length.
Bytes Frame(BYTE cmd, int preset, int type, int item, int param, const Bytes& payload, int announcedLen = -1)
{
    // Passing announcedLen builds a frame whose header disagrees with its payload. The default -1
    // lets WireFrame use the real length.
    return WireFrame({cmd, preset, type, item, param, 0, announcedLen}, payload);
}

// A type 9 acknowledgement with zero fields and no payload; these tests use it as the reply that
// retires the head packet.
Bytes Ack() { return Frame(ACK, 0, 9, 0, 0, {}); }
Bytes Data(int preset, int type, int item, int param, const Bytes& payload)
{
    return Frame(DATA, preset, type, item, param, payload);
}
// System items arrive as type 9 data replies with param 0. The preset defaults to 0, the live
// image, and only name replies use another.
Bytes SystemData(int item, const Bytes& payload, int preset = 0) { return Data(preset, 9, item, 0, payload); }

// n bytes counting up from seed, so every stored byte says where it came from.
Bytes Pattern(int n, int seed)
{
    // seed + i wraps through the BYTE cast, so a 300-byte pattern from seed 0 repeats after byte
    // 255.
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<size_t>(i)] = static_cast<BYTE>(seed + i);
    return b;
}

// Concatenated replies stand for several frames arriving in one read.
Bytes Glue(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The position is a std::atomic, so threads can read and write it without a data race. SetRange
// keeps only the upper bound.
class CFakeBar : public CProgressSink
{
public:
    explicit CFakeBar(int upper = 100, int pos = 0) : m_nPos(pos), m_nUpper(upper) {}
    int GetPos() const override { return m_nPos; }
    void SetPos(int pos) override { m_nPos = pos; }
    int GetRangeUpper() const override { return m_nUpper; }
    void SetRange(int, int upper) override { m_nUpper = upper; }

    std::atomic<int> m_nPos;
    int m_nUpper;
};

// Records every text in order, so a test can check the latest one and also that a step added none.
class CFakeTip : public CStatusTextSink
{
public:
    void SetText(const std::string& text) override { m_texts.push_back(text); }
    std::vector<std::string> m_texts;
};

// The engine with a recording owner, the shared globals saved and scrambled around each test.
class CommandEngineTest : public ::testing::Test
{
protected:
    // The owner is set before any packet is queued, so every message the engine posts is recorded
    // in m_target.
    void SetUp() override { m_engine.SetOwner(&m_target); }

    // Queues a 24-byte packet whose first byte names it; answers the packet.
    CSendData* Queue(int id, int progress = 0, int stepCode = 0)
    {
        // Ownership passes to the engine in AddPacket. The tests use the returned pointer only
        // while that packet is still queued.
        auto packet = std::make_unique<CSendData>();
        BYTE* buf = packet->AllocFrame(24);
        std::memset(buf, 0, 24);
        // HeadId reads this byte back. Ids above 255 would wrap, which is why the thread test
        // masks them to seven bits.
        buf[0] = static_cast<BYTE>(id);
        packet->SetProgress(progress);
        packet->SetStepCode(stepCode);
        CSendData* raw = packet.get();
        m_engine.AddPacket(std::move(packet));
        return raw;
    }
    // Ids start at 1, so a head of 2 after one reply means exactly the first packet was retired.
    void QueueMany(int count)
    {
        for (int i = 0; i < count; ++i)
            Queue(i + 1);
    }
    // The first byte of the head packet, or -1 for an empty queue.
    int HeadId() const
    {
        auto head = m_engine.GetHead();
        return head ? head->GetBuf()[0] : -1;
    }
    // In these tests TRUE means some frame in the bytes answered the exchange. A piece that only
    // starts a frame returns FALSE.
    BOOL Feed(const Bytes& bytes) { return m_engine.ParseBytes(bytes.data(), static_cast<int>(bytes.size())); }
    // Feeds pieces of at most `piece` bytes; answers what each call returned.
    std::vector<BOOL> FeedInPieces(const Bytes& bytes, size_t piece)
    {
        std::vector<BOOL> results;
        // The last piece may be shorter: 30 bytes in pieces of 7 are fed as 7, 7, 7, 7 and 2.
        for (size_t at = 0; at < bytes.size(); at += piece) {
            const size_t n = std::min(piece, bytes.size() - at);
            results.push_back(m_engine.ParseBytes(bytes.data() + at, static_cast<int>(n)));
        }
        return results;
    }
    Posted Messages() const { return m_target.Messages(); }
    // The update dialog's bar and status line.
    static void ShowUpdateOn(CFakeBar& bar, CFakeTip& tip)
    {
        // The engine finds the update dialog's bar and status line through these globals, so
        // update tests set both before queueing steps.
        UpdateProgressPtr = &bar;
        m_pCurHexUpTip = &tip;
    }

    // Expects that a reply changed nothing: no store, no message, no packet retired.
    void ExpectDropped(const Bytes& reply, const std::string& what)
    {
        // A dropped reply must also return FALSE. The capture, the queue count and the message
        // list together show that nothing at all took effect.
        const DeviceState before = DeviceState::Capture();
        const int count = m_engine.GetCount();
        EXPECT_FALSE(Feed(reply)) << what;
        EXPECT_EQ(m_engine.GetCount(), count) << what;
        EXPECT_TRUE(DeviceState::Capture() == before) << what;
        EXPECT_TRUE(Messages().empty()) << what;
    }

    CEngineStateGuard m_state;
    CKTVCommand m_engine;
    CRecordingTarget m_target;
};

// --- framing ---------------------------------------------------------------------------------

TEST_F(CommandEngineTest, AcknowledgementRetiresTheHeadHoweverItIsCut)
{
    // The cuts are the whole reply, one byte per call, and every split into two pieces; an n-byte
    // Ack gives n+1 ways. Only the call that delivers the last byte may return TRUE, so the engine
    // must keep a partial frame between calls.
    const Bytes ack = Ack();
    // Each way of cutting the reply: the sizes of the pieces fed one after the other.
    std::vector<std::vector<size_t>> cuts = {{ack.size()}, std::vector<size_t>(ack.size(), 1)};
    for (size_t k = 1; k < ack.size(); ++k)
        cuts.push_back({k, ack.size() - k});
    for (const auto& cut : cuts) {
        m_engine.ClearQueue();
        QueueMany(2);
        size_t at = 0;
        for (size_t i = 0; i < cut.size(); ++i) {
            const BOOL answered = m_engine.ParseBytes(ack.data() + at, static_cast<int>(cut[i]));
            at += cut[i];
            EXPECT_EQ(answered, i + 1 == cut.size() ? TRUE : FALSE) << "first piece " << cut[0] << ", piece " << i;
        }
        EXPECT_EQ(HeadId(), 2) << "first piece " << cut[0];
    }
}

TEST_F(CommandEngineTest, FrameStartNeedsExactlyThreeSyncBytes)
{
    const Bytes ack = Ack();
    // The body is the Ack without its three leading 0x72 sync bytes, so each case supplies its own
    // lead-in.
    const Bytes body(ack.begin() + 3, ack.end()); // from the start byte on
    struct Case { Bytes lead; bool found; };
    // Noise before three 0x72 bytes is skipped. Four in a row, only two, or three broken by 0x00
    // find no frame and leave the packet queued.
    const Case cases[] = {
        {{0x72, 0x72, 0x72}, true},
        {{0x00, 0x72, 0x72, 0x72}, true},
        {{0xEE, 0x55, 0x72, 0x72, 0x72}, true},
        {{0x72, 0x72, 0x72, 0x72}, false},
        {{0x72, 0x72}, false},
        {{0x72, 0x72, 0x00, 0x72}, false},
    };
    for (const Case& c : cases) {
        m_engine.ClearQueue();
        QueueMany(1);
        EXPECT_EQ(Feed(Glue({c.lead, body})), c.found ? TRUE : FALSE) << c.lead.size();
        EXPECT_EQ(m_engine.GetCount(), c.found ? 0 : 1) << c.lead.size();
    }
}

TEST_F(CommandEngineTest, SyncBytesSplitOverChunksStillStartAFrame)
{
    QueueMany(2);
    const Bytes ack = Ack();
    // The sync bytes arrive split 1 + 2 over two calls, and the body in a third call still
    // completes the frame.
    EXPECT_FALSE(Feed({0x72}));
    EXPECT_FALSE(Feed({0x72, 0x72}));
    EXPECT_TRUE(Feed(Bytes(ack.begin() + 3, ack.end())));
    EXPECT_EQ(HeadId(), 2);
}

TEST_F(CommandEngineTest, FramesGluedTogetherAreEachDispatched)
{
    QueueMany(4);
    const Bytes ack = Ack();
    const Bytes tag = SystemData(4, Pattern(11, 'A'));
    // Two whole replies, then the first half of a third.
    const Bytes chunk = Glue({ack, tag, Bytes(ack.begin(), ack.begin() + 9)});
    EXPECT_TRUE(Feed(chunk));
    EXPECT_EQ(HeadId(), 3);
    EXPECT_EQ(0, std::memcmp(DeviceTagBytes, Pattern(11, 'A').data(), 11));
    // The kept half is completed by the next read.
    EXPECT_TRUE(Feed(Bytes(ack.begin() + 9, ack.end())));
    EXPECT_EQ(HeadId(), 4);
}

TEST_F(CommandEngineTest, SpoiltFrameIsDroppedAndTheNextOneFound)
{
    // The three corruptions are a flipped bit in the byte before the last, a changed last byte,
    // and a flipped bit in byte 15 inside the payload. Each must be dropped alone and must not
    // hide an Ack glued right behind it.
    Bytes badCheck = Ack();
    badCheck[badCheck.size() - 2] ^= 0x01;
    Bytes badEnd = Ack();
    badEnd.back() = 0xAB;
    Bytes badPayload = SystemData(2, Pattern(8, 1));
    badPayload[15] ^= 0x40;
    for (const Bytes& bad : {badCheck, badEnd, badPayload}) {
        m_engine.ClearQueue();
        QueueMany(2);
        ExpectDropped(bad, "spoilt frame");
        EXPECT_TRUE(Feed(Glue({bad, Ack()})));
        EXPECT_EQ(HeadId(), 2);
    }
}

TEST_F(CommandEngineTest, FalseLengthFieldIsDroppedAndTheHuntGoesOn)
{
    // 301 is one byte past the largest legal payload, 300 (see the next test). After the false
    // header, the receiver must find the Ack at the end of 500 noise bytes fed in 7-byte pieces.
    for (int announced : {301, 387, 388, 0x100, 0x1000, 0x8000, 0xFFFF}) {
        m_engine.ClearQueue();
        QueueMany(2);
        // The header announces a length other than the payload's (most of them more than any
        // legal frame), and 500 bytes follow as if they were its payload.
        const Bytes oversized = Frame(DATA, 0, 4, 0, WHOLE, Pattern(500, 0x10), announced);
        const DeviceState before = DeviceState::Capture();
        EXPECT_FALSE(Feed(oversized)) << announced;
        EXPECT_TRUE(DeviceState::Capture() == before) << announced;
        EXPECT_EQ(m_engine.GetCount(), 2) << announced;
        FeedInPieces(Glue({oversized, Ack()}), 7);
        EXPECT_EQ(HeadId(), 2) << announced;
    }
}

// 300 bytes frame and 301 do not. The type 5 reply shows a well-formed frame that nothing stores
// returns FALSE and retires nothing.
TEST_F(CommandEngineTest, LargestLegalPayloadIsFramedAndOneByteMoreIsNot)
{
    QueueMany(2);
    // A well-formed frame one byte longer than any legal one is not taken.
    EXPECT_FALSE(Feed(Frame(ACK, 0, 9, 0, 0, Pattern(301, 0))));
    EXPECT_EQ(m_engine.GetCount(), 2);
    // A reply of a type nothing stores completes nothing: it leaves the packet waiting and does
    // not answer the exchange.
    EXPECT_FALSE(Feed(Frame(DATA, 0, 5, 0, 0, Pattern(300, 0))));
    EXPECT_EQ(m_engine.GetCount(), 2);
    EXPECT_TRUE(Feed(Frame(ACK, 0, 9, 0, 0, Pattern(300, 0))));
    EXPECT_EQ(HeadId(), 2);
}

// ClearQueue discards the first 100 bytes of an output block. The remaining 196 are then noise
// that stores nothing, and the next Ack is framed normally.
TEST_F(CommandEngineTest, ClearingTheQueueForgetsAHalfReceivedFrame)
{
    QueueMany(1);
    const Bytes block = Data(0, 4, 2, WHOLE, Pattern(OUT_LEN, 9));
    const DeviceState before = DeviceState::Capture();
    EXPECT_FALSE(Feed(Bytes(block.begin(), block.begin() + 100)));
    m_engine.ClearQueue();
    QueueMany(1);
    EXPECT_FALSE(Feed(Bytes(block.begin() + 100, block.end())));
    EXPECT_TRUE(DeviceState::Capture() == before);
    EXPECT_EQ(m_engine.GetCount(), 1);
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(m_engine.GetCount(), 0);
}

// --- the USB and network entries -------------------------------------------------------------

// The bytes of a frame in 65-byte HID reports, the last one zero-filled.
std::vector<std::array<BYTE, 65>> Reports(const Bytes& frame)
{
    // Byte 0 of each report stays zero and bytes 1 to 64 carry the frame, so a frame of n bytes
    // needs ceil(n / 64) reports.
    std::vector<std::array<BYTE, 65>> reports;
    for (size_t at = 0; at < frame.size(); at += 64) {
        std::array<BYTE, 65> r{};
        std::memcpy(r.data() + 1, frame.data() + at, std::min<size_t>(64, frame.size() - at));
        reports.push_back(r);
    }
    return reports;
}

TEST_F(CommandEngineTest, OutputBlockInFiveUsbReportsIsStoredAfterTheFifth)
{
    Queue(1);
    const Bytes payload = Pattern(OUT_LEN, 0x21);
    auto reports = Reports(Data(0, 4, 5, WHOLE, payload));
    // A 296-byte payload already needs more than four reports, since four carry only 256 bytes.
    // Exactly five means header and trailer fit in the last 24 or so bytes.
    ASSERT_EQ(reports.size(), 5u);
    for (size_t i = 0; i < reports.size(); ++i) {
        // OnUsbReport clears the frame bytes of each report it takes and returns TRUE only on the
        // fifth, which completes the frame. The block then lands at output 5 of the live image.
        EXPECT_EQ(m_engine.OnUsbReport(reports[i].data(), 65), i == 4 ? TRUE : FALSE) << i;
        for (int b = 1; b < 65; ++b)
            ASSERT_EQ(reports[i][b], 0) << "report " << i << " byte " << b << " not cleared";
    }
    EXPECT_EQ(0, std::memcmp(ParamImage + OUT_AT + 5 * OUT_LEN, payload.data(), OUT_LEN));
    EXPECT_EQ(m_engine.GetCount(), 0);
}

TEST_F(CommandEngineTest, UsbReportIsIgnoredWhileNoDeviceIsOpenOrWhenEmpty)
{
    // With an invalid read handle the report is not taken: the call returns TRUE, but byte 5 still
    // holds the ACK command and nothing is retired. With a valid handle and length 0, it also
    // returns TRUE and retires nothing.
    Queue(1);
    auto reports = Reports(Ack());
    HidReadHandle = InvalidHidHandle;
    EXPECT_TRUE(m_engine.OnUsbReport(reports[0].data(), 65));
    EXPECT_EQ(reports[0][5], ACK); // not taken
    HidReadHandle = 7;
    EXPECT_TRUE(m_engine.OnUsbReport(reports[0].data(), 0));
    EXPECT_EQ(m_engine.GetCount(), 1);
    EXPECT_TRUE(m_engine.OnUsbReport(reports[0].data(), 65));
    EXPECT_EQ(m_engine.GetCount(), 0);
}

TEST_F(CommandEngineTest, NetworkDataIsFramedAndCleared)
{
    QueueMany(2);
    // The four trailing zero bytes are noise after a complete Ack. OnNetData returns zeroes across
    // the whole buffer it was given, and a zero length returns FALSE.
    Bytes received = Glue({Ack(), Bytes(4, 0x00)});
    EXPECT_TRUE(m_engine.OnNetData(received.data(), static_cast<int>(received.size())));
    EXPECT_EQ(received, Bytes(received.size(), 0));
    EXPECT_EQ(HeadId(), 2);
    EXPECT_FALSE(m_engine.OnNetData(received.data(), 0));
}

// --- acknowledgements and refusals -----------------------------------------------------------

TEST_F(CommandEngineTest, RefusalRewindsTheHeadAndTheResentPacketRetiresOnce)
{
    // TakeNextChunk advances the send position as if a chunk had gone out. The NAK keeps the head,
    // rewinds its position to 0 and counts one resend. The next Ack retires it once, leaving only
    // packet 2.
    CSendData* first = Queue(1);
    Queue(2);
    BYTE report[HidReportBytes];
    ASSERT_TRUE(first->TakeNextChunk(report));
    EXPECT_FALSE(Feed(Frame(NAK, 0, 9, 0, 0, {})));
    EXPECT_EQ(HeadId(), 1);
    EXPECT_EQ(first->GetSendPos(), 0);
    EXPECT_EQ(first->GetResend(), 1);
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(HeadId(), 2);
    EXPECT_EQ(m_engine.GetCount(), 1);
}

TEST_F(CommandEngineTest, ReplyToNothingQueuedIsIgnored)
{
    // Acknowledgements, refusals, system items and full blocks are all dropped when nothing is
    // queued; not even a block is stored.
    for (const Bytes& reply : {Ack(), Frame(NAK, 0, 9, 0, 0, {}), SystemData(2, Pattern(8, 1)),
                               Data(0, 4, 11, WHOLE, Pattern(OUT_LEN, 1))})
        ExpectDropped(reply, "no packet queued");
}

// Another command answers and keeps the head; the microphone and effect blocks retire it; a data
// reply of a type nothing takes completes nothing and so does not answer the exchange.
TEST_F(CommandEngineTest, OtherCommandsAndUnstoredTypesKeepTheHead)
{
    // retired counts the packets that leave the queue, and answers is what Feed returns. Command
    // 0x60 answers but keeps the head. Type 1 and 2 blocks of 112 and 152 bytes retire it without
    // changing the captured state. Types 5, 8 and 0x40 do neither.
    struct Case { Bytes reply; int retired; bool answers; };
    const Case cases[] = {
        {Frame(0x60, 0, 9, 0, 0, {}), 0, true},
        {Data(0, 1, 0, WHOLE, Pattern(112, 0)), 1, true},
        {Data(0, 2, 0, WHOLE, Pattern(152, 0)), 1, true},
        {Data(0, 5, 0, 0, Pattern(8, 0)), 0, false},
        {Data(0, 8, 0, 0, Pattern(8, 0)), 0, false},
        {Data(0, 0x40, 0, 0, Pattern(8, 0)), 0, false},
    };
    for (const Case& c : cases) {
        m_engine.ClearQueue();
        QueueMany(2);
        const DeviceState before = DeviceState::Capture();
        EXPECT_EQ(Feed(c.reply), c.answers) << int(c.reply[4]) << "/" << int(c.reply[7]);
        EXPECT_EQ(m_engine.GetCount(), 2 - c.retired) << int(c.reply[7]);
        EXPECT_TRUE(DeviceState::Capture() == before) << int(c.reply[7]);
    }
    EXPECT_TRUE(Messages().empty());
}

// --- data replies: blocks ----------------------------------------------------------------------

TEST_F(CommandEngineTest, BlockRepliesLandInTheirImageAndTheLastOutputIsAnnounced)
{
    // Only output 11 posts. In the live image it posts WM_READ_LIVE_DONE with the frame's preset.
    // It posts WM_READ_PRESETS_DONE 6 only for preset 6 with WHOLE; preset 3 with WHOLE posts
    // nothing. Music blocks never post.
    struct Case
    {
        int preset, type, channel, param;
        int image;      // where the block must land: 0 live, 1..6 stored preset
        Posted posted;
    };
    const Case cases[] = {
        {0, 4, 3, WHOLE, 0, {}},
        {0, 4, 11, WHOLE, 0, {Post(WM_READ_LIVE_DONE, 0)}},
        {3, 4, 11, WHOLE, 3, {}},
        {1, 4, 0, WHOLE, 1, {}},
        {6, 4, 11, WHOLE, 6, {Post(WM_READ_PRESETS_DONE, 6)}},
        {3, 4, 11, 0, 0, {Post(WM_READ_LIVE_DONE, 3)}},
        {6, 4, 11, 0, 0, {Post(WM_READ_LIVE_DONE, 6)}},
        {2, 4, 7, 0, 0, {}},
        {0, 3, 0, WHOLE, 0, {}},
        {0, 3, 3, WHOLE, 0, {}},
        {5, 3, 2, WHOLE, 5, {}},
        {4, 3, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.preset) + "/" + std::to_string(c.type) + "/" +
                                 std::to_string(c.channel) + "/" + std::to_string(c.param);
        m_engine.ClearQueue();
        QueueMany(2);
        const bool output = c.type == 4;
        const int len = output ? OUT_LEN : MUSIC_LEN;
        // Example: output 11 in image 3 starts at ImageAt(3) + 1448 + 296 * 11 = ImageAt(3) +
        // 4704.
        const size_t at = DeviceState::ImageAt(c.image) + (output ? OUT_AT + OUT_LEN * c.channel : MUSIC_AT + MUSIC_LEN * c.channel);
        // Seeding with channel * 13 + preset gives each case a different block, so a block stored
        // in the wrong place shows up in the capture.
        const Bytes payload = Pattern(len, c.channel * 13 + c.preset);

        DeviceState expected = DeviceState::Capture();
        std::copy(payload.begin(), payload.end(), expected.images.begin() + static_cast<long>(at));
        // Earlier cases' messages stay recorded, so only those posted after this point are
        // compared.
        const Posted before = Messages();
        EXPECT_TRUE(Feed(Data(c.preset, c.type, c.channel, c.param, payload))) << what;
        EXPECT_TRUE(DeviceState::Capture() == expected) << what;
        EXPECT_EQ(HeadId(), 2) << what;
        const Posted after = Messages();
        EXPECT_EQ(Posted(after.begin() + static_cast<long>(before.size()), after.end()), c.posted) << what;
    }
}

// A 40-byte reply overwrites just the first 40 bytes of output 4 and leaves the other 256 as they
// were.
TEST_F(CommandEngineTest, ShortBlockReplyStoresOnlyItsOwnBytes)
{
    Queue(1);
    DeviceState expected = DeviceState::Capture();
    const Bytes payload = Pattern(40, 0x55);
    std::copy(payload.begin(), payload.end(), expected.images.begin() + OUT_AT + OUT_LEN * 4);
    EXPECT_TRUE(Feed(Data(0, 4, 4, WHOLE, payload)));
    EXPECT_TRUE(DeviceState::Capture() == expected);
}

// --- data replies: system items ----------------------------------------------------------------

TEST_F(CommandEngineTest, SystemArraysTakeTheirReplies)
{
    struct Case
    {
        int item;
        int len;
        BYTE* dest;
        Posted posted;
    };
    // Item 6 fills the first eight role bytes and posts 0, and item 7 fills the next eight and
    // posts 1. Item 64 accepts 98 or 50 bytes, and the 11-byte tag posts WM_DEVICE_TAG.
    const Case cases[] = {
        {2, 8, pc_source_set, {}},
        {6, 8, system_spk_type, {Post(WM_SYSTEM_BLOCK_READ, 0)}},
        {7, 8, system_spk_type + 8, {Post(WM_SYSTEM_BLOCK_READ, 1)}},
        {8, 8, ModeBytes, {}},
        {64, 98, ExtBlockBytes, {Post(WM_SYSTEM_BLOCK_READ, 0)}},
        {64, 50, ExtBlockBytes, {Post(WM_SYSTEM_BLOCK_READ, 0)}},
        {4, 11, DeviceTagBytes, {Post(WM_DEVICE_TAG)}},
    };
    for (const Case& c : cases) {
        m_engine.ClearQueue();
        QueueMany(2);
        const Bytes payload = Pattern(c.len, c.item * 3);
        const DeviceState before = DeviceState::Capture();
        const Bytes old(c.dest, c.dest + c.len);
        const Posted earlier = Messages();
        EXPECT_TRUE(Feed(SystemData(c.item, payload))) << c.item;
        EXPECT_EQ(Bytes(c.dest, c.dest + c.len), payload) << c.item;
        EXPECT_EQ(HeadId(), 2) << c.item;
        const Posted after = Messages();
        EXPECT_EQ(Posted(after.begin() + static_cast<long>(earlier.size()), after.end()), c.posted) << c.item;
        // Put the stored bytes back: nothing else may have changed.
        std::copy(old.begin(), old.end(), c.dest);
        EXPECT_TRUE(DeviceState::Capture() == before) << c.item;
    }
}

TEST_F(CommandEngineTest, SecondRoleReplyLeavesTheFirstRolesAlone)
{
    Queue(1);
    const Bytes firstRoles(system_spk_type, system_spk_type + 8);
    EXPECT_TRUE(Feed(SystemData(7, Pattern(8, 40))));
    EXPECT_EQ(Bytes(system_spk_type, system_spk_type + 8), firstRoles);
}

TEST_F(CommandEngineTest, AdvancedValuesMirrorByteThreeIntoByteSeven)
{
    Queue(1);
    // Byte 3 (55) is copied over byte 7, replacing the 17 that was sent.
    EXPECT_TRUE(Feed(SystemData(5, {10, 11, 12, 55, 14, 15, 16, 17})));
    EXPECT_EQ(Bytes(system_data, system_data + 8), Bytes({10, 11, 12, 55, 14, 15, 16, 55}));
}

TEST_F(CommandEngineTest, NameReplyKeepsThirteenBytesAndClearsTwo)
{
    // For preset p the name is the first 16 bytes of image p: ParamImage for 0, else
    // MachinePresets[p - 1]. Of the 16 bytes sent, 13 are kept, bytes 13 and 14 are zeroed, and
    // byte 15 keeps its old value.
    for (int preset : {0, 1, 6}) {
        m_engine.ClearQueue();
        Queue(1);
        BYTE* name = preset == 0 ? ParamImage : MachinePresets[preset - 1];
        const BYTE lastByte = name[15];
        const Bytes text = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0};
        DeviceState expected = DeviceState::Capture();
        EXPECT_TRUE(Feed(SystemData(0, text, preset))) << preset;
        EXPECT_EQ(Bytes(name, name + 16), Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 0, 0, lastByte}))
            << preset;
        std::copy(name, name + 16, expected.images.begin() + static_cast<long>(DeviceState::ImageAt(preset)));
        EXPECT_TRUE(DeviceState::Capture() == expected) << preset;
    }
}

TEST_F(CommandEngineTest, CurrentPresetReplyTakesThatPresetsName)
{
    // Item 52 stores the current preset number in cur_password_data[0]. Value 0 leaves the live
    // name, while 4 copies the first 15 bytes of MachinePresets[3] into it, leaving byte 15.
    Queue(1);
    const Bytes liveName(ParamImage, ParamImage + 16);
    EXPECT_TRUE(Feed(SystemData(52, {0})));
    EXPECT_EQ(cur_password_data[0], 0);
    EXPECT_EQ(Bytes(ParamImage, ParamImage + 16), liveName);

    Queue(2);
    EXPECT_TRUE(Feed(SystemData(52, {4})));
    EXPECT_EQ(cur_password_data[0], 4);
    EXPECT_EQ(0, std::memcmp(ParamImage, MachinePresets[3], 15));
    EXPECT_EQ(ParamImage[15], liveName[15]);
}

TEST_F(CommandEngineTest, ItemListIsStoredAndAnnouncedWithItsLength)
{
    // Item 3 stores len values and posts WM_ITEM_LIST with len. For 16 the value at index 16 must
    // be untouched; 30 is the longest accepted (31 is dropped below).
    for (int len : {16, 30}) {
        m_engine.ClearQueue();
        Queue(1);
        const Bytes payload = Pattern(len, 100);
        const int beyond = ItemListValues[len < 30 ? len : 0];
        EXPECT_TRUE(Feed(SystemData(3, payload))) << len;
        for (int i = 0; i < len; ++i)
            EXPECT_EQ(ItemListValues[i], payload[i]) << len << " value " << i;
        if (len < 30) {
            EXPECT_EQ(ItemListValues[len], beyond);
        }
        EXPECT_EQ(Messages().back(), Post(WM_ITEM_LIST, 0, len));
    }
}

// --- replies that do not fit -------------------------------------------------------------------

TEST_F(CommandEngineTest, RepliesWithNumbersOrLengthsOutOfRangeAreDropped)
{
    // Together these cases trace the limits: music inputs 0 to 3, outputs 0 to 11, presets 0 to 6,
    // blocks no longer than their size, 30 item-list values and 98 extended bytes. They also set
    // minimum lengths for the name, tag, source, advanced, role and mode items.
    struct Case { const char* what; Bytes reply; };
    const Case cases[] = {
        {"music input 4", Data(0, 3, 4, WHOLE, Pattern(MUSIC_LEN, 0))},
        {"music input 255", Data(0, 3, 255, WHOLE, Pattern(MUSIC_LEN, 0))},
        {"output 12", Data(0, 4, 12, WHOLE, Pattern(OUT_LEN, 0))},
        {"output 200", Data(0, 4, 200, 0, Pattern(OUT_LEN, 0))},
        {"preset 7", Data(7, 4, 11, WHOLE, Pattern(OUT_LEN, 0))},
        {"recalled preset 9", Data(9, 4, 11, 0, Pattern(OUT_LEN, 0))},
        {"music preset 255", Data(255, 3, 0, WHOLE, Pattern(MUSIC_LEN, 0))},
        {"output block too long", Data(0, 4, 11, WHOLE, Pattern(OUT_LEN + 1, 0))},
        {"music block too long", Data(0, 3, 3, WHOLE, Pattern(MUSIC_LEN + 1, 0))},
        {"name of preset 7", SystemData(0, Pattern(16, 0), 7)},
        {"name too short", SystemData(0, Pattern(12, 0))},
        {"item list too long", SystemData(3, Pattern(31, 0))},
        {"tag too short", SystemData(4, Pattern(10, 0))},
        {"source too short", SystemData(2, Pattern(7, 0))},
        {"advanced too short", SystemData(5, Pattern(1, 0))},
        {"roles too short", SystemData(7, Pattern(4, 0))},
        {"mode too short", SystemData(8, Pattern(3, 0))},
        {"current preset 7", SystemData(52, {7})},
        {"current preset 255", SystemData(52, {255})},
        {"extended block too long", SystemData(64, Pattern(99, 0))},
    };
    for (const Case& c : cases) {
        m_engine.ClearQueue();
        QueueMany(2);
        ExpectDropped(c.reply, c.what);
        // The receiver is hunting again: the next good reply is taken.
        EXPECT_TRUE(Feed(Ack())) << c.what;
        EXPECT_EQ(HeadId(), 2) << c.what;
    }
}

// --- handshake and empty replies -----------------------------------------------------------------

TEST_F(CommandEngineTest, WhileTheHandshakeIsPendingOnlyItsAnswerIsTaken)
{
    // While HandshakePending is 1, an Ack still retires the head. Only item 204 with exactly one
    // zero byte counts as the answer; {1}, {0, 0}, an empty payload and a type 4 item 204 do not.
    // The answer clears the flag and retires packet 2.
    HandshakePending = 1;
    QueueMany(3);
    // An acknowledgement still retires the head.
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(HeadId(), 2);
    // Replies that are not the handshake's answer change nothing and answer nothing, so the
    // transport loop's time limits decide what follows.
    const DeviceState before = DeviceState::Capture();
    for (const Bytes& other : {SystemData(4, Pattern(11, 'X')), SystemData(204, {1}), SystemData(204, {0, 0}),
                               Data(0, 4, 204, 0, {0}), Data(0, 4, 11, WHOLE, Pattern(OUT_LEN, 0)),
                               SystemData(2, {}), SystemData(204, {})}) {
        EXPECT_FALSE(Feed(other));
        EXPECT_EQ(HeadId(), 2);
        EXPECT_EQ(HandshakePending, 1);
    }
    // Even the empty payloads, which otherwise ask for firmware, leave DeviceNeedsUpdate at 0
    // here.
    EXPECT_TRUE(DeviceState::Capture() == before);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(DeviceNeedsUpdate, 0);

    EXPECT_TRUE(Feed(SystemData(204, {0})));
    EXPECT_EQ(HeadId(), 3);
    EXPECT_EQ(HandshakePending, 0);
}

TEST_F(CommandEngineTest, EmptyDataReplyAsksForFirmwareAndKeepsTheHead)
{
    // An empty payload of type 3, 4 or 9 sets DeviceNeedsUpdate and posts WM_DEVICE_NEEDS_UPDATE.
    // It returns TRUE but keeps the packet queued.
    for (int type : {3, 4, 9}) {
        m_engine.ClearQueue();
        DeviceNeedsUpdate = 0;
        QueueMany(1);
        const DeviceState before = DeviceState::Capture();
        EXPECT_TRUE(Feed(Data(0, type, 0, WHOLE, {}))) << type;
        EXPECT_EQ(DeviceNeedsUpdate, 1) << type;
        EXPECT_EQ(m_engine.GetCount(), 1) << type;
        EXPECT_TRUE(DeviceState::Capture() == before) << type;
        EXPECT_EQ(Messages().back(), Post(WM_DEVICE_NEEDS_UPDATE)) << type;
    }
}

// --- progress ----------------------------------------------------------------------------------------

// A frame sent with the notify flag has its answer reported to the view with the frame's item;
// frames without it are answered silently.
TEST_F(CommandEngineTest, AnAnswerToANotifyingFrameIsReportedWithItsItem)
{
    Queue(1);
    CSendData* notifying = Queue(2);
    // The item is written into the queued frame itself, so the reply message carries
    // SYS_WIFI_RESET. Packet 1 has no notify flag, so the first Ack posts nothing.
    const_cast<BYTE*>(notifying->GetBuf())[FRAME_ITEM] = SYS_WIFI_RESET;
    notifying->SetNotify(1);
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(Messages(), Posted({Post(WM_PACKET_REPLY, SYS_WIFI_RESET, 0)}));
}

TEST_F(CommandEngineTest, TransferProgressMovesTheBarAndTheLastPacketEndsTheTransfer)
{
    CFakeBar bar;
    ProgressBarPtr = &bar;
    // Packets 1 and 2 move the bar to 4 and 5, and packet 2 ends a write with WM_TRANSFER_END 0,
    // 1. Packet 3, progress 0, leaves the bar. Packet 4, answered by a live output 11 block, moves
    // it to 16 and ends the read with WM_TRANSFER_END 0, 0 before WM_READ_LIVE_DONE.
    Queue(1, 4);
    Queue(2, 5)->SetLastOfWrite(1);
    Queue(3, 0);
    Queue(4, 16)->SetLastOfRead(1);

    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(bar.GetPos(), 4);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(bar.GetPos(), 5);
    EXPECT_EQ(Messages(), Posted({Post(WM_TRANSFER_END, 0, 1)}));
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(bar.GetPos(), 5); // a packet that is no progress step leaves the bar
    EXPECT_TRUE(Feed(Data(0, 4, 11, WHOLE, Pattern(OUT_LEN, 0))));
    EXPECT_EQ(bar.GetPos(), 16);
    EXPECT_EQ(Messages(), Posted({Post(WM_TRANSFER_END, 0, 1), Post(WM_TRANSFER_END, 0, 0), Post(WM_READ_LIVE_DONE, 0)}));
}

// A user's transfer is done when the packet that ends it leaves the queue answered: once, though
// the device refused that packet first; not while the window thread is still queueing it, however
// often the queue runs dry meanwhile; at once when it ends with every packet answered already; and
// never when the queue is cleared before its end.
TEST_F(CommandEngineTest, TransferIsDoneOnceThePacketThatEndsItIsAnswered)
{
    // Packet 1 of transfer 7 is answered before EndTransfer, so nothing posts. The Ack for 2 posts
    // nothing, the NAK rewinds 3, and the Ack that retires 3 posts DONE 7 once. Packet 4 posts
    // DONE 8, and packet 5, outside any transfer, posts nothing.
    Queue(1)->SetTransfer(7);
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_TRUE(Messages().empty()) << "the queue ran dry while transfer 7 was still being queued";
    Queue(2)->SetTransfer(7);
    Queue(3)->SetTransfer(7);
    m_engine.EndTransfer(7);
    Queue(4)->SetTransfer(8);
    m_engine.EndTransfer(8);
    Queue(5);
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(Feed(Frame(NAK, 0, 9, 0, 0, {})));
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(Messages(), Posted({Post(WM_TRANSFER_DONE, 7, 0)}));
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(Messages(), Posted({Post(WM_TRANSFER_DONE, 7, 0), Post(WM_TRANSFER_DONE, 8, 0)}));

    // Transfer 9 is already fully answered when EndTransfer(9) is called, so that call posts DONE
    // at once.
    Queue(6)->SetTransfer(9);
    EXPECT_TRUE(Feed(Ack()));
    m_engine.EndTransfer(9);
    EXPECT_EQ(Messages().back(), Post(WM_TRANSFER_DONE, 9, 0)) << "answered whole before its end was marked";

    // One of transfer 10's two packets is answered and the queue is cleared, so the three messages
    // stay those of 7, 8 and 9.
    Queue(7)->SetTransfer(10);
    Queue(8)->SetTransfer(10);
    m_engine.EndTransfer(10);
    EXPECT_TRUE(Feed(Ack()));
    m_engine.ClearQueue();
    EXPECT_EQ(Messages().size(), 3u) << "a transfer cleared away is never done";
}

TEST_F(CommandEngineTest, FirmwareStepsMoveTheUpdateBarAndShowTheirTexts)
{
    const std::string begin = "Firmware update begins Do not interrupt";
    const std::string programming = "Programming Do not interrupt";
    const std::string done = "Update successfully";
    // Each step is one queued packet with progress 1 and a step code. It carries the bar position
    // after its Ack, the text it adds (if any) and the engine's data phase.
    struct Step
    {
        int code;
        int posAfter;
        std::string text; // empty: no new text
        int dataPhase;
    };
    struct Case
    {
        int startPos;
        std::vector<Step> steps;
    };
    // 0x36 shows the begin text and 0x37 adds no text. 0x38 and 0x3A enter data phase 1 with the
    // programming text, which the second 0x38 does not repeat. 0x39 moves the bar to its upper
    // bound 10 with the done text. The other cases trace the bar from starts 8, 9 and 3.
    const Case cases[] = {
        {0, {{0x36, 1, begin, 0}, {0x37, 2, "", 0}, {0x38, 3, programming, 1}, {0x38, 4, "", 1}, {0x39, 10, done, 0}}},
        {8, {{0x38, 9, programming, 1}, {0x38, 10, "", 1}}},
        {9, {{0x38, 9, programming, 1}}},
        {9, {{0x3B, 9, programming, 1}, {0x3A, 10, programming, 1}}},
        {3, {{0x3C, 4, "", 0}, {0x3A, 5, programming, 1}, {0x37, 6, "", 0}}},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh engine and owner, so the data phase and GetSumPos, which counts
        // every answered step, start from zero.
        CKTVCommand engine;
        CRecordingTarget owner;
        engine.SetOwner(&owner);
        CFakeBar bar(10, c.startPos);
        CFakeTip tip;
        ShowUpdateOn(bar, tip);
        JustUpdated = 0;
        const Bytes ack = Ack();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const std::string what = std::to_string(c.startPos) + " step " + std::to_string(i);
            auto packet = std::make_unique<CSendData>();
            packet->AllocFrame(24);
            packet->SetProgress(1);
            packet->SetStepCode(s.code);
            engine.AddPacket(std::move(packet));
            const size_t texts = tip.m_texts.size();
            EXPECT_TRUE(engine.ParseBytes(ack.data(), static_cast<int>(ack.size()))) << what;
            EXPECT_EQ(bar.GetPos(), s.posAfter) << what;
            EXPECT_EQ(engine.GetDataPhase(), s.dataPhase) << what;
            EXPECT_EQ(engine.GetSumPos(), static_cast<int>(i + 1)) << what;
            if (s.text.empty()) {
                EXPECT_EQ(tip.m_texts.size(), texts) << what;
            } else {
                EXPECT_EQ(tip.m_texts.back(), s.text) << what;
            }
        }
        // Only a case ending in 0x39 sets JustUpdated and posts WM_UPDATE_DONE with 0x39 as its
        // second value.
        const bool ended = c.steps.back().code == 0x39;
        EXPECT_EQ(JustUpdated, ended ? 1 : 0);
        EXPECT_EQ(owner.Messages(), ended ? Posted({Post(WM_UPDATE_DONE, 0, 0x39)}) : Posted());
    }
}

TEST_F(CommandEngineTest, FirmwareTextsFollowTheLanguage)
{
    CFakeTip tip;
    m_pCurHexUpTip = &tip;
    // With UiChinese set, the begin, programming (here from 0x3B) and done steps show their
    // Chinese texts. Each code also serves as the packet's id.
    UiChinese = 1;
    for (int code : {0x36, 0x3B, 0x39})
        Queue(code, 1, code);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(tip.m_texts, (std::vector<std::string>{"固件更新开始 请勿中断", "数据传输中 请勿中断", "更新完成"}));
}

TEST_F(CommandEngineTest, AbortingUpdateShowsNothingButStillCountsAndEnds)
{
    CFakeBar bar(10, 2);
    CFakeTip tip;
    ShowUpdateOn(bar, tip);
    // While UpdateAborting is set, the bar stays at 2 and no text is shown. The steps are still
    // counted, and 0x39 still sets JustUpdated and posts.
    UpdateAborting = 1;
    Queue(1, 1, 0x38);
    Queue(2, 1, 0x39);
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(bar.GetPos(), 2);
    EXPECT_TRUE(tip.m_texts.empty());
    EXPECT_EQ(m_engine.GetSumPos(), 2);
    EXPECT_EQ(JustUpdated, 1);
    EXPECT_EQ(Messages(), Posted({Post(WM_UPDATE_DONE, 0, 0x39)}));
}

TEST_F(CommandEngineTest, FinishingAnUnansweredUpdateFillsTheBarAndRetiresTheHead)
{
    CFakeBar bar(40, 12);
    CFakeTip tip;
    ShowUpdateOn(bar, tip);
    Queue(1, 1, 0x39);
    Queue(2);
    // With the final 0x39 step never answered, FinishUpdate fills the bar to its upper bound of 40
    // and shows the done text. It also clears the data phase, retires the head and posts as the
    // answered step would.
    m_engine.FinishUpdate();
    EXPECT_EQ(bar.GetPos(), 40);
    EXPECT_EQ(tip.m_texts, std::vector<std::string>{"Update successfully"});
    EXPECT_EQ(JustUpdated, 1);
    EXPECT_EQ(m_engine.GetDataPhase(), 0);
    EXPECT_EQ(HeadId(), 2);
    EXPECT_EQ(Messages(), Posted({Post(WM_UPDATE_DONE, 0, 0x39)}));
}

// --- threads -----------------------------------------------------------------------------------------

// The worker frames replies cut into small pieces while the UI thread queues, clears and reads the
// live image under the data lock. Every reply that answered must have had a packet to answer, and
// the engine must work normally afterwards.
TEST_F(CommandEngineTest, EngineConcurrentClearsAndAddsWhileTheWorkerParses)
{
    // The UI thread queues packets and clears the queue on every seventh. Under DataLock it
    // compares output 1 of the live image with its old and new content; any other content counts
    // as torn. Piece sizes from 1 to 70 vary where each frame is cut.
    constexpr int ROUNDS = 3000;
    const Bytes oldBlock(ParamImage + OUT_AT + OUT_LEN, ParamImage + OUT_AT + 2 * OUT_LEN);
    const Bytes newBlock = Pattern(OUT_LEN, 3);
    std::atomic<bool> parsing{true};
    std::atomic<int> added{0};
    std::atomic<int> torn{0};
    std::thread ui([&] {
        int n = 0;
        while (parsing) {
            // Masking to seven bits keeps the id within a BYTE.
            Queue(n & 0x7F);
            ++added;
            if (++n % 7 == 0)
                m_engine.ClearQueue();
            std::lock_guard lock(DataLock);
            const Bytes block(ParamImage + OUT_AT + OUT_LEN, ParamImage + OUT_AT + 2 * OUT_LEN);
            torn += block != oldBlock && block != newBlock;
        }
    });
    const Bytes stream = Glue({Ack(), Data(0, 4, 1, WHOLE, newBlock), SystemData(3, Pattern(30, 1))});
    int answered = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        const size_t piece = 1 + static_cast<size_t>(round % 70);
        for (BOOL r : FeedInPieces(stream, piece))
            answered += r;
    }
    parsing = false;
    ui.join();
    // A TRUE needs a queued packet to answer, so the count of TRUE returns cannot exceed the
    // number of packets the UI thread added.
    EXPECT_LE(answered, added.load());
    EXPECT_EQ(torn, 0); // the UI never sees a half-stored block

    // After the race, a fresh packet and block must still be framed, stored and retired.
    m_engine.ClearQueue();
    QueueMany(1);
    EXPECT_TRUE(Feed(Data(0, 4, 1, WHOLE, Pattern(OUT_LEN, 3))));
    EXPECT_EQ(0, std::memcmp(ParamImage + OUT_AT + OUT_LEN, Pattern(OUT_LEN, 3).data(), OUT_LEN));
    EXPECT_EQ(m_engine.GetCount(), 0);
}

// The window thread may hold DataLock through a long refresh. The answer to a packet that is no
// transfer step stores nothing, so the worker takes it, and tells the owner of the answered item,
// while the lock is still held; a data reply waits for the lock and is stored once it is free.
TEST_F(CommandEngineTest, AnswersThatStoreNothingDoNotWaitForTheWindowThreadsLock)
{
    // Packet 1 notifies with SYS_WIFI_RESET, and packet 2 is the one the NAK refuses. Packet 3
    // waits behind them for the data block.
    CSendData* notifying = Queue(1);
    const_cast<BYTE*>(notifying->GetBuf())[FRAME_ITEM] = SYS_WIFI_RESET;
    notifying->SetNotify(1);
    CSendData* refused = Queue(2);
    Queue(3);
    const Bytes block = Data(0, 4, 1, WHOLE, Pattern(OUT_LEN, 5));
    std::atomic<int> fed{0};
    std::thread worker;
    {
        // While this scope holds DataLock, the Ack and the NAK must take effect. The block's Feed
        // must block, leaving fed at 2 and output 1 of the live image unchanged.
        std::unique_lock windowThread(DataLock);
        worker = std::thread([&] {
            for (const Bytes& reply : {Ack(), Frame(NAK, 0, 9, 0, 0, {}), block}) {
                Feed(reply);
                ++fed;
            }
        });
        // WaitFor gives up after FactLimitMs, and the checks below still run if it did.
        EXPECT_TRUE(WaitFor([&] { return fed == 2; }, FactLimitMs));
        EXPECT_EQ(HeadId(), 2);
        EXPECT_EQ(refused->GetResend(), 1);
        EXPECT_EQ(Messages(), Posted({Post(WM_PACKET_REPLY, SYS_WIFI_RESET, 0)}));
        EXPECT_NE(0, std::memcmp(ParamImage + OUT_AT + OUT_LEN, Pattern(OUT_LEN, 5).data(), OUT_LEN));
    }
    // Leaving the scope releases the lock. The worker then stores the block and retires packet 2,
    // leaving packet 3 at the head.
    worker.join();
    EXPECT_EQ(fed, 3);
    EXPECT_EQ(HeadId(), 3);
    EXPECT_EQ(0, std::memcmp(ParamImage + OUT_AT + OUT_LEN, Pattern(OUT_LEN, 5).data(), OUT_LEN));
}

} // namespace
