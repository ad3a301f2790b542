/*
 * Checks the exact bytes of each frame the builders make from shared state: the parameter image,
 * the machine presets, the link groups, the lock globals and the system arrays. It also checks
 * each case where a builder refuses by returning null. A frame is a fixed four-byte lead-in, then
 * a 14-byte header holding command, preset, type, item, slot, link and a two-byte length, then the
 * payload, an XOR check byte and a closing 0xAA. FrameOf flattens a built packet so whole frames
 * compare as vectors, and OutBlock finds one output channel's block inside any image. Each test
 * sets globals, builds, then compares.
 */
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/ImagePackets.h"
#include "model/PendingFlags.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Turns a refused build (null) into an empty vector, so a comparison with an expected frame fails
// instead of dereferencing null.
Bytes FrameOf(const std::unique_ptr<CSendData>& packet)
{
    if (!packet)
        return {};
    return Bytes(packet->GetBuf(), packet->GetBuf() + packet->GetLen());
}

// Works on ParamImage and on each MachinePresets entry alike, because output blocks sit at the
// same offset in every image.
BYTE* OutBlock(BYTE* image, int channel)
{
    return image + OutBlockOffset(channel);
}

// Every builder reads the shared image and arrays: each test starts from a fresh program's state,
// a zero image, and leaves one behind.
class FrameBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

// --- Read requests ---------------------------------------------------------------------------

TEST_F(FrameBuilderTest, HandshakeRequestIsTheDocumentedFrame)
{
    // A read request carries a length of 08 00 but eight zero bytes where a write would carry its
    // payload, so every read frame is 24 bytes.
    const Bytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0xCC, 0x00, 0x00, 0x00,
                            0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x6E, 0xAA};
    EXPECT_EQ(FrameOf(MakeSystemReadRequest(SYS_HANDSHAKE, 0)), expected);
}

TEST_F(FrameBuilderTest, DeviceTagRequestIsTheDocumentedFrame)
{
    const Bytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x04, 0x00, 0x00, 0x00,
                            0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xA6, 0xAA};
    EXPECT_EQ(FrameOf(MakeSystemReadRequest(SYS_DEVICE_TAG, 0)), expected);
}

// Both the channel and slot arguments are dropped, so 5/3 and 0/0 must give identical bytes.
TEST_F(FrameBuilderTest, ItemListPollIgnoresChannelAndSlotAndSendsZeros)
{
    const Bytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x03, 0x00, 0x00, 0x00,
                            0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xA1, 0xAA};
    // A previous write leaves bytes behind that the poll must not pick up.
    std::memset(OutBlock(ParamImage, 5), 0x5A, OutChannelBlock::SIZE);
    // The output write runs first and must succeed, so the poll is built right after a real slot
    // build, over a block full of 0x5A.
    ASSERT_NE(MakeParamPacket(TYPE_OUTPUT, 5, 3), nullptr);
    EXPECT_EQ(FrameOf(MakeParamPacket(TYPE_ITEM_POLL, 5, 3)), expected);
    EXPECT_EQ(FrameOf(MakeParamPacket(TYPE_ITEM_POLL, 0, 0)), expected);
}

// Byte 9 is 0x00 only when recall is set and the preset is nonzero; preset 0 gets 0x77 either way.
// The check follows by XOR: 0xA8 ^ 0x77 = 0xDF, which is the only other byte that differs between
// the two frames.
TEST_F(FrameBuilderTest, BlockReadAsksForTheStoredBlockUnlessRecalling)
{
    const Bytes recall = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x02, 0x04, 0x05, 0x00, 0x00, 0x00,
                          0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xA8, 0xAA};
    const Bytes stored = {0x72, 0x72, 0x72, 0xEE, 0xA2, 0x01, 0x02, 0x04, 0x05, 0x77, 0x00, 0x00,
                          0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xDF, 0xAA};
    EXPECT_EQ(FrameOf(MakeReadRequest(2, TYPE_OUTPUT, 5, TRUE)), recall);
    EXPECT_EQ(FrameOf(MakeReadRequest(2, TYPE_OUTPUT, 5, FALSE)), stored);

    struct Case { int preset; int type; int channel; BOOL recall; BYTE param; };
    const Case cases[] = {{0, TYPE_OUTPUT, 11, TRUE, 0x77}, {0, TYPE_MUSIC, 3, FALSE, 0x77},
                          {6, TYPE_MUSIC, 0, TRUE, 0x00}, {1, TYPE_OUTPUT, 0, FALSE, 0x77}};
    for (const Case& c : cases) {
        const Bytes frame = FrameOf(MakeReadRequest(c.preset, c.type, c.channel, c.recall));
        ASSERT_EQ(frame.size(), 24u);
        EXPECT_EQ(frame[FRAME_PRESET], c.preset);
        EXPECT_EQ(frame[FRAME_TYPE], c.type);
        EXPECT_EQ(frame[FRAME_ITEM], c.channel);
        EXPECT_EQ(frame[FRAME_PARAM], c.param) << c.preset << "/" << c.recall;
    }
}

