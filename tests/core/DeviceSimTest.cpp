/*
 * Tests a simulated device: how frames encode, how CSimFramer finds them in a byte stream, how
 * CSimDevice answers reads, writes and firmware steps, what it refuses, which frames it records
 * and which scripted faults it plays, and how it is reached over loopback TCP and fake HID
 * reports. Most tests build a request with Request, encode it, push the bytes through
 * CSimDevice::Receive and parse the returned pieces with a fresh CSimFramer. Device state is read
 * directly through Image, Block and Item and compared with what the replies carry. Fault setters
 * take a count of frames, with CSimDevice::Always for an open-ended fault and 0 to clear it.
 */
#include "platform/Socket.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimFramer.h"
#include "tests/devicesim/SimHidLink.h"
#include "tests/devicesim/SimTcpServer.h"
#include "tests/doubles/HidFakeDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds an unencoded frame from small ints, narrowing each header value to one byte. When no
// payload is given it gets eight zero bytes, which is what plain reads send here.
CSimFrame Request(std::uint8_t cmd, int preset, int type, int item, int param, SimBytes payload = SimBytes(8, 0))
{
    CSimFrame frame;
    frame.m_byCmd = cmd;
    frame.m_byPreset = std::uint8_t(preset);
    frame.m_byType = std::uint8_t(type);
    frame.m_byItem = std::uint8_t(item);
    frame.m_byParam = std::uint8_t(param);
    frame.m_payload = std::move(payload);
    return frame;
}

// Concatenates the pieces in order, so a reply the device hands back in several pieces can be
// compared as one byte string.
SimBytes Joined(const std::vector<SimBytes>& pieces)
{
    SimBytes all;
    for (const SimBytes& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// Sends one frame's bytes and reads back the frames of the reply.
std::vector<CSimFrame> Exchange(CSimDevice& device, const SimBytes& bytes)
{
    // A new framer is used on each exchange, so no partial bytes from an earlier reply can leak
    // into this parse.
    SimBytes reply = Joined(device.Receive(bytes.data(), bytes.size()));
    CSimFramer framer;
    return framer.Feed(reply.data(), reply.size());
}

CSimFrame ExchangeOne(CSimDevice& device, const CSimFrame& request)
{
    std::vector<CSimFrame> replies = Exchange(device, request.Encode());
    // A missing or extra reply is recorded as a failure, but the test goes on: an empty default
    // frame is returned so the caller's field checks fail instead of reading past an empty vector.
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? CSimFrame{} : replies.front();
}

SimBytes Slice(const SimBytes& bytes, int at, int len)
{
    // Copies len bytes starting at offset at.
    return SimBytes(bytes.begin() + at, bytes.begin() + at + len);
}

SimBytes Pattern(int len, int seed)
{
    SimBytes bytes(len);
    for (int i = 0; i < len; ++i)
        bytes[i] = std::uint8_t(seed + i * 3);
    return bytes;
}

} // namespace

TEST(DeviceSimFrame, EncodesTheLayoutByteForByte)
{
    CSimFrame handshake = Request(SIM_READ, 0, 9, 204, 0);
    // The expected bytes are the whole encoded frame, header, eight payload bytes and the two
    // trailing bytes: 24 bytes in all. The preset write below shows the same layout with a
    // one-byte payload, 17 bytes in all.
    SimBytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0xCC, 0x00, 0x00, 0x00, 0x08, 0x00,
                         0, 0, 0, 0, 0, 0, 0, 0, 0x6E, 0xAA};
    EXPECT_EQ(handshake.Encode(), expected);
    CSimFrame preset = Request(SIM_WRITE, 0, 9, 52, 0, {3});
    EXPECT_EQ(preset.Encode(), (SimBytes{0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x34, 0x00, 0x00, 0x00,
                                         0x01, 0x00, 0x03, 0x9F, 0xAA}));
}

