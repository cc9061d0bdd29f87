/*
 * Adds a stereo reverb to the dry signal. Early reflections are tapped from rings of the raw
 * input, while a pre-delayed, allpass-filtered blend of both channels feeds two separate feedback
 * networks for the late tail. prepare must run before process, since it sizes the rings. Each
 * process call glides the settings, leaves early when idle or resting, and refreshes the
 * coefficients when needed. It then runs taps, pre-delay and networks before mixing. The wet level
 * it measures decides whether a later call may go idle.
 */
#include "engine/fx/Rvx4Reverb.h"

#include "engine/dsp/AllPass.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
// Delays in samples for a scale of 1, which is 48 kHz with size at 0.44. The low-CPU mode uses the
// first eight entries of these and of the sign tables.
constexpr double baseLengthA[16] = { 1103, 1307, 1511, 1733, 1979, 2237, 2503, 2789,
                                     3083, 3391, 3709, 4051, 4409, 4787, 5179, 5591 };
constexpr double baseLengthB[16] = { 1187, 1409, 1621, 1847, 2099, 2371, 2647, 2939,
                                     3229, 3541, 3877, 4229, 4591, 4973, 5381, 5807 };
constexpr double inSignA[16] = { 1, 1, -1, 1, -1, 1, 1, -1, 1, -1, -1, 1, -1, -1, 1, 1 };
constexpr double inSignB[16] = { -1, 1, 1, -1, 1, -1, 1, 1, -1, 1, -1, -1, 1, 1, -1, 1 };
constexpr double outSignA[16] = { 1, 1, 1, -1, 1, -1, 1, 1, -1, 1, -1, -1, 1, -1, -1, 1 };
constexpr double outSignB[16] = { -1, 1, -1, 1, 1, 1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1 };

constexpr double nearTapMs[12] = { 4.3, 8.9, 13.7, 18.1, 23.3, 29.1, 35.9, 41.2, 47.7, 54.3, 61.1, 68.7 };
constexpr double crossTapMs[12] = { 7.1, 11.3, 16.7, 21.9, 27.7, 33.1, 39.7, 45.3, 51.9, 58.1, 64.9, 73.1 };
// The two sides hold the same gains swapped in pairs, so each tap leans to one side while the
// totals match. The 4 taps of the low-CPU mode are whole pairs: both sides still add up to 1.66.
constexpr double tapGainR[12] = { 0.44, 0.52, 0.32, 0.38, 0.23, 0.27, 0.16, 0.19, 0.11, 0.13, 0.07, 0.09 };
constexpr double tapGainL[12] = { 0.52, 0.44, 0.38, 0.32, 0.27, 0.23, 0.19, 0.16, 0.13, 0.11, 0.09, 0.07 };

// Clears lines from..to-1 of a network with their positions and filter states.
void silenceLines (Rvx4Reverb::Network& net, int from, int to) noexcept
{
    for (int i = from; i < to; ++i)
    {
        // The position given to clear has to be the line's write position, so both go to 0
        // together.
        net.write[i] = 0;
        net.lines[i].clear (0);
        net.highLow[i] = net.midLow[i] = net.bass[i] = 0.0;
    }
}
} // namespace

Rvx4Reverb::Rvx4Reverb()
{
    glide = dsp::onePoleFromTime (0.012, sampleRate);
    resetValues();
}

void Rvx4Reverb::prepare (double rate)
{
    // This has to come before the glide and reset(), which rely on the rate. The floor keeps a
    // zero or negative rate out of the divisions.
    sampleRate = std::max (rate, 8000.0);
    glide = dsp::onePoleFromTime (0.012, sampleRate);
    for (auto* net : { &networkA, &networkB })
        for (auto& line : net->lines)
            line.assign ((std::size_t) lineLength);
    preDelayLeft.assign ((std::size_t) preDelayLength);
    preDelayRight.assign ((std::size_t) preDelayLength);
    earlyLeft.assign ((std::size_t) earlyLength);
    earlyRight.assign ((std::size_t) earlyLength);
    reset();
}

void Rvx4Reverb::reset() noexcept
{
    silenceLines (networkA, 0, lineCount);
    silenceLines (networkB, 0, lineCount);
    // The positions return to 0 before silence() clears the pre-delay and early rings at those
    // positions.
    resetValues();
    silence();
}

