#include "model/RowMath.h"

#include "model/FilterResponse.h"
#include "model/GraphTypes.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

// The file is built without trapping maths: its selects then compile to vector blends instead of
// branches. Nothing here reads the floating-point exception flags, and the values are the same.
// Nor may a multiply and an add be contracted into one fused step, which the wider units have and
// which rounds once where the plain copy rounds twice (below). Clang takes that from the file
// itself; GCC takes it only as the flag -ffp-contract=off, which the build gives this file
// together with VYJ_ROW_MATH_UNFUSED, so that the file moved or built without its flags stops
// here rather than fusing in silence.
// Fast maths would reorder the sums and the logarithm's reduction as well.
#if defined(__FAST_MATH__)
#error "model/RowMath.cpp keeps the order of its floating-point operations: build it without fast maths"
#elif defined(__clang__)
#pragma clang fp contract(off)
#elif !defined(VYJ_ROW_MATH_UNFUSED)
#error "model/RowMath.cpp is built with -ffp-contract=off and VYJ_ROW_MATH_UNFUSED (its flags in CMakeLists.txt)"
#endif

namespace {

// 10 log10(x) as a multiple of the natural logarithm.
constexpr double DbPerNeperOfPower = 4.342944819032518;

// ln 2 split so that k * Ln2High is exact for any exponent k, and the minimax coefficients of
// log((1 + s) / (1 - s)) = 2s + s R(s^2), the classic reduction to [sqrt(1/2), sqrt(2)).
constexpr double Ln2High = 6.93147180369123816490e-01;
constexpr double Ln2Low = 1.90821492927058770002e-10;
constexpr double Lg1 = 6.666666666666735130e-01;
constexpr double Lg2 = 3.999999999940941908e-01;
constexpr double Lg3 = 2.857142874366239149e-01;
constexpr double Lg4 = 2.222219843214978396e-01;
constexpr double Lg5 = 1.818357216161805012e-01;
constexpr double Lg6 = 1.531383769920937332e-01;
constexpr double Lg7 = 1.479819860511658591e-01;
constexpr double Sqrt2 = 1.41421356237309504880;

constexpr std::uint64_t MantissaBits = 0x000FFFFFFFFFFFFFull;
constexpr std::uint64_t ExponentOfOne = 0x3FF0000000000000ull;
// 2^52 as bits and as a value: or-ing a small integer into its mantissa and subtracting 2^52
// converts the integer to double without an instruction the oldest vector units lack.
constexpr std::uint64_t TwoPow52Bits = 0x4330000000000000ull;
constexpr double TwoPow52 = 4503599627370496.0;
constexpr double ExponentBias = 1023.0;

// The natural logarithm of a positive normal x; anything else gives a meaningless finite value or
// NaN, which the caller replaces. Straight-line code, so the loop around it vectorises.
[[gnu::always_inline]] inline double NormalLog(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    double k = std::bit_cast<double>(TwoPow52Bits | (bits >> 52)) - (TwoPow52 + ExponentBias);
    double m = std::bit_cast<double>((bits & MantissaBits) | ExponentOfOne);
    // Selects of constants only, so that no branch is left for the vectoriser to trip on.
    const bool high = m > Sqrt2;
    m *= high ? 0.5 : 1.0;
    k += high ? 1.0 : 0.0;
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    const double r = t2 + t1;
    const double halfSquare = 0.5 * f * f;
    return k * Ln2High - ((halfSquare - (s * (halfSquare + r) + k * Ln2Low)) - f);
}

[[gnu::always_inline]] inline bool IsPositiveNormal(double x)
{
    return x >= DBL_MIN && x <= DBL_MAX;
}

// The section's numerator and denominator of |H|^2 at one point.
struct SectionPower
{
    double numerator;
    double denominator;
};

[[gnu::always_inline]] inline SectionPower PowerAt(const FoldedSection& f, double cosine, double sine)
{
    const double nr = f.n0 * cosine + f.n1;
    const double ni = f.n2 * sine;
    const double dr = f.d0 * cosine + f.d1;
    const double di = f.d2 * sine;
    return {nr * nr + ni * ni, dr * dr + di * di};
}

// The loop bodies, inlined into each unit's copy below so that the compiler vectorises them for
// that unit. A chain's first section is put into the rows rather than multiplied into rows of
// ones: the product is the same, and most bands have that one section alone.
[[gnu::always_inline]] inline void SetSectionPowerLoop(const FoldedSection& section, const double* cosines,
                                                      const double* sines, double* numerator, double* denominator,
                                                      int count)
{
    const FoldedSection f = section;
    for (int i = 0; i < count; ++i) {
        const SectionPower power = PowerAt(f, cosines[i], sines[i]);
        numerator[i] = power.numerator;
        denominator[i] = power.denominator;
    }
}

[[gnu::always_inline]] inline void MultiplySectionPowerLoop(const FoldedSection& section, const double* cosines,
                                                           const double* sines, double* numerator,
                                                           double* denominator, int count)
{
    const FoldedSection f = section;
    for (int i = 0; i < count; ++i) {
        const SectionPower power = PowerAt(f, cosines[i], sines[i]);
        numerator[i] *= power.numerator;
        denominator[i] *= power.denominator;
    }
}

// The ratios that are not positive normal numbers are rare (a crossover at 0 Hz, a zero of a
// section), so a row with one of them takes the library logarithm and its finite guard at each
// point, and every other row takes the vector loop alone.
[[gnu::always_inline]] inline void PowerRatioLoop(const double* numerator, const double* denominator, double* out,
                                                  int count)
{
    std::uint64_t abnormal = 0; // as wide as a double, so the flag shares its vector lanes
    for (int i = 0; i < count; ++i) {
        out[i] = numerator[i] / denominator[i];
        abnormal |= IsPositiveNormal(out[i]) ? 0 : 1;
    }
    if (!abnormal) {
        for (int i = 0; i < count; ++i)
            out[i] = DbPerNeperOfPower * NormalLog(out[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const double dB = DbPerNeperOfPower * std::log(out[i]);
        out[i] = std::isfinite(dB) ? dB : RESPONSE_FLOOR_DB;
    }
}

// Four rows at a time, so that the sum is loaded and stored once for every four rows added; each
// point still adds its rows one by one in their order.
[[gnu::always_inline]] inline void SumRowLoop(const double* const* rows, int rowCount, double* __restrict sum,
                                              int count)
{
    for (int i = 0; i < count; ++i)
        sum[i] = 0.0;
    int r = 0;
    for (; r + 4 <= rowCount; r += 4) {
        const double* a = rows[r];
        const double* b = rows[r + 1];
        const double* c = rows[r + 2];
        const double* d = rows[r + 3];
        for (int i = 0; i < count; ++i)
            sum[i] = sum[i] + a[i] + b[i] + c[i] + d[i];
    }
    for (; r < rowCount; ++r) {
        const double* a = rows[r];
        for (int i = 0; i < count; ++i)
            sum[i] += a[i];
    }
    for (int i = 0; i < count; ++i)
        sum[i] = std::fabs(sum[i]) <= DBL_MAX ? sum[i] : RESPONSE_FLOOR_DB;
}

// Every integer on the way is exact in a double, so clamping there saturates as the integer forms do.
[[gnu::always_inline]] inline void PixelRowLoop(const double* dB, int h, int offset, GraphPoint* points, int count)
{
    constexpr double Lowest = INT_MIN;
    constexpr double Highest = INT_MAX;
    const double scale = h / 24.0;
    for (int i = 0; i < count; ++i) {
        double y = scale * (12.0 - dB[i]) + 0.5;
        y = y == y ? y : 0.0;
        y = std::max(Lowest, std::min(y, Highest));
        const double row = static_cast<double>(static_cast<int>(y)) + offset;
        points[i].y = static_cast<int>(std::min(row, Highest));
    }
}

[[gnu::always_inline]] inline void PixelRowFLoop(const double* dB, int h, int offset, GraphPointF* points, int count)
{
    const double scale = h / 24.0;
    const double shift = offset;
    for (int i = 0; i < count; ++i)
        points[i].y = scale * (12.0 - dB[i]) + shift;
}

// The three loops built for one vector unit. This file is built without contracting a multiply
// and an add into one fused step, which only the wider units have: each copy then rounds every
// operation as the plain one does, and a curve comes out the same, to the bit, on any processor.
struct RowLoops
{
    void (*set)(const FoldedSection&, const double*, const double*, double*, double*, int);
    void (*multiply)(const FoldedSection&, const double*, const double*, double*, double*, int);
    void (*toDb)(const double*, const double*, double*, int);
    void (*sum)(const double* const*, int, double*, int);
    void (*toRows)(const double*, int, int, GraphPoint*, int);
    void (*toRowsF)(const double*, int, int, GraphPointF*, int);
};

#define VYJ_ROW_LOOPS(Name, Target)                                                                                \
    Target void Name##Set(const FoldedSection& section, const double* cosines, const double* sines,                \
                          double* numerator, double* denominator, int count)                                       \
    {                                                                                                              \
        SetSectionPowerLoop(section, cosines, sines, numerator, denominator, count);                               \
    }                                                                                                              \
    Target void Name##Multiply(const FoldedSection& section, const double* cosines, const double* sines,           \
                               double* numerator, double* denominator, int count)                                  \
    {                                                                                                              \
        MultiplySectionPowerLoop(section, cosines, sines, numerator, denominator, count);                          \
    }                                                                                                              \
    Target void Name##ToDb(const double* numerator, const double* denominator, double* out, int count)            \
    {                                                                                                              \
        PowerRatioLoop(numerator, denominator, out, count);                                                        \
    }                                                                                                              \
    Target void Name##Sum(const double* const* rows, int rowCount, double* sum, int count)                         \
    {                                                                                                              \
        SumRowLoop(rows, rowCount, sum, count);                                                                    \
    }                                                                                                              \
    Target void Name##ToRows(const double* dB, int h, int offset, GraphPoint* points, int count)                   \
    {                                                                                                              \
        PixelRowLoop(dB, h, offset, points, count);                                                                \
    }                                                                                                              \
    Target void Name##ToRowsF(const double* dB, int h, int offset, GraphPointF* points, int count)                 \
    {                                                                                                              \
        PixelRowFLoop(dB, h, offset, points, count);                                                               \
    }                                                                                                              \
    constexpr RowLoops Name##Loops{Name##Set, Name##Multiply, Name##ToDb, Name##Sum, Name##ToRows, Name##ToRowsF};

VYJ_ROW_LOOPS(Plain, )
VYJ_ROW_LOOPS(Avx2, __attribute__((target("avx2"))))
VYJ_ROW_LOOPS(Avx512, __attribute__((target("avx512f"))))

#undef VYJ_ROW_LOOPS

const RowLoops& LoopsOf(RowLoopUnit unit)
{
    switch (unit) {
    case RowLoopUnit::Avx512:
        return Avx512Loops;
    case RowLoopUnit::Avx2:
        return Avx2Loops;
    case RowLoopUnit::Plain:
        break;
    }
    return PlainLoops;
}

// Asked once, on the first curve.
const RowLoops& FastestLoops()
{
    static const RowLoops& loops = LoopsOf(FastestRowLoopUnit());
    return loops;
}

} // namespace

