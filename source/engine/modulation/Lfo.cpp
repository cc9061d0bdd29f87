/*
 * Steps an LFO's phase once per control tick, reads the selected shape at that phase and smooths
 * the result into the published value. Free-running LFOs wrap and give -1..1; one-shot ones run
 * from 0 to 1, stop there and give 0..1 for the built-in shapes. The phase moves even while
 * nothing is routed, but the shape, the random draws and the output then stand still.
 * ModulationBank calls advance for both LFOs with one random state, so their call order decides
 * which draw each gets.
 */
#include "engine/modulation/Lfo.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/patch/LfoShape.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
using dsp::clamp;

// Linear read of the drawn curve at x in 0..1; wrap joins point 15 back to point 0.
double curveAt (const float* curve, double x, bool wrap) noexcept
{
    // The upper clamp keeps i at 15 or below: x = 1 gives y = 15.999984. For x = 0.53125, y is
    // 8.5, so the result is halfway between points 8 and 9.
    const double y = clamp (x, 0.0, 0.999999) * 16.0;
    const int i = (int) y;
    const double u = y - (double) i;
    // Without wrap the last sixteenth holds point 15, so an envelope ends on its final point
    // instead of heading back to the first.
    const int j = wrap ? (i + 1) % 16 : std::min (i + 1, 15);
    return (double) curve[i] * (1.0 - u) + (double) curve[j] * u;
}
} // namespace

bool Lfo::isRouted (const LfoSettings& lfo) noexcept
{
    return hasRoute (lfo.targetA, lfo.depthA) || hasRoute (lfo.targetB, lfo.depthB);
}

// The smoothed output and the random states are kept, so a restarted envelope glides from its
// present value instead of jumping.
void Lfo::restartEnvelope (const LfoSettings& lfo) noexcept
{
    if (lfo.oneShot)
    {
        phase = 0.0;
        done = 0;
    }
}

void Lfo::advance (const LfoSettings& lfo, double h, double smoothing, std::uint32_t& randomState) noexcept
{
    // Cycles per call: 2 Hz with h = 0.001 s gives 0.002.
    const double f = clamp (lfo.rate, 0.05, 24.0) * h;
    const double next = phase + f;
    const bool envelope = lfo.oneShot != 0;
    bool wrapped = false;

    if (! envelope)
    {
        done = 0;
        wrapped = next >= 1.0;
        // Taking off the floor also covers a step of several cycles: 2.3 becomes 0.3.
        phase = wrapped ? next - std::floor (next) : next;
    }
    else if (! done)
    {
        if (next < 1.0)
        {
            phase = next;
        }
        else
        {
            // The phase parks at exactly 1 and done holds it there until restartEnvelope, or until
            // the LFO is switched to free running.
            phase = 1.0;
            done = 1;
        }
    }

    if (! isRouted (lfo))
        return;

    const double x = phase;
    // The middle of the mode's range, which a shape value outside the enum falls back to.
    double g = envelope ? 0.5 : 0.0;
    switch (static_cast<LfoShape> (lfo.shape))
    {
        case LfoShape::Sine:
        {
            const double sn = std::sin (dsp::twoPi * x);
            g = envelope ? (sn + 1.0) / 2.0 : sn;
            break;
        }
        case LfoShape::Triangle:
        {
            // Starts at 0 and rises first, in phase with the sine: x = 0.125 gives 0.5, 0.25 gives
            // 1, 0.5 gives 0 and 0.75 gives -1.
            const double t = x < 0.25 ? 4.0 * x : (x < 0.75 ? 2.0 - 4.0 * x : 4.0 * (x - 1.0));
            g = envelope ? (t + 1.0) / 2.0 : t;
            break;
        }
        case LfoShape::Saw:
            g = envelope ? 1.0 - x : 1.0 - 2.0 * x;
            break;
        case LfoShape::SampleHold:
            if (! envelope)
            {
                // A free-running LFO draws once per wrap; until the first wrap it outputs whatever
                // held already contains.
                if (wrapped)
                    held = dsp::bipolar (randomState);
                g = held;
            }
            else if (x < 1.5 * f)
            {
                // The first step after a restart lands on x = f, inside the 1.5 f window, and the
                // second on 2 f, outside it, so a run normally draws once.
                held = dsp::bipolar (randomState);
                g = (held + 1.0) / 2.0;
            }
            else
            {
                g = (1.0 + held) / 2.0;
            }
            break;
        case LfoShape::Chaos:
        {
            // The glide speed follows the rate, between 1e-4 and 0.15 per call: f = 0.01 gives
            // 0.065, and the cap takes over from f of about 0.023.
            const double v = f < 1e-4 / 6.5 ? 1e-4 : std::min (6.5 * f, 0.15);
            if (! envelope && wrapped)
                chaosTarget = dsp::bipolar (randomState);
            chaos += v * (chaosTarget - chaos);
            g = envelope ? (chaos + 1.0) / 2.0 : chaos;
            break;
        }
        case LfoShape::Draw:
        {
            const double d = curveAt (lfo.curve, x, ! envelope);
            g = envelope ? d : 2.0 * d - 1.0;
            break;
        }
        default: break;
    }

    // One-pole smoothing rounds off the steps of the saw and the held values; smoothing is the
    // fraction of the gap closed per call.
    smoothed += smoothing * (g - smoothed);
    value = smoothed;
}

} // namespace vesk