TEST(DeviceSimFrame, FramerFindsFramesInAnyCutAndAmongNoise)
{
    SimBytes first = Request(SIM_READ, 0, 9, 4, 0).Encode();
    SimBytes second = Request(SIM_WRITE, 2, 4, 7, 0, Pattern(296, 9)).Encode();
    // The leading noise holds bytes that also appear in the frame's sync run, so the framer has to
    // resynchronise instead of locking onto the first match.
    SimBytes stream = {0x00, 0x72, 0xEE, 0x72, 0x72, 0x13};
    stream.insert(stream.end(), first.begin(), first.end());
    stream.insert(stream.end(), 40, 0x00); // HID padding
    stream.insert(stream.end(), second.begin(), second.end());
    // The stream is fed in pieces of 1, 3 and 64 bytes and then all at once. Every split must
    // yield the same two frames, including splits inside the sync bytes and inside the 296-byte
    // payload.
    for (std::size_t cut : {std::size_t(1), std::size_t(3), std::size_t(64), stream.size()})
    {
        CSimFramer framer;
        std::vector<CSimFrame> frames;
        for (std::size_t at = 0; at < stream.size(); at += cut)
            for (CSimFrame& frame : framer.Feed(stream.data() + at, std::min(cut, stream.size() - at)))
                frames.push_back(frame);
        ASSERT_EQ(frames.size(), 2u) << "pieces of " << cut;
        EXPECT_EQ(frames[0].m_raw, first);
        EXPECT_EQ(frames[1].m_payload, Pattern(296, 9));
        EXPECT_EQ(frames[1].m_byPreset, 2);
        EXPECT_EQ(frames[1].m_byItem, 7);
        EXPECT_TRUE(frames[0].m_bIntact && frames[1].m_bIntact);
    }
}

TEST(DeviceSimFrame, FramerMarksWrongCheckAndEndBytes)
{
    // fromEnd 1 flips a bit in the last byte and fromEnd 2 in the one before it. Either way the
    // framer still returns the frame, but marks it as not intact instead of dropping it.
    for (int fromEnd : {1, 2})
    {
        SimBytes bytes = Request(SIM_READ, 0, 9, 4, 0).Encode();
        bytes[bytes.size() - fromEnd] ^= 0x01;
        CSimFramer framer;
        std::vector<CSimFrame> frames = framer.Feed(bytes.data(), bytes.size());
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FALSE(frames[0].m_bIntact);
    }
}

TEST(DeviceSimTest, AnswersReadsWithItsOwnData)
{
    CSimDevice device;
    // Snapshot of preset 0 taken before any reads, used for the type 3 case and for the final
    // check that reads leave this image unchanged.
    SimBytes live = device.Image(0);
    struct Case
    {
        CSimFrame request;
        SimBytes payload;
    } cases[] = {
        {Request(SIM_READ, 0, 9, 204, 0), {0}},
        {Request(SIM_READ, 0, 9, 4, 0), SimBytes{'M', 'P', 'Q', 'X', '-', 'H', 'V', '1', '.', '0', '0'}},
        {Request(SIM_READ, 3, 9, 0, 0), Slice(device.Image(3), 0, 16)},
        {Request(SIM_READ, 0, 9, 2, 0), device.Item(2)},
        {Request(SIM_READ, 0, 9, 52, 0), {0}},
        {Request(SIM_READ, 0, 9, 64, 0), device.Item(64)},
        {Request(SIM_READ, 2, 4, 5, 0x77), Slice(device.Image(2), 1448 + 5 * 296, 296)},
        {Request(SIM_READ, 0, 3, 3, 0x77), Slice(live, 296 + 3 * 288, 288)},
    };
    // Each reply must echo the request's type, item, preset and param, so a host can match the
    // reply to its request by those fields.
    for (const Case& c : cases)
    {
        CSimFrame reply = ExchangeOne(device, c.request);
        EXPECT_EQ(reply.m_byCmd, SIM_DATA) << int(c.request.m_byItem);
        EXPECT_TRUE(reply.m_bIntact);
        EXPECT_EQ(reply.m_byType, c.request.m_byType);
        EXPECT_EQ(reply.m_byItem, c.request.m_byItem);
        EXPECT_EQ(reply.m_byPreset, c.request.m_byPreset);
        EXPECT_EQ(reply.m_byParam, c.request.m_byParam);
        EXPECT_EQ(reply.m_payload, c.payload) << int(c.request.m_byItem);
    }
    EXPECT_EQ(device.Image(0), live);
}

