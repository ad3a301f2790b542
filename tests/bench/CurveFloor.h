#pragma once
// What the processor at hand can do with the curve arithmetic: twelve output channels of 31
// peaking bands, a fourth-order high-pass and an eighth-order low-pass, each band designed, its
// sections evaluated on the unit circle at the 241 graph points, turned into dB, summed per
// channel and mapped to pixel rows; written as plain loops in one file and compiled for this
// very processor. The program's own curves do the same work and more (handles, per-band rows,
// guards), so this is the floor they are measured against.

#include <array>

constexpr int FloorChannels = 12;
constexpr int FloorPoints = 241;

using FloorRows = std::array<std::array<double, FloorPoints>, FloorChannels>;

// Computes every channel's summed rows from scratch into rows; step varies the gains a little.
void ComputeFloorCurves(int step, FloorRows& rows);