bool RowLoopUnitRuns(RowLoopUnit unit)
{
    switch (unit) {
    case RowLoopUnit::Avx512:
        return __builtin_cpu_supports("avx512f");
    case RowLoopUnit::Avx2:
        return __builtin_cpu_supports("avx2");
    case RowLoopUnit::Plain:
        break;
    }
    return true;
}

RowLoopUnit FastestRowLoopUnit()
{
    for (const RowLoopUnit unit : {RowLoopUnit::Avx512, RowLoopUnit::Avx2}) {
        if (RowLoopUnitRuns(unit))
            return unit;
    }
    return RowLoopUnit::Plain;
}

void SetSectionPowers(const FoldedSection& section, const double* cosines, const double* sines, double* numerator,
                      double* denominator, int count)
{
    FastestLoops().set(section, cosines, sines, numerator, denominator, count);
}

void MultiplySectionPowers(const FoldedSection& section, const double* cosines, const double* sines,
                           double* numerator, double* denominator, int count)
{
    FastestLoops().multiply(section, cosines, sines, numerator, denominator, count);
}

void PowerRatiosToDb(const double* numerator, const double* denominator, double* out, int count)
{
    FastestLoops().toDb(numerator, denominator, out, count);
}

void SumRows(const double* const* rows, int rowCount, double* sum, int count)
{
    FastestLoops().sum(rows, rowCount, sum, count);
}