// The accepted ranges are presets 0 to 6, output channels 0 to 11, music channels 0 to 3 and
// system items below 256. A system type passed to MakeReadRequest is refused; it has its own
// builder.
TEST_F(FrameBuilderTest, ReadRequestsForUnitsOrPresetsThatDoNotExistAreRefused)
{
    EXPECT_EQ(MakeReadRequest(7, TYPE_OUTPUT, 0, FALSE), nullptr);
    EXPECT_EQ(MakeReadRequest(-1, TYPE_OUTPUT, 0, FALSE), nullptr);
    EXPECT_EQ(MakeReadRequest(0, TYPE_OUTPUT, 12, FALSE), nullptr);
    EXPECT_EQ(MakeReadRequest(0, TYPE_MUSIC, 4, FALSE), nullptr);
    EXPECT_EQ(MakeReadRequest(0, TYPE_SYSTEM, 0, FALSE), nullptr);
    EXPECT_EQ(MakeSystemReadRequest(SYS_NAME, 7), nullptr);
    EXPECT_EQ(MakeSystemReadRequest(256, 0), nullptr);
    EXPECT_NE(MakeSystemReadRequest(SYS_NAME, 6), nullptr);
}

// --- Single-parameter writes -----------------------------------------------------------------

TEST_F(FrameBuilderTest, OutputBandWriteCarriesItsSlotAndTheLinkFlag)
{
    // ToSlot writes the 16-bit fields low byte first: frequency 1000 = 0x03E8 shows as E8 03, gain
    // 612 = 0x0264 as 64 02 and bandwidth 40 as 28 00. The slope and type bytes follow, then a
    // zero.
    EqBandRec band;
    band.m_nFreq = 1000;
    band.m_nGain = 612;
    band.m_nBandwidth = 40;
    band.m_bySlope = 2;
    band.m_byType = 0;
    band.ToSlot(OutBlock(ParamImage, 2) + 5 * SLOT_SIZE);

    const Bytes unlinked = {0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x02, 0x05, 0x00, 0x00,
                            0x08, 0x00, 0xE8, 0x03, 0x64, 0x02, 0x28, 0x00, 0x02, 0x00, 0x0C, 0xAA};
    EXPECT_EQ(FrameOf(MakeParamPacket(TYPE_OUTPUT, 2, 5)), unlinked);

    // Giving channel 9 the group of channel 2 links the two. Because the check is an XOR, the link
    // byte going from 0 to 1 turns the check from 0x0C into 0x0D.
    LinkGroup[9] = LinkGroup[2].load();
    Bytes linked = unlinked;
    linked[FRAME_LINK] = 0x01;
    linked[22] = 0x0D;
    EXPECT_EQ(FrameOf(MakeParamPacket(TYPE_OUTPUT, 2, 5)), linked);
}

