/*
 * Holds the fixed frequency, Q and crossover tables, and converts between graph pixels and gain in
 * dB or frequency in Hz. The graph spans +12 dB at the top row to −12 dB at the bottom, and 20 Hz
 * to 20 kHz over three decades of w / 3 pixels each. The lookups map a value to a table index:
 * nearest, first at or above, or first at or below. Every double-to-int step goes through
 * SaturateToInt, so out-of-range or NaN results never overflow.
 */
#include "model/ValueTables.h"

#include "model/GlobalsLink.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

// Must stay strictly ascending: NearestFreqIndex searches it with std::lower_bound.
const std::array<double, GRAPH_POINTS> FreqTable241 = {
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27,
    27.8, 28.7, 29.5, 30.4, 31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3,
    39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2, 49.6, 51.1, 52.6, 54.1,
    55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108,
    111, 115, 118, 121, 125, 129, 132, 136, 140, 144, 149, 153,
    158, 162, 167, 172, 179, 182, 187, 193, 198, 204, 210, 216,
    223, 229, 236, 243, 250, 257, 265, 273, 281, 289, 297, 306,
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433,
    445, 459, 472, 486, 500, 515, 530, 545, 561, 578, 595, 612,
    630, 648, 667, 687, 707, 728, 749, 771, 794, 817, 841, 866,
    891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731,
    1782, 1834, 1888, 1943, 2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448,
    2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084, 3175, 3268, 3364, 3462,
    3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896,
    5000, 5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924,
    7127, 7336, 7551, 7772, 8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792,
    10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338, 12699, 13071, 13454, 13849,
    14254, 14672, 15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027, 19585,
    20000,
};

// sqrt(2^N) / (2^N - 1) for N = 0.05 + 0.01 * i octave, rounded to three decimals.
const std::array<double, QTABLE_SIZE> QTable = {
    28.852, 24.043, 20.608, 18.031, 16.027, 14.424, 13.112, 12.019, 11.094, 10.301,
    9.614, 9.012, 8.482, 8.010, 7.588, 7.208, 6.864, 6.551, 6.266, 6.004,
    5.764, 5.541, 5.336, 5.144, 4.966, 4.800, 4.645, 4.499, 4.362, 4.233,
    4.112, 3.997, 3.889, 3.786, 3.688, 3.595, 3.507, 3.423, 3.343, 3.266,
    3.193, 3.123, 3.056, 2.992, 2.930, 2.871, 2.814, 2.759, 2.707, 2.656,
    2.607, 2.560, 2.515, 2.471, 2.428, 2.387, 2.348, 2.309, 2.272, 2.236,
    2.201, 2.167, 2.134, 2.102, 2.071, 2.041, 2.012, 1.983, 1.955, 1.928,
    1.902, 1.877, 1.852, 1.827, 1.804, 1.780, 1.758, 1.736, 1.714, 1.693,
    1.673, 1.653, 1.633, 1.614, 1.596, 1.577, 1.559, 1.542, 1.525, 1.508,
    1.492, 1.475, 1.460, 1.444, 1.429, 1.414, 1.400, 1.385, 1.371, 1.358,
    1.344, 1.331, 1.318, 1.305, 1.293, 1.280, 1.268, 1.256, 1.245, 1.233,
    1.222, 1.211, 1.200, 1.189, 1.179, 1.168, 1.158, 1.148, 1.138, 1.128,
    1.119, 1.109, 1.100, 1.091, 1.082, 1.073, 1.064, 1.056, 1.047, 1.039,
    1.031, 1.023, 1.015, 1.007, 0.999, 0.991, 0.984, 0.976, 0.969, 0.961,
    0.954, 0.947, 0.940, 0.933, 0.927, 0.920, 0.913, 0.907, 0.900, 0.894,
    0.887, 0.881, 0.875, 0.869, 0.863, 0.857, 0.851, 0.845, 0.840, 0.834,
    0.828, 0.823, 0.817, 0.812, 0.807, 0.801, 0.796, 0.791, 0.786, 0.781,
    0.776, 0.771, 0.766, 0.761, 0.757, 0.752, 0.747, 0.742, 0.738, 0.733,
    0.729, 0.724, 0.720, 0.716, 0.711, 0.707, 0.703, 0.699, 0.695, 0.690,
    0.686, 0.682, 0.678, 0.674, 0.671, 0.667, 0.663, 0.659, 0.655, 0.652,
    0.648, 0.644, 0.641, 0.637, 0.633, 0.630, 0.626, 0.623, 0.620, 0.616,
    0.613, 0.609, 0.606, 0.603, 0.600, 0.596, 0.593, 0.590, 0.587, 0.584,
    0.581, 0.577, 0.574, 0.571, 0.568, 0.565, 0.563, 0.560, 0.557, 0.554,
    0.551, 0.548, 0.545, 0.543, 0.540, 0.537, 0.534, 0.532, 0.529, 0.526,
    0.524, 0.521, 0.518, 0.516, 0.513, 0.511, 0.508, 0.506, 0.503, 0.501,
    0.498, 0.496, 0.493, 0.491, 0.489, 0.486, 0.484, 0.482, 0.479, 0.477,
    0.475, 0.473, 0.470, 0.468, 0.466, 0.464, 0.461, 0.459, 0.457, 0.455,
    0.453, 0.451, 0.449, 0.447, 0.445, 0.442, 0.440, 0.438, 0.436, 0.434,
    0.432, 0.430, 0.428, 0.427, 0.425, 0.423, 0.421, 0.419, 0.417, 0.415,
    0.413, 0.411, 0.410, 0.408, 0.406, 0.404,
};