TEST(DeviceSimTest, ItemListCarriesSourceLevelsAndMasterSwitch)
{
    CSimDevice device;
    // Item 2's second byte (99) is not expected anywhere in the list, while its other seven bytes
    // land at offsets 0 and 2 to 7. Item 5's seventh byte lands at offset 14 of the 30-byte reply.
    device.SetItem(2, {4, 99, 10, 11, 12, 13, 14, 15});
    device.SetItem(5, {0, 0, 0, 0, 0, 0, 1, 0});
    SimBytes expected(30, 0);
    expected[0] = 4;
    for (int i = 2; i < 8; ++i)
        expected[i] = std::uint8_t(8 + i);
    expected[14] = 1;
    EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 9, 3, 0)).m_payload, expected);
}

TEST(DeviceSimTest, RecallMakesTheStoredBlockLive)
{
    CSimDevice device;
    // Preset 4's copy of type 4 item 11 must differ from the live copy in preset 0 at the start;
    // otherwise the check after the read could not tell a recall from doing nothing.
    SimBytes stored = device.Block(4, 4, 11);
    ASSERT_NE(device.Block(0, 4, 11), stored);
    CSimFrame reply = ExchangeOne(device, Request(SIM_READ, 4, 4, 11, 0));
    EXPECT_EQ(reply.m_payload, stored);
    // Reading a block from a stored preset copies it into preset 0, and the stored copy itself
    // stays as it was.
    EXPECT_EQ(device.Block(0, 4, 11), stored);
    EXPECT_EQ(device.Block(4, 4, 11), stored);
}

TEST(DeviceSimTest, StoresWritesAndAcknowledges)
{
    CSimDevice device;
    struct Case
    {
        CSimFrame request;
        int preset;
        int at;
    } cases[] = {
        {Request(SIM_WRITE, 0, 4, 2, 31, Pattern(8, 1)), 0, 1448 + 2 * 296 + 31 * 8},
        {Request(SIM_WRITE, 0, 3, 1, 36, Pattern(8, 2)), 0, 296 + 288 + 36 * 8},
        {Request(SIM_WRITE, 3, 4, 11, 0, Pattern(296, 3)), 3, 1448 + 11 * 296},
        {Request(SIM_WRITE, 6, 3, 0, 0, Pattern(288, 4)), 6, 296},
        {Request(SIM_WRITE, 5, 9, 0, 0, Pattern(16, 5)), 5, 0},
    };
    for (const Case& c : cases)
    {
        CSimFrame reply = ExchangeOne(device, c.request);
        EXPECT_EQ(reply.m_byCmd, SIM_ACK);
        EXPECT_EQ(reply.m_byItem, c.request.m_byItem);
        EXPECT_EQ(Slice(device.Image(c.preset), c.at, int(c.request.m_payload.size())), c.request.m_payload);
    }
    // These items take 8 bytes each. Item 52 takes a single byte and item 64 takes 98 bytes, as
    // the writes after the loop show.
    for (int item : {2, 5, 6, 7, 8, 97, 98})
    {
        EXPECT_EQ(ExchangeOne(device, Request(SIM_WRITE, 0, 9, item, 0, Pattern(8, item))).m_byCmd, SIM_ACK);
        EXPECT_EQ(device.Item(item), Pattern(8, item));
    }
    EXPECT_EQ(ExchangeOne(device, Request(SIM_WRITE, 0, 9, 52, 0, {6})).m_byCmd, SIM_ACK);
    EXPECT_EQ(device.Item(52), SimBytes{6});
    EXPECT_EQ(ExchangeOne(device, Request(SIM_WRITE, 0, 9, 64, 0, Pattern(98, 7))).m_byCmd, SIM_ACK);
    EXPECT_EQ(device.Item(64), Pattern(98, 7));
}