void Rvx4Reverb::silence() noexcept
{
    for (auto* net : { &networkA, &networkB })
        for (int i = 0; i < lineCount; ++i)
        {
            net->lines[i].clear ((std::uint32_t) net->write[i]);
            net->highLow[i] = net->midLow[i] = net->bass[i] = 0.0;
        }
    preDelayLeft.clear ((std::uint32_t) preDelayIndex);
    preDelayRight.clear ((std::uint32_t) preDelayIndex);
    earlyLeft.clear ((std::uint32_t) earlyIndex);
    earlyRight.clear ((std::uint32_t) earlyIndex);
    inputAllpassA = inputAllpassB = 0.0;
    level = 0.0;
    // Lets process return at once until the first input that is not +0.
    resting = 1;
}

void Rvx4Reverb::resetValues() noexcept
{
    preDelayIndex = 0;
    earlyIndex = 0;
    inputAllpassA = inputAllpassB = 0.0;
    mix = 0.0;
    size = 0.5;
    decay = 2.6;
    preDelayMs = 16.0;
    erBalance = 0.38;
    lowMidDamp = 0.35;
    highDamp = 0.35;
    width = 0.85;
    level = 0.0;
    // No real value is negative (the lowest is 3.6, at 8000 Hz and size 0), so the next full
    // process call works out the taps.
    tapSamplesPerMs = -1.0;
    updateCounter = 0;
    needsUpdate = 1;
    glidesStill = 0;
}

void Rvx4Reverb::computeCoefficients (bool hq) noexcept
{
    // Lines 8..15 stop running in the low-CPU mode; clear them so no frozen tail returns later.
    if (lastHq && ! hq)
    {
        silenceLines (networkA, 8, lineCount);
        silenceLines (networkB, 8, lineCount);
    }

    // Later checks compare against these values rather than the previous sample's, so a slow glide
    // still adds up to a refresh.
    snapshot = { size, decay, highDamp, lowMidDamp };
    needsUpdate = 0;
    lastHq = hq ? 1 : 0;

    const double rate = sampleRate;
    const double scale = (rate / 48000.0) * (0.45 + 1.25 * size);
    // highDamp acts twice: it lowers this cutoff from 12500 to 2600 Hz, and runNetwork uses it as
    // the share of the filtered signal.
    const double fc = 12500.0 - 9900.0 * highDamp;
    const double t60 = decay;

    midPole = dsp::onePole (dsp::twoPi * 580.0, rate);
    bassPole = dsp::onePole (dsp::twoPi * 170.0, rate);
    lowMidAmount = 0.42 * lowMidDamp;

    const double dampA = dsp::onePole (dsp::twoPi * fc, rate);
    const double dampB = dsp::onePole (dsp::twoPi * 0.96 * fc, rate);
    const int n = hq ? 16 : 8;
    for (int i = 0; i < n; ++i)
    {
        // At 48 kHz and size 0.5 the scale is 1.075, so 1103 becomes 1185. The upper limit stays
        // below the ring length, so a read cannot lap the write position.
        networkA.length[i] = (std::int32_t) dsp::clamp (std::trunc (baseLengthA[i] * scale), 64.0, 16368.0);
        networkB.length[i] = (std::int32_t) dsp::clamp (std::trunc (baseLengthB[i] * scale), 64.0, 16368.0);
        // Longer lines go round less often and so lose more per pass, which makes all of them fall
        // 60 dB in the same decay time. A length of 1185 with 2.6 s at 48 kHz gives about 0.937.
        // The cap keeps the loop losing energy at long decays.
        networkA.gain[i] = std::min (std::exp (-dsp::ln1000 * networkA.length[i] / (t60 * rate)), 0.9993);
        networkB.gain[i] = std::min (std::exp (-dsp::ln1000 * networkB.length[i] / (t60 * rate)), 0.9993);
        networkA.damp[i] = dampA;
        networkB.damp[i] = dampB;
    }
}

