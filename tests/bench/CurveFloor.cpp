/*
 * Computes reference response curves with plain loops. For each of FloorChannels channels it
 * builds 31 peaking sections, 2 high-pass and 4 low-pass second-order sections, and evaluates
 * their squared magnitude at FloorPoints table frequencies. It sums the result in dB and maps it
 * to plot rows. The coefficients are folded so that each point needs only a cosine and a sine,
 * computed once. The step argument shifts the band gains, so alternating calls do different work.
 */
#include "tests/bench/CurveFloor.h"

#include "model/ValueTables.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int PeakBands = 31;
constexpr int HighPassSections = 2;
constexpr int LowPassSections = 4;
constexpr int SampleRate = 96000;
constexpr double Pi = 3.14159265358979323846;

struct Section
{
    double n0, n1, n2, d0, d1, d2;
};

// A biquad's coefficients folded for |H(e^jw)|^2, as the program folds them.
Section Fold(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Multiplying by z on the unit circle leaves the magnitude unchanged and gives the numerator
    // (b0 + b2)cos w + b1 + j(b0 - b2)sin w; the denominator folds the same way, and a0 normalises
    // both.
    return {(b0 + b2) / a0, b1 / a0, (b0 - b2) / a0, 1.0 + a2 / a0, a1 / a0, 1.0 - a2 / a0};
}

Section Peak(double f0, double gainDb, double octaves)
{
    const double w0 = 2.0 * Pi * f0 / SampleRate;
    // At zero gain a is 1, so numerator and denominator coincide and the band is flat.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double c = std::cos(w0);
    return Fold(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

Section Crossover(bool lowPass, double fc, double d)
{
    const double w0 = 2.0 * Pi * fc / SampleRate;
    const double c = std::cos(w0);
    const double alpha = d * std::sin(w0);
    // d scales the bandwidth term; low-pass and high-pass differ only in the numerator's edge
    // value and the sign of its middle term.
    const double edge = lowPass ? (1.0 - c) / 2.0 : (1.0 + c) / 2.0;
    return Fold(edge, lowPass ? 2.0 * edge : -2.0 * edge, edge, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// The natural logarithm of a positive normal number by the classic reduction and polynomial.
inline double Log(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    // x is split into 2^k times a mantissa in [1, 2). A mantissa above √2 is halved and k raised,
    // which keeps f near zero for the polynomial. This reading of the bits fits only positive
    // normal inputs.
    double k = static_cast<double>(static_cast<std::int64_t>(bits >> 52) - 1023);
    double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const bool high = m > 1.41421356237309504880;
    m = high ? m * 0.5 : m;
    k = high ? k + 1.0 : k;
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    const double t2 = z * (6.666666666666735130e-01 +
                           w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
    const double hfsq = 0.5 * f * f;
    return k * 6.93147180369123816490e-01 -
           ((hfsq - (s * (hfsq + t1 + t2) + k * 1.90821492927058770002e-10)) - f);
}

struct Angles
{
    double cosines[FloorPoints];
    double sines[FloorPoints];

    Angles()
    {
        for (int i = 0; i < FloorPoints; ++i) {
            const double w = 2.0 * Pi * FreqTable241[i] / SampleRate;
            cosines[i] = std::cos(w);
            sines[i] = std::sin(w);
        }
    }
};

// Adds one band's dB at every point into sum.
void AddBand(const Angles& angles, const Section* sections, int count, double* sum)
{
    double numerator[FloorPoints];
    double denominator[FloorPoints];
    for (int i = 0; i < FloorPoints; ++i)
        numerator[i] = denominator[i] = 1.0;
    for (int k = 0; k < count; ++k) {
        const Section s = sections[k];
        for (int i = 0; i < FloorPoints; ++i) {
            const double nr = s.n0 * angles.cosines[i] + s.n1;
            const double ni = s.n2 * angles.sines[i];
            const double dr = s.d0 * angles.cosines[i] + s.d1;
            const double di = s.d2 * angles.sines[i];
            numerator[i] *= nr * nr + ni * ni;
            denominator[i] *= dr * dr + di * di;
        }
    }
    // One logarithm per point serves all sections, since the log of their product is the sum of
    // their logs; the factor turns it into decibels.
    for (int i = 0; i < FloorPoints; ++i)
        sum[i] += 4.342944819032518 * Log(numerator[i] / denominator[i]);
}

} // namespace

void ComputeFloorCurves(int step, FloorRows& rows)
{
    // Built on the first call and reused by every later one.
    static const Angles angles;
    constexpr double PlotHeight = 300.0;
    for (int ch = 0; ch < FloorChannels; ++ch) {
        double sum[FloorPoints] = {};
        for (int band = 0; band < PeakBands; ++band) {
            // Gains run from -7.2 to 7.8 dB in 2.5 dB steps and are never zero; band 0 of channel
            // 0 at step 0 gets (0 - 3) × 2.5 + 0.3 = -7.2.
            const double gain = ((band + ch + step) % 7 - 3) * 2.5 + 0.3;
            // Centres run on a log scale from 20 Hz at band 0 to 20 kHz at band 30. Band 28's
            // width is 0.1 + 196 / 50 = 4.02 octaves.
            const Section peak = Peak(20.0 * std::pow(1000.0, band / 30.0), gain, 0.1 + (band * 7) % 200 / 50.0);
            AddBand(angles, &peak, 1, sum);
        }
        Section highPass[HighPassSections];
        Section lowPass[LowPassSections];
        for (int k = 0; k < HighPassSections; ++k)
            highPass[k] = Crossover(false, 80.0 + ch, 0.70422535211);
        for (int k = 0; k < LowPassSections; ++k)
            lowPass[k] = Crossover(true, 8000.0 - ch, 0.5 + 0.1 * k);
        AddBand(angles, highPass, HighPassSections, sum);
        AddBand(angles, lowPass, LowPassSections, sum);
        for (int i = 0; i < FloorPoints; ++i)
            rows[ch][i] = PlotHeight / 24.0 * (12.0 - sum[i]) + 2.0;
    }
}
