/*
 * Checks the byte layout of the parameter image. Eight-byte slot records are decoded and encoded
 * little-endian, with signed 16-bit fields. Block offsets put music and output blocks at fixed
 * positions. PresetImage maps a preset number to the live image or to a machine preset row.
 * IsChannelLinked reads the shared LinkGroup table.
 */
#include "link/ProgramState.h"
#include "model/DataDefine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ParamImageTest, EqBandRecIsLittleEndianAndSigned)
{
    // Bytes 10 27 read as 0x2710 = 10000, 58 02 as 600, and FE FF as the signed value -2; the last
    // two bytes are single-byte fields.
    const BYTE slot[SLOT_SIZE] = {0x10, 0x27, 0x58, 0x02, 0xFE, 0xFF, 3, 4};
    const EqBandRec rec = EqBandRec::FromSlot(slot);
    EXPECT_EQ(rec.m_nFreq, 10000);
    EXPECT_EQ(rec.m_nGain, 600);
    EXPECT_EQ(rec.m_nBandwidth, -2);
    EXPECT_EQ(rec.m_bySlope, 3);
    EXPECT_EQ(rec.m_byType, 4);

    BYTE out[SLOT_SIZE] = {};
    rec.ToSlot(out);
    EXPECT_EQ(0, std::memcmp(out, slot, SLOT_SIZE));
}

TEST(ParamImageTest, CrossoverRecFieldsSitWhereTheDeviceExpectsThem)
{
    CrossoverRec rec;
    rec.m_nHpfFreq = 27;
    rec.m_byHpfAlign = 2;
    rec.m_byHpfSlope = 1;
    rec.m_nLpfFreq = 20000;
    rec.m_byLpfAlign = 5;
    rec.m_byLpfSlope = 7;
    BYTE slot[SLOT_SIZE] = {};
    rec.ToSlot(slot);
    // 20000 is 0x4E20, so its low byte 0x20 comes first; each frequency is followed by its align
    // byte and then its slope byte.
    const BYTE expected[SLOT_SIZE] = {27, 0, 2, 1, 0x20, 0x4E, 5, 7};
    EXPECT_EQ(0, std::memcmp(slot, expected, SLOT_SIZE));

    const CrossoverRec back = CrossoverRec::FromSlot(slot);
    EXPECT_EQ(back.m_nHpfFreq, 27);
    EXPECT_EQ(back.m_nLpfFreq, 20000);
    EXPECT_EQ(back.m_byHpfAlign, 2);
    EXPECT_EQ(back.m_byLpfSlope, 7);
}

TEST(ParamImageTest, Int16FieldsRoundTripOverTheirWholeRange)
{
    BYTE field[2] = {};
    for (int value : {-32768, -1, 0, 1, 600, 960, 32767}) {
        PutInt16(field, value);
        EXPECT_EQ(GetInt16(field), value) << value;
    }
    // The low byte is stored first: 0x1234 lands as 34 12.
    PutInt16(field, 0x1234);
    EXPECT_EQ(field[0], 0x34);
    EXPECT_EQ(field[1], 0x12);
}

TEST(ParamImageTest, BlockOffsetsFollowTheImageLayout)
{
    EXPECT_EQ(MusicBlockOffset(0), 296);
    // Four 288-byte music blocks starting at 296 reach 296 + 4 * 288 = 1448, the offset of output
    // block 0.
    EXPECT_EQ(MusicBlockOffset(3), 296 + 3 * 288);
    EXPECT_EQ(OutBlockOffset(0), 1448);
    EXPECT_EQ(OutBlockOffset(11) + OutChannelBlock::SIZE - 1, 4999);
}

TEST(ParamImageTest, PresetImageAcceptsOnlyLiveAndSixMachinePresets)
{
    // Preset 0 is the live image; preset n maps to machine preset row n - 1.
    EXPECT_EQ(PresetImage(0), ParamImage);
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        EXPECT_EQ(PresetImage(n), &MachinePresets[0][0] + (n - 1) * PARAM_IMAGE_SIZE) << n;
    for (int bad : {-1, 7, 255})
        EXPECT_EQ(PresetImage(bad), nullptr) << bad;
}

class ParamImageLinkGroupTest : public ::testing::Test
{
protected:
    // LinkGroup is global, so it is reset before and after each test to keep link edits from
    // reaching other tests.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(ParamImageLinkGroupTest, ChannelIsLinkedOnlyWhenAnotherSharesItsGroup)
{
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        EXPECT_FALSE(IsChannelLinked(ch)) << ch;

    LinkGroup[7] = 2; // output 8 joins output 3's group
    EXPECT_TRUE(IsChannelLinked(2));
    EXPECT_TRUE(IsChannelLinked(7));
    EXPECT_FALSE(IsChannelLinked(0));
    EXPECT_FALSE(IsChannelLinked(11));
}

TEST_F(ParamImageLinkGroupTest, OutOfRangeChannelIsNeverLinked)
{
    LinkGroup[0] = 1;
    EXPECT_FALSE(IsChannelLinked(-1));
    EXPECT_FALSE(IsChannelLinked(OUT_CHANNEL_COUNT));
}

} // namespace
