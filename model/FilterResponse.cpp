#include "model/FilterResponse.h"

#include "model/RowMath.h"

#include <cmath>

namespace {

// Angular frequency per Hz: the evaluation factor (graph points) and the design factor (band
// frequencies) are two slightly different literals, and the responses depend on both.
constexpr double EvalFactor = 6.2831852;
constexpr double DesignFactor = 0.00006544985;
constexpr double PeakWidthFactor = 0.34657359;
constexpr double ZeroGuard = 1e-10;
constexpr int FlatHighPassHz = 20;
constexpr int FlatLowPassHz = 20000;
constexpr int MaxSections = 4;
constexpr int OrderRows = 8;

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2); the defaults are the identity.
struct BiquadSection
{
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

// cos and sin of every graph point's angle, computed once: the responses need nothing else of the
// point, so a recompute costs no trigonometry per point.
struct GraphAngles
{
    std::array<double, GRAPH_POINTS> m_dCos;
    std::array<double, GRAPH_POINTS> m_dSin;

    GraphAngles()
    {
        for (int i = 0; i < GRAPH_POINTS; ++i) {
            const double w = EvalFactor * FreqTable241[i] / FILTER_SAMPLE_RATE;
            m_dCos[i] = std::cos(w);
            m_dSin[i] = std::sin(w);
        }
    }
};

const GraphAngles& Angles()
{
    static const GraphAngles angles;
    return angles;
}

// A section's coefficients folded for evaluation at e^jw.
FoldedSection Folded(const BiquadSection& s)
{
    return {s.b0 / s.a0 + s.b2 / s.a0, s.b1 / s.a0, s.b0 / s.a0 - s.b2 / s.a0,
            1.0 + s.a2 / s.a0,         s.a1 / s.a0, 1.0 - s.a2 / s.a0};
}

// The sections of one band, at most four; the slots beyond m_nCount are absent (0 dB).
struct SectionChain
{
    std::array<BiquadSection, MaxSections> m_sections{};
    int m_nCount = 0;

    void Add(const BiquadSection& section) { m_sections[m_nCount++] = section; }

    // Sums the sections' dB values at every point, as one logarithm of the product of their
    // power ratios: one division and one logarithm per point however many sections there are.
    // Section by section over the whole row, so each pass is a plain vector loop; the first
    // section starts the products. A chain without sections is flat.
    void Evaluate(ResponseRow& out) const
    {
        if (m_nCount == 0) {
            FlatResponse(out);
            return;
        }
        const GraphAngles& angles = Angles();
        ResponseRow numerator;
        ResponseRow denominator;
        SetSectionPowers(Folded(m_sections[0]), angles.m_dCos.data(), angles.m_dSin.data(), numerator.data(),
                         denominator.data(), GRAPH_POINTS);
        for (int k = 1; k < m_nCount; ++k)
            MultiplySectionPowers(Folded(m_sections[k]), angles.m_dCos.data(), angles.m_dSin.data(),
                                  numerator.data(), denominator.data(), GRAPH_POINTS);
        PowerRatiosToDb(numerator.data(), denominator.data(), out.data(), GRAPH_POINTS);
    }
};

// Damping values d = 1 / (2Q) of one row of the crossover tables; count 0 ends nothing.
struct DampingRow
{
    int m_nCount;
    double m_d[MaxSections];
};

constexpr DampingRow LinkwitzRileyRows[OrderRows] = {
    {1, {1.0}},
    {1, {1.0}},
    {2, {1.0, 0.70422535211}},
    {2, {0.70422535211, 0.70422535211}},
    {3, {1.0, 0.62, 0.62}},
    {3, {1.0, 0.5, 0.5}},
    {4, {1.0, 0.453134315, 0.92592592593, 0.453134315}},
    {4, {0.92592592593, 0.373134315, 0.92592592593, 0.373134315}},
};

constexpr DampingRow ButterworthHighPassRows[OrderRows] = {
    {1, {0.70422535}},
    {1, {0.70422535}},
    {2, {1.0, 0.5}},
    {2, {0.92592593, 0.38167939}},
    {3, {1.0, 0.8064616129, 0.3086417953}},
    {3, {0.96153846, 0.70422535211, 0.2590673575}},
    {4, {1.0, 0.90909090909, 0.625, 0.2222222222}},
    {4, {0.98039126, 0.83333333, 0.55555556, 0.1953125}},
};

// The low-pass shares the Butterworth rows except its first-order value and the first entry of
// its eighth-order row.
constexpr DampingRow ButterworthLowPassRows[OrderRows] = {
    {1, {1.0}},
    ButterworthHighPassRows[1],
    ButterworthHighPassRows[2],
    ButterworthHighPassRows[3],
    ButterworthHighPassRows[4],
    ButterworthHighPassRows[5],
    ButterworthHighPassRows[6],
    {4, {0.98039216, 0.83333333, 0.55555556, 0.1953125}},
};

constexpr DampingRow BesselHighPassRows[OrderRows] = {
    {1, {0.70422535}},
    {1, {0.70422535}},
    {2, {0.756, 0.72463768}},
    {2, {0.96153846, 0.61728395}},
    {3, {0.6656, 0.8928571428, 0.54347826}},
    {3, {0.980392156, 0.819672131, 0.490196}},
    {4, {0.5937, 0.943396226415, 0.757575757576, 0.4424778761}},
    {4, {0.98039216, 0.89285714, 0.70422535, 0.40650406}},
};

constexpr double BesselHighPassDivisor[OrderRows] = {
    1.2683112435, 1.2683112435, 1.2854981442, 1.5006420029,
    1.3854981442, 1.5554981442, 1.5554981442, 1.679120141,
};

// Sections 1 / (q s^2 + p s + 1) of the Bessel low-pass prototype, rows 1..7 (row 0 is first order).
struct PrototypeSection
{
    double p;
    double q;
};

struct PrototypeRow
{
    int m_nCount;
    PrototypeSection m_sections[MaxSections];
    double m_dDivisor;
};

constexpr PrototypeRow BesselLowPassRows[OrderRows] = {
    {0, {}, 1.0},
    {1, {{1.0, 0.3333333333}}, 1.3616541287},
    {2, {{0.5693712514, 0.154812441}, {0.430628846, 0.0}}, 1.75567236868},
    {2, {{0.369, 0.087858766}, {0.6278294896, 0.109408}}, 2.1139176749},
    {3, {{0.6656, 0.0}, {1.1402, 0.4128}, {0.6216, 0.3245}}, 1.0},
    {3, {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}}, 1.0},
    {4, {{0.5937, 0.0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}, 1.0},
    {4, {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886}, {0.3067559, 0.0294683265},
         {0.3494916166, 0.031272257}}, 3.17961723751},
};

