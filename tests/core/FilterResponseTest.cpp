/*
 * Checks the response functions that fill a row of dB readings at the GRAPH_POINTS frequencies of
 * FreqTable241. Readings at known frequencies are compared with given values at stated tolerances.
 * The tests pin when IsFlat holds, the floor a 0 Hz low-pass takes, and that every reading stays
 * finite for extreme records. They also check that crossover slope codes pick orders in the
 * documented sequence and CrossoverOrderIndex for slope mode 1. ResponseOf routes one Band through
 * the function of its type.
 */
#include "model/FilterResponse.h"
#include "tests/core/CaseNames.h"
#include "tests/core/FilterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using casenames::PrintTo;

// Matches by exact equality, so atHz must be written exactly as the table holds it. Returns -1
// when the frequency is not a graph point.
int PointOf(double hz)
{
    const auto it = std::find(FreqTable241.begin(), FreqTable241.end(), hz);
    return it == FreqTable241.end() ? -1 : static_cast<int>(it - FreqTable241.begin());
}

// One band's parameters, enough for any type.
struct Band
{
    int type;
    int freq;
    // In the crossover cases the braced initialiser fills gain and octaves with 0 before align,
    // slope and slope mode.
    double gain = 0.0;
    double octaves = 0.57;
    int align = 0;
    int slope = 0;
    int slopeMode = 0;
};

ResponseRow ResponseOf(const Band& b)
{
    ResponseRow row;
    // The row is prefilled with 12345, so any point the response function leaves unwritten shows
    // up in the readings and breaks IsFlat or the checks.
    row.fill(12345.0);
    switch (b.type) {
    case FILTER_PEQ:
        PeakResponse(b.freq, b.gain, b.octaves, row);
        break;
    case FILTER_LOSHELF:
    case FILTER_HISHELF:
        ShelfResponse(b.type, b.freq, b.gain, b.slope, row);
        break;
    case FILTER_HPF:
        HighPassResponse(b.freq, b.align, b.slope, b.slopeMode, row);
        break;
    // FILTER_LPF and any unlisted type go to the low-pass response.
    default:
        LowPassResponse(b.freq, b.align, b.slope, b.slopeMode, row);
        break;
    }
    return row;
}

struct ReadingCase
{
    const char* name;
    Band band;
    double atHz;
    double expectedDb;
    double tolerance; // half a unit of the last digit given
};

// Half a unit of the third and the second decimal place.
constexpr double Milli = 0.0005;
constexpr double Centi = 0.005;

