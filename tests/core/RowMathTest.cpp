#include "model/FilterResponse.h"
#include "model/GraphTypes.h"
#include "model/RowMath.h"
#include "model/ValueTables.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// What the rows stand for, through the library logarithm and the finite guard.
double LibraryDb(double numerator, double denominator)
{
    const double dB = 10.0 * std::log10(numerator / denominator);
    return std::isfinite(dB) ? dB : RESPONSE_FLOOR_DB;
}

std::vector<double> RowDb(const std::vector<double>& numerator, const std::vector<double>& denominator)
{
    std::vector<double> out(numerator.size(), 12345.0);
    PowerRatiosToDb(numerator.data(), denominator.data(), out.data(), int(numerator.size()));
    return out;
}

// Ratios over the whole range of normal doubles, a row at a time, with mantissas at random and
// the points either side of the reduction's split at the square root of 2.
TEST(PowerRatiosToDb, FollowsTheLibraryLogarithmOverEveryMagnitude)
{
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-1020, 1020);
    for (int row = 0; row < 400; ++row) {
        std::vector<double> numerator(241);
        std::vector<double> denominator(241, 1.0);
        for (double& n : numerator)
            n = std::ldexp(mantissa(random), exponent(random));
        numerator[0] = std::sqrt(2.0);
        numerator[1] = std::nextafter(std::sqrt(2.0), 2.0);
        numerator[2] = 1.0;
        numerator[3] = DBL_MIN;
        numerator[4] = DBL_MAX;
        const std::vector<double> out = RowDb(numerator, denominator);
        for (size_t i = 0; i < out.size(); ++i) {
            const double expected = LibraryDb(numerator[i], 1.0);
            EXPECT_NEAR(out[i], expected, 1e-13 * std::max(1.0, std::fabs(expected))) << numerator[i];
        }
    }
}

struct OddRatioCase
{
    const char* name;
    double numerator;
    double denominator;
};

// Ratios that are not positive normal numbers, each alone in a row of ordinary ones.
const OddRatioCase OddRatioCases[] = {
    {"Zero", 0.0, 1.0},
    {"ZeroOverZero", 0.0, 0.0},
    {"Infinite", 1.0, 0.0},
    {"InfiniteNumerator", Inf, 1.0},
    {"NotANumber", NaN, 1.0},
    {"Negative", -2.0, 1.0},
    {"Subnormal", 1e-310, 1.0},
};

class OddRatio : public testing::TestWithParam<OddRatioCase>
{
};

TEST_P(OddRatio, ReadsTheLibraryValueOrTheFloorAndLeavesTheOtherPointsExact)
{
    const OddRatioCase& c = GetParam();
    std::vector<double> numerator(241);
    std::vector<double> denominator(241, 3.0);
    for (size_t i = 0; i < numerator.size(); ++i)
        numerator[i] = 0.5 + double(i);
    numerator[100] = c.numerator;
    denominator[100] = c.denominator;
    const std::vector<double> out = RowDb(numerator, denominator);
    EXPECT_TRUE(std::isfinite(out[100]));
    EXPECT_NEAR(out[100], LibraryDb(c.numerator, c.denominator), 1e-9);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], LibraryDb(numerator[i], denominator[i]), 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, OddRatio, testing::ValuesIn(OddRatioCases),
                         [](const testing::TestParamInfo<OddRatioCase>& info) { return info.param.name; });

// The rows are those of the integer forms, saturation and all, for any level and plot height.
TEST(GainsToRows, GiveTheRowsOfTheIntegerForms)
{
    const std::vector<double> levels = {0.0,    12.0,  -12.0,  6.05,   -6.05, 0.1,  -0.1,   30.0,
                                        -120.0, 1e9,   -1e9,   1e300,  -1e300, Inf, -Inf,   NaN,
                                        11.999, 12.001, -4.25, 3.9999999999};
    for (const int h : {0, 1, 240, 241, 300, 100000, INT_MAX}) {
        std::vector<GraphPoint> points(levels.size(), GraphPoint{7, -1});
        GainsToRows(levels.data(), h, GRAPH_TOP_MARGIN, points.data(), int(levels.size()));
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(points[i].y, OffsetPixel(GainToY(levels[i], h), GRAPH_TOP_MARGIN)) << levels[i] << " h " << h;
            EXPECT_EQ(points[i].x, 7);
        }
    }
}

