#include "model/FilterResponse.h"
#include "model/GraphTypes.h"
#include "model/RowMath.h"
#include "model/ValueTables.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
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

} // namespace