// Peak readings are symmetric in octaves, e.g. 1.485 dB at 707 Hz and 1.486 dB at 1414 Hz. A peak
// at 1010 Hz reads 6 dB at the 1000 Hz point, because the centre snaps to the nearest graph point.
const ReadingCase ReadingCases[] = {
    {"PeakCentre", {FILTER_PEQ, 1000, 6.0}, 1000.0, 6.000, Milli},
    {"PeakBelowHalfOctave", {FILTER_PEQ, 1000, 6.0}, 707.0, 1.485, Milli},
    {"PeakAboveHalfOctave", {FILTER_PEQ, 1000, 6.0}, 1414.0, 1.486, Milli},
    {"PeakOctaveBelow", {FILTER_PEQ, 1000, 6.0}, 500.0, 0.42, Centi},
    {"PeakOctaveAbove", {FILTER_PEQ, 1000, 6.0}, 2000.0, 0.42, Centi},
    {"PeakSnapsToGraphPoint", {FILTER_PEQ, 1010, 6.0}, 1000.0, 6.000, Milli},
    {"PeakSnappedNeighbour", {FILTER_PEQ, 1010, 6.0}, 1030.0, 5.86, Centi},
    {"LowShelf6Bottom", {FILTER_LOSHELF, 100, 6.0, 0.57, 0, 0}, 19.7, 5.938, Milli},
    {"LowShelf6Corner", {FILTER_LOSHELF, 100, 6.0, 0.57, 0, 0}, 99.2, 4.771, Milli},
    {"LowShelf6Above", {FILTER_LOSHELF, 100, 6.0, 0.57, 0, 0}, 500.0, 0.868, Milli},
    {"LowShelf12Corner", {FILTER_LOSHELF, 100, 6.0, 0.57, 0, 1}, 99.2, 4.694, Milli},
    {"LowShelf12Dip", {FILTER_LOSHELF, 100, 6.0, 0.57, 0, 1}, 500.0, -0.072, Milli},
    {"HighShelf6", {FILTER_HISHELF, 10000, 6.0, 0.57, 0, 0}, 10079.0, 4.992, Milli},
    {"HighShelf12", {FILTER_HISHELF, 10000, 6.0, 0.57, 0, 1}, 10079.0, 4.888, Milli},
    {"LinkwitzRiley24HighPassOctaveBelow", {FILTER_HPF, 1000, 0, 0, ALIGN_LINKWITZ_RILEY, 3}, 500.0, -24.584, Milli},
    {"LinkwitzRiley24HighPassCorner", {FILTER_HPF, 1000, 0, 0, ALIGN_LINKWITZ_RILEY, 3}, 1000.0, -5.950, Milli},
    {"LinkwitzRiley24HighPassOctaveAbove", {FILTER_HPF, 1000, 0, 0, ALIGN_LINKWITZ_RILEY, 3}, 2000.0, -0.491, Milli},
    {"Butterworth24LowPassOctaveBelow", {FILTER_LPF, 1000, 0, 0, ALIGN_BUTTERWORTH, 3}, 500.0, -0.024, Milli},
    {"Butterworth24LowPassCorner", {FILTER_LPF, 1000, 0, 0, ALIGN_BUTTERWORTH, 3}, 1000.0, -3.007, Milli},
    {"Butterworth24LowPassOctaveAbove", {FILTER_LPF, 1000, 0, 0, ALIGN_BUTTERWORTH, 3}, 2000.0, -24.143, Milli},
    {"Butterworth6HighPass", {FILTER_HPF, 1000, 0, 0, ALIGN_BUTTERWORTH, 0}, 1000.0, -1.749, Milli},
    {"Butterworth6LowPass", {FILTER_LPF, 1000, 0, 0, ALIGN_BUTTERWORTH, 0}, 1000.0, -3.010, Milli},
    {"Bessel30HighPassTwoOctavesBelow", {FILTER_HPF, 1000, 0, 0, ALIGN_BESSEL, 4}, 250.0, -54.976, Milli},
    {"Bessel30HighPassOctaveBelow", {FILTER_HPF, 1000, 0, 0, ALIGN_BESSEL, 4}, 500.0, -18.612, Milli},
    {"Bessel42HighPass", {FILTER_HPF, 1000, 0, 0, ALIGN_BESSEL, 6}, 250.0, -43.81, Centi},
    {"Bessel30LowPass", {FILTER_LPF, 1000, 0, 0, ALIGN_BESSEL, 4}, 4000.0, -52.19, Centi},
    {"Bessel48LowPass", {FILTER_LPF, 1000, 0, 0, ALIGN_BESSEL, 7}, 4000.0, -44.944, Milli},
    {"SlopeMode1Code1", {FILTER_HPF, 100, 0, 0, ALIGN_BUTTERWORTH, 1, 1}, 49.6, -12.42, Centi},
    {"SlopeMode1Code2", {FILTER_HPF, 100, 0, 0, ALIGN_BUTTERWORTH, 2, 1}, 49.6, -24.384, Milli},
};

class FilterReading : public testing::TestWithParam<ReadingCase>
{
};