TEST_F(FrameBuilderTest, MusicSlotWriteNeverCarriesALink)
{
    BYTE* slot = ParamImage + MusicBlockOffset(1) + MusicBlock::SLOT_MAIN * SLOT_SIZE;
    const BYTE values[SLOT_SIZE] = {0x00, 0x01, 0x01, 0x01, 0x60, 0x00, 0xC2, 0x01};
    std::memcpy(slot, values, SLOT_SIZE);
    // Sets a link group that the music write must not look at: the link byte stays 0.
    LinkGroup[0] = 1; // outputs 1 and 2 linked: the music input with the same index is not

    const Bytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x03, 0x01, 0x1F, 0x00, 0x00,
                            0x08, 0x00, 0x00, 0x01, 0x01, 0x01, 0x60, 0x00, 0xC2, 0x01, 0x17, 0xAA};
    EXPECT_EQ(FrameOf(MakeParamPacket(TYPE_MUSIC, 1, MusicBlock::SLOT_MAIN)), expected);
}

// Channels 3 and 4 are linked. Among the slots sampled, 0, 17, 30, 32 and 33 carry the link and 31
// and 34 to 36 do not. The same slots on unlinked channel 0 never carry it.
TEST_F(FrameBuilderTest, OnlyBandCrossoverAndFirstMixSlotsOfALinkedOutputCarryTheLink)
{
    LinkGroup[4] = LinkGroup[3].load();
    struct Case { int param; BYTE link; };
    const Case cases[] = {{0, 1}, {17, 1}, {30, 1}, {31, 0}, {32, 1}, {33, 1}, {34, 0}, {35, 0}, {36, 0}};
    for (const Case& c : cases) {
        const Bytes frame = FrameOf(MakeParamPacket(TYPE_OUTPUT, 3, c.param));
        ASSERT_EQ(frame.size(), 24u) << c.param;
        EXPECT_EQ(frame[FRAME_PARAM], c.param);
        EXPECT_EQ(frame[FRAME_LINK], c.link) << "slot " << c.param;
        EXPECT_EQ(FrameOf(MakeParamPacket(TYPE_OUTPUT, 0, c.param))[FRAME_LINK], 0) << c.param;
    }
}

// With DataLocked still 0 from the reset, the text slot goes out byte for byte, lock marker
// included, with no password patched in.
TEST_F(FrameBuilderTest, TextSlotGoesOutAsTheImageHoldsIt)
{
    BYTE* slot = OutBlock(ParamImage, 0) + OutChannelBlock::SLOT_TEXT * SLOT_SIZE;
    const BYTE text[SLOT_SIZE] = {'!', OutChannelBlock::LOCK_MARKER_SET, '1', '2', '3', '4', '5', '6'};
    std::memcpy(slot, text, SLOT_SIZE);
    const Bytes frame = FrameOf(MakeParamPacket(TYPE_OUTPUT, 0, OutChannelBlock::SLOT_TEXT));
    ASSERT_EQ(frame.size(), 24u);
    EXPECT_EQ(0, std::memcmp(frame.data() + FRAME_HEADER_LEN, text, SLOT_SIZE));
}

// The last valid slot is 35 for a music block and 36 for an output block. Negative indices and the
// mic, effect and system types are refused as well.
TEST_F(FrameBuilderTest, SlotWritesOutsideTheBlocksAreRefused)
{
    struct Case { int type; int channel; int param; };
    const Case cases[] = {{TYPE_MUSIC, 4, 0},   {TYPE_MUSIC, -1, 0}, {TYPE_MUSIC, 0, 36},
                          {TYPE_OUTPUT, 12, 0}, {TYPE_OUTPUT, 0, 37}, {TYPE_OUTPUT, 0, -1},
                          {TYPE_MIC, 0, 0},     {TYPE_EFFECT, 0, 0},  {TYPE_SYSTEM, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeParamPacket(c.type, c.channel, c.param), nullptr)
            << c.type << "/" << c.channel << "/" << c.param;
    EXPECT_NE(MakeParamPacket(TYPE_MUSIC, 3, 35), nullptr);
    EXPECT_NE(MakeParamPacket(TYPE_OUTPUT, 11, 36), nullptr);
}

// --- Whole-block writes ----------------------------------------------------------------------

TEST_F(FrameBuilderTest, LiveOutputBlockIsTheImageBlockAndMarksThePresetModified)
{
    BYTE* block = OutBlock(ParamImage, 0);
    block[0] = 0x10;
    // Header A1 01 00 04 00 00 00 00 28 01 and the one payload byte give the check by hand.
    const Bytes frame = FrameOf(MakeBlockPacket(0, TYPE_OUTPUT, 0, TRUE, FALSE));
    // 312 is the 296-byte output block (length 28 01 = 0x0128) plus 16 bytes of lead-in, header,
    // check and trailer.
    ASSERT_EQ(frame.size(), 312u);
    const Bytes header = {0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x28, 0x01};
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + FRAME_HEADER_LEN), header);
    EXPECT_EQ(0, std::memcmp(frame.data() + FRAME_HEADER_LEN, block, OutChannelBlock::SIZE));
    // XOR from the A1 byte through the header is 0x8D; with payload byte 0x10 it becomes 0x9D. All
    // other payload bytes are zero and leave the check unchanged.
    EXPECT_EQ(frame[310], 0x9D);
    EXPECT_EQ(frame[311], 0xAA);
    // Sending the live block marks the preset modified, which is what the pending-change scan
    // looks for.
    EXPECT_EQ(PresetModified, 1);
}