TEST(DeviceSimTest, AnswersFirmwareStepsWithTheirCodeAndResetsToFactoryData)
{
    CSimDevice device;
    SimBytes factory = device.Image(2);
    // Each step code is answered with an ACK that carries the same item value. The payload is
    // sixteen zero bytes for every step.
    for (int step : {0x36, 0x3A, 0x3B, 0x37, 0x38, 0x39, 0xFF})
    {
        CSimFrame reply = ExchangeOne(device, Request(SIM_WRITE, 0, 9, step, 0, SimBytes(16, 0)));
        EXPECT_EQ(reply.m_byCmd, SIM_ACK);
        EXPECT_EQ(reply.m_byItem, step);
    }
    // Overwrite a block in preset 2, so the item 96 write that follows has something to undo.
    ExchangeOne(device, Request(SIM_WRITE, 2, 4, 0, 0, Pattern(296, 1)));
    ASSERT_NE(device.Image(2), factory);
    EXPECT_EQ(ExchangeOne(device, Request(SIM_WRITE, 0, 9, 96, 0)).m_byCmd, SIM_ACK);
    // Item 96 brings preset 2 back to the image it had when the device was built.
    EXPECT_EQ(device.Image(2), factory);
}

TEST(DeviceSimTest, RefusesWhatItCannotTake)
{
    CSimDevice device;
    SimBytes before = device.Image(0);
    CSimFrame badAddress = Request(SIM_READ, 0, 9, 4, 0);
    badAddress.m_byAddress = 2;
    // The following are all refused. Type 4 item 12 and type 3 item 4 are one past the highest
    // item accepted elsewhere (11 and 3). Preset 7 is one past the 6 that is accepted. A read with
    // param 0x33 is refused, and so is an 8-byte piece with param 37, because 37*8 = 296 would
    // start at the end of the block. A 295-byte payload is neither a piece nor a whole block. Item
    // 52 is refused the value 7 after taking 6, and item 5 is refused 9 bytes after taking 8. An
    // unknown command and a frame with a different address are refused too.
    CSimFrame cases[] = {
        Request(SIM_READ, 0, 4, 12, 0x77),
        Request(SIM_READ, 0, 3, 4, 0x77),
        Request(SIM_READ, 7, 4, 0, 0x77),
        Request(SIM_READ, 0, 4, 0, 0x33),
        Request(SIM_READ, 0, 9, 99, 0),
        Request(SIM_READ, 0, 1, 0, 0x77),
        Request(SIM_WRITE, 0, 4, 0, 37, Pattern(8, 1)),
        Request(SIM_WRITE, 0, 4, 0, 0, Pattern(295, 1)),
        Request(SIM_WRITE, 0, 2, 0, 0, Pattern(8, 1)),
        Request(SIM_WRITE, 0, 9, 52, 0, {7}),
        Request(SIM_WRITE, 0, 9, 5, 0, Pattern(9, 1)),
        Request(0xA5, 0, 9, 4, 0),
        badAddress,
    };
    for (const CSimFrame& request : cases)
    {
        CSimFrame reply = ExchangeOne(device, request);
        EXPECT_EQ(reply.m_byCmd, SIM_NAK) << int(request.m_byCmd) << "/" << int(request.m_byType) << "/"
                                          << int(request.m_byItem);
        // A NAK carries no payload.
        EXPECT_TRUE(reply.m_payload.empty());
    }
    SimBytes spoilt = Request(SIM_WRITE, 0, 4, 0, 31, Pattern(8, 1)).Encode();
    // Flipping a bit in the byte before the last spoils the frame, so the device must NAK it and
    // must not store the piece it carries; the image check after it confirms that.
    spoilt[spoilt.size() - 2] ^= 0x40;
    std::vector<CSimFrame> replies = Exchange(device, spoilt);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].m_byCmd, SIM_NAK);
    EXPECT_EQ(device.Image(0), before);
    // Every frame counts, refused or spoilt, so the count is the number of cases plus the spoilt
    // frame.
    EXPECT_EQ(device.FrameCount(), std::size(cases) + 1);
}

