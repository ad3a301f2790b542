#pragma once
// Whole-row arithmetic of the response graphs, written for the vector units: every band of every
// channel runs these on each recompute, 241 points at a time, so they must cost a few cycles a
// point rather than a library call each. Any x86-64 runs them; where the processor has AVX2 or
// AVX-512, a wider copy is chosen on the first call. The results are those of the plain formulas:
// the logarithm stays within a few units in the last place of the library's, the pixel rows are
// exact, and every copy gives the same bits as the plain one.

struct GraphPoint;
struct GraphPointF;

// A section's coefficients folded for evaluation on the unit circle at angle w:
// |H|^2 = ((n0 cos w + n1)^2 + (n2 sin w)^2) / ((d0 cos w + d1)^2 + (d2 sin w)^2).
struct FoldedSection
{
    double n0, n1, n2, d0, d1, d2;
};

// Puts the section's numerator and denominator of |H|^2 at each point into the rows (the first
// section of a chain), or multiplies them into the rows (every further one).
void SetSectionPowers(const FoldedSection& section, const double* cosines, const double* sines, double* numerator,
                      double* denominator, int count);
void MultiplySectionPowers(const FoldedSection& section, const double* cosines, const double* sines,
                           double* numerator, double* denominator, int count);

// out[i] = 10 log10(numerator[i] / denominator[i]) for i < count; a ratio without a finite dB
// value (0, infinity, not a number) reads RESPONSE_FLOOR_DB.
void PowerRatiosToDb(const double* numerator, const double* denominator, double* out, int count);

// sum[i] = 0 + rows[0][i] + rows[1][i] + ..., added in that order, for i < count; a sum without a
// finite value reads RESPONSE_FLOOR_DB.
void SumRows(const double* const* rows, int rowCount, double* sum, int count);

// points[i].y = OffsetPixel(GainToY(dB[i], h), offset) for i < count, offset >= 0; x stays.
void GainsToRows(const double* dB, int h, int offset, GraphPoint* points, int count);
// points[i].y = GainToYf(dB[i], h) + offset for i < count; x stays.
void GainsToRowsF(const double* dB, int h, int offset, GraphPointF* points, int count);

// The vector units the loops are built for, and the widest this processor runs (the one the
// calls above take).
enum class RowLoopUnit
{
    Plain,
    Avx2,
    Avx512
};
bool RowLoopUnitRuns(RowLoopUnit unit);
RowLoopUnit FastestRowLoopUnit();

// The same loops built for a given unit, which the processor must run.
void SetSectionPowers(RowLoopUnit unit, const FoldedSection& section, const double* cosines, const double* sines,
                      double* numerator, double* denominator, int count);
void MultiplySectionPowers(RowLoopUnit unit, const FoldedSection& section, const double* cosines,
                           const double* sines, double* numerator, double* denominator, int count);
void PowerRatiosToDb(RowLoopUnit unit, const double* numerator, const double* denominator, double* out, int count);
void SumRows(RowLoopUnit unit, const double* const* rows, int rowCount, double* sum, int count);
void GainsToRows(RowLoopUnit unit, const double* dB, int h, int offset, GraphPoint* points, int count);
void GainsToRowsF(RowLoopUnit unit, const double* dB, int h, int offset, GraphPointF* points, int count);