TEST_F(FrameBuilderTest, MusicBlockGoesToTheNamedDevicePreset)
{
    BYTE* block = ParamImage + MusicBlockOffset(3);
    for (int i = 0; i < MusicBlock::SIZE; ++i)
        block[i] = static_cast<BYTE>(i * 7);
    // The block is read live from ParamImage, yet the frame names device preset 4. The music block
    // is 288 bytes (length 20 01), so the frame is 304.
    const Bytes frame = FrameOf(MakeBlockPacket(4, TYPE_MUSIC, 3, TRUE, FALSE));
    ASSERT_EQ(frame.size(), 304u);
    EXPECT_EQ(frame[FRAME_PRESET], 4);
    EXPECT_EQ(frame[FRAME_TYPE], TYPE_MUSIC);
    EXPECT_EQ(frame[FRAME_ITEM], 3);
    EXPECT_EQ(frame[FRAME_LENGTH], 0x20);
    EXPECT_EQ(frame[FRAME_LENGTH + 1], 0x01);
    EXPECT_EQ(0, std::memcmp(frame.data() + FRAME_HEADER_LEN, block, MusicBlock::SIZE));
    EXPECT_EQ(PresetModified, 1);
}

// Stored preset n is read from MachinePresets[n - 1], so each frame shows 0x40 + n and never the
// 0x99 left in the live image. A stored send leaves PresetModified at 0.
TEST_F(FrameBuilderTest, StoredBlockComesFromItsMachinePresetAndLeavesThePresetUnmodified)
{
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        OutBlock(MachinePresets[n - 1], 7)[100] = static_cast<BYTE>(0x40 + n);
    OutBlock(ParamImage, 7)[100] = 0x99;
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        const Bytes frame = FrameOf(MakeBlockPacket(n, TYPE_OUTPUT, 7, FALSE, TRUE));
        ASSERT_EQ(frame.size(), 312u) << n;
        EXPECT_EQ(frame[FRAME_PRESET], n);
        EXPECT_EQ(frame[FRAME_HEADER_LEN + 100], 0x40 + n);
    }
    EXPECT_EQ(PresetModified, 0);
}

TEST_F(FrameBuilderTest, LinkedOutputBlockCarriesTheLink)
{
    LinkGroup[6] = LinkGroup[1].load();
    // Block writes follow the same rule as slot writes: linked output 6 carries the flag, unlinked
    // output 5 and every music block do not.
    EXPECT_EQ(FrameOf(MakeBlockPacket(0, TYPE_OUTPUT, 6, TRUE, FALSE))[FRAME_LINK], 1);
    EXPECT_EQ(FrameOf(MakeBlockPacket(0, TYPE_OUTPUT, 5, TRUE, FALSE))[FRAME_LINK], 0);
    EXPECT_EQ(FrameOf(MakeBlockPacket(0, TYPE_MUSIC, 1, TRUE, FALSE))[FRAME_LINK], 0);
}