TEST(DeviceSimTest, RecordsEveryFrameAsReceived)
{
    CSimDevice device;
    SimBytes first = Request(SIM_READ, 0, 9, 204, 0).Encode();
    SimBytes second = Request(SIM_WRITE, 0, 4, 3, 32, Pattern(8, 1)).Encode();
    SimBytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    // Two frames sent in a single Receive call get two replies, and each is recorded with its raw
    // bytes exactly as sent.
    EXPECT_EQ(Exchange(device, both).size(), 2u);
    std::vector<CSimFrame> frames = device.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].m_raw, first);
    EXPECT_EQ(frames[1].m_raw, second);
    device.ClearFrames();
    EXPECT_EQ(device.FrameCount(), 0u);
}

TEST(DeviceSimTest, FaultsLastForTheirCount)
{
    SimBytes tag = Request(SIM_READ, 0, 9, 4, 0).Encode();
    CSimDevice device;
    // Silence(2) swallows the next two frames with no reply pieces at all, and the third frame
    // gets its normal answer.
    device.Silence(2);
    EXPECT_TRUE(device.Receive(tag.data(), tag.size()).empty());
    EXPECT_TRUE(device.Receive(tag.data(), tag.size()).empty());
    EXPECT_EQ(Exchange(device, tag).size(), 1u);

    device.Refuse(CSimDevice::Always);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_byCmd, SIM_NAK);
    device.Refuse(0);
    EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_byCmd, SIM_DATA);

    const CSimFrame write = Request(SIM_WRITE, 0, 9, 52, 0, {2});
    // RefuseWrites affects only writes: reads sent in between are still answered with data, and a
    // refused write must leave item 52 at its starting value of 0.
    device.RefuseWrites(CSimDevice::Always);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ExchangeOne(device, write).m_byCmd, SIM_NAK);
        EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_byCmd, SIM_DATA) << "reads are answered";
    }
    EXPECT_EQ(device.Item(52), SimBytes{0}) << "a refused write changes nothing";
    device.RefuseWrites(0);
    EXPECT_EQ(ExchangeOne(device, write).m_byCmd, SIM_ACK);

    // SpoilCheck(1) spoils exactly one reply; the next one is intact again.
    device.SpoilCheck(1);
    EXPECT_FALSE(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_bIntact);
    EXPECT_TRUE(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_bIntact);

    // AnswerEmpty keeps the DATA command but drops the payload. The next reply carries the full
    // 296-byte block again.
    device.AnswerEmpty(1);
    CSimFrame empty = ExchangeOne(device, Request(SIM_READ, 0, 4, 0, 0x77));
    EXPECT_EQ(empty.m_byCmd, SIM_DATA);
    EXPECT_TRUE(empty.m_payload.empty());
    EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 4, 0, 0x77)).m_payload.size(), 296u);
}

