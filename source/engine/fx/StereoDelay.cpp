/*
 * Adds stereo echoes read back from two rings at a gliding, fractional distance behind writeIndex.
 * The wet pair may be blended with reversed reads, then passes diffusion and tone; a rotated,
 * scaled copy is written back with the input. prepare must size the rings first, and within a
 * sample the reads come before the write, which moves writeIndex on. level follows the wet signal
 * and lets the unit idle once it has faded, though idle frames are still recorded.
 */
#include "engine/fx/StereoDelay.h"

#include "engine/dsp/AllPass.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/fx/RingRead.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace vesk
{

namespace
{
// No inertia argument is this far from it, so the first sample always computes the glide.
constexpr double noInertiaYet = std::numeric_limits<double>::infinity();

// Chamberlin state-variable step (damping 0.92) and the bipolar blend towards its low or high pass.
inline double toneStep (double x, double f, double tone, double& low, double& band) noexcept
{
    // The old states are kept because both the high pass and the last blend below are built from
    // them. The filter runs even when tone is near 0, so its states follow the signal before the
    // blend comes in.
    const double lowOld = low, bandOld = band;
    const double high = x - lowOld - 0.92 * bandOld;
    band += f * high;
    low += f * band;
    if (tone < -0.02)
        return x + tone * (x - low);
    // At tone 1 the input cancels out, leaving the high pass plus 0.35 of the new band.
    if (tone > 0.02)
        return x + tone * (0.35 * band - lowOld - 0.92 * bandOld);
    return x;
}
} // namespace

StereoDelay::StereoDelay()
{
    glide = dsp::onePole (1.0 / 0.008, sampleRate);
    resetValues();
}

void StereoDelay::prepare (double rate)
{
    sampleRate = std::max (rate, 8000.0);
    glide = dsp::onePole (1.0 / 0.008, sampleRate);
    // Makes the diffusion fade last 8 ms, or 384 samples at 48 kHz.
    diffuseStep = 1.0 / (0.008 * sampleRate);
    ringLeft.assign ((std::size_t) ringLength);
    ringRight.assign ((std::size_t) ringLength);
    reset();
}

void StereoDelay::reset() noexcept
{
    // Sets writeIndex to 0 first, as silence() clears the rings at that position.
    resetValues();
    silence();
}

void StereoDelay::silence() noexcept
{
    ringLeft.clear ((std::uint32_t) writeIndex);
    ringRight.clear ((std::uint32_t) writeIndex);
    level = 0.0;
    std::fill (std::begin (diffuseLeft), std::end (diffuseLeft), 0.0);
    std::fill (std::begin (diffuseRight), std::end (diffuseRight), 0.0);
    toneLowLeft = toneBandLeft = toneLowRight = toneBandRight = 0.0;
}

void StereoDelay::resetValues() noexcept
{
    writeIndex = 0;
    delaySamples = 0.28 * sampleRate;
    mix = 0.0;
    feedback = 0.35;
    rotate = 0.25;
    diffuse = 0.0;
    tone = 0.0;
    reverse = 0.0;
    reversePhase = 0.0;
    level = 0.0;
    lastInertia = noInertiaYet;
    inertiaGlide = 0.0;
    std::fill (std::begin (diffuseLeft), std::end (diffuseLeft), 0.0);
    std::fill (std::begin (diffuseRight), std::end (diffuseRight), 0.0);
    diffuseBlend = 0.0;
    toneLowLeft = toneBandLeft = toneLowRight = toneBandRight = 0.0;
    // NaN equals nothing, so the next full process call computes the tone coefficient and the
    // rotation.
    toneFor = rotateFor = std::numeric_limits<double>::quiet_NaN();
    glidesStill = 0;
}

void StereoDelay::write (double left, double right) noexcept
{
    // Zeros into blank rings: the rings stay blank from the next position on. The position itself
    // moves on, as the reads' fractions are worked out from it.
    if (ringLeft.blank() && ringRight.blank() && dsp::isPositiveZero (left) && dsp::isPositiveZero (right))
    {
        silenceStep();
        return;
    }
    // The clipper sits inside the feedback loop, so every repeat passes through it again.
    ringLeft.write ((std::uint32_t) writeIndex, (float) (1.08 * dsp::softClip (0.88 * left)));
    ringRight.write ((std::uint32_t) writeIndex, (float) (1.08 * dsp::softClip (0.88 * right)));
    writeIndex = (std::int32_t) ((std::uint32_t) (writeIndex + 1) & ringMask);
}

VESK_HOT_CLONES StereoSample StereoDelay::process (double inLeft, double inRight) noexcept
{
    const DelaySettings& set = settings;
    const bool hq = set.hq;
    const double rate = sampleRate;

    if (glidesStill == 0)
    {
        const double aim[] = { dsp::clamp (set.mix, 0.0, 1.0),
                               dsp::clamp (set.feedback, 0.0, 1.12),
                               dsp::clamp (set.rotate, 0.0, 1.0),
                               dsp::clamp (set.diffuse, 0.0, 1.0),
                               dsp::clamp (set.tone, -1.0, 1.0),
                               dsp::clamp (set.reverse, 0.0, 1.0) };
        double* const value[] = { &mix, &feedback, &rotate, &diffuse, &tone, &reverse };
        bool settled = true;
        for (int k = 0; k < 6; ++k)
        {
            // The glide is called before the && so that an unsettled value does not stop the later
            // ones from moving.
            settled = dsp::glideStill (*value[k], aim[k], glide) && settled;
        }

        if (std::abs (set.inertia - lastInertia) > 1.0e-4)
        {
            lastInertia = set.inertia;
            const double i = dsp::clamp (set.inertia, 0.0, 1.0);
            // The square gives fine control at short times: inertia 0 is 8 ms, 0.5 about 244 ms
            // and 1 is 950 ms. It affects only the delay time's glide.
            inertiaGlide = dsp::onePoleFromTime (0.008 + 0.942 * i * i, rate);
        }
        // 280 ms at 48 kHz is 13440 samples. The minimum of 64 keeps the cubic read, which reaches
        // two samples past its position, behind the write position.
        const double target = dsp::clamp (set.timeMs * 0.001 * rate, 64.0, 261888.0);
        settled = dsp::glideStill (delaySamples, target, inertiaGlide) && settled;
        glidesStill = settled ? 1 : 0;
    }

    if (! (set.mix >= 1.0e-4 || mix >= 1.0e-4 || level >= 1.0e-8))
    {
        // idle: nothing is read, but the ring keeps the recent input so re-enabling plays no stale audio
        if (! dsp::sameBits (mix, 0.0))
            glidesStill = 0; // the next glide starts from the 0 set here
        mix = 0.0;
        write (inLeft, inRight);
        return { inLeft, inRight };
    }

    const SampleLine<float>& left = ringLeft;
    const SampleLine<float>& right = ringRight;

    const double forwardPosition = (double) writeIndex - delaySamples;
    double wetL = fx::ringRead (hq, left, forwardPosition);
    double wetR = fx::ringRead (hq, right, forwardPosition);

    if (reverse > 1.0e-4)
    {
        // two heads half a cycle apart, each moving backwards one sample per sample
        const double d2 = dsp::clamp (delaySamples, 256.0, 130816.0);
        // Over one cycle of d2 samples a head falls back by 2 * d2 while writeIndex gains d2. With
        // d2 at 1000, each sample adds 1 and takes off 2, a net step of -1.
        reversePhase += 1.0 / d2;
        reversePhase -= std::floor (reversePhase);
        double phaseB = reversePhase + 0.5;
        if (phaseB >= 1.0)
            phaseB -= 1.0;
        const double headA = (double) writeIndex - 16.0 - 2.0 * d2 * reversePhase;
        const double headB = (double) writeIndex - 16.0 - 2.0 * d2 * phaseB;
        // The windows are half a cycle apart and always add up to 1. Each is 0 when its own head
        // jumps back to the start, which hides the jump.
        const double wa = 0.5 * (1.0 - std::cos (dsp::twoPi * reversePhase));
        const double wb = 0.5 * (1.0 - std::cos (dsp::twoPi * phaseB));
        const double revL = wa * fx::ringRead (hq, left, headA) + wb * fx::ringRead (hq, left, headB);
        const double revR = wa * fx::ringRead (hq, right, headA) + wb * fx::ringRead (hq, right, headB);
        wetL += reverse * (revL - wetL);
        wetR += reverse * (revR - wetR);
    }
    else
    {
        // The heads are not read here and count as silent, which drops at most 0.0001 of their
        // signal.
        wetL += reverse * (0.0 - wetL);
        wetR += reverse * (0.0 - wetR);
    }

    const bool diffusing = diffuse > 1.0e-4;
    // A blend above 0 keeps the allpasses running after diffuse has reached its threshold, so they
    // fade out instead of cutting off.
    if (diffusing || diffuseBlend > 0.0)
    {
        const int stages = hq ? 3 : 1;
        if (diffuseBlend == 0.0)
        {
            // Switching in: each allpass starts as if it had been passing the signal it now takes.
            std::fill_n (diffuseLeft, stages, wetL);
            std::fill_n (diffuseRight, stages, wetR);
        }
        const double plainL = wetL, plainR = wetR;
        const double g = 0.52 * diffuse;
        for (int k = 0; k < stages; ++k)
        {
            wetL = dsp::allPass (diffuseLeft[k], wetL, g);
            wetR = dsp::allPass (diffuseRight[k], wetR, g);
        }
        diffuseBlend = diffusing ? std::min (diffuseBlend + diffuseStep, 1.0) : std::max (diffuseBlend - diffuseStep, 0.0);
        if (diffuseBlend < 1.0)
        {
            wetL = plainL + diffuseBlend * (wetL - plainL);
            wetR = plainR + diffuseBlend * (wetR - plainR);
        }
    }

    if (! (tone == toneFor))
    {
        toneFor = tone;
        // Negative tone lowers the low pass from 13600 towards 1600 Hz; positive tone raises the
        // high pass from 420 to 3220 Hz. The 0.65 limit keeps the filter step stable, and at 48
        // kHz it takes over above roughly 5 kHz.
        const double fc = tone < 0.0 ? 1600.0 + 12000.0 * (1.0 + tone) : 420.0 + 2800.0 * tone;
        toneCoefficient = std::min (2.0 * std::sin (dsp::pi * std::min (fc, 0.42 * rate) / rate), 0.65);
    }
    const double f = toneCoefficient;
    const double tL = toneStep (wetL, f, tone, toneLowLeft, toneBandLeft);
    const double tR = toneStep (wetR, f, tone, toneLowRight, toneBandRight);

    if (! (rotate == rotateFor))
    {
        rotateFor = rotate;
        // The angle runs from 0 to 90 degrees. At 0 each channel feeds itself; at 1 left feeds
        // right and right feeds left with its sign flipped. A rotation keeps the pair's energy, so
        // the loop gain is left to fbGain.
        const double theta = rotate * dsp::pi / 2.0;
        rotateCos = std::cos (theta);
        rotateSin = std::sin (theta);
    }
    // Feedback of 1 gives 0.945, and the highest setting, 1.12, gives about 0.992, so this gain
    // stays below 1.
    const double fbGain = feedback <= 1.0 ? 0.945 * feedback
                                          : (feedback < 1.0 + (0.992 - 0.945) / 0.39 ? 0.945 + 0.39 * (feedback - 1.0) : 0.992);
    const double c = rotateCos, s = rotateSin;
    write (inLeft + fbGain * (c * tL - s * tR), inRight + fbGain * (s * tL + c * tR));

    // Measured before the mix, so a mix of 0 does not cause idling while echoes are still
    // circulating.
    level = 0.995 * level + 0.005 * (std::abs (tL) + std::abs (tR));
    dsp::flushTiny (level);
    dsp::flushTiny (toneLowLeft);
    dsp::flushTiny (toneBandLeft);
    dsp::flushTiny (toneLowRight);
    dsp::flushTiny (toneBandRight);

    return { inLeft + 0.85 * mix * tL, inRight + 0.85 * mix * tR };
}

} // namespace vesk