TEST_F(FrameBuilderTest, LockedFirstLiveOutputBlockCarriesTheLockAndPassword)
{
    BYTE* block = OutBlock(ParamImage, 0);
    block[0] = 0x10;
    block[OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
    DataLocked = 1;
    LockPassword = "123456";
    // The builder patches only the outgoing copy, so the image is snapshotted here to prove it was
    // left alone.
    Bytes imageBefore(ParamImage, ParamImage + PARAM_IMAGE_SIZE);

    const Bytes frame = FrameOf(MakeBlockPacket(0, TYPE_OUTPUT, 0, TRUE, FALSE));
    ASSERT_EQ(frame.size(), 312u);
    const BYTE* payload = frame.data() + FRAME_HEADER_LEN;
    // Payload 288 and 289 hold '!' and the lock marker, and 290 to 295 hold the password. The
    // check byte is recomputed over the patched bytes.
    EXPECT_EQ(payload[288], '!');
    EXPECT_EQ(payload[289], OutChannelBlock::LOCK_MARKER_SET);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload + 290), 6), "123456");
    // 0x9D for the header and byte 0, then '!', the marker and the six digits.
    EXPECT_EQ(frame[310], 0x9D ^ 0x21 ^ 0x21 ^ 0x31 ^ 0x32 ^ 0x33 ^ 0x34 ^ 0x35 ^ 0x36);
    EXPECT_EQ(Bytes(ParamImage, ParamImage + PARAM_IMAGE_SIZE), imageBefore);
}

// The image's password bytes are filled with 'x' so that any byte not taken from LockPassword
// would show.
TEST_F(FrameBuilderTest, LockPasswordIsCutOrZeroFilledToSixBytes)
{
    DataLocked = 1;
    std::memset(OutBlock(ParamImage, 0) + OutChannelBlock::PASSWORD, 'x', OutChannelBlock::PASSWORD_LEN);
    struct Case { const char* password; BYTE expected[6]; };
    // A short password is zero-filled, an empty one gives six zeros and a seventh character is
    // dropped.
    const Case cases[] = {{"12", {'1', '2', 0, 0, 0, 0}},
                          {"", {0, 0, 0, 0, 0, 0}},
                          {"1234567", {'1', '2', '3', '4', '5', '6'}}};
    for (const Case& c : cases) {
        LockPassword = c.password;
        const Bytes frame = FrameOf(MakeBlockPacket(0, TYPE_OUTPUT, 0, TRUE, FALSE));
        ASSERT_EQ(frame.size(), 312u);
        EXPECT_EQ(0, std::memcmp(frame.data() + FRAME_HEADER_LEN + 290, c.expected, 6)) << c.password;
    }
}

// The lock patch is tested where it must not apply: another live channel, channel 0 of a stored
// preset and a music block. Each must equal its source bytes exactly.
TEST_F(FrameBuilderTest, LockTouchesOnlyTheFirstLiveOutputBlock)
{
    DataLocked = 1;
    LockPassword = "654321";
    std::memset(OutBlock(ParamImage, 1), 0x11, OutChannelBlock::SIZE);
    std::memset(OutBlock(MachinePresets[1], 0), 0x22, OutChannelBlock::SIZE);
    std::memset(ParamImage + MusicBlockOffset(0), 0x33, MusicBlock::SIZE);

    struct Case { int preset; int type; int channel; BOOL live; const BYTE* source; int size; };
    const Case cases[] = {
        {0, TYPE_OUTPUT, 1, TRUE, OutBlock(ParamImage, 1), OutChannelBlock::SIZE},
        {2, TYPE_OUTPUT, 0, FALSE, OutBlock(MachinePresets[1], 0), OutChannelBlock::SIZE},
        {0, TYPE_MUSIC, 0, TRUE, ParamImage + MusicBlockOffset(0), MusicBlock::SIZE},
    };
    for (const Case& c : cases) {
        const Bytes frame = FrameOf(MakeBlockPacket(c.preset, c.type, c.channel, c.live, !c.live));
        ASSERT_EQ(static_cast<int>(frame.size()), c.size + FRAME_OVERHEAD);
        EXPECT_EQ(0, std::memcmp(frame.data() + FRAME_HEADER_LEN, c.source, c.size))
            << c.preset << "/" << c.type << "/" << c.channel;
    }

    // With the lock cleared, live channel 0 itself goes out as the image holds it.
    DataLocked = 0;
    const Bytes unlocked = FrameOf(MakeBlockPacket(0, TYPE_OUTPUT, 0, TRUE, FALSE));
    EXPECT_EQ(0, std::memcmp(unlocked.data() + FRAME_HEADER_LEN, OutBlock(ParamImage, 0), OutChannelBlock::SIZE));
}