TEST_P(FilterReading, MatchesTheKnownValue)
{
    const ReadingCase& c = GetParam();
    const int point = PointOf(c.atHz);
    // Stops the case when atHz is not in FreqTable241, so the row is never indexed with -1.
    ASSERT_GE(point, 0) << c.atHz << " Hz is not a graph frequency";
    EXPECT_NEAR(ResponseOf(c.band)[point], c.expectedDb, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Known, FilterReading, testing::ValuesIn(ReadingCases),
                         casenames::CaseName());

struct FlatCase
{
    const char* name;
    Band band;
    bool flat;
};

// A high-pass at 20 Hz and a low-pass at 20000 Hz are flat, while one hertz inward is not.
// SLOPE_OFF, 0 Hz, 0 dB, and unknown or negative align or slope codes also give a flat row.
const FlatCase FlatCases[] = {
    {"HighPassAt20", {FILTER_HPF, 20, 0, 0, ALIGN_BUTTERWORTH, 3}, true},
    {"HighPassAt21", {FILTER_HPF, 21, 0, 0, ALIGN_BUTTERWORTH, 3}, false},
    {"LowPassAt20000", {FILTER_LPF, 20000, 0, 0, ALIGN_LINKWITZ_RILEY, 7}, true},
    {"LowPassAt19999", {FILTER_LPF, 19999, 0, 0, ALIGN_LINKWITZ_RILEY, 7}, false},
    {"HighPassOff", {FILTER_HPF, 1000, 0, 0, ALIGN_BESSEL, SLOPE_OFF}, true},
    {"LowPassOff", {FILTER_LPF, 1000, 0, 0, ALIGN_BESSEL, SLOPE_OFF}, true},
    {"HighPassAt0Hz", {FILTER_HPF, 0, 0, 0, ALIGN_BESSEL, 7}, true},
    {"UnknownAlign", {FILTER_HPF, 1000, 0, 0, 3, 3}, true},
    {"UnknownSlope", {FILTER_LPF, 1000, 0, 0, ALIGN_BUTTERWORTH, 9}, true},
    {"NegativeSlope", {FILTER_LPF, 1000, 0, 0, ALIGN_BUTTERWORTH, -1}, true},
    {"UnknownShelfSlope", {FILTER_LOSHELF, 100, 6.0, 0.57, 0, 2}, true},
    {"ShelfAt0dB", {FILTER_HISHELF, 5000, 0.0, 0.57, 0, 1}, true},
    {"PeakAt0dB", {FILTER_PEQ, 1000, 0.0}, true},
};

class FilterFlatness : public testing::TestWithParam<FlatCase>
{
};

TEST_P(FilterFlatness, FlatExactlyWhenOffOrUndefined)
{
    EXPECT_EQ(IsFlat(ResponseOf(GetParam().band)), GetParam().flat);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterFlatness, testing::ValuesIn(FlatCases),
                         casenames::CaseName());

TEST(FilterResponse, LowPassAtZeroHertzTakesTheFloorForEveryAlignmentAndSlope)
{
    // Alignments 0..2 and every slope code below SLOPE_OFF must fill each point of a 0 Hz low-pass
    // with RESPONSE_FLOOR_DB.
    for (int align = 0; align <= 2; ++align) {
        for (int slope = 0; slope < SLOPE_OFF; ++slope) {
            const ResponseRow row = ResponseOf({FILTER_LPF, 0, 0, 0, align, slope});
            for (double v : row)
                ASSERT_EQ(v, RESPONSE_FLOOR_DB) << "align " << align << " slope " << slope;
        }
    }
}

void ExpectFinite(const Band& b)
{
    const ResponseRow row = ResponseOf(b);
    // ASSERT in this helper returns only from the helper, so the calling loops go on to the next
    // record after a failure.
    for (double v : row)
        ASSERT_TRUE(std::isfinite(v)) << "type " << b.type << " freq " << b.freq << " gain " << b.gain
                                      << " octaves " << b.octaves << " align " << b.align << " slope " << b.slope
                                      << " mode " << b.slopeMode;
}

TEST(FilterResponse, EveryValueIsFiniteWhateverTheRecordCarries)
{
    // Frequencies run from the 16-bit extremes, through zero and negative values, up to 96000.
    // Gains and widths reach 3276.7 dB and 327.67 octaves.
    const int freqs[] = {-32768, -5, 0, 1, 20, 21, 19999, 20000, 32767, 48000, 96000};
    const double gains[] = {-3276.8, -20.0, -0.1, 0.1, 20.0, 80.0, 3276.7};
    const double widths[] = {0.0, 0.05, 3.0, 327.67};
    for (int freq : freqs) {
        for (int type = FILTER_PEQ; type <= FILTER_HISHELF; ++type)
            for (double gain : gains)
                for (double octaves : widths)
                    for (int shelfSlope = -1; shelfSlope <= 2; ++shelfSlope)
                        ExpectFinite({type, freq, gain, octaves, 0, shelfSlope});
        for (int type = FILTER_HPF; type <= FILTER_LPF; ++type)
            for (int align = -1; align <= 3; ++align)
                for (int slope = -1; slope <= 9; ++slope)
                    for (int mode = 0; mode <= 1; ++mode)
                        ExpectFinite({type, freq, 0.0, 0.57, align, slope, mode});
    }
}

// Higher orders fall faster: at one octave below the corner each listed code is steeper than the
// one before it, which also pins the fixed reordering of the Bessel rows.
struct SteepnessCase
{
    const char* name;
    int type;
    int align;
    int slopeMode;
    std::vector<int> codesGentleToSteep;
};

TEST(FilterResponse, CrossoverCodesSelectOrdersAsTheirRowsSay)
{
    const SteepnessCase cases[] = {
        {"LinkwitzRileyHighPass", FILTER_HPF, ALIGN_LINKWITZ_RILEY, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"ButterworthLowPass", FILTER_LPF, ALIGN_BUTTERWORTH, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        // Bessel high-pass codes 4..7 use the rows of orders 7, 8, 5, 6.
        {"BesselHighPass", FILTER_HPF, ALIGN_BESSEL, 0, {0, 1, 2, 3, 6, 7, 4, 5}},
        // Bessel low-pass codes 4..7 use the rows of orders 8, 7, 5, 6.
        {"BesselLowPass", FILTER_LPF, ALIGN_BESSEL, 0, {0, 1, 2, 3, 6, 7, 5, 4}},
        // In slope mode 1 code 2 is fourth order like code 3; the low-pass still reorders 4..7,
        // the high-pass keeps its rows in order.
        {"BesselLowPassMode1", FILTER_LPF, ALIGN_BESSEL, 1, {0, 1, 2, 6, 7, 5, 4}},
        {"BesselHighPassMode1", FILTER_HPF, ALIGN_BESSEL, 1, {0, 1, 2, 4, 5, 6, 7}},
    };
    for (const SteepnessCase& c : cases) {
        // Readings are taken at 250 Hz for the high-pass and 4000 Hz for the low-pass, with the
        // corner at 1000 Hz.
        const int point = PointOf(c.type == FILTER_HPF ? 250.0 : 4000.0);
        // Starting at 1 dB means even the gentlest code must read below 1 dB at that point.
        double previous = 1.0;
        for (int code : c.codesGentleToSteep) {
            const double v = ResponseOf({c.type, 1000, 0, 0, c.align, code, c.slopeMode})[point];
            EXPECT_LT(v, previous) << c.name << " code " << code;
            previous = v;
        }
    }
}

TEST(FilterResponse, SlopeMode1Codes1And2AreSecondAndFourthOrder)
{
    const int point = PointOf(250.0);
    for (int align = 0; align <= 2; ++align) {
        // For each alignment, slope mode 1 maps code 1 to order index 1 and code 2 to order index
        // 3.
        EXPECT_EQ(CrossoverOrderIndex(1, 1, align, FILTER_HPF), 1);
        EXPECT_EQ(CrossoverOrderIndex(2, 1, align, FILTER_HPF), 3);
        const double mode1 = ResponseOf({FILTER_HPF, 1000, 0, 0, align, 2, 1})[point];
        const double mode0Code3 = ResponseOf({FILTER_HPF, 1000, 0, 0, align, 3, 0})[point];
        // Mode 1 code 2 and mode 0 code 3 must give the same high-pass reading exactly, not just
        // within a tolerance.
        EXPECT_DOUBLE_EQ(mode1, mode0Code3) << "align " << align;
    }
}

} // namespace
