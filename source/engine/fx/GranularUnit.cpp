#include "engine/fx/GranularUnit.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/fx/RingRead.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
constexpr double unitScale = 1.0 / 4294967296.0;

// A grain's reads must stay inside the recorded part of the ring: the cubic read's n + 2 at least
// one sample behind the newest sample, its n - 1 no older than the oldest one still held.
constexpr double nearestReach = 2.0;
constexpr double farthestReach = GranularUnit::ringLength - 2.0;
constexpr double shortestGrain = 512.0;

// How far a grain reads behind the newest recorded sample, as a function of its phase and length.
// The phase runs from p0 (after the start sample) to 1 in steps of 1 / max(512, length); the write
// head moves one sample per sample unless frozen.
struct GrainPath
{
    double offset;    // samples between the write head and the grain's start at the start sample
    double p0;        // phase after the start sample
    double travel;    // ratio times direction: ring samples read per unit of length
    double moving;    // 1 while recording, 0 while frozen

    double distance (double p, double len) const noexcept
    {
        const double elapsed = moving * (1.0 + (p - p0) * std::max (shortestGrain, len));
        return offset - 1.0 + elapsed - p * len * travel;
    }

    bool inside (double len) const noexcept
    {
        const double first = distance (p0, len);
        const double last = distance (1.0, len);
        return first >= nearestReach && first <= farthestReach && last >= nearestReach && last <= farthestReach;
    }

    // The longest length up to len whose reads stay inside, or -1 when none does. The distances at
    // both ends are linear in the length on either side of 512, so the answer is len itself or one
    // of the points where an end meets a limit.
    double longestInside (double len) const noexcept
    {
        if (inside (len))
            return len;

        double best = -1.0;
        const auto consider = [&] (double x)
        {
            x = x * (1.0 - 1.0e-12) - 1.0e-9; // just inside the boundary
            if (x > 0.0 && x <= len && x > best && inside (x))
                best = x;
        };

        consider (shortestGrain + 1.0e-9);
        for (const double p : { p0, 1.0 })
        {
            // below 512 the grain lasts 512 samples whatever its length
            const double baseShort = offset - 1.0 + moving * (1.0 + (p - p0) * shortestGrain);
            const double slopeShort = -p * travel;
            // from 512 on it lasts its length
            const double baseLong = offset - 1.0 + moving;
            const double slopeLong = moving * (p - p0) - p * travel;

            for (const double limit : { nearestReach, farthestReach })
            {
                if (slopeShort != 0.0)
                {
                    const double x = (limit - baseShort) / slopeShort;
                    if (x <= shortestGrain)
                        consider (x);
                }
                if (slopeLong != 0.0)
                {
                    const double x = (limit - baseLong) / slopeLong;
                    if (x >= shortestGrain)
                        consider (x);
                }
            }
        }
        return best;
    }
};
} // namespace

GranularUnit::GranularUnit()
{
    computeRateValues (48000.0);
    resetSlots();
}

void GranularUnit::computeRateValues (double rate) noexcept
{
    sampleRate = std::max (rate, 8000.0);
    feedbackPole = dsp::clamp (dsp::twoPi * 120.0 / sampleRate, 0.002, 0.08);
    outputPole = dsp::clamp (dsp::twoPi * 4800.0 / sampleRate, 0.15, 0.65);
    injectLowPole = dsp::clamp (dsp::twoPi * 160.0 / sampleRate, 0.002, 0.09);
    injectHighPole = dsp::clamp (dsp::twoPi * 3600.0 / sampleRate, 0.12, 0.55);

    for (int i = 0; i < windowLength; ++i)
    {
        const double x = (double) i / 1023.0;
        windowHann[i] = (float) (0.5 * (1.0 - std::cos (dsp::twoPi * i / 1023.0)));
        windowDecay[i] = (float) std::pow (1.0 - x, 1.8);
    }
}

void GranularUnit::prepare (double rate)
{
    computeRateValues (rate);
    ringLeft.assign ((std::size_t) ringLength);
    ringRight.assign ((std::size_t) ringLength);
    reset();
}

void GranularUnit::resetSlots() noexcept
{
    for (int i = 0; i < maxSlots; ++i)
    {
        phase[i] = (double) i / 16.0;
        length[i] = 3600.0 + 900.0 * i;
        increment[i] = 1.0 / std::max (512.0, length[i]);
        ratio[i] = 1.0;
        direction[i] = (i % 2 == 0) ? -1.0 : 1.0;
        pan[i] = 0.15 + 0.7 * i / 15.0;
        grainActive[i] = 1.0;
        startIndex[i] = 0;
    }
    writeIndex = 0;
}

void GranularUnit::reset()
{
    resetSlots();
    silence();
    amount = 0.0;
}

