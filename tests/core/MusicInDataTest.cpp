/*
 * Tests one music input, index 2 of a fresh CKTV_MusicRoute. It covers the defaults, which bytes
 * of its 288-byte block each store call writes, that loading marks nothing, how pending flags
 * follow OnlineFlag, and its curve. Slot n occupies block bytes 8n to 8n+7. A store call with 1
 * also returns the device frame for that slot, which is compared against SlotWrite with type 3 and
 * the input as the channel.
 */
#include "model/Filter.h"
#include "model/KTV_MusicRoute.h"
#include "model/Music_InData.h"
#include "model/ValueTables.h"

#include "ModelTestSupport.h"

#include <cmath>
#include <functional>

namespace {

// Input 2 has a block on either side, which the overrun test fills to catch writes past its own
// 288 bytes.
constexpr int INPUT = 2;
constexpr GraphRect Plot{0, 0, 600, 240};

class MusicInDataTest : public CModelTest
{
protected:
    void SetUp() override
    {
        CModelTest::SetUp();
        m_pRoute = std::make_unique<CKTV_MusicRoute>();
        // The route owns the input, so this pointer stays valid as long as m_pRoute lives.
        m_pInput = m_pRoute->GetAt(INPUT);
    }

    static BYTE* Block() { return MusicBlockOf(INPUT); }

