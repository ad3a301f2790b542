/*
 * Tests the microphone input model: a route that holds one microphone, whose 112-byte block is
 * loaded from a buffer and written back into the parameter image. Each test builds or reads a
 * block, loads it into the route's first microphone and then compares the image bytes after a
 * write. The tests check that values round-trip, that spare bytes and the name are never written,
 * and how the filter bands behave at edge values.
 */
#include "model/Filter.h"
#include "model/KTV_MicRoute.h"
#include "model/MIC_InData.h"

#include "ModelTestSupport.h"

#include <cmath>

namespace {

class MicInDataTest : public CModelTest
{
protected:
    void SetUp() override
    {
        CModelTest::SetUp();
        m_pRoute = std::make_unique<CKTV_MicRoute>();
        m_pMic = m_pRoute->GetAt(0);
    }

    std::unique_ptr<CKTV_MicRoute> m_pRoute;
    // Taken from the route in SetUp and not owned by the fixture.
    CMIC_InData* m_pMic = nullptr;
};

// Bytes of the block that belong to no value of the microphone.
constexpr int SpareBytes[] = {89, 90, 91, 92, 93, 94, 95, 100, 101, 102, 103};

// Nine 8-byte bands fill bytes 0 to 71, then main values at 72, crossover bytes at 80, single
// bytes at 88 and 98 to 99, a 16-bit value at 96 and an eight-character name at 104 with no
// terminator.
Bytes VariedMicBlock()
{
    Bytes b(112, 0);
    for (int k = 0; k < 9; ++k) {
        // Each band gets different values so a swapped band shows: for k = 2 these are 4038, 512
        // and 34.
        Put16(&b[8 * k], 40 + 1999 * k);
        Put16(&b[8 * k + 2], 450 + 31 * k);
        Put16(&b[8 * k + 4], 17 * k);
        b[8 * k + 6] = BYTE(k % 2);
        b[8 * k + 7] = BYTE(k == 0 ? 1 : k == 8 ? 2 : 0);
    }
    const Bytes main = {5, 1, 9, 0, 0x23, 0x01, 0x90, 0x01};
    std::copy(main.begin(), main.end(), b.begin() + 72);
    // The later pending test reads these back as a high-pass at 100, a low-pass at 10000 and a
    // slope of 2.
    const Bytes xo = {100, 0, 1, 2, 0x10, 0x27, 0, 3};
    std::copy(xo.begin(), xo.end(), b.begin() + 80);
    b[88] = 50;
    Put16(&b[96], 500);
    b[98] = 3;
    b[99] = 4;
    // Each spare byte holds its own offset, so any write into it shows.
    for (int offset : SpareBytes)
        b[offset] = BYTE(offset);
    std::memcpy(&b[104], "Mic-Rear", 8);
    return b;
}

TEST_F(MicInDataTest, TheRouteCreatesMicOneWithItsColoursAndElevenBands)
{
    ASSERT_EQ(m_pRoute->GetSize(), 1);
    EXPECT_EQ(m_pRoute->GetAt(1), nullptr);
    EXPECT_EQ(m_pMic->GetName(), "Mic 1");
    EXPECT_EQ(m_pMic->GetColor(), 0x3380FFu);
    EXPECT_EQ(m_pMic->GetGdipColor(), MicCurveColor);
    const CKTVEQ& eq = m_pMic->GetEQ();
    ASSERT_EQ(eq.GetSize(), 11);
    EXPECT_EQ(eq.GetAt(0)->GetType(), FILTER_LOSHELF);
    EXPECT_EQ(eq.GetAt(4)->GetType(), FILTER_PEQ);
    EXPECT_EQ(eq.GetAt(8)->GetType(), FILTER_HISHELF);
    EXPECT_EQ(m_pMic->GetHPF(), eq.GetAt(9));
    EXPECT_EQ(m_pMic->GetLPF(), eq.GetAt(10));
    EXPECT_EQ(m_pMic->GetHPF()->GetFreq(), 20);
    EXPECT_EQ(m_pMic->GetLPF()->GetFreq(), 20000);
    EXPECT_EQ(m_pMic->GetLPF()->GetSlotId(), 10);
}

TEST_F(MicInDataTest, AGainOfZeroLoadsMutedAndIsWrittenBackAsZero)
{
    struct Case
    {
        int gain;
        int muted;
    };
    for (const Case c : {Case{0, 1}, Case{5, 0}, Case{400, 0}}) {
        SCOPED_TRACE(c.gain);
        Bytes block = VariedMicBlock();
        // The gain sits at 78 inside the main values; a gain of 0 must load as muted yet be
        // written back as 0.
        Put16(&block[78], c.gain);
        m_pMic->LoadFromBlock(block.data());
        EXPECT_EQ(m_pMic->IsMuted(), c.muted);
        EXPECT_EQ(m_pMic->GetGain(), c.gain);
        // The image is spoilt first so the check proves the write put the gain there.
        Put16(MicBlockOf() + 78, 0x7777);
        m_pMic->WriteMainParams();
        EXPECT_EQ(Get16(MicBlockOf() + 78), c.gain);
    }
}

TEST_F(MicInDataTest, LoadingAndWritingBackKeepsEveryValueAndTouchesNoSpareByte)
{
    const Bytes block = VariedMicBlock();
    m_pMic->LoadFromBlock(block.data());
    // Any byte the write leaves alone stays 0xEE.
    std::memset(MicBlockOf(), 0xEE, 112);
    m_pMic->WriteToImage();

    const BYTE* written = MicBlockOf();
    EXPECT_EQ(BytesAt(written, 72), Bytes(block.begin(), block.begin() + 72)); // bands
    // Bytes 72 to 88 inclusive: the main values, the crossover bytes and byte 88.
    EXPECT_EQ(BytesAt(written + 72, 17), Bytes(block.begin() + 72, block.begin() + 89));
    EXPECT_EQ(BytesAt(written + 96, 4), Bytes(block.begin() + 96, block.begin() + 100));
    for (int offset : SpareBytes)
        EXPECT_EQ(written[offset], 0xEE) << offset;
    EXPECT_EQ(BytesAt(written + 104, 8), Bytes(8, 0xEE)); // the name is read, never written
    EXPECT_EQ(MusicBlockOf(0)[0], 1000 & 0xFF);            // the next block is untouched
}

TEST_F(MicInDataTest, AnIndexBeyondTheOneMicrophoneIsRefused)
{
    m_pMic->LoadFromBlock(VariedMicBlock().data());
    const Bytes music = BytesAt(MusicBlockOf(0), 288);
    // Index 1 is beyond the route's one microphone, so the write must not reach the following
    // music block.
    m_pMic->SetChannelIndex(1);
    m_pMic->WriteToImage();
    EXPECT_EQ(BytesAt(MusicBlockOf(0), 288), music);
    EXPECT_EQ(MicBlockOf()[88], 50);
}

TEST_F(MicInDataTest, TheNameIsTheBlocksEightBytesEvenWithoutATerminator)
{
    m_pMic->LoadFromBlock(VariedMicBlock().data());
    EXPECT_EQ(m_pMic->GetName(), "Mic-Rear");
    // Ten characters are cut to the block's eight.
    m_pMic->SetName("Microphone");
    EXPECT_EQ(m_pMic->GetName(), "Micropho");
}

TEST_F(MicInDataTest, TheStartUpImageLeavesTheMicrophoneMutedAndItsBlockAsItWas)
{
    const Bytes before = BytesAt(MicBlockOf(), 112);
    // Loading the image's own block and writing it back must change none of its bytes.
    m_pMic->LoadFromBlock(MicBlockOf());
    EXPECT_EQ(m_pMic->IsMuted(), 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m_pMic->GetEQ().GetAt(i)->GetFreq(), 1000) << i;
        EXPECT_EQ(m_pMic->GetEQ().GetAt(i)->IsBypassed(), 1) << i;
    }
    m_pMic->WriteToImage();
    EXPECT_EQ(BytesAt(MicBlockOf(), 112), before);
}

