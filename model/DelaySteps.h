#pragma once
// Spin steps of a delay shown as a distance: one click moves the delay code (0..960 steps of
// 1/48 ms) just far enough that the displayed whole centimetres or inches change.

// The step count after one spin of delta from steps; steps unchanged when delta is 0 or the
// delay already sits at the end it is spun towards. Always within 0..960.
int DelayStepCm(int steps, int delta);
int DelayStepInch(int steps, int delta);