// The frames before the faults begin are answered as usual, and the faults then last for their
// counts from there.
TEST(DeviceSimTest, FaultsAfterFramesBeginOnlyThen)
{
    const SimBytes tag = Request(SIM_READ, 0, 9, 4, 0).Encode();
    const CSimFrame block = Request(SIM_READ, 0, 4, 0, 0x77);
    CSimDevice device;
    // The first two frames are answered normally. After that the third frame is silenced, the
    // fourth refused and the fifth answered empty, so a fault that did not act on a frame keeps
    // its count.
    device.FaultsAfter(2);
    device.Silence(1);
    device.Refuse(1);
    device.AnswerEmpty(1);
    EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_byCmd, SIM_DATA);
    EXPECT_EQ(ExchangeOne(device, block).m_payload.size(), 296u);

    EXPECT_TRUE(device.Receive(tag.data(), tag.size()).empty()) << "the silence begins";
    EXPECT_EQ(ExchangeOne(device, Request(SIM_READ, 0, 9, 4, 0)).m_byCmd, SIM_NAK);
    EXPECT_TRUE(ExchangeOne(device, block).m_payload.empty());
    EXPECT_EQ(ExchangeOne(device, block).m_payload.size(), 296u) << "each fault lasted for its count";
}

TEST(DeviceSimTest, CutsGluesAndFalsifiesReplies)
{
    CSimDevice device;
    SimBytes tag = Request(SIM_READ, 0, 9, 4, 0).Encode();
    SimBytes whole = Joined(device.Receive(tag.data(), tag.size()));
    // 27 bytes is the 11-byte payload plus 16 bytes of frame overhead, the same overhead as 24
    // bytes for the 8-byte payload in the encoding test.
    ASSERT_EQ(whole.size(), 27u);

    device.SplitReplies(1);
    std::vector<SimBytes> pieces = device.Receive(tag.data(), tag.size());
    // SplitReplies(1) hands back each reply byte as its own piece, 27 pieces here, and joined they
    // still match the reply sent in one piece.
    EXPECT_EQ(pieces.size(), whole.size());
    EXPECT_EQ(Joined(pieces), whole);
    device.SplitReplies(0);

    SimBytes glue = {0x72, 0x72, 0x72, 0xEE, 0x51};
    // The glue bytes are appended once, after the next reply only; the reply after that is plain
    // again.
    device.GlueAfterNextReply(glue);
    SimBytes glued = Joined(device.Receive(tag.data(), tag.size()));
    EXPECT_EQ(SimBytes(glued.begin(), glued.begin() + 27), whole);
    EXPECT_EQ(SimBytes(glued.begin() + 27, glued.end()), glue);
    EXPECT_EQ(Joined(device.Receive(tag.data(), tag.size())), whole);

    // AnnounceLength and ReplyNumbers overwrite header bytes 12 and 13 and bytes 6 and 8 of the
    // next reply, keeping its size, and the payload in between is left as is. The reply after that
    // is unchanged, so both last for one reply.
    device.AnnounceLength(0xFFFF);
    device.ReplyNumbers(9, 200);
    SimBytes falsified = Joined(device.Receive(tag.data(), tag.size()));
    ASSERT_EQ(falsified.size(), whole.size());
    EXPECT_EQ(falsified[12], 0xFF);
    EXPECT_EQ(falsified[13], 0xFF);
    EXPECT_EQ(falsified[6], 9);
    EXPECT_EQ(falsified[8], 200);
    EXPECT_EQ(SimBytes(falsified.begin() + 14, falsified.end() - 2), SimBytes(whole.begin() + 14, whole.end() - 2));
    EXPECT_EQ(Joined(device.Receive(tag.data(), tag.size())), whole);
}

TEST(DeviceSimTransport, AnswersEachNewConnectionOverLoopback)
{
    CSimDevice device;
    CSimTcpServer server(device);
    ASSERT_TRUE(server.Start());
    ASSERT_GT(server.Port(), 0);
    SimBytes handshake = Request(SIM_READ, 0, 9, 204, 0).Encode();
    for (int round = 1; round <= 2; ++round)
    {
        CSocket client;
        ASSERT_TRUE(client.Create());
        ASSERT_TRUE(client.SetRecvTimeout(2000));
        // Each round opens a new connection, and the server must accept it and answer. The answer
        // to the handshake is 16 bytes of overhead plus a one-byte payload, 17 bytes.
        ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), FactLimitMs));
        ASSERT_TRUE(client.Send(handshake.data(), int(handshake.size()), 0));
        BYTE buffer[64];
        int error = 0;
        int n = client.Recv(buffer, sizeof buffer, error);
        ASSERT_EQ(n, 17) << "error " << error;
        EXPECT_EQ(buffer[4], SIM_DATA);
        EXPECT_EQ(buffer[8], 204);
        EXPECT_EQ(server.AcceptCount(), round);
    }
    // Both connections feed the same device, so its recorded frames add up across rounds.
    EXPECT_EQ(device.FrameCount(), 2u);
}