VESK_HOT_CLONES double Rvx4Reverb::runNetwork (Network& net, const double* inSign, const double* outSign, int n, double t,
                               double input) noexcept
{
    // The reads first, so that the filters run across the lines as one vector loop.
    alignas (32) double r[lineCount];
    for (int i = 0; i < n; ++i)
        r[i] = net.lines[i].read ((std::uint32_t) (net.write[i] - net.length[i]));

    alignas (32) double y[lineCount];
    double* __restrict highLow = net.highLow;
    double* __restrict midLow = net.midLow;
    double* __restrict bass = net.bass;
    const double* __restrict damp = net.damp;
    const double* __restrict gain = net.gain;
    const double hd = highDamp, mp = midPole, bp = bassPole, lm = lowMidAmount;
    for (int i = 0; i < n; ++i)
    {
        // The order matters: each filter takes the value just updated by the one before it.
        highLow[i] += (r[i] - highLow[i]) * damp[i];
        const double x = r[i] + hd * (highLow[i] - r[i]);
        midLow[i] += (x - midLow[i]) * mp;
        bass[i] += (midLow[i] - bass[i]) * bp;
        // the band between 170 and 580 Hz is reduced
        y[i] = (x - lm * (midLow[i] - bass[i])) * gain[i];
    }

    // The output is summed from the raw reads, before damping and gain, so those losses are first
    // heard on the next pass.
    double tap = 0.0;
    for (int i = 0; i < n; ++i)
        tap += outSign[i] * r[i];

    // fast Walsh-Hadamard transform; times t it is orthonormal
    for (int h = 1; h < n; h *= 2)
        for (int i = 0; i < n; i += 2 * h)
            for (int j = i; j < i + h; ++j)
            {
                const double u = y[j], v = y[j + h];
                y[j] = u + v;
                y[j + h] = u - v;
            }

    for (int i = 0; i < n; ++i)
    {
        // The factor t normalises both the transform and the input, so the input's total energy
        // over the lines is the same with 8 lines as with 16.
        net.lines[i].write ((std::uint32_t) net.write[i], (float) (t * y[i] + t * inSign[i] * input));
        net.write[i] = (std::int32_t) ((std::uint32_t) (net.write[i] + 1) & lineMask);
    }
    return tap;
}