void GainsToRows(const double* dB, int h, int offset, GraphPoint* points, int count)
{
    FastestLoops().toRows(dB, h, offset, points, count);
}

void GainsToRowsF(const double* dB, int h, int offset, GraphPointF* points, int count)
{
    FastestLoops().toRowsF(dB, h, offset, points, count);
}

void SetSectionPowers(RowLoopUnit unit, const FoldedSection& section, const double* cosines, const double* sines,
                      double* numerator, double* denominator, int count)
{
    LoopsOf(unit).set(section, cosines, sines, numerator, denominator, count);
}

void MultiplySectionPowers(RowLoopUnit unit, const FoldedSection& section, const double* cosines,
                           const double* sines, double* numerator, double* denominator, int count)
{
    LoopsOf(unit).multiply(section, cosines, sines, numerator, denominator, count);
}

void PowerRatiosToDb(RowLoopUnit unit, const double* numerator, const double* denominator, double* out, int count)
{
    LoopsOf(unit).toDb(numerator, denominator, out, count);
}

void SumRows(RowLoopUnit unit, const double* const* rows, int rowCount, double* sum, int count)
{
    LoopsOf(unit).sum(rows, rowCount, sum, count);
}

void GainsToRows(RowLoopUnit unit, const double* dB, int h, int offset, GraphPoint* points, int count)
{
    LoopsOf(unit).toRows(dB, h, offset, points, count);
}

void GainsToRowsF(RowLoopUnit unit, const double* dB, int h, int offset, GraphPointF* points, int count)
{
    LoopsOf(unit).toRowsF(dB, h, offset, points, count);
}
