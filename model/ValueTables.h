#pragma once
// The fixed tables every part of the model, the pages and the controls share (graph frequencies,
// bandwidth-to-Q, band and crossover frequencies), and the mapping between dB, Hz and pixels of
// the response graphs. Free functions and constant data, no state.

#include <array>
#include <string>

// Table sizes.
constexpr int GRAPH_POINTS = 241;
constexpr int QTABLE_SIZE = 296;
constexpr int ISO_BANDS = 31;
constexpr int FREQ15_BANDS = 15;
constexpr int EFFECT_BANDS = 3;
constexpr int XOVER_FREQS = 54;

// The frequencies (Hz) at which every response is computed and every curve drawn, 1/24 octave apart.
extern const std::array<double, GRAPH_POINTS> FreqTable241;
// Q of bandwidth step i (0.05 + 0.01 * i octave), to three decimals; falls strictly with i.
extern const std::array<double, QTABLE_SIZE> QTable;
// Third-octave centres: output bands, music bands 15..30, the factory table.
extern const std::array<int, ISO_BANDS> IsoFreqTable;
// Microphone bands and music bands 0..14.
extern const std::array<int, FREQ15_BANDS> FreqTable15;
// The effect's three bands.
extern const std::array<int, EFFECT_BANDS> EffectFreqTable;
// Crossover frequencies offered by the output page.
extern const std::array<int, XOVER_FREQS> XoverFreqTable;
// One delay step in ms; 960 steps are 20 ms.
constexpr double DelayStepMs = 1.0 / 48.0;

// The plot area lies this far right of and below the graph control's origin, and ends this far
// short of its right and bottom edges (the graph's frequency labels sit below it).
constexpr int GRAPH_LEFT_MARGIN = 40;
constexpr int GRAPH_TOP_MARGIN = 10;
constexpr int GRAPH_RIGHT_MARGIN = 10;
constexpr int GRAPH_BOTTOM_MARGIN = 20;

// Graph scale: +12 dB at row 0, -12 dB at row h; 20 Hz at column 0, one decade per w / 3 columns.
// The integer forms saturate to the int range and never fail on odd input.
int GainToY(double dB, int h);
double GainToYf(double dB, int h);
int FreqToX(double hz, int w);
double FreqToXf(double hz, int w);
double YToGain(int y, int h);
int XToFreq(int x, int w);

// Pixel arithmetic on converted positions: truncation and offsets that saturate instead of wrapping.
int SaturateToInt(double value);
int OffsetPixel(int position, int offset);

// Table lookups.
int NearestFreqIndex(double hz);   // nearest FreqTable241 entry; a tie goes up
int QIndexFromValue(double q);     // the widest bandwidth step whose Q is at most q
int XoverFreqIndex(int hz);        // first XoverFreqTable entry at or above hz; 0 when none
// A compressor ratio code the ratio controls can show: 1..11 (1:1, 1.1:1 .. 2.0:1) as they are,
// above that the nearest of 16, 21, 26 .. 191 (the half steps 2.5:1 .. 20.0:1).
int SnapRatioCode(int code);

// Fixed-point text of a number, independent of the user's locale ("%.{digits}f").
std::string FormatFixed(double value, int digits);

// The network link counts as down from now on.
void ResetLinkState();
