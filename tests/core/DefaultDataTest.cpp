/*
 * Checks that InitDefaultData writes exactly the expected defaults into the live image, the
 * machine presets, the factory output table, the device-wide byte arrays and the speaker role
 * tables, and that it resets the shared UI and link state. The expected bytes are rebuilt by
 * little helpers that write little-endian 16-bit values at raw offsets. Each test runs twice, once
 * from a zero fill and once from 0xA5, so a byte the defaults must set is proven set and a byte
 * they must leave keeps the fill.
 */
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The expected bytes are written out here from the documented layout, by raw offset, so that a
// wrong offset or field in the program cannot hide behind a shared constant.

constexpr int Iso[31] = {20,   25,   32,   40,   50,   63,   80,   100,  125,   160,   200,
                         250,  315,  400,  500,  630,  800,  1000, 1250, 1600,  2000,  2500,
                         3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Little-endian, low byte first: 1000 becomes 0xE8 then 0x03.
void Put16(BYTE* p, int v)
{
    p[0] = BYTE(v & 0xFF);
    p[1] = BYTE((v >> 8) & 0xFF);
}

// One 8-byte band slot: three 16-bit values at offsets 0, 2 and 4, with bytes 6 and 7 cleared.
void PutBand(BYTE* slot, int hz, int gain, int bandwidth)
{
    Put16(slot, hz);
    Put16(slot + 2, gain);
    Put16(slot + 4, bandwidth);
    slot[6] = 0;
    slot[7] = 0;
}

// Writes count consecutive slots, 8 bytes apart, each set to 1000, 600 and 0.
void PutFlatBands(BYTE* block, int count)
{
    for (int k = 0; k < count; ++k)
        PutBand(block + 8 * k, 1000, 600, 0);
}

// Offsets are relative to p; it clears single bytes that the defaults zero inside a block.
void Zero(BYTE* p, std::initializer_list<int> offsets)
{
    for (int o : offsets)
        p[o] = 0;
}

// One output's expected values: its role byte, two 16-bit fields and a list of 1-based source
// numbers, each of which is marked 100 in the block.
struct FactoryRow
{
    int role, hpf, lpf;
    std::vector<int> sources;
};

// Twelve rows, one per output block in output order; an empty source list leaves bytes 264 to 279
// at zero.
const FactoryRow FactoryRows[12] = {
    {1, 70, 20000, {1, 11, 13, 15}}, {5, 70, 20000, {2, 12, 14, 16}}, {7, 70, 20000, {3, 11, 13, 15}},
    {11, 70, 20000, {4, 12, 14, 16}}, {21, 20, 20000, {}},            {18, 20, 20000, {}},
    {21, 20, 20000, {}},             {24, 20, 20000, {}},             {1, 20, 20000, {}},
    {5, 20, 20000, {}},              {7, 27, 55, {1, 11, 13, 15}},    {11, 27, 55, {2, 12, 14, 16}},
};

// Starts from a zeroed block, so none of the fill survives in it. The 31 band slots take bytes 0
// to 247 and the scalar fields follow from 248 on.
void PutFactoryBlock(BYTE* b, const FactoryRow& row)
{
    std::memset(b, 0, 296);
    for (int k = 0; k < 31; ++k)
        PutBand(b + 8 * k, Iso[k], 600, 14);
    b[248] = 1;
    Put16(b + 250, 600);
    b[255] = BYTE(row.role);
    Put16(b + 256, row.hpf);
    b[258] = 2;
    b[259] = 1;
    Put16(b + 260, row.lpf);
    b[262] = 2;
    b[263] = 1;
    // Source s lands at byte 263 + s: source 11 goes to 274 and source 16 to 279, the last byte
    // before 280.
    for (int s : row.sources)
        b[264 + s - 1] = 100;
    Put16(b + 280, 420);
    Put16(b + 282, 20);
    Put16(b + 284, 20);
    const BYTE text[8] = {32, 0, 32, 32, 32, 32, 32, 0};
    std::memcpy(b + 288, text, 8);
}

// The live image after the defaults, starting from an image filled with `fill`.
std::vector<BYTE> ExpectedLiveImage(BYTE fill)
{
    // Layout: the effect block at 32, the mic block at 184, four 288-byte music blocks from 296 to
    // 1447, then twelve 296-byte output blocks from 1448, which ends exactly at 1448 + 12 × 296 =
    // 5000.
    std::vector<BYTE> img(5000, fill);
    BYTE* effect = img.data() + 32;
    PutFlatBands(effect, 8);
    // These offsets lie beyond the 64 bytes of the 8 bands; every other byte past them keeps the
    // fill.
    Zero(effect, {130, 132, 133, 135, 140, 141, 142});
    BYTE* mic = img.data() + 184;
    PutFlatBands(mic, 9);
    Zero(mic, {89, 90, 91, 92, 93, 94, 95, 100, 101, 102, 103});
    for (int i = 0; i < 4; ++i) {
        BYTE* music = img.data() + 296 + 288 * i;
        PutFlatBands(music, 31);
        // On top of the flat bands, byte 248 is cleared and byte 250 is set to 1, which
        // DocumentedExamples checks as the graphic EQ byte.
        music[248] = 0;
        music[250] = 1;
        Zero(music, {265, 266, 267, 268, 269, 270, 271, 276, 277, 278, 279});
    }
    for (int ch = 0; ch < 12; ++ch)
        PutFactoryBlock(img.data() + 1448 + 296 * ch, FactoryRows[ch]);
    return img;
}

std::vector<BYTE> ExpectedMachinePreset(BYTE fill)
{
    std::vector<BYTE> img(5000, fill);
    // Only the blank name is written: 15 spaces and a terminating zero. The other 4984 bytes keep
    // the fill.
    std::memset(img.data(), ' ', 15);
    img[15] = 0;
    return img;
}

// First offset where two buffers differ, -1 when equal.
int FirstDifference(const BYTE* a, const BYTE* b, int len)
{
    // Returns the index rather than a bool, so a failure shows the first wrong offset.
    for (int i = 0; i < len; ++i)
        if (a[i] != b[i])
            return i;
    return -1;
}

// Fills the model's data with `fill`, runs the defaults, and leaves a fresh program's state behind.
class DefaultDataTest : public ::testing::TestWithParam<BYTE>
{
protected:
    void SetUp() override
    {
        // Reset comes first so each case starts from a fresh program. The fill then covers every
        // byte array the defaults may touch.
        ResetProgramState();
        const BYTE fill = GetParam();
        std::memset(ParamImage, fill, sizeof ParamImage);
        std::memset(MachinePresets, fill, sizeof MachinePresets);
        for (auto& [p, n] : ByteRegions())
            std::memset(p, fill, n);
        // The sentinel 7 proves that the defaults really set each scalar, rather than finding it
        // already at its value.
        CurrentPage = CurOutChannel = CurInputSource = LRLinkActive = LRLinkLit = 7;
        LinkUp = 7;
        for (auto& v : ItemListValues)
            v = 7;
        for (int& v : ChannelLineVisible)
            v = 7;
        // Nonzero pairs, so a zero m_nUsed afterwards shows the defaults cleared it.
        for (ChannelPairRec& pair : OrderedChannelPairs)
            pair = {3, 4, 1};
        // Runs last, after every sentinel is in place.
        InitDefaultData();
    }
    void TearDown() override { ResetProgramState(); }

private:
    struct Region
    {
        BYTE* bytes;
        size_t size;
    };
    static std::vector<Region> ByteRegions()
    {
        return {{ExtBlockBytes, sizeof ExtBlockBytes},       {pc_source_set, sizeof pc_source_set},
                {system_data, sizeof system_data},           {system_spk_type, sizeof system_spk_type},
                {cur_password_data, sizeof cur_password_data}, {PresetWriteBytes, sizeof PresetWriteBytes},
                {ModeBytes, sizeof ModeBytes},               {SpeakerRoleState, sizeof SpeakerRoleState},
                {SpeakerRoleDefaults, sizeof SpeakerRoleDefaults}};
    }
};

TEST_P(DefaultDataTest, LiveImageHoldsExactlyTheDefaults)
{
    const std::vector<BYTE> expected = ExpectedLiveImage(GetParam());
    // All 5000 bytes are compared, so a stray write anywhere in the image fails too.
    EXPECT_EQ(FirstDifference(ParamImage, expected.data(), 5000), -1);
}

TEST_P(DefaultDataTest, MachinePresetsGetOnlyTheirBlankNames)
{
    const std::vector<BYTE> expected = ExpectedMachinePreset(GetParam());
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(FirstDifference(MachinePresets[n], expected.data(), 5000), -1) << "preset " << n + 1;
}

TEST_P(DefaultDataTest, FactoryTableIsWhatTheOutputBlocksReceive)
{
    BYTE expected[296];
    for (int ch = 0; ch < 12; ++ch) {
        // The same builder that fills the image's output blocks, so the table and the image are
        // held to one definition.
        PutFactoryBlock(expected, FactoryRows[ch]);
        EXPECT_EQ(FirstDifference(FactoryOutputTable[ch].data(), expected, 296), -1) << "output " << ch + 1;
    }
}

TEST_P(DefaultDataTest, DeviceWideArrays)
{
    struct Case
    {
        const char* name;
        const BYTE* array;
        std::vector<int> expected;
    };
    const int fill = GetParam();
    // Only the listed leading bytes of each array are checked. The password bytes must still hold
    // the fill.
    const Case cases[] = {
        {"pc_source_set", pc_source_set, {1, 0, 60, 60, 60, 60, 60, 60}},
        {"system_data", system_data, {60, 0, 0, 55, 0, 0, 1, 0}},
        {"ModeBytes", ModeBytes, {1, 2, 0, 0, 0, 5, 0, 0}},
        {"PresetWriteBytes", PresetWriteBytes, std::vector<int>(8, 0)},
        {"ExtBlockBytes", ExtBlockBytes, std::vector<int>(98, 0)},
        {"system_spk_type", system_spk_type, {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23, 0, 0, 0, 0}},
        {"cur_password_data (left alone)", cur_password_data, std::vector<int>(8, fill)},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.array[i], c.expected[i]) << c.name << " byte " << i;
}

TEST_P(DefaultDataTest, SpeakerRoleTables)
{
    const int roles[12] = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23};
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(SpeakerRoleState[26 + ch], roles[ch]) << "channel " << ch;
        EXPECT_EQ(SpeakerRoleDefaults[26 + ch], roles[ch]) << "channel " << ch;
    }
    // The copy is taken before the entry states are computed: all entries still free.
    for (int r = 0; r < 26; ++r)
        EXPECT_EQ(SpeakerRoleDefaults[r], 3) << "entry " << r;
    std::string states;
    // One digit per entry, which works only while every state stays below 10.
    for (int r = 0; r < 25; ++r)
        states += char('0' + SpeakerRoleState[r]);
    EXPECT_EQ(states, "3222111222111221221333221");
    // The image keeps its own role bytes: output 2 is 5 there, 7 in the role table.
    EXPECT_EQ(ParamImage[1448 + 255], 1);
    EXPECT_EQ(ParamImage[1448 + 296 + 255], 5);
}