BiquadSection Guarded(BiquadSection section)
{
    if (section.a0 == 0.0)
        section.a0 = ZeroGuard;
    return section;
}

// Crossover sections at fc for damping d.
BiquadSection SecondOrder(bool lowPass, double fc, double d)
{
    const double w0 = DesignFactor * fc;
    const double c = std::cos(w0);
    const double alpha = d * std::sin(w0);
    const double edge = lowPass ? (1.0 - c) / 2.0 : (1.0 + c) / 2.0;
    return Guarded({1.0 + alpha, -2.0 * c, 1.0 - alpha, edge, lowPass ? 2.0 * edge : -2.0 * edge, edge});
}

BiquadSection FirstOrder(bool lowPass, double fc, double d)
{
    const double k = std::tan(DesignFactor * fc / 2.0);
    if (lowPass)
        return Guarded({k + d, k - d, 0.0, k, k, 0.0});
    return Guarded({d * k + 1.0, d * k - 1.0, 0.0, 1.0, -1.0, 0.0});
}

// A damping row at fc: at odd orders (even e) the first entry is the first-order section.
SectionChain DampedChain(const DampingRow& row, int e, bool lowPass, double fc)
{
    SectionChain chain;
    for (int k = 0; k < row.m_nCount; ++k) {
        const bool firstOrder = k == 0 && e % 2 == 0;
        chain.Add(firstOrder ? FirstOrder(lowPass, fc, row.m_d[k]) : SecondOrder(lowPass, fc, row.m_d[k]));
    }
    return chain;
}

// The Bessel low-pass prototype row mapped by the bilinear transform; a section with p = 0 is absent.
SectionChain PrototypeChain(const PrototypeRow& row, int freq)
{
    const double k = std::tan(DesignFactor * (freq / row.m_dDivisor) / 2.0);
    const double k2 = k * k;
    SectionChain chain;
    for (int i = 0; i < row.m_nCount; ++i) {
        const auto [p, q] = row.m_sections[i];
        if (p != 0.0)
            chain.Add({k2 + p * k + q, 2.0 * k2 - 2.0 * q, k2 - p * k + q, k2, 2.0 * k2, k2});
    }
    return chain;
}

bool IsFlatCrossover(int type, int freq, int slope)
{
    return slope == SLOPE_OFF || freq == (type == FILTER_HPF ? FlatHighPassHz : FlatLowPassHz);
}