    std::unique_ptr<CKTV_MusicRoute> m_pRoute;
    CMusic_InData* m_pInput = nullptr;
};

// A music block of varied values; its name slot holds the name this program writes.
Bytes VariedMusicBlock(int input)
{
    Bytes b(288, 0);
    // Bands 0 to 30 fill bytes 0 to 247. Slots 31 to 35 follow at offsets 248, 256, 264, 272 and
    // 280.
    for (int k = 0; k < 31; ++k) {
        Put16(&b[8 * k], 31 + 577 * k);
        Put16(&b[8 * k + 2], 800 - (53 * k) % 401);
        Put16(&b[8 * k + 4], (41 * k) % 296);
        b[8 * k + 6] = BYTE(k % 2);
        b[8 * k + 7] = BYTE(k % 3);
    }
    const Bytes main = {0x5C, 1, 0, 1, 0x30, 0x00, 0xE8, 0x03};
    std::copy(main.begin(), main.end(), b.begin() + 248);
    // The crossover record's words 0x0050 and 0x1F40 load as device frequencies of 80 and 8000 Hz
    // (see the loading test).
    const Bytes xo = {0x50, 0x00, 2, 2, 0x40, 0x1F, 2, 1};
    std::copy(xo.begin(), xo.end(), b.begin() + 256);
    // StoreThreshold writes back only the first of these bytes, and StoreSlot34 only the first
    // four of the next record.
    const Bytes threshold = {77, 1, 2, 3, 4, 5, 6, 7};
    std::copy(threshold.begin(), threshold.end(), b.begin() + 264);
    const Bytes extra = {0xF4, 0x01, 9, 10, 0x0B, 0x0C, 0x0D, 0x0E};
    std::copy(extra.begin(), extra.end(), b.begin() + 272);
    // The name is the one the input writes, so storing leaves bytes 280 to 287 equal to this
    // block.
    const std::string name = "Music " + std::to_string(input + 1);
    std::copy(name.begin(), name.end(), b.begin() + 280);
    return b;
}

TEST_F(MusicInDataTest, TheRouteCreatesFourNamedInputsWithTheirColoursAndBands)
{
    const COLORREF colours[4] = {RGB(0, 255, 255), RGB(223, 18, 123), RGB(2, 123, 192), RGB(255, 255, 0)};
    ASSERT_EQ(m_pRoute->GetSize(), 4);
    EXPECT_EQ(m_pRoute->GetAt(4), nullptr);
    for (int i = 0; i < 4; ++i) {
        CMusic_InData* input = m_pRoute->GetAt(i);
        EXPECT_EQ(input->GetName(), "Music " + std::to_string(i + 1));
        EXPECT_EQ(input->GetColor(), colours[i]);
        EXPECT_EQ(input->GetGdipColor(), InputCurveColor[i]);
        EXPECT_EQ(input->GetIndex(), i);
        EXPECT_EQ(input->GetEQ().GetSize(), 33);
        EXPECT_EQ(input->GetHPF()->GetFreq(), 20);
        EXPECT_EQ(input->GetLPF()->GetFreq(), 20000);
        EXPECT_EQ(input->GetHPF()->GetSlotId(), 32);
        EXPECT_EQ(input->GetBand(30)->GetSlotId(), 30);
        // Only "Music 1" starts at gain code 450.
        input->StoreParams(0);
        EXPECT_EQ(Get16(MusicBlockOf(i) + 254), i == 0 ? 450 : 600);
        EXPECT_EQ(MusicBlockOf(i)[250], 1); // graphic EQ
    }
}

TEST_F(MusicInDataTest, AnIndexWithoutABlockIsRefused)
{
    // Indices without a block are refused and the input keeps index 2.
    for (int index : {-1, 4, 100}) {
        m_pInput->SetIndex(index);
        EXPECT_EQ(m_pInput->GetIndex(), INPUT) << index;
    }
}

TEST_F(MusicInDataTest, SetGainMarksTheMainGroupOnlyWhileOnline)
{
    m_pInput->SetGain(300);
    EXPECT_EQ(m_pInput->IsPending(), 0);
    OnlineFlag = 1;
    m_pInput->SetGain(300);
    EXPECT_EQ(m_pInput->IsPending(), 1);
    EXPECT_EQ(m_pInput->IsThresholdPending(), 0);
    // The last word of slot 31, 0x012C, is the gain of 300.
    EXPECT_EQ(FrameOf(m_pInput->StoreParams(1)), SlotWrite(3, INPUT, 31, 0, {0, 0, 1, 1, 0, 0, 0x2C, 0x01}));
}

TEST_F(MusicInDataTest, StoreParamsLeavesByte248AsItWas)
{
    Block()[248] = 0x5C;
    m_pInput->LoadFromBlock(VariedMusicBlock(INPUT).data());
    // Byte 248 is changed after loading, yet the frame carries 0x33. StoreParams therefore copies
    // byte 248 from the block at store time, not from what it loaded.
    Block()[248] = 0x33;
    EXPECT_EQ(FrameOf(m_pInput->StoreParams(1)),
              SlotWrite(3, INPUT, 31, 0, {0x33, 1, 0, 1, 0x30, 0x00, 0xE8, 0x03}));
}

TEST_F(MusicInDataTest, EachWriterFillsOnlyItsOwnBytes)
{
    const Bytes varied = VariedMusicBlock(INPUT);
    m_pInput->LoadFromBlock(varied.data());
    // Any byte a writer leaves alone shows as 0xEE in both the frame and the block.
    std::memset(Block(), 0xEE, 288);
    struct Case
    {
        int slot;
        std::function<std::unique_ptr<CSendData>()> write;
        Bytes expected;
    };
    const Case cases[] = {
        {32, [this] { return m_pInput->StoreCrossover(1); }, {0x50, 0x00, 2, 2, 0x40, 0x1F, 2, 1}},
        {33, [this] { return m_pInput->StoreThreshold(1); }, {77, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {34, [this] { return m_pInput->StoreSlot34(1); }, {0xF4, 0x01, 9, 10, 0xEE, 0xEE, 0xEE, 0xEE}},
        {5, [this] { return m_pInput->StoreBand(5, 5); }, Bytes(varied.begin() + 40, varied.begin() + 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(FrameOf(c.write()), SlotWrite(3, INPUT, c.slot, 0, c.expected));
        EXPECT_EQ(BytesAt(Block() + 8 * c.slot, 8), c.expected);
    }
    // With 0 no frame is returned.
    EXPECT_EQ(m_pInput->StoreThreshold(0), nullptr);
}

TEST_F(MusicInDataTest, StoreBandsWritesTheWholeInputAndNothingBeyondIt)
{
    std::memset(MusicBlockOf(INPUT - 1), 0x5A, 288);
    std::memset(MusicBlockOf(INPUT + 1), 0x5A, 288);
    const Bytes varied = VariedMusicBlock(INPUT);
    std::memcpy(Block(), varied.data(), 288);
    m_pInput->LoadFromBlock(varied.data());
    // Clear every byte the input owns; the device's own bytes keep their values.
    std::memset(Block(), 0, 288);
    // These are the offsets StoreBands does not write. Once StoreBands rebuilds every other byte,
    // the block must equal varied again.
    for (int offset : {248, 265, 266, 267, 268, 269, 270, 271, 276, 277, 278, 279})
        Block()[offset] = varied[offset];

    m_pInput->StoreBands();
    EXPECT_EQ(BytesAt(Block(), 288), varied);
    EXPECT_EQ(BytesAt(MusicBlockOf(INPUT - 1), 288), Bytes(288, 0x5A));
    EXPECT_EQ(BytesAt(MusicBlockOf(INPUT + 1), 288), Bytes(288, 0x5A));
}

TEST_F(MusicInDataTest, TheNameIsWrittenButNeverLoaded)
{
    Bytes block = VariedMusicBlock(INPUT);
    std::memcpy(&block[280], "Piano\0\0", 8);
    m_pInput->LoadFromBlock(block.data());
    // The block's name is ignored and the input keeps the name the route gave it.
    EXPECT_EQ(m_pInput->GetName(), "Music 3");

    m_pInput->SetName("Tuner 7");
    m_pInput->StoreBands();
    EXPECT_EQ(BytesAt(Block() + 280, 8), (Bytes{'T', 'u', 'n', 'e', 'r', ' ', '7', 0}));

    // A name too long for the field is refused with a notice; the field stays.
    m_pInput->SetName("Subwoofer");
    m_pInput->StoreBands();
    EXPECT_EQ(m_nMessageBoxes, 1);
    EXPECT_EQ(BytesAt(Block() + 280, 8), (Bytes{'T', 'u', 'n', 'e', 'r', ' ', '7', 0}));
}

TEST_F(MusicInDataTest, LoadingMarksNothingAndSetsTheCrossoverDeviceFrequencies)
{
    // Online, so any flag set during loading would stay visible.
    OnlineFlag = 1;
    m_pInput->LoadFromBlock(VariedMusicBlock(INPUT).data());
    EXPECT_EQ(m_pInput->IsPending() + m_pInput->IsThresholdPending(), 0);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(m_pInput->GetBand(i)->IsPending(), 0) << i;
    EXPECT_EQ(m_pInput->GetHPF()->GetDeviceFreq(), 80);
    EXPECT_EQ(m_pInput->GetLPF()->GetDeviceFreq(), 8000);
    EXPECT_EQ(m_pInput->GetBand(0)->IsFixedFreq(), 0); // EQ mode byte 250 is 0 here
}

TEST_F(MusicInDataTest, SetAllPendingSetsAndClearsEveryFlag)
{
    OnlineFlag = 1;
    m_pInput->SetAllPending(1);
    EXPECT_EQ(m_pInput->IsPending(), 1);
    EXPECT_EQ(m_pInput->IsThresholdPending(), 1);
    EXPECT_EQ(m_pInput->GetBand(4)->IsPending(), 1);
    m_pInput->GetBand(10)->SetFreq(20000, 1); // 2778 Hz to 20000 Hz: almost three octaves
    // Band 10's frequency move is not finished, so it keeps its flag. Its device frequency has
    // gone one octave, from 2778 to 5556 Hz.
    m_pInput->SetAllPending(0);
    EXPECT_EQ(m_pInput->IsPending() + m_pInput->IsThresholdPending(), 0);
    EXPECT_EQ(m_pInput->GetBand(4)->IsPending(), 0);
    EXPECT_EQ(m_pInput->GetBand(10)->IsPending(), 1);
    EXPECT_EQ(m_pInput->GetBand(10)->GetDeviceFreq(), 5556);
}

TEST_F(MusicInDataTest, TheCurveFollowsTheBandsInWholeAndFractionalRows)
{
    m_pInput->Layout(Plot);
    // Layout shifts the bare mappings 10 rows down and 40 columns right, so a flat input lies on
    // the 0 dB row plus 10.
    const int zero = GainToY(0.0, 240) + 10;
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        EXPECT_EQ(m_pInput->GetCurve().GetPoints()[i].y, zero);
        EXPECT_DOUBLE_EQ(m_pInput->GetCurve().GetPointsF()[i].x, FreqToXf(FreqTable241[i], 600) + 40);
    }

    // Band 17 is 1000 Hz on a music input (the third-octave table from band 15 on).
    m_pInput->GetBand(17)->SetGainStep(320); // +12 dB
    m_pInput->UpdateCurve();
    int centre = 0;
    // This relies on 1000 Hz being an exact entry of FreqTable241.
    while (FreqTable241[centre] != 1000.0)
        ++centre;
    EXPECT_EQ(m_pInput->GetCurve().GetPoints()[centre].y, GainToY(12.0, 240) + 10);
    EXPECT_NEAR(m_pInput->GetCurve().GetPointsF()[centre].y, GainToYf(12.0, 240) + 10, 1e-6);
}

TEST_F(MusicInDataTest, CrossoversAtZeroHertzGiveAFiniteCurve)
{
    // The block still holds the start-up defaults, whose slot 32 reads as a lowpass of 0 Hz.
    m_pInput->LoadFromBlock(Block()); // the defaults leave slot 32 zero
    EXPECT_EQ(m_pInput->GetLPF()->GetFreq(), 0);
    m_pInput->Layout(Plot);
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        EXPECT_TRUE(std::isfinite(m_pInput->GetCurve().GetPointsF()[i].y)) << i;
        EXPECT_TRUE(std::isfinite(m_pInput->GetLPF()->GetResponse()[i])) << i;
    }
}

} // namespace