TEST_P(DefaultDataTest, SharedState)
{
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(CurOutChannel, 0);
    EXPECT_EQ(CurInputSource, 1);
    EXPECT_EQ(LRLinkActive, 0);
    EXPECT_EQ(LRLinkLit, 0);
    EXPECT_EQ(LinkUp.load(), 0);
    for (const auto& v : ItemListValues)
        EXPECT_EQ(v.load(), 0);
    for (int v : ChannelLineVisible)
        EXPECT_EQ(v, 0);
    for (const ChannelPairRec& pair : OrderedChannelPairs)
        EXPECT_EQ(pair.m_nUsed, 0);
    // The expected order of the system read list.
    const int readList[7] = {0, 52, 2, 5, 6, 7, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(SystemReadList[i], readList[i]) << i;
}

TEST_P(DefaultDataTest, DocumentedExamples)
{
    // Output 11 is block index 10, at 1448 + 2960 = 4408.
    const BYTE* out11 = ParamImage + 1448 + 296 * 10;
    // Reads the 8 crossover bytes that PutFactoryBlock writes at 256 to 263.
    const CrossoverRec xo = CrossoverRec::FromSlot(out11 + 256);
    EXPECT_EQ(xo.m_nHpfFreq, 27);
    EXPECT_EQ(xo.m_nLpfFreq, 55);
    EXPECT_EQ(xo.m_byHpfAlign, 2);
    EXPECT_EQ(xo.m_byLpfSlope, 1);
    // Row 11's sources are 1, 11, 13 and 15, which set bytes 264, 274, 276 and 278. So slot 33
    // (264 / 8) has only its first byte set, and slot 34 has bytes 2, 4 and 6 set.
    const BYTE slot33[8] = {100, 0, 0, 0, 0, 0, 0, 0};
    const BYTE slot34[8] = {0, 0, 100, 0, 100, 0, 100, 0};
    EXPECT_EQ(std::memcmp(out11 + 264, slot33, 8), 0);
    EXPECT_EQ(std::memcmp(out11 + 272, slot34, 8), 0);
    for (int i = 0; i < 4; ++i) {
        const BYTE* music = ParamImage + 296 + 288 * i;
        EXPECT_EQ(music[250], 1) << "graphic EQ";
        for (int k = 0; k < 31; ++k) {
            const EqBandRec band = EqBandRec::FromSlot(music + 8 * k);
            EXPECT_EQ(band.m_nFreq, 1000);
            EXPECT_EQ(band.m_nGain, 600);
            EXPECT_EQ(band.m_byType, 0);
        }
    }
}

// A zero fill checks a first start, and 0xA5 checks a start over leftover data.
INSTANTIATE_TEST_SUITE_P(FromZeroAndFromOldData, DefaultDataTest, ::testing::Values(BYTE(0x00), BYTE(0xA5)));

} // namespace