void GranularUnit::silence() noexcept
{
    ringLeft.clear ((std::uint32_t) writeIndex);
    ringRight.clear ((std::uint32_t) writeIndex);
    diffuseLeft = diffuseRight = 0.0;
    smoothLeft = smoothRight = 0.0;
    feedbackLowLeft = feedbackLowRight = 0.0;
    injectLow = injectBand = 0.0;
    level = 0.0;
}

void GranularUnit::recordOnly (double inLeft, double inRight) noexcept
{
    ringLeft.write ((std::uint32_t) writeIndex, (float) dsp::softClip (0.85 * inLeft));
    ringRight.write ((std::uint32_t) writeIndex, (float) dsp::softClip (0.85 * inRight));
    writeIndex = (std::int32_t) ((std::uint32_t) (writeIndex + 1) & ringMask);
}

double GranularUnit::windowAt (double grainPhase, double shape) const noexcept
{
    const double w = (double) (float) grainPhase * 1023.0;
    const int k = std::clamp ((int) w, 0, 1022);
    const double f = w - k;
    double win = (1.0 - f) * windowHann[k] + f * windowHann[k + 1];
    if (shape > 1.0e-4)
        win = (1.0 - shape) * win + shape * ((1.0 - f) * windowDecay[k] + f * windowDecay[k + 1]);
    return win;
}

void GranularUnit::startGrain (int i, bool freeze, int count, double previousInc, double baseLength,
                               double pitchSemis, double reverse, double spray, double jitter, double extra) noexcept
{
    const double rate = sampleRate;

    const std::uint32_t s1 = dsp::xorshift (noiseState);
    double len = baseLength * (1.0 - 0.52 * spray + 1.05 * spray * (s1 * unitScale));
    len = dsp::clamp (len, 0.014 * rate, 0.42 * rate);

    const std::uint32_t s2 = dsp::xorshift (noiseState);
    const double dir = (s2 * unitScale) >= reverse ? 1.0 : -1.0;

    // thresholds 0.16, 0.28 and 0.4 of the 32-bit range
    const std::uint32_t s3 = dsp::xorshift (noiseState);
    const double interval = s3 <= 687194767u ? 12.0 : (s3 <= 1202590842u ? -12.0 : (s3 <= 1717986918u ? 7.0 : 0.0));

    const std::uint32_t s4 = dsp::xorshift (noiseState);
    double detune = (s4 * unitScale - 0.5) * (0.04 + 0.18 * spray);
    if (jitter > 1.0e-4)
    {
        const std::uint32_t s5 = dsp::xorshift (noiseState);
        detune += (s5 * unitScale - 0.5) * 24.0 * jitter;
    }

    const double r = std::exp2 (dsp::clamp (detune + interval + pitchSemis, -24.0, 24.0) / 12.0);

    double back;
    if (dir > 0.0)
    {
        len = std::min (len, std::max (256.0, 58521.6 / std::max (r, 0.25)));
        back = len * r + 64.0 + 0.02 * rate;
    }
    else
    {
        back = 0.025 * rate;
    }
    back = std::min (back, 84531.2);

    const double hi = std::min (std::max (back + 64.0, back + (0.08 + 0.82 * spray + extra) * rate), 130816.0);
    const double span = std::max (hi - back, 64.0);
    const std::uint32_t s6 = dsp::xorshift (noiseState);
    const double offset = std::trunc (back + span * (s6 * unitScale));

    const std::uint32_t s7 = dsp::xorshift (noiseState);
    pan[i] = 0.5 + (s7 * unitScale - 0.5) * (0.15 + 0.72 * spray);

    grainActive[i] = i < count ? 1.0 : 0.0;

    // Keep every read of a sounding grain behind the write head: shorten it, and when even the
    // shortest grain would run past the oldest recorded sample, let this one cycle pass silently.
    if (grainActive[i] > 0.0)
    {
        const GrainPath path { offset, phase[i] + previousInc, r * dir, freeze ? 0.0 : 1.0 };
        const double capped = path.longestInside (len);
        if (capped >= 0.0)
        {
            len = capped;
        }
        else
        {
            len = std::min (len, shortestGrain);
            grainActive[i] = 0.0;
        }
    }

    length[i] = len;
    increment[i] = 1.0 / std::max (512.0, len);
    ratio[i] = r;
    direction[i] = dir;
    startIndex[i] = (std::int32_t) ((std::uint32_t) (writeIndex - (std::int32_t) offset) & ringMask);
}

