#pragma once
// Spin steps of a delay shown as a distance: one click moves the delay code (0..960 steps of
// 1/48 ms) just far enough that the displayed whole centimetres or inches change.

// The step count after one spin of delta from steps; steps unchanged when delta is 0 or the
// delay already sits at the end it is spun towards. Always within 0..960.
int DelayStepCm(int steps, int delta);
int DelayStepInch(int steps, int delta);

// The air temperature the device reckons delays with, in degrees Celsius.
constexpr double DelayCelsius = 25.0;

// The whole centimetres and inches a delay of steps is shown as: the distance sound travels in
// that time, printed without decimals ("%.0f", so halves go to the even neighbour). The steps
// above walk by these numbers, and the numeric field writes its distance texts with them, so
// every step changes the text shown.
double DelayCentimetres(int steps, double celsius = DelayCelsius);
double DelayInches(int steps, double celsius = DelayCelsius);