// After an unlock by password the first live output block goes out with a blank at byte 288, the
// image keeping its own byte; blocks of other channels and of stored presets go out as they are.
TEST_F(FrameBuilderTest, JustUnlockedFirstLiveOutputBlockCarriesABlankLockCharacter)
{
    // Every byte is '!', so the one blank at 288 shows, and so does any other byte the builder
    // might have touched.
    std::memset(OutBlock(ParamImage, 0), '!', OutChannelBlock::SIZE);
    std::memset(OutBlock(ParamImage, 1), '!', OutChannelBlock::SIZE);
    std::memset(OutBlock(MachinePresets[2], 0), '!', OutChannelBlock::SIZE);
    JustUnlocked = 1;
    LockPassword = "abcdef";
    const Bytes imageBefore(ParamImage, ParamImage + PARAM_IMAGE_SIZE);

    struct Case { int preset; int channel; BOOL live; BYTE byte288; };
    const Case cases[] = {{0, 0, TRUE, ' '}, {0, 1, TRUE, '!'}, {3, 0, FALSE, '!'}};
    for (const Case& c : cases) {
        const Bytes frame = FrameOf(MakeBlockPacket(c.preset, TYPE_OUTPUT, c.channel, c.live, !c.live));
        ASSERT_EQ(frame.size(), 312u);
        const BYTE* payload = frame.data() + FRAME_HEADER_LEN;
        EXPECT_EQ(payload[288], c.byte288) << c.preset << "/" << c.channel;
        for (int k = 0; k < OutChannelBlock::SIZE; ++k) {
            if (k != 288) {
                EXPECT_EQ(payload[k], '!') << "byte " << k << " of " << c.preset << "/" << c.channel;
            }
        }
    }
    EXPECT_EQ(Bytes(ParamImage, ParamImage + PARAM_IMAGE_SIZE), imageBefore);
}

// Each refused case must return before anything is marked, so PresetModified stays 0. This
// includes preset 0 with store set and a call with neither live nor store.
TEST_F(FrameBuilderTest, BlockWritesFromPresetsOrUnitsThatDoNotExistAreRefused)
{
    struct Case { int preset; int type; int channel; BOOL live; BOOL store; };
    const Case cases[] = {
        {0, TYPE_OUTPUT, 0, FALSE, TRUE},  // the live set is no machine preset
        {7, TYPE_OUTPUT, 0, FALSE, TRUE},  {-1, TYPE_OUTPUT, 0, FALSE, TRUE},
        {7, TYPE_OUTPUT, 0, TRUE, FALSE},  {0, TYPE_OUTPUT, 0, FALSE, FALSE},
        {0, TYPE_OUTPUT, 12, TRUE, FALSE}, {0, TYPE_MUSIC, 4, TRUE, FALSE},
        {0, TYPE_MIC, 0, TRUE, FALSE},     {0, TYPE_EFFECT, 0, TRUE, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeBlockPacket(c.preset, c.type, c.channel, c.live, c.store), nullptr)
            << c.preset << "/" << c.type << "/" << c.channel << "/" << c.live << c.store;
    EXPECT_EQ(PresetModified, 0);
}

// --- System items ----------------------------------------------------------------------------

TEST_F(FrameBuilderTest, CurrentPresetNumberIsTheDocumentedFrame)
{
    // The current-preset item sends one byte, cur_password_data[0], with a length of 01 00, so the
    // frame is 17 bytes.
    cur_password_data[0] = 3;
    const Bytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x34,
                            0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x9F, 0xAA};
    EXPECT_EQ(FrameOf(MakeSystemPacket(SYS_CUR_PRESET, 0)), expected);
}