VESK_HOT_CLONES GranularUnit::Output GranularUnit::process (double inLeft, double inRight) noexcept
{
    const GranularSettings& s = settings;
    const bool hq = s.hq, freeze = s.freeze;
    const double inject = s.inject;
    dsp::glide (amount, dsp::clamp (s.amount, 0.0, 1.0), 0.0025);

    if (amount < 1.0e-4 && s.amount < 1.0e-4 && ! freeze)
    {
        amount = 0.0;
        diffuseLeft *= 0.995;
        diffuseRight *= 0.995;
        return {};
    }

    double drive = amount;
    double fb0 = 0.34 * drive;
    double extra = 0.25 * drive;
    if (freeze && drive <= 0.65)
    {
        // a frozen unit always plays at least at 0.65
        drive = 0.65;
        fb0 = 0.221;
        extra = 0.1625;
    }

    level = 0.9975 * level + 0.0025 * std::max (std::abs (diffuseLeft), std::abs (diffuseRight));
    feedbackLowLeft += (diffuseLeft - feedbackLowLeft) * feedbackPole;
    feedbackLowRight += (diffuseRight - feedbackLowRight) * feedbackPole;

    if (! freeze)
    {
        // the feedback is the high-passed previous output
        const double fb = fb0 / (1.0 + 3.8 * level);
        ringLeft.write ((std::uint32_t) writeIndex, (float) dsp::softClip (0.85 * (inLeft + fb * (diffuseLeft - feedbackLowLeft))));
        ringRight.write ((std::uint32_t) writeIndex, (float) dsp::softClip (0.85 * (inRight + fb * (diffuseRight - feedbackLowRight))));
        writeIndex = (std::int32_t) ((std::uint32_t) (writeIndex + 1) & ringMask);
    }

    const int maxGrains = hq ? 16 : 6;
    const int count = std::clamp ((int) (dsp::clamp (s.density, 0.0, 1.0) * (hq ? 14.0 : 4.0) + 2.5), 2, maxGrains);
    const double norm = 1.05 / std::sqrt ((double) count);

    const double baseLength = dsp::clamp (s.sizeMs * 0.001 * sampleRate, 0.015 * sampleRate, 0.38 * sampleRate);
    const double reverse = dsp::clamp (s.reverse, 0.0, 1.0);
    const double spray = dsp::clamp (s.spray, 0.0, 1.0);
    const double jitter = dsp::clamp (s.jitter, 0.0, 1.0);
    const double shape = dsp::clamp (s.shape, 0.0, 1.0);
    const double pitchSemis = dsp::clamp (s.pitchSemis, -12.0, 12.0);

    const SampleLine<float>& left = ringLeft;
    const SampleLine<float>& right = ringRight;
    double sumL = 0.0, sumR = 0.0;

    for (int i = 0; i < maxGrains; ++i)
    {
        const double inc = increment[i];

        if (phase[i] < inc)
        {
            startGrain (i, freeze, count, inc, baseLength, pitchSemis, reverse, spray, jitter, extra);
        }
        else if (grainActive[i] > 0.01)
        {
            const double win = windowAt (phase[i], shape);
            const double position = startIndex[i] + phase[i] * length[i] * ratio[i] * direction[i];
            const double gl = fx::ringRead (hq, left, position);
            const double gr = fx::ringRead (hq, right, position);
            sumL += win * grainActive[i] * ((1.0 - pan[i]) * gl + pan[i] * gr);
            sumR += win * grainActive[i] * ((1.0 - pan[i]) * gr + pan[i] * gl);
        }

        phase[i] += inc;
        if (phase[i] >= 1.0)
            phase[i] -= 1.0;
    }

    smoothLeft += (norm * sumL - smoothLeft) * outputPole;
    smoothRight += (norm * sumR - smoothRight) * outputPole;

    const double aL = diffuseLeft - 0.48 * smoothLeft;
    diffuseLeft = dsp::softClip (smoothLeft + 0.48 * aL);
    const double aR = diffuseRight - 0.48 * smoothRight;
    diffuseRight = dsp::softClip (smoothRight + 0.48 * aR);

    const double g = (0.6 + 0.65 * inject) * drive;
    Output out { aL * g, aR * g, 0.0 };

    if (inject > 1.0e-4)
    {
        const double mid = 0.5 * (aL + aR);
        injectLow += (mid - injectLow) * injectLowPole;
        injectBand += (mid - injectBand - injectLow) * injectHighPole;
        const double c = dsp::softClip (0.72 * injectBand);
        const double k = drive * c * inject / (1.0 + 4.5 * level);
        diffuseLeft = dsp::softClip (diffuseLeft + 0.14 * k);
        diffuseRight = dsp::softClip (diffuseRight - 0.14 * k);
        out.inject = 0.34 * k;
    }

    dsp::flushTiny (level);
    dsp::flushTiny (diffuseLeft);
    dsp::flushTiny (diffuseRight);
    dsp::flushTiny (smoothLeft);
    dsp::flushTiny (smoothRight);
    dsp::flushTiny (feedbackLowLeft);
    dsp::flushTiny (feedbackLowRight);
    dsp::flushTiny (injectLow);
    dsp::flushTiny (injectBand);

    return out;
}

} // namespace vesk
