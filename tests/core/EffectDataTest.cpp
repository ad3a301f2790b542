/*
 * Checks CEffect_Data against its 152-byte block. It covers the defaults of a new effect, which
 * byte feeds each parameter, and that a load followed by a write-back restores every byte the
 * effect owns and leaves the rest. It also covers the seven-character name limit and the crossover
 * after a load. VariedEffectBlock gives the tests a block whose bytes all differ, so a value taken
 * from or put in the wrong place shows. ParamPlaces and IsForeignByte together give the layout the
 * tests expect.
 */
#include "model/Effect_Data.h"
#include "model/Filter.h"

#include "ModelTestSupport.h"

#include <cmath>

namespace {

class EffectDataTest : public CModelTest
{
protected:
    CEffect_Data m_Effect;
};

// Parameter number and its byte in the block.
struct ParamPlace
{
    int number;
    int offset;
};
// Parameter numbers are not in byte order: parameter 4 sits at byte 130 before 2 and 3, parameter
// 6 at byte 140, and parameter 5 has no byte in this table.
constexpr ParamPlace ParamPlaces[] = {{0, 128}, {1, 129}, {4, 130}, {2, 131}, {3, 134}, {7, 136},
                                      {8, 137}, {9, 138}, {10, 139}, {6, 140}, {11, 143}};

// Bytes of the block that belong to no value of the effect.
bool IsForeignByte(int offset)
{
    // The gaps are bytes 24..119 and the five bytes in 128..143 that no ParamPlaces entry names;
    // every other byte of 0..151 must come back unchanged after a load and write-back.
    return (offset >= 24 && offset < 120) || offset == 132 || offset == 133 || offset == 135 ||
           offset == 141 || offset == 142;
}

Bytes VariedEffectBlock()
{
    Bytes b(152);
    // Because 7 is odd, i*7+3 modulo 256 gives 152 different values for i in 0..151 (byte 0 is 3,
    // byte 1 is 10, byte 40 is 27), so no two bytes of the block agree.
    for (int i = 0; i < 152; ++i)
        b[i] = BYTE(i * 7 + 3);
    for (int k = 0; k < 3; ++k) {
        Put16(&b[8 * k], 150 + 3000 * k);
        Put16(&b[8 * k + 2], 520 + 40 * k);
        Put16(&b[8 * k + 4], 60 + k);
        b[8 * k + 6] = 1;
        b[8 * k + 7] = 0;
    }
    // Bytes 120..127; the crossover test expects them to load as a high-pass at 60 Hz and a
    // low-pass whose device frequency is 6000.
    const Bytes xo = {0x3C, 0x00, 2, 1, 0x70, 0x17, 1, 2};
    std::copy(xo.begin(), xo.end(), b.begin() + 120);
    std::memcpy(&b[144], "Hall 2\0\0", 8);
    return b;
}

TEST_F(EffectDataTest, ANewEffectHasItsDefaultsAndFiveBands)
{
    EXPECT_EQ(m_Effect.GetName(), "Effect");
    const int defaults[12] = {20, 84, 68, 0, 50, 0, 50, 18, 50, 0, 40, 0};
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(m_Effect.GetParam(n), defaults[n]) << n;
    EXPECT_EQ(m_Effect.GetGdipColor(), EffectCurveColor);
    ASSERT_EQ(m_Effect.GetBandCount(), 5);
    const int freqs[3] = {100, 1000, 10000};
    for (int i = 0; i < 3; ++i) {
        const CFilter* band = m_Effect.GetEQ().GetAt(i);
        EXPECT_EQ(band->GetFreq(), freqs[i]);
        EXPECT_EQ(band->GetSlotId(), i);
        EXPECT_EQ(band->IsBypassed(), 1);
    }
    for (const CFilter* band : {m_Effect.GetHPF(), m_Effect.GetLPF()}) {
        EXPECT_EQ(band->GetSlotId(), 8);
        EXPECT_EQ(band->GetAlign(), ALIGN_BUTTERWORTH);
        EXPECT_EQ(band->GetSlope(), 2);
        EXPECT_EQ(band->GetSlopeMode(), 1);
        EXPECT_EQ(band->GetDragMode(), 8);
        EXPECT_EQ(band->IsEqBand(), 0);
    }
    EXPECT_EQ(m_Effect.GetHPF()->GetFreq(), 20);
    EXPECT_EQ(m_Effect.GetLPF()->GetFreq(), 20000);
}

TEST_F(EffectDataTest, EachParameterComesFromItsOwnByte)
{
    Bytes block = VariedEffectBlock();
    for (const ParamPlace& p : ParamPlaces)
        block[p.offset] = BYTE(200 + p.number);
    m_Effect.LoadFromBlock(block.data());
    for (const ParamPlace& p : ParamPlaces)
        EXPECT_EQ(m_Effect.GetParam(p.number), 200 + p.number) << p.number;

    // Zeroing bytes 128..143 must zero all twelve parameters, parameter 5 included, though it has
    // no byte in ParamPlaces.
    std::fill(block.begin() + 128, block.begin() + 144, 0);
    m_Effect.LoadFromBlock(block.data());
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(m_Effect.GetParam(n), 0) << n;
}

TEST_F(EffectDataTest, LoadingAndWritingBackKeepsEveryValueAndTouchesNoForeignByte)
{
    const Bytes block = VariedEffectBlock();
    m_Effect.LoadFromBlock(block.data());
    // The 0xEE fill marks every byte the write leaves alone; the check expects it exactly where
    // IsForeignByte says.
    std::memset(EffectBlockOf(), 0xEE, 152);
    m_Effect.WriteToImage();
    for (int i = 0; i < 152; ++i)
        EXPECT_EQ(EffectBlockOf()[i], IsForeignByte(i) ? 0xEE : block[i]) << i;
}

TEST_F(EffectDataTest, AnEightCharacterNameLoadsAsItsFirstSeven)
{
    Bytes block = VariedEffectBlock();
    std::memcpy(&block[144], "Cathedra", 8);
    m_Effect.LoadFromBlock(block.data());
    EXPECT_EQ(m_Effect.GetName(), "Cathedr");
}

TEST_F(EffectDataTest, LoadingLeavesTheCrossoverOnItsFrequenciesAndNothingPending)
{
    // Online, so a load that marked its bands pending would show in IsAnyPending below.
    OnlineFlag = 1;
    m_Effect.LoadFromBlock(VariedEffectBlock().data());
    EXPECT_EQ(m_Effect.GetHPF()->GetFreq(), 60);
    EXPECT_EQ(m_Effect.GetHPF()->GetDeviceFreq(), 60);
    EXPECT_EQ(m_Effect.GetLPF()->GetDeviceFreq(), 6000);
    EXPECT_EQ(m_Effect.IsAnyPending(), 0);
    m_Effect.SetAllPending(1);
    EXPECT_EQ(m_Effect.IsAnyPending(), 1);
    m_Effect.SetAllPending(0);
    EXPECT_EQ(m_Effect.IsAnyPending(), 0);
}

TEST_F(EffectDataTest, CrossoversAtZeroHertzGiveFiniteResponses)
{
    m_Effect.LoadFromBlock(EffectBlockOf()); // the start-up image leaves bytes 120..127 zero
    EXPECT_EQ(m_Effect.GetLPF()->GetFreq(), 0);
    CKTVEQ& eq = m_Effect.GetEQ();
    eq.Layout({0, 0, 600, 240});
    eq.SumResponseCurve();
    for (int i = 0; i < GRAPH_POINTS; ++i) {
        EXPECT_TRUE(std::isfinite(m_Effect.GetLPF()->GetResponse()[i])) << i;
        EXPECT_TRUE(std::isfinite(eq.GetCurveF()[i].y)) << i;
    }
}

} // namespace