TEST_F(FrameBuilderTest, NameWriteSendsFifteenNameBytesAndAZero)
{
    // Preset 0's name is read from the start of ParamImage, and the rest of the 15 name bytes stay
    // zero there after the reset.
    std::memcpy(ParamImage, "Custom", 6);
    const Bytes expected = {0x72, 0x72, 0x72, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                            'C', 'u', 's', 't', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8A, 0xAA};
    EXPECT_EQ(FrameOf(MakeSystemPacket(SYS_NAME, 0)), expected);

    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        // Stored preset n's name comes from MachinePresets[n - 1]. The name is filled with no
        // terminator, yet the frame still holds exactly 15 name bytes and then a forced zero.
        std::memset(MachinePresets[n - 1], 'A' + n, IMAGE_NAME_LEN); // no terminating zero
        const Bytes frame = FrameOf(MakeSystemPacket(SYS_NAME, n));
        ASSERT_EQ(frame.size(), 32u);
        EXPECT_EQ(frame[FRAME_PRESET], n);
        EXPECT_EQ(Bytes(frame.begin() + 14, frame.begin() + 29), Bytes(15, static_cast<BYTE>('A' + n)));
        EXPECT_EQ(frame[29], 0) << n;
    }
    EXPECT_EQ(MakeSystemPacket(SYS_NAME, 7), nullptr);
    EXPECT_EQ(MakeSystemPacket(SYS_NAME, -1), nullptr);
}

