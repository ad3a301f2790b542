#pragma once
// Magnitude responses of one equaliser or crossover band in dB at the 241 graph frequencies:
// digital sections designed for 96 kHz (peaking, shelving, high- and low-pass, first-order, and
// a bilinear-mapped analogue prototype for the Bessel low-pass), each evaluated exactly on the
// unit circle, their dB values added. Results are never clamped, but always finite.

#include "model/ValueTables.h"

#include <array>

// Band types (the type byte of a band record).
constexpr int FILTER_PEQ = 0;
constexpr int FILTER_LOSHELF = 1;
constexpr int FILTER_HISHELF = 2;
constexpr int FILTER_HPF = 3;
constexpr int FILTER_LPF = 4;

// Crossover alignments.
constexpr int ALIGN_LINKWITZ_RILEY = 0;
constexpr int ALIGN_BESSEL = 1;
constexpr int ALIGN_BUTTERWORTH = 2;

// Crossover slope codes 0..7 are 6..48 dB/Oct; this one switches the filter off.
constexpr int SLOPE_OFF = 8;

// The rate every section is designed and evaluated for.
constexpr int FILTER_SAMPLE_RATE = 96000;
// What a point reads when its formula has no finite value (a crossover at 0 Hz).
constexpr double RESPONSE_FLOOR_DB = -120.0;

// A band's response in dB at each of the graph frequencies.
using ResponseRow = std::array<double, GRAPH_POINTS>;

// Whole responses. Codes without a defined response (an unknown alignment, slope or shelf slope
// code) give a flat row.
void FlatResponse(ResponseRow& out);
void PeakResponse(int freq, double gainDb, double octaves, ResponseRow& out);
void ShelfResponse(int type, int freq, double gainDb, int shelfSlope, ResponseRow& out);
void HighPassResponse(int freq, int align, int slope, int slopeMode, ResponseRow& out);
void LowPassResponse(int freq, int align, int slope, int slopeMode, ResponseRow& out);

// The row of the crossover order tables a slope code selects (the filter order minus one),
// including the fixed Bessel reordering; -1 for a code without a response.
int CrossoverOrderIndex(int slope, int slopeMode, int align, int type);
