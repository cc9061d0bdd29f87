/*
 * Simulates plucked-string loops that ring in sympathy with the input: each string is a delay
 * line, a fractional-delay allpass, a loop filter and a loop gain. Tuning chooses target
 * frequencies, and updateCoefficients turns them into delays and gains. process reads all lines,
 * steps the loops, then writes the excitation and the shared bridge feedback back. A retune under
 * sound is only flagged, and process carries it out once its output fade reaches zero. prepare has
 * to run before sound can pass, since process returns while the lines are empty.
 */
#include "engine/stages/TarafBank.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"
#include "engine/runtime/TuningState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

namespace
{
// A clamp that also sends a NaN (a broken tuning entry) to the lower bound.
inline double clampFinite (double x, double lo, double hi) noexcept
{
    // The comparison x >= lo is false for a NaN, which is why lo is the fallback; std::max and
    // std::min would give a result that depends on argument order.
    return x >= lo ? (x > hi ? hi : x) : lo;
}
} // namespace

void TarafBank::prepare (double newSampleRate, const TuningState& tuning, int root, double newDecaySec)
{
    sampleRate = std::max (newSampleRate, 8000.0);
    dcPole = dsp::onePolePole (dsp::twoPi * 95.0, sampleRate);
    // A full fade takes 1/400 second, which is 120 samples at 48000 Hz.
    fadeStep = sampleRate <= 400.0 ? 1.0 : 400.0 / sampleRate;

    for (int i = 0; i < stringCount; ++i)
    {
        lines[i].assign ((size_t) lineLength);
        writePos[i] = 0;
        frequency[i] = clampFinite (261.6255653005986 /* middle C */ * std::pow (2.0, intervals[i] / 12.0), 50.0, 0.4 * sampleRate);
    }
    decaySec = 3.8;
    updateCoefficients (true);

    retunePending = 0;
    fade = 1.0;
    dc.clear();
    energy = mix = 0.0;
    tuneToScale (tuning, root, newDecaySec);
}

void TarafBank::reset() noexcept
{
    // Positions go to 0 first because silence hands each one to its line's clear.
    std::fill (std::begin (writePos), std::end (writePos), 0);
    silence();
    mix = 0.0;
    retunePending = 0;
    fade = 1.0;
}

void TarafBank::silence() noexcept
{
    for (int i = 0; i < stringCount; ++i)
    {
        lines[i].clear ((std::uint32_t) writePos[i]);
        clearString (i);
    }
    dc.clear();
    energy = 0.0;
}

void TarafBank::clearString (int i) noexcept
{
    loopState[i] = apIn1[i] = apIn2[i] = apOut1[i] = apOut2[i] = 0.0;
}

void TarafBank::tuneToScale (const TuningState& tuning, int root, double newDecaySec) noexcept
{
    tuneToScale (tuning.active, root, newDecaySec);
}

void TarafBank::tuneToScale (const TuningTable& table, int root, double newDecaySec) noexcept
{
    // Folds any root, negative ones too, into 60 to 71: root -1 gives 71 and root 62 stays 62.
    const int base = 60 + ((root % 12) + 12) % 12;
    bool changed = tuned == 0;

    for (int i = 0; i < stringCount; ++i)
    {
        const int wanted = std::min (std::max (base + intervals[i], 36), 96);
        int note = wanted;
        // Looks outwards for the nearest scale note, upper side first: if 61 is wanted and only 60
        // and 62 are in the scale, 62 wins. With nothing within six semitones the wanted note
        // stays. The clamp to 36..96 keeps the table indices within 30 to 102.
        for (int step = 1; step <= 6 && table.inScale[note] == 0; ++step)
        {
            if (table.inScale[wanted + step] != 0)
                note = wanted + step;
            else if (table.inScale[wanted - step] != 0)
                note = wanted - step;
        }

        const double f = clampFinite (clampFinite (table.frequencies[note], 65.0, 2800.0), 50.0, 0.4 * sampleRate);
        // Compares with the last frequency asked for, not the one sounding, so repeating a request
        // during a fade leaves the pending retune as it is.
        if (std::abs (f - frequency[i]) > 0.05)
            changed = true;
        frequency[i] = f;
    }
    decaySec = newDecaySec;

    // Strings this quiet can be cleared at once without a fade, which also makes a waiting retune
    // needless.
    if (tuned == 0 || energy < 1e-8)
    {
        updateCoefficients (true);
        retunePending = 0;
        fade = 1.0;
    }
    else if (changed)
    {
        retunePending = 1;
    }
    else
    {
        // The lines still have the lengths of activeFrequency, so the new decay is worked out for
        // those pitches.
        for (int i = 0; i < stringCount; ++i)
            loopGain[i] = loopGainFor (activeFrequency[i]);
    }
}

