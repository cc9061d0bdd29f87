/*
 * Turns two excitation signals into a stereo pair and a feedback signal through a bank of damped
 * resonances. update converts the settings into coefficients, which stay zero until it has run,
 * and process shapes the inputs, steps the low modes with one and the high modes with the other,
 * and sums them. Once input has stopped and the states have faded, they are zeroed and process
 * takes a short path until input returns.
 */
#include "engine/stages/ShellResonator.h"

#include "engine/dsp/AllPass.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace vesk
{

namespace
{
// Must divide 32 and 64, the sizes of the two mode ranges, because stepModes walks them in whole
// groups of this many.
constexpr int lanes = 4;

// Steps modes [from, to) with one excitation and adds their band-pass outputs into four
// independent partial sums per output, so both loops vectorise without reassociating a sum.
template <int from, int to, bool withCoupling>
inline void stepModes (ShellResonator& s, double x,
                       double* __restrict sumL, double* __restrict sumR, double* __restrict sumX) noexcept
{
    double* __restrict s1 = s.state1;
    double* __restrict s2 = s.state2;
    const double* __restrict f1 = s.feedback1;
    const double* __restrict f2 = s.feedback2;
    const double* __restrict gain = s.inputGain;
    alignas (32) double diff[ShellResonator::modeCount];

    for (int i = from; i < to; ++i)
    {
        const double y = f1[i] * s1[i] + f2[i] * s2[i] + gain[i] * x;
        // Needs the output from two frames ago, so it must come before s2 is overwritten.
        diff[i] = y - s2[i];
        s2[i] = s1[i];
        s1[i] = y;
    }

    const double* __restrict gl = s.gainLeft;
    const double* __restrict gr = s.gainRight;
    // Holds entries for the low modes only, so a range reaching past them must be stepped with
    // withCoupling false.
    const double* __restrict gc = s.couplingGain;
    for (int m = from; m < to; m += lanes)
        for (int j = 0; j < lanes; ++j)
        {
            sumL[j] += gl[m + j] * diff[m + j];
            sumR[j] += gr[m + j] * diff[m + j];
            if (withCoupling)
                sumX[j] += gc[m + j] * diff[m + j];
        }
}
} // namespace

void ShellResonator::prepare (double newSampleRate) noexcept
{
    sampleRate = std::max (newSampleRate, 8000.0);
    samplePeriod = 1.0 / sampleRate;
    reset();
    update (0.45, 2.5, 0.35, 0.65);
}

void ShellResonator::reset() noexcept
{
    std::fill (std::begin (state1), std::end (state1), 0.0);
    std::fill (std::begin (state2), std::end (state2), 0.0);
    std::fill (std::begin (preDelayRing), std::end (preDelayRing), 0.0);
    ringPos = 0;
    allpassState1 = allpassState2 = 0.0;
    highEnvelope = 0.0;
    shellLevel = 0.0;
    quietFrames = 0;
    resting = 1;
}

void ShellResonator::restIfSilent() noexcept
{
    // The ring holds only zeros once a whole length has passed without input.
    quietFrames = dsp::nextCount (quietFrames);
    // Scanning all mode states is costly, so it waits for a full ring length and then runs on
    // every 64th quiet frame.
    if (quietFrames < ringLength || (quietFrames & 63) != 0)
        return;
    const double state = std::max ({ std::abs (allpassState1), std::abs (allpassState2), highEnvelope,
                                     dsp::largestMagnitude (state1, modeCount), dsp::largestMagnitude (state2, modeCount) });
    if (! (state < dsp::restFloor))
        return;
    std::fill (std::begin (state1), std::end (state1), 0.0);
    std::fill (std::begin (state2), std::end (state2), 0.0);
    allpassState1 = allpassState2 = 0.0;
    highEnvelope = 0.0;
    resting = 1;
}

void ShellResonator::update (double shellSize, double decaySec, double hfDamping, double resDensity) noexcept
{
    shellSize = dsp::clamp (shellSize, 0.0, 1.0);
    resDensity = dsp::clamp (resDensity, 0.0, 1.0);

    // A larger shell lowers the modes: the factor is 1.24 at shellSize 0, 1 at 0.36 and 0.68 at 1.
    const double size = std::exp (std::log (0.55) * (shellSize - 0.36));
    // At 48 kHz this runs from 57 to 249 samples. The upper limit stays below the ring length, so
    // the masked read cannot wrap round to a newer sample.
    preDelaySamples = (std::int32_t) dsp::clamp (std::trunc (sampleRate * (0.0012 + 0.004 * shellSize)), 8.0, 504.0);

    const int lowCount = (int) dsp::clamp (std::trunc (24.0 * resDensity + 8.5), 8.0, 32.0);
    const int highCount = (int) dsp::clamp (std::trunc (48.0 * resDensity + 16.5), 16.0, 64.0);
    // Fewer modes get more gain to make up for the missing ones: 8 low modes instead of 32 double
    // it.
    const double lowGainScale = 0.85 * std::sqrt (32.0 / lowCount);
    const double highGainScale = std::sqrt (64.0 / highCount);
    const double highDecayScale = 1.15 - 0.42 * hfDamping;
    const double lnLowSpan = std::log (9.15), lnHighSpan = std::log (6.25);

    for (int i = 0; i < modeCount; ++i)
    {
        const double phi = 2.3999632297 * i; // golden angle
        const double jitter = 1.0 + 0.08 * std::sin (phi);
        const bool low = i < lowModeCount;

        double f, t60, gain;
        bool used;
        if (low)
        {
            const int j = i;
            const double t = j / 31.0;
            f = 105.0 * size * jitter * std::exp (lnLowSpan * t);
            t60 = dsp::clamp ((0.38 - 0.12 * t) * decaySec, 0.25, 4.5);
            gain = (1.0 - 0.2 * t) * lowGainScale;
            // With lowCount at 8, the kept modes are j = 0, 2, 4, 6, 17, 19, 21 and 23.
            used = ((17 * j) & 31) < lowCount; // 17 is odd: a permutation, so the kept modes spread out
        }
        else
        {
            const int k = i - lowModeCount;
            const double u = k / 63.0;
            f = 2200.0 * (0.9 + 0.2 * size) * jitter * std::exp (lnHighSpan * u);
            const double p = std::pow (u, 0.7);
            const bool odd = (i & 1) != 0;
            // Odd high modes ring longer but quieter than even ones: at u = 0, 0.46 s against 0.18
            // s before scaling, with gain factors 0.52 and 0.96.
            t60 = dsp::clamp ((odd ? 0.46 - 0.24 * p : 0.18 - 0.12 * p) * highDecayScale, 0.048, 0.75);
            gain = (1.0 - 0.28 * u) * highGainScale * (odd ? 0.52 : 0.96);
            used = ((17 * k) & 63) < highCount;
        }

        if (! used || f < 40.0 || f >= 0.44 * sampleRate)
        {
            // The output gains silence the mode at once, and the zero feedback empties its old
            // states within two steps.
            feedback1[i] = feedback2[i] = inputGain[i] = gainLeft[i] = gainRight[i] = 0.0;
            if (low)
                couplingGain[i] = 0.0;
            continue;
        }

        // Bilinear transform with pre-warping; the output is the band-pass difference y - y[n-2].
        const double omega = dsp::twoPi * f;
        const double w = omega * samplePeriod;
        const double kw = dsp::prewarpedTan (w);
        const double rho = dsp::ln1000 / t60;
        // The floor limits how narrow a resonance gets. A 1000 Hz mode asking for 3 s has 2 * rho
        // = 4.6 but a floor of 6.28, so it decays in about 2.2 s.
        const double alpha = std::max (0.001 * omega, 2.0 * rho);
        const double b = 0.5 * alpha * samplePeriod;
        const double norm = 1.0 / (1.0 + b + kw * kw);
        feedback1[i] = (2.0 - 2.0 * kw * kw) * norm;
        // b is positive, which keeps the magnitude below 1, so a mode without input dies away.
        feedback2[i] = (b - 1.0 - kw * kw) * norm;

        const double sign = (i & 1) == 0 ? 1.0 : -1.0;
        const double spread = 0.7 + 0.3 * std::cos (phi);
        inputGain[i] = sign * spread * gain * norm * omega * samplePeriod * samplePeriod;
        // Dividing by w cancels the omega factor in inputGain. The cosine and sine pair spreads
        // modes across the sides at equal power.
        gainLeft[i] = gain * std::cos (0.75 * phi) * 0.5 / w;
        gainRight[i] = gain * std::sin (0.75 * phi) * 0.5 / w;
        // Repeats the sign and spread of inputGain, so their product is a square and low modes do
        // not feed back with opposing polarity.
        if (low)
            couplingGain[i] = sign * spread * gain * 0.5 / w;
    }
}

VESK_HOT_CLONES ShellResonator::Output ShellResonator::process (double lowIn, double highIn) noexcept
{
    // At rest and without input every mode stays exactly zero; only the noise and the ring move on.
    if (resting != 0 && lowIn == 0.0 && highIn == 0.0)
    {
        restStep();
        return { 0.0, 0.0, 0.0 };
    }
    resting = 0;

    // Low path: saturated input plus a pre-delayed, phase-smeared copy.
    const double c = 2.85 * dsp::softClip (0.35 * lowIn);
    preDelayRing[ringPos] = c;
    // The unsigned mask handles a negative difference: position 10 with a delay of 57 reads slot
    // 465.
    const double d = preDelayRing[(std::uint32_t) (ringPos - preDelaySamples) & (std::uint32_t) ringMask];
    ringPos = (ringPos + 1) & ringMask;
    const double u = dsp::allPass (allpassState1, d, 0.52);
    const double v = dsp::allPass (allpassState2, u, 0.52);
    const double e = 30.0 * (0.48 * v + 0.52 * c);

    // High path: harder saturation with noise that follows its envelope.
    const double o = 7.2 * dsp::softClip (0.14 * highIn);
    highEnvelope = 0.988 * highEnvelope + 0.012 * std::abs (o);
    const double n = dsp::bipolar (noiseState);
    const double h = 68.0 * (1.18 * (o + 0.28 * o * std::abs (o)) + 6.6 * highEnvelope * n);

    double sumL[lanes] = {}, sumR[lanes] = {}, sumX[lanes] = {};
    stepModes<0, lowModeCount, true> (*this, e, sumL, sumR, sumX);
    stepModes<lowModeCount, modeCount, false> (*this, h, sumL, sumR, sumX);

    const double left = (sumL[0] + sumL[1]) + (sumL[2] + sumL[3]);
    const double right = (sumR[0] + sumR[1]) + (sumR[2] + sumR[3]);
    const double coupling = (sumX[0] + sumX[1]) + (sumX[2] + sumX[3]);

    // The capped step holds the level to 1 at most, since 0.015 / (1 - 0.985) = 1. A steady left
    // plus right of 1 settles at 0.65.
    shellLevel = 0.985 * shellLevel + std::min (0.00975 * (std::abs (left) + std::abs (right)), 0.015);
    if (lowIn == 0.0 && highIn == 0.0)
        restIfSilent();
    else
        quietFrames = 0;
    return { 0.24 * left, 0.24 * right, 0.22 * dsp::softClip (0.16 * coupling) };
}

} // namespace vesk