TEST(DeviceSimTransport, SendsCutRepliesPieceByPieceAndHangsUpOnRequest)
{
    CSimDevice device;
    device.SplitReplies(1);
    CSimTcpServer server(device);
    ASSERT_TRUE(server.Start());
    CSocket client;
    ASSERT_TRUE(client.Create() && client.SetRecvTimeout(2000) && client.Connect("127.0.0.1", server.Port(), FactLimitMs));
    SimBytes tag = Request(SIM_READ, 0, 9, 4, 0).Encode();
    ASSERT_TRUE(client.Send(tag.data(), int(tag.size()), 0));
    SimBytes received;
    int reads = 0;
    // Because the server sends each byte as its own piece, the reply may arrive over several Recv
    // calls. The loop reads until all 27 bytes of the whole frame are in, and at least two reads
    // are expected.
    while (received.size() < 27u)
    {
        BYTE buffer[64];
        int error = 0;
        int n = client.Recv(buffer, sizeof buffer, error);
        ASSERT_GT(n, 0) << "error " << error;
        received.insert(received.end(), buffer, buffer + n);
        ++reads;
    }
    EXPECT_GT(reads, 1);
    CSimFramer framer;
    std::vector<CSimFrame> frames = framer.Feed(received.data(), received.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].m_payload, (SimBytes{'M', 'P', 'Q', 'X', '-', 'H', 'V', '1', '.', '0', '0'}));

    server.DropClient();
    BYTE buffer[8];
    int error = 0;
    // After DropClient the client's Recv is expected to return 0, not to time out.
    EXPECT_EQ(client.Recv(buffer, sizeof buffer, error), 0);
}

TEST(DeviceSimTransport, AnswersThroughFakeHidReports)
{
    CSimDevice device;
    CHidFakeDevice hid("/dev/hidraw-sim");
    ASSERT_TRUE(hid.TryOpen());
    CSimHidLink link(device, hid);
    SimBytes request = Request(SIM_READ, 0, 4, 7, 0x77).Encode();
    BYTE report[HidReportBytes] = {};
    // Byte 0 of the report stays 0 and the frame follows it. The report carries the 24-byte read
    // request, and 20 is passed to Write with it.
    std::copy(request.begin(), request.end(), report + 1);
    EXPECT_EQ(hid.Write(report, 20), HidWait::Completed);
    // The 312 bytes are the 296-byte block plus 16 bytes of overhead. With four full reports and
    // 56 bytes left over, each report carries 64 data bytes after its leading byte.
    ASSERT_EQ(hid.PendingInput(), 5); // 312 bytes: four full reports and 56 bytes
    SimBytes received;
    for (int i = 0; i < 5; ++i)
    {
        BYTE in[HidReportBytes];
        ASSERT_EQ(hid.Read(in, 0), HidWait::Completed);
        EXPECT_EQ(in[0], 0);
        received.insert(received.end(), in + 1, in + HidReportBytes);
    }
    // The final report is padded with zeros after the frame ends, and the framer must skip that
    // padding.
    EXPECT_TRUE(std::all_of(received.begin() + 312, received.end(), [](BYTE b) { return b == 0; }));
    CSimFramer framer;
    std::vector<CSimFrame> frames = framer.Feed(received.data(), received.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].m_payload, device.Block(0, 4, 7));
    EXPECT_EQ(device.FrameCount(), 1u);
}