// The floating rows are the float form's to the bit, for any level and plot height.
TEST(GainsToRowsF, GiveTheFloatFormsBits)
{
    const std::vector<double> levels = {0.0,  -0.0,  12.0,  -12.0,  6.05, -6.05,  0.1, 30.0, -120.0,
                                        1e9,  -1e300, 1e300, Inf,  -Inf,  NaN,   11.999, -4.25};
    for (const int h : {0, 1, 240, 241, 300, 100000, INT_MAX, INT_MIN}) {
        std::vector<GraphPointF> points(levels.size(), GraphPointF{7.5, -1.0});
        GainsToRowsF(levels.data(), h, GRAPH_TOP_MARGIN, points.data(), int(levels.size()));
        for (size_t i = 0; i < levels.size(); ++i) {
            const double expected = GainToYf(levels[i], h) + GRAPH_TOP_MARGIN;
            EXPECT_EQ(std::memcmp(&points[i].y, &expected, sizeof expected), 0)
                << levels[i] << " h " << h << ": " << points[i].y << " for " << expected;
            EXPECT_EQ(points[i].x, 7.5);
        }
    }
}

// A chain's first section put into the rows gives the bits of multiplying it into rows of ones.
TEST(SetSectionPowers, GivesTheProductWithOnesBits)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
    std::vector<double> cosines(241);
    std::vector<double> sines(241);
    for (int i = 0; i < 241; ++i) {
        cosines[i] = std::cos(0.013 * i);
        sines[i] = std::sin(0.013 * i);
    }
    for (int section = 0; section < 50; ++section) {
        FoldedSection f{};
        for (double* c : {&f.n0, &f.n1, &f.n2, &f.d0, &f.d1, &f.d2})
            *c = coefficient(random);
        std::vector<double> setNumerator(241, NaN);
        std::vector<double> setDenominator(241, NaN);
        std::vector<double> numerator(241, 1.0);
        std::vector<double> denominator(241, 1.0);
        SetSectionPowers(f, cosines.data(), sines.data(), setNumerator.data(), setDenominator.data(), 241);
        MultiplySectionPowers(f, cosines.data(), sines.data(), numerator.data(), denominator.data(), 241);
        ASSERT_EQ(std::memcmp(setNumerator.data(), numerator.data(), 241 * sizeof(double)), 0) << section;
        ASSERT_EQ(std::memcmp(setDenominator.data(), denominator.data(), 241 * sizeof(double)), 0) << section;
    }
}

// Rows of levels at random with, now and then, a value that is not finite or one that makes the
// sum overflow.
std::vector<std::vector<double>> RandomRows(int rowCount, int count, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> level(-60.0, 60.0);
    std::uniform_int_distribution<int> odd(0, 60);
    const double oddValues[] = {Inf, -Inf, NaN, DBL_MAX, -DBL_MAX, -0.0, 1e-310};
    std::vector<std::vector<double>> rows(rowCount, std::vector<double>(count));
    for (auto& row : rows) {
        for (double& value : row) {
            const int pick = odd(random);
            value = pick < int(std::size(oddValues)) ? oddValues[pick] : level(random);
        }
    }
    return rows;
}

std::vector<const double*> RowPointers(const std::vector<std::vector<double>>& rows)
{
    std::vector<const double*> pointers;
    for (const auto& row : rows)
        pointers.push_back(row.data());
    return pointers;
}

// Each point adds its rows from zero in their order, as a plain loop over the rows does, to the
// bit; any count of rows, the ones beyond a group of four too; a sum without a finite value
// (an infinite or undefined row value, an overflow) reads the floor.
TEST(SumRows, AddEachPointsRowsInTheirOrderAndFloorWhatIsNotFinite)
{
    std::mt19937_64 random(11);
    for (int rowCount = 0; rowCount <= 13; ++rowCount) {
        for (const int count : {241, 1, 7}) {
            const auto rows = RandomRows(rowCount, count, random);
            std::vector<double> sum(count, 12345.0);
            SumRows(RowPointers(rows).data(), rowCount, sum.data(), count);
            for (int i = 0; i < count; ++i) {
                double expected = 0.0;
                for (const auto& row : rows)
                    expected += row[i];
                if (!std::isfinite(expected))
                    expected = RESPONSE_FLOOR_DB;
                ASSERT_EQ(std::memcmp(&sum[i], &expected, sizeof expected), 0)
                    << rowCount << " rows, point " << i << ": " << sum[i] << " for " << expected;
            }
        }
    }
}

// Rows as the graph computes them: narrow and wide sections at random, over the plot's angles,
// where the cancellation near a narrow band's centre shows any rounding that differs; and the
// sums of rows at random, with their floating pixel rows.
struct SectionRows
{
    std::vector<double> numerator;
    std::vector<double> denominator;
    std::vector<double> dB;
    std::vector<GraphPoint> points;
    std::vector<double> sum;
    std::vector<GraphPointF> pointsF;
};