// Thirty-one third-octave centres, 20 Hz to 20 kHz.
const std::array<int, ISO_BANDS> IsoFreqTable = {
    20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};

const std::array<int, FREQ15_BANDS> FreqTable15 = {
    20, 32, 53, 87, 143, 235, 386, 632, 1035, 1696, 2778, 4551, 7455, 12210, 20000,
};

const std::array<int, EFFECT_BANDS> EffectFreqTable = {100, 1000, 10000};

// Ascending: XoverFreqIndex takes the first entry not below the asked frequency.
const std::array<int, XOVER_FREQS> XoverFreqTable = {
    20, 23, 27, 32, 37, 42, 50, 55, 63, 71, 76, 80, 90, 100, 125, 140, 160, 180,
    200, 250, 289, 315, 375, 400, 450, 500, 550, 630, 710, 800, 900, 1000, 1250, 1600,
    2000, 2250, 2500, 3000, 3150, 3500, 4000, 4500, 5000, 5500, 6300, 7100, 8000, 9000,
    10000, 12500, 13500, 16000, 18000, 20000,
};

// Truncates toward zero, so 3.9 gives 3 and −3.9 gives −3; NaN gives 0 and anything beyond int's
// range gives its nearest limit.
int SaturateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int OffsetPixel(int position, int offset)
{
    // The sum is formed in 64 bits, so it cannot overflow before clamping.
    const long long sum = static_cast<long long>(position) + offset;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

int GainToY(double dB, int h)
{
    // h / 24 pixels per dB measured down from +12 dB, rounded to the nearest pixel. With h = 240,
    // 0 dB gives 120.5, so row 120, and −12 dB gives row 240.
    return SaturateToInt(h / 24.0 * (12.0 - dB) + 0.5);
}

double GainToYf(double dB, int h)
{
    return h / 24.0 * (12.0 - dB);
}

int FreqToX(double hz, int w)
{
    return SaturateToInt(FreqToXf(hz, w));
}

double FreqToXf(double hz, int w)
{
    // The decade width uses integer division, so w = 301 still gives 100 pixels per decade. With w
    // = 300, 200 Hz gives 100. Zero gives −infinity and a negative frequency gives NaN, which
    // FreqToX turns into INT_MIN and 0.
    return std::log10(hz / 20.0) * (w / 3);
}

// Inverse of GainToYf, with no clamp: rows above or below the graph read beyond ±12 dB.
double YToGain(int y, int h)
{
    // A graph without height has no scale to read; treat it as the 0 dB line.
    if (h == 0)
        return 0.0;
    // The row's own level: a drag rounds it to its 0.1 dB step, so the 0 dB row gives 0 dB.
    return 12.0 - 24.0 * y / h;
}

int XToFreq(int x, int w)
{
    // Inverse of FreqToXf with the same integer decade width. With w = 300, x = 100 gives 200 Hz;
    // the result is clamped to 20..20000 and truncated.
    const int decade = w / 3;
    // A graph too narrow for a decade has no scale: right of the origin reads as the top.
    const double hz = decade != 0 ? 20.0 * std::pow(10.0, static_cast<double>(x) / decade)
                                  : (x > 0 ? 20000.0 : 20.0);
    if (hz <= 20.0)
        return 20;
    if (hz >= 20000.0)
        return 20000;
    return static_cast<int>(hz);
}

// Every peaking band asks on every recompute, so the sorted table is searched by halves. Above
// the table, and not a number, read its top entry.
int NearestFreqIndex(double hz)
{
    // Written as a negated comparison so that NaN also fails it.
    if (!(hz <= FreqTable241.back()))
        return GRAPH_POINTS - 1;
    const auto upper = std::lower_bound(FreqTable241.begin(), FreqTable241.end(), hz);
    const int i = static_cast<int>(upper - FreqTable241.begin());
    // Below the first entry, the first index.
    if (i == 0)
        return 0;
    // A tie goes to the upper entry. Example: 1010 Hz finds 1030 as its lower bound; 1010 − 1000 =
    // 10 is less than 1030 − 1010 = 20, so it returns the index of 1000.
    return hz - FreqTable241[i - 1] < FreqTable241[i] - hz ? i - 1 : i;
}

int QIndexFromValue(double q)
{
    for (int i = 0; i < QTABLE_SIZE - 1; ++i) {
        if (q >= QTable[i])
            return i;
    }
    return QTABLE_SIZE - 1;
}

int XoverFreqIndex(int hz)
{
    const auto it = std::find_if(XoverFreqTable.begin(), XoverFreqTable.end(),
                                 [hz](int f) { return f >= hz; });
    // A frequency above the table's top returns index 0.
    return it == XoverFreqTable.end() ? 0 : static_cast<int>(it - XoverFreqTable.begin());
}

int SnapRatioCode(int code)
{
    // Codes up to 11 pass unchanged, negatives included. Above that, the code is capped at 191 and
    // rounded to the nearest 11 + 5k with k at least 1. Examples: 12 gives 16, 14 gives 16, 19
    // gives 21, 200 gives 191.
    constexpr int FineTop = 11, CoarseStep = 5, RatioTop = 191;
    if (code <= FineTop)
        return code;
    const int steps = (std::min(code, RatioTop) - FineTop + CoarseStep / 2) / CoarseStep;
    return FineTop + CoarseStep * std::max(steps, 1);
}

std::string FormatFixed(double value, int digits)
{
    // 400 bytes hold the widest fixed form of any double: up to 309 integer digits, a sign, the
    // point and 17 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::clamp(digits, 0, 17));
    // A conversion that does not fit returns an empty string.
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

void ResetLinkState()
{
    LinkUp = 0;
}