TEST_F(FrameBuilderTest, EverySystemItemCarriesItsArray)
{
    // Distinct bytes in every array, so a payload taken from the wrong place shows.
    auto range = [](int base, int len) {
        Bytes b(static_cast<size_t>(len));
        for (int i = 0; i < len; ++i)
            b[i] = static_cast<BYTE>(base + i);
        return b;
    };
    auto fill = [&range](BYTE* bytes, int len, int base) {
        const Bytes values = range(base, len);
        std::memcpy(bytes, values.data(), values.size());
    };
    fill(pc_source_set, 8, 0x10);
    fill(system_data, 8, 0x20);
    fill(system_spk_type, 16, 0x30);
    fill(ModeBytes, 8, 0x50);
    fill(cur_password_data, 8, 0x60);
    fill(PresetWriteBytes, 8, 0x70);
    fill(ExtBlockBytes, EXT_BLOCK_LEN, 0x80);
    LastReadPresetNo = 5;

    struct Case { int item; Bytes payload; };
    // Speaker roles 1 and 2 are the first and second eight bytes of system_spk_type. Only the
    // first byte of cur_password_data is sent. Both resets send eight zeros, and the loaded preset
    // is LastReadPresetNo followed by seven zeros.
    const Case cases[] = {
        {SYS_SOURCE, range(0x10, 8)},
        {SYS_ADVANCED, range(0x20, 8)},
        {SYS_SPEAKER_ROLES_1, range(0x30, 8)},
        {SYS_SPEAKER_ROLES_2, range(0x38, 8)},
        {SYS_MODE, range(0x50, 8)},
        {SYS_CUR_PRESET, {0x60}},
        {SYS_EXT_BLOCK, range(0x80, EXT_BLOCK_LEN)},
        {SYS_WIFI_RESET, Bytes(8, 0)},
        {SYS_FACTORY_RESET, Bytes(8, 0)},
        {SYS_PRESET_WRITE, range(0x70, 8)},
        {SYS_LOADED_PRESET, {5, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Bytes frame = FrameOf(MakeSystemPacket(c.item, 0));
        ASSERT_EQ(frame.size(), c.payload.size() + FRAME_OVERHEAD) << c.item;
        EXPECT_EQ(frame[FRAME_COMMAND], CMD_WRITE);
        EXPECT_EQ(frame[FRAME_TYPE], TYPE_SYSTEM);
        EXPECT_EQ(frame[FRAME_ITEM], c.item);
        EXPECT_EQ(frame[FRAME_PARAM], 0);
        EXPECT_EQ(frame[FRAME_LINK], 0);
        EXPECT_EQ(Bytes(frame.begin() + FRAME_HEADER_LEN, frame.end() - 2), c.payload) << "item " << c.item;
        // Recomputes the check independently: XOR of every byte from the command through the last
        // payload byte.
        BYTE check = 0;
        for (size_t i = FRAME_COMMAND; i + 2 < frame.size(); ++i)
            check ^= frame[i];
        EXPECT_EQ(frame[frame.size() - 2], check) << c.item;
        EXPECT_EQ(frame.back(), 0xAA);
    }
}

TEST_F(FrameBuilderTest, AdvancedValueCountsOnlyOnceItsCopyIsSet)
{
    const BYTE values[8] = {60, 0, 0, 55, 0, 0, 1, 0};
    std::memcpy(system_data, values, 8);
    // With byte 7 at 0, byte 3 goes out as 0 although system_data[3] holds 55. The array itself is
    // not changed.
    Bytes frame = FrameOf(MakeSystemPacket(SYS_ADVANCED, 0));
    ASSERT_EQ(frame.size(), 24u);
    EXPECT_EQ(frame[FRAME_HEADER_LEN + 3], 0);
    EXPECT_EQ(system_data[3], 55);

    // Once byte 7 equals byte 3 at 55, byte 3 is sent as it stands.
    system_data[7] = 55;
    frame = FrameOf(MakeSystemPacket(SYS_ADVANCED, 0));
    EXPECT_EQ(frame[FRAME_HEADER_LEN + 3], 55);
    EXPECT_EQ(frame[FRAME_HEADER_LEN + 7], 55);
}

TEST_F(FrameBuilderTest, SystemWritesOfUnknownItemsOrPresetsAreRefused)
{
    // Item 1, 9, 53, 99, the three read-only items and values outside 0 to 255 are all refused.
    for (int item : {-1, 1, SYS_ITEM_LIST, SYS_DEVICE_TAG, 9, 53, 99, SYS_HANDSHAKE, 256})
        EXPECT_EQ(MakeSystemPacket(item, 0), nullptr) << item;
    EXPECT_EQ(MakeSystemPacket(SYS_SOURCE, 7), nullptr);
    // Preset-write is accepted for stored preset 6 while source is refused for preset 7, so the
    // preset bound is checked per item.
    EXPECT_NE(MakeSystemPacket(SYS_PRESET_WRITE, 6), nullptr);
}

// --- Building from several threads ------------------------------------------------------------

// The UI thread builds under DataLock while the worker's scan builds without it; every frame must
// come out whole, whichever thread built it.
TEST_F(FrameBuilderTest, ConcurrentBuildersNeverMixTheirFrames)
{
    constexpr int THREADS = 6;
    constexpr int ROUNDS = 2000;
    // Each channel block is filled with 0x10 + channel, so the first and last payload bytes of a
    // slot show which block it was read from.
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        std::memset(OutBlock(ParamImage, ch), 0x10 + ch, OutChannelBlock::SIZE);

    std::vector<std::thread> threads;
    // Each thread counts into its own element, so the counts need no lock and each element is read
    // only after join.
    std::vector<int> faults(THREADS, 0);
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &faults] {
            for (int r = 0; r < ROUNDS; ++r) {
                const int ch = (t + r) % OUT_CHANNEL_COUNT;
                const Bytes slot = FrameOf(MakeParamPacket(TYPE_OUTPUT, ch, r % 31));
                // Items 1, 11 and so on up to 51 are distinct per thread, so a read frame carrying
                // another thread's item counts as a fault.
                const Bytes read = FrameOf(MakeSystemReadRequest(t * 10 + 1, 0));
                const bool slotOk = slot.size() == 24 && slot[FRAME_ITEM] == ch &&
                                    slot[FRAME_PARAM] == r % 31 && slot[FRAME_HEADER_LEN] == 0x10 + ch &&
                                    slot[FRAME_HEADER_LEN + 7] == 0x10 + ch;
                const bool readOk = read.size() == 24 && read[FRAME_ITEM] == t * 10 + 1 &&
                                    read[FRAME_COMMAND] == CMD_READ;
                // Each round adds 0, 1 or 2, one for each frame that came out wrong.
                faults[t] += !slotOk + !readOk;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
}

} // namespace