SectionRows RowsOn(RowLoopUnit unit, std::mt19937_64 random)
{
    constexpr int Count = 241;
    std::vector<double> cosines(Count);
    std::vector<double> sines(Count);
    for (int i = 0; i < Count; ++i) {
        const double w = std::numbers::pi * std::pow(10.0, -3.0 + 3.0 * i / (Count - 1));
        cosines[i] = std::cos(w);
        sines[i] = std::sin(w);
    }
    std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
    std::uniform_real_distribution<double> nearOne(-1e-4, 1e-4);
    SectionRows rows{std::vector<double>(Count), std::vector<double>(Count), std::vector<double>(Count),
                     std::vector<GraphPoint>(Count, GraphPoint{0, 0}), std::vector<double>(Count),
                     std::vector<GraphPointF>(Count)};
    for (int section = 0; section < 8; ++section) {
        const double d0 = coefficient(random);
        // Every other section nearly cancels itself, as a narrow peaking band does at its centre.
        const double n0 = section % 2 ? d0 * (1.0 + nearOne(random)) : coefficient(random);
        const FoldedSection f{n0, coefficient(random), coefficient(random), d0, coefficient(random), coefficient(random)};
        if (section == 0)
            SetSectionPowers(unit, f, cosines.data(), sines.data(), rows.numerator.data(), rows.denominator.data(), Count);
        else
            MultiplySectionPowers(unit, f, cosines.data(), sines.data(), rows.numerator.data(), rows.denominator.data(),
                                  Count);
    }
    PowerRatiosToDb(unit, rows.numerator.data(), rows.denominator.data(), rows.dB.data(), Count);
    GainsToRows(unit, rows.dB.data(), 100000, GRAPH_TOP_MARGIN, rows.points.data(), Count);
    // Up to seven rows, so that the groups of four and the rows beyond them both show; one holds
    // the values whose sums are not finite.
    std::vector<double> odd = rows.dB;
    const double oddValues[] = {Inf, -Inf, NaN, DBL_MAX, -DBL_MAX};
    for (int i = 0; i < Count; i += 17)
        odd[i] = oddValues[(i / 17) % std::size(oddValues)];
    const std::vector<const double*> summed = {rows.dB.data(), odd.data(), rows.numerator.data(), odd.data(),
                                               rows.denominator.data(), rows.dB.data(), odd.data()};
    const int summedCount = std::uniform_int_distribution<int>(1, int(summed.size()))(random);
    SumRows(unit, summed.data(), summedCount, rows.sum.data(), Count);
    GainsToRowsF(unit, rows.sum.data(), 100000, GRAPH_TOP_MARGIN, rows.pointsF.data(), Count);
    return rows;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A preset draws the same curve on every processor: each copy of the loops the processor runs
// gives the plain copy's rows to the bit.
TEST(RowLoopUnits, EveryCopyGivesThePlainCopysBits)
{
    int compared = 0;
    for (const RowLoopUnit unit : {RowLoopUnit::Avx2, RowLoopUnit::Avx512}) {
        if (!RowLoopUnitRuns(unit))
            continue;
        ++compared;
        for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
            const SectionRows plain = RowsOn(RowLoopUnit::Plain, std::mt19937_64(seed));
            const SectionRows wide = RowsOn(unit, std::mt19937_64(seed));
            ASSERT_TRUE(SameBits(plain.numerator, wide.numerator)) << "unit " << int(unit) << " seed " << seed;
            ASSERT_TRUE(SameBits(plain.denominator, wide.denominator)) << "unit " << int(unit) << " seed " << seed;
            ASSERT_TRUE(SameBits(plain.dB, wide.dB)) << "unit " << int(unit) << " seed " << seed;
            for (size_t i = 0; i < plain.points.size(); ++i)
                ASSERT_EQ(plain.points[i].y, wide.points[i].y) << "unit " << int(unit) << " seed " << seed;
            ASSERT_TRUE(SameBits(plain.sum, wide.sum)) << "unit " << int(unit) << " seed " << seed;
            for (size_t i = 0; i < plain.pointsF.size(); ++i)
                ASSERT_EQ(std::memcmp(&plain.pointsF[i].y, &wide.pointsF[i].y, sizeof(double)), 0)
                    << "unit " << int(unit) << " seed " << seed;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "this processor runs only the plain loops";
}

} // namespace