TEST_F(MicInDataTest, CrossoversAtZeroHertzGiveFiniteResponses)
{
    // The start-up block gives both crossovers 0 Hz, which must still give finite values at every
    // graph point.
    m_pMic->LoadFromBlock(MicBlockOf());
    EXPECT_EQ(m_pMic->GetHPF()->GetFreq(), 0);
    EXPECT_EQ(m_pMic->GetLPF()->GetFreq(), 0);
    CKTVEQ& eq = m_pMic->GetEQ();
    eq.Layout({0, 0, 600, 240});
    eq.SumResponseCurve();
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        EXPECT_TRUE(std::isfinite(m_pMic->GetLPF()->GetResponse()[i])) << i;
        EXPECT_TRUE(std::isfinite(eq.GetCurveF()[i].y)) << i;
    }
}

TEST_F(MicInDataTest, LoadingLeavesTheCrossoverBandsOnTheirFrequenciesAndNotPending)
{
    // Even with the online flag raised, loading marks no band pending; SetAllPending then sets and
    // clears the flag for the whole microphone.
    OnlineFlag = 1;
    m_pMic->LoadFromBlock(VariedMicBlock().data());
    EXPECT_EQ(m_pMic->GetHPF()->GetDeviceFreq(), 100);
    EXPECT_EQ(m_pMic->GetLPF()->GetDeviceFreq(), 10000);
    EXPECT_EQ(m_pMic->GetHPF()->GetSlope(), 2);
    EXPECT_EQ(m_pMic->IsAnyPending(), 0);
    m_pMic->SetAllPending(1);
    EXPECT_EQ(m_pMic->IsAnyPending(), 1);
    m_pMic->SetAllPending(0);
    EXPECT_EQ(m_pMic->IsAnyPending(), 0);
}

} // namespace