SectionChain CrossoverChain(int type, int freq, int align, int e)
{
    const bool lowPass = type == FILTER_LPF;
    if (align == ALIGN_LINKWITZ_RILEY)
        return DampedChain(LinkwitzRileyRows[e], e, lowPass, freq);
    if (align == ALIGN_BUTTERWORTH)
        return DampedChain(lowPass ? ButterworthLowPassRows[e] : ButterworthHighPassRows[e], e, lowPass, freq);
    if (!lowPass)
        return DampedChain(BesselHighPassRows[e], e, false, freq / BesselHighPassDivisor[e]);
    if (e == 0)
        return DampedChain(LinkwitzRileyRows[0], 0, true, freq);
    return PrototypeChain(BesselLowPassRows[e], freq);
}

void CrossoverResponse(int type, int freq, int align, int slope, int slopeMode, ResponseRow& out)
{
    const int e = CrossoverOrderIndex(slope, slopeMode, align, type);
    if (IsFlatCrossover(type, freq, slope) || e < 0) {
        FlatResponse(out);
        return;
    }
    CrossoverChain(type, freq, align, e).Evaluate(out);
}

} // namespace

void FlatResponse(ResponseRow& out)
{
    out.fill(0.0);
}

void PeakResponse(int freq, double gainDb, double octaves, ResponseRow& out)
{
    // The centre snaps to the nearest graph point so that the peak is always drawn.
    const double f0 = FreqTable241[NearestFreqIndex(freq)];
    const double w0 = DesignFactor * f0;
    const double a = std::pow(10.0, gainDb / 40.0);
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 * std::sinh(PeakWidthFactor * octaves * w0 / sinW0);
    const double c = std::cos(w0);
    SectionChain chain;
    chain.Add({1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a, 1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a});
    chain.Evaluate(out);
}

void ShelfResponse(int type, int freq, double gainDb, int shelfSlope, ResponseRow& out)
{
    const bool lowShelf = type == FILTER_LOSHELF;
    if ((!lowShelf && type != FILTER_HISHELF) || (shelfSlope != 0 && shelfSlope != 1) || gainDb == 0.0) {
        FlatResponse(out);
        return;
    }
    // Corner scaling k and cookbook shelf slope S per type and slope code ("6dB/Oct", "12dB/Oct").
    static constexpr double CornerScale[2][2] = {{2.0, 1.2727272727}, {0.4545454546, 0.76923076923}};
    static constexpr double ShelfSlope[2] = {0.5, 1.3};
    const double w0 = DesignFactor * freq * CornerScale[lowShelf ? 0 : 1][shelfSlope];
    const double a = std::pow(10.0, gainDb / 40.0);
    const double s = ShelfSlope[shelfSlope];
    const double alpha = std::sin(w0) / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0);
    const double beta = 2.0 * std::sqrt(a) * alpha;
    const double c = std::cos(w0);
    SectionChain chain;
    if (lowShelf)
        chain.Add({(a + 1) + (a - 1) * c + beta, -2.0 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta,
                   a * ((a + 1) - (a - 1) * c + beta), 2.0 * a * ((a - 1) - (a + 1) * c),
                   a * ((a + 1) - (a - 1) * c - beta)});
    else
        chain.Add({(a + 1) - (a - 1) * c + beta, 2.0 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - beta,
                   a * ((a + 1) + (a - 1) * c + beta), -2.0 * a * ((a - 1) + (a + 1) * c),
                   a * ((a + 1) + (a - 1) * c - beta)});
    chain.Evaluate(out);
}

void HighPassResponse(int freq, int align, int slope, int slopeMode, ResponseRow& out)
{
    CrossoverResponse(FILTER_HPF, freq, align, slope, slopeMode, out);
}

void LowPassResponse(int freq, int align, int slope, int slopeMode, ResponseRow& out)
{
    CrossoverResponse(FILTER_LPF, freq, align, slope, slopeMode, out);
}

int CrossoverOrderIndex(int slope, int slopeMode, int align, int type)
{
    if (slope < 0 || slope >= SLOPE_OFF || align < ALIGN_LINKWITZ_RILEY || align > ALIGN_BUTTERWORTH)
        return -1;
    if (slopeMode == 1 && (slope == 1 || slope == 2))
        return slope == 1 ? 1 : 3;
    // The four steepest Bessel codes take their rows in a fixed permuted order.
    static constexpr int BesselLowPassOrder[4] = {7, 6, 4, 5};
    static constexpr int BesselHighPassOrder[4] = {6, 7, 4, 5};
    if (align == ALIGN_BESSEL && slope >= 4) {
        if (type == FILTER_LPF)
            return BesselLowPassOrder[slope - 4];
        if (slopeMode != 1)
            return BesselHighPassOrder[slope - 4];
    }
    return slope;
}