double TarafBank::loopGainFor (double f) const noexcept
{
    // Holds 1.15 * decaySec within 0.5 to 16 seconds: a decay of 3.8 gives 4.37, and 20 gives 16.
    const double t60 = decaySec < 0.5 / 1.15 ? 0.5 : std::min (1.15 * decaySec, 16.0);
    return dsp::clamp (dsp::decayFactor (t60, f), 0.85, 0.99945);
}

void TarafBank::updateCoefficients (bool clear) noexcept
{
    for (int i = 0; i < stringCount; ++i)
    {
        const double f = frequency[i];
        activeFrequency[i] = f;
        const double w = dsp::clamp (dsp::twoPi * f / sampleRate, 1e-4, 2.75);

        // The loop filter's phase delay comes off the line so the string sits on its frequency.
        const double filterDelay = std::atan2 (0.16 * std::sin (w), 1.0 - 0.16 * std::cos (w)) / w;
        const double v = dsp::clamp (sampleRate / f - filterDelay, 3.0, 4088.0);
        // Splits the loop delay so that the allpass gets 1.5 to 2.5 samples. At 48000 Hz and
        // 261.63 Hz the period is 183.47; less 0.19 for the filter it is 183.28, so the line takes
        // 181 and the allpass 2.28.
        delaySamples[i] = (std::int32_t) dsp::clamp (std::floor (v - 1.5), 1.0, 4088.0);
        const double d = dsp::clamp (v - delaySamples[i], 1.5, 2.499999);

        // Second-order Thiran allpass for the fractional part.
        allpassA1[i] = -2.0 * (d - 2.0) / (d + 1.0);
        allpassA2[i] = (d - 1.0) * (d - 2.0) / ((d + 1.0) * (d + 2.0));

        loopGain[i] = loopGainFor (f);

        // Pitch classes alternate across the image along the circle of fourths.
        const double m = (double) ((5 * i) % 12);
        panLeft[i] = 0.36 * std::cos ((1.82 - 1.64 / 11.0 * m) * dsp::panQuarterTurn); // 1.64 = 1.82 - 0.18
        panRight[i] = 0.36 * std::cos ((0.18 + 1.64 / 11.0 * m) * dsp::panQuarterTurn);

        if (clear)
        {
            lines[i].clear ((std::uint32_t) writePos[i]);
            clearString (i);
        }
    }
    tuned = 1;
}

template <bool bridge>
inline void TarafBank::stepLoops (const double* x0, double bias, double strength, double* out, double* feedback) noexcept
{
    // The buzz less its value at rest, so that the bridge never moves a string at rest.
    const double rest = bridge ? bias + std::sqrt (bias * bias + 0.0004) : 0.0;
    for (int i = 0; i < stringCount; ++i)
    {
        const double a = allpassA2[i] * x0[i] + allpassA1[i] * apIn1[i] + apIn2[i]
                        - allpassA1[i] * apOut1[i] - allpassA2[i] * apOut2[i];
        apIn2[i] = apIn1[i];
        apIn1[i] = x0[i];
        apOut2[i] = apOut1[i];
        apOut1[i] = a;
        // The two weights add up to 1, so the filter passes slow motion at full level and leaves
        // the decay there to loopGain.
        double v = 0.84 * a + 0.16 * loopState[i];
        if (bridge)
        {
            const double u = v + bias;
            v -= strength * (u + std::sqrt (u * u + 0.0004) - rest); // smooth one-sided buzz
        }
        // The filter remembers the value after the buzz, so the bridge also shapes the next
        // sample.
        loopState[i] = v;
        out[i] = v;
        feedback[i] = v * loopGain[i];
    }
}

