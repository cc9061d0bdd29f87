/*
 * Runs the string pair through a high-pass and a narrow band for each side and keeps a peak
 * follower of the sum. The inline process in the class calls filter only while the input or that
 * follower is above 1e-10, so prepare must set the coefficients first.
 */
#include "engine/stages/StringBus.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

void StringBus::prepare (double rate) noexcept
{
    const double r = rate;
    sampleRate = r;
    highPass = SvfCoefficients::of (std::tan (dsp::twoPi * 14.0 / r), 1.41421356474619); // about sqrt 2
    // The 0.42 * r limit keeps the tangent finite at low rates: at 8000 Hz the centre is 3360, not
    // 4800.
    bandLeft = SvfCoefficients::of (std::tan (dsp::pi * std::min (0.42 * r, 4800.0) / r), 1.0 / 1.9);
    bandRight = SvfCoefficients::of (std::tan (dsp::pi * std::min (0.42 * r, 4872.0) / r), 1.0 / 1.9);
    clearFilters();
}

void StringBus::clearFilters() noexcept
{
    highPassLeft.clear();
    highPassRight.clear();
    bandLeftState.clear();
    bandRightState.clear();
    follower = 0.0;
}

void StringBus::filter (double stringLeft, double stringRight, double in, double& left, double& right) noexcept
{
    double unused, unusedLow, bandL, bandR;
    const double highL = highPassLeft.step (highPass, stringLeft, unused, unusedLow);
    const double highR = highPassRight.step (highPass, stringRight, unused, unusedLow);
    bandLeftState.step (bandLeft, highL, bandL, unusedLow);
    bandRightState.step (bandRight, highR, bandR, unusedLow);

    const double outL = highL + 0.05 * bandL;
    const double outR = highR + 0.05 * bandR;
    left += outL;
    right += outR;

    const double v = std::abs (outL) + std::abs (outR);
    // Rises at once to a new peak, then falls by at most 0.4 percent a sample.
    follower = v > follower ? v : 0.996 * follower + 0.004 * v;
    if (follower < 1e-14 && in < 1e-12)
        follower = 0.0;
}

bool StringBus::retuneWanted (int root, double decay) const noexcept
{
    return root != lastRoot || std::abs (decay - lastDecay) > 0.15;
}

} // namespace vesk
