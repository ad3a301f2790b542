#include "model/DelaySteps.h"

#include "model/ValueTables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxSteps = 960;
constexpr double MaxMs = 20.0;
// The device reckons with a fixed 25 degrees C; the inch display uses a slightly different speed
// at the top of the range and when it converts inches back into steps.
constexpr double SoundSpeedInch = 331.4 + 0.6 * DelayCelsius;
constexpr double InchesPerMetre = 39.3696;

double StepsToMs(int steps)
{
    return steps == MaxSteps ? MaxMs : steps * DelayStepMs;
}

// A distance as the display prints it with no decimals, read back as a number.
double Displayed(double distance)
{
    return std::nearbyint(distance);
}

double CentimetresAt(int steps)
{
    return DelayCentimetres(steps);
}

double InchesAt(int steps)
{
    return DelayInches(steps);
}

// Where a spin stopped: the last step whose distance was evaluated, or the end it ran into.
struct SpinEnd
{
    int m_nSteps = 0;
    double m_dMs = 0.0;
    double m_dDistance = 0.0;
};

bool AtEnd(int steps, int delta)
{
    return (delta > 0 && steps == MaxSteps) || (delta < 0 && steps == 0);
}

// Walks from steps by delta until the displayed distance has changed by a whole unit or an end
// of the range is reached. Each pass moves by delta (never 0 here), so the walk always ends.
SpinEnd Spin(int steps, int delta, double (*distanceAt)(int))
{
    const double start = distanceAt(steps);
    SpinEnd end;
    int s = steps + delta;
    for (;;) {
        end = {s, StepsToMs(s), distanceAt(s)};
        const double moved = end.m_dDistance - start;
        if (delta > 0 ? moved >= 1.0 : moved <= -1.0)
            return end;
        s += delta;
        if (s >= MaxSteps || s < 0) {
            end.m_nSteps = std::clamp(s, 0, MaxSteps);
            return end;
        }
    }
}

int MsToSteps(double ms)
{
    return ms >= MaxMs ? MaxSteps : static_cast<int>(ms * 48.0 + 0.5);
}

} // namespace

double DelayCentimetres(int steps, double celsius)
{
    const double speed = 331.0 + 0.6 * celsius;
    return Displayed(speed / 1000.0 * StepsToMs(steps) * 100.0);
}

// The top of the range reckons with the second speed of sound, as the inch display always has.
double DelayInches(int steps, double celsius)
{
    const double speed = steps == MaxSteps ? 331.4 + 0.6 * celsius : 331.0 + 0.6 * celsius;
    return Displayed(speed / 1000.0 * StepsToMs(steps) * 3.2808 * 12.0);
}

int DelayStepCm(int steps, int delta)
{
    steps = std::clamp(steps, 0, MaxSteps);
    delta = std::clamp(delta, -MaxSteps, MaxSteps);
    if (delta == 0 || AtEnd(steps, delta))
        return steps;
    // The result is the last evaluated step, even when the walk ran into an end.
    return std::clamp(MsToSteps(Spin(steps, delta, CentimetresAt).m_dMs), 0, MaxSteps);
}

int DelayStepInch(int steps, int delta)
{
    steps = std::clamp(steps, 0, MaxSteps);
    delta = std::clamp(delta, -MaxSteps, MaxSteps);
    if (delta == 0 || AtEnd(steps, delta))
        return steps;
    const SpinEnd end = Spin(steps, delta, InchesAt);
    if (end.m_nSteps <= 0 || end.m_nSteps >= MaxSteps)
        return std::clamp(end.m_nSteps, 0, MaxSteps);
    // Inside the range the step is taken back from the whole inches shown.
    const double ms = end.m_dDistance / InchesPerMetre * 1000.0 / SoundSpeedInch;
    return std::clamp(MsToSteps(ms), 0, MaxSteps);
}