VESK_HOT_CLONES void TarafBank::process (double input, double jawari, double mixTarget, double& sumLeft, double& sumRight) noexcept
{
    const double target = dsp::clamp (mixTarget, 0.0, 1.0);
    dsp::glide (mix, target, 0.002);

    // The strings must have died down as well as the mix, since they go on ringing in their loops
    // while the mix is at 0. With nothing audible, a pending retune needs no fade.
    if (mix < 1e-4 && target < 1e-4 && energy < 1e-9)
    {
        mix = 0.0;
        if (retunePending != 0)
        {
            updateCoefficients (true);
            retunePending = 0;
            fade = 1.0;
        }
        return;
    }
    if (lines[0].empty())
        return;

    if (retunePending != 0)
    {
        // Only the output fades; the loops run on at the old pitch. The lines are swapped on the
        // sample where fade is 0, and later samples fade back in.
        fade -= fadeStep;
        if (fade <= 0.0)
        {
            fade = 0.0;
            updateCoefficients (true);
            retunePending = 0;
        }
    }
    else if (fade < 1.0)
    {
        fade = std::min (fade + fadeStep, 1.0);
    }

    const double y = dc.process (input, dcPole);
    const double excitation = 0.21 * dsp::softClip (0.95 * y);

    const double j = dsp::clamp (jawari, 0.0, 1.0);
    const bool bridge = j > 0.05;
    // The bias is negative, so the buzz acts mainly above -bias. With jawari at 1 that is 0.045: a
    // value of 0.545 drops to about 0.406, while -0.5 barely moves.
    const double bias = 0.065 * j - 0.11;
    const double strength = 0.14 * j;

    // The reads first, so that the loop filters run across the strings as one vector loop; the
    // sums after it keep their order.
    alignas (32) double x0[stringCount], out[stringCount], feedback[stringCount];
    // A negative difference wraps as unsigned, and because the line length is a power of two, the
    // mask still finds the right sample.
    for (int i = 0; i < stringCount; ++i)
        x0[i] = lines[i].read ((std::uint32_t) (writePos[i] - delaySamples[i]));
    if (bridge)
        stepLoops<true> (x0, bias, strength, out, feedback);
    else
        stepLoops<false> (x0, bias, strength, out, feedback);

    double squares = 0.0, left = 0.0, right = 0.0, feedbackSum = 0.0;
    for (int i = 0; i < stringCount; ++i)
    {
        const double v = out[i];
        squares += v * v;
        left += panLeft[i] * v;
        right += panRight[i] * v;
        feedbackSum += feedback[i];
    }

    // The shared bridge couples every string to the others.
    const double coupled = excitation - 0.0008291873963515755 * feedbackSum;
    // The writes need a second loop, because the coupling term is known only after every string's
    // feedback has been summed.
    for (int i = 0; i < stringCount; ++i)
    {
        lines[i].write ((std::uint32_t) writePos[i],
                        (float) (1.538461538 /* 1 / 0.65 to 10 digits */ * dsp::softClip (0.65 * (coupled + feedback[i]))));
        writePos[i] = (writePos[i] + 1) & lineMask;
    }

    // Measured before mix and fade, so it tells whether the strings ring, not whether they are
    // heard.
    energy = 0.9985 * energy + 0.0015 * squares;
    sumLeft += mix * fade * left;
    sumRight += mix * fade * right;
}

} // namespace vesk