VESK_HOT_CLONES StereoSample Rvx4Reverb::process (double inLeft, double inRight) noexcept
{
    const ReverbSettings& s = settings;
    const bool hq = s.hq;
    const int n = hq ? 16 : 8;
    const double t = hq ? 0.25 : 0.35355339059327373; // 1 / sqrt (8)
    const double rate = sampleRate;

    if (glidesStill == 0)
    {
        // The order must match the pointers in value below, as the two arrays are paired by index.
        const double target[] = { dsp::clamp (s.mix, 0.0, 1.0),
                                  dsp::clamp (s.size, 0.0, 1.0),
                                  dsp::clamp (s.decay, 0.35, 12.0),
                                  dsp::clamp (s.preDelayMs, 0.0, 150.0),
                                  dsp::clamp (s.erBalance, 0.0, 1.0),
                                  dsp::clamp (s.lowMidDamp, 0.0, 1.0),
                                  dsp::clamp (s.highDamp, 0.0, 1.0),
                                  dsp::clamp (s.width, 0.0, 1.0) };
        double* const value[] = { &mix, &size, &decay, &preDelayMs, &erBalance, &lowMidDamp, &highDamp, &width };
        bool settled = true;
        for (int k = 0; k < 8; ++k)
        {
            // The glide call stands before the &&, so each value still moves after an earlier one
            // was found unsettled.
            settled = dsp::glideStill (*value[k], target[k], glide) && settled;
        }
        glidesStill = settled ? 1 : 0;
    }

    // level is measured before the mix, so turning the mix down does not stop the unit until the
    // wet signal itself has faded. While idle the rings and filters stand still.
    if (s.mix < 1.0e-4 && mix < 1.0e-4 && level < 1.0e-8)
    {
        if (! dsp::sameBits (mix, 0.0))
            glidesStill = 0; // the next glide starts from the 0 set here
        mix = 0.0;
        return { inLeft, inRight };
    }

    ++updateCounter;
    if (needsUpdate || (hq ? 1 : 0) != lastHq)
    {
        computeCoefficients (hq);
    }
    else if (updateCounter >= 32)
    {
        // Limits the exponentials to once per 32 samples during a glide; a mode change or a reset
        // does not wait for this.
        updateCounter = 0;
        if (std::abs (size - snapshot.size) > 1.0e-4 || std::abs (decay - snapshot.decay) > 0.001
            || std::abs (highDamp - snapshot.highDamp) > 1.0e-4 || std::abs (lowMidDamp - snapshot.lowMidDamp) > 1.0e-4)
            computeCoefficients (hq);
    }

    // Cleared and given nothing but zeros since: every line stays blank and every state zero.
    if (resting != 0 && dsp::isPositiveZero (inLeft) && dsp::isPositiveZero (inRight))
        return { inLeft, inRight };
    resting = 0;

    // early reflections
    earlyLeft.write ((std::uint32_t) earlyIndex, (float) inLeft);
    earlyRight.write ((std::uint32_t) earlyIndex, (float) inRight);
    const double samplesPerMs = (0.45 + 1.15 * size) * rate / 1000.0;
    if (samplesPerMs != tapSamplesPerMs)
    {
        // only while the size moves
        tapSamplesPerMs = samplesPerMs;
        // At 48 kHz and size 0.5 there are 49.2 samples per ms, so the 4.3 ms tap reads 211
        // samples back. All 12 taps are worked out in both modes, so a mode switch needs no new
        // delays.
        const auto delay = [&] (double ms) { return (std::int32_t) dsp::clamp (std::trunc (ms * samplesPerMs), 4.0, 16376.0); };
        for (int k = 0; k < tapCount; ++k)
        {
            nearTap[k] = delay (nearTapMs[k]);
            crossTap[k] = delay (crossTapMs[k]);
        }
    }
    const auto tap = [&] (const SampleLine<float>& ring, std::int32_t d)
    {
        return (double) ring.read ((std::uint32_t) (earlyIndex - d));
    };
    const int taps = hq ? 12 : 4;
    double nearR = 0.0, crossL = 0.0, nearL = 0.0, crossR = 0.0;
    for (int k = 0; k < taps; ++k)
    {
        nearR += tapGainR[k] * tap (earlyRight, nearTap[k]);
        crossL += tapGainL[k] * tap (earlyLeft, crossTap[k]);
        nearL += tapGainL[k] * tap (earlyLeft, nearTap[k]);
        crossR += tapGainR[k] * tap (earlyRight, crossTap[k]);
    }
    const double erRight = nearR + 0.35 * crossL;
    const double erLeft = nearL + 0.35 * crossR;
    // Moves on only after the taps are read, since their delays count back from the sample just
    // written.
    earlyIndex = (std::int32_t) ((std::uint32_t) (earlyIndex + 1) & earlyMask);

    // pre-delay
    preDelayLeft.write ((std::uint32_t) preDelayIndex, (float) inLeft);
    preDelayRight.write ((std::uint32_t) preDelayIndex, (float) inRight);
    // The range keeps the read behind the new sample and within the ring.
    const auto pd = (std::int32_t) dsp::clamp (std::trunc (rate * 0.001 * preDelayMs), 1.0, 32760.0);
    const auto readAt = (std::uint32_t) (preDelayIndex - pd);
    const double pl = preDelayLeft.read (readAt);
    const double pr = preDelayRight.read (readAt);
    preDelayIndex = (std::int32_t) ((std::uint32_t) (preDelayIndex + 1) & preDelayMask);

    // input blend and allpass
    const double a = 0.84 * pl + 0.24 * pr;
    const double b = 0.84 * pr + 0.24 * pl;
    const double xa = dsp::allPass (inputAllpassA, a, 0.45);
    const double xb = dsp::allPass (inputAllpassB, b, 0.45);

    const double tapA = runNetwork (networkA, inSignA, outSignA, n, t, xa);
    const double tapB = runNetwork (networkB, inSignB, outSignB, n, t, xb);

    // A sum of n lines grows roughly with the square root of n; t undoes that, so both modes have
    // a similar level.
    const double lateA = 1.85 * t * tapA;
    const double lateB = 1.85 * t * tapB;
    const double mid = 0.5 * (lateA + lateB);
    // The side factor runs from 0.125 at width 0 to 0.6 at width 1, so some stereo remains even at
    // 0.
    const double side = 0.5 * (0.25 + 0.95 * width) * (lateA - lateB);
    // Moving erBalance from 0 to 1 takes the tail from 1.15 to 0.6 and the early part from 0.55 to
    // 1.2.
    const double k = 1.15 - 0.55 * erBalance;
    const double e = 0.55 + 0.65 * erBalance;
    const double wetLeft = e * erLeft + k * (mid + side);
    const double wetRight = e * erRight + k * (mid - side);

    level = 0.996 * level + 0.004 * (std::abs (wetLeft) + std::abs (wetRight));
    dsp::flushTiny (level);

    return { inLeft + mix * wetLeft, inRight + mix * wetRight };
}

} // namespace vesk
