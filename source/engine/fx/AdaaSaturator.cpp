#include "engine/fx/AdaaSaturator.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

namespace
{
// ln cosh t, the antiderivative of tanh, in a form that stays finite for any t.
inline double logCosh (double t) noexcept
{
    return std::abs (t) - dsp::ln2 + std::log1p (std::exp (-2.0 * std::abs (t)));
}

// The mean of tanh between two arguments from its antiderivative, or tanh of the midpoint when
// they are too close for the quotient.
inline double tanhMean (double before, double now, double logCoshBefore, double logCoshNow) noexcept
{
    const double step = now - before;
    return std::abs (step) < 1.0e-5 ? std::tanh ((now + before) / 2.0) : (logCoshNow - logCoshBefore) / step;
}
} // namespace

AdaaSaturator::AdaaSaturator()
{
    prepare (48000.0);
}

void AdaaSaturator::prepare (double rate) noexcept
{
    sampleRate = std::max (rate, 8000.0);
    paramGlide = dsp::onePoleFromTime (0.006, sampleRate);
    rateCoefficients = SaturatorCoefficients::forRate (sampleRate);
    doubleRateCoefficients = SaturatorCoefficients::forRate (2.0 * sampleRate);
    drive = 0.0;
    flux = 0.5;
    tone = 0.0;
    mix = 1.0;
    reset();
    bypassed = 1; // nothing has passed yet, so nothing fades out
    lastDriveTarget = -1.0;
    driveMoving = 0;
    glidesStill = 0;
}

void AdaaSaturator::reset() noexcept
{
    channels[0] = ChannelState {};
    channels[1] = ChannelState {};
    upsamplePrev[0] = upsamplePrev[1] = 0.0;
    std::fill (std::begin (decimate), std::end (decimate), 0.0);
}

double AdaaSaturator::shapeChannel (int channel, const SaturatorCoefficients& c, double x, double preGain,
                                    double shapeGain, double tilt) noexcept
{
    ChannelState& s = channels[channel];

    // tilt: emphasise highs (or lows when negative) before the shapers
    s.toneLow = c.tonePole * s.toneLow + (1.0 - c.tonePole) * x;
    const double xt = x + tilt * (x - 1.5 * s.toneLow);

    const double magnitude = std::abs (xt);
    s.envelope += (magnitude - s.envelope) * (s.envelope < magnitude ? c.envAttack : c.envRelease);

    // envelope-biased tanh, its resting bias removed
    const double bias = 0.08 + 0.56 * std::min (s.envelope, 0.5);
    if (bias != s.bias)
    {
        s.bias = bias;
        s.biasTanh = std::tanh (bias);
    }
    double biased = std::tanh (dsp::clamp (xt * shapeGain + bias, -8.0, 8.0)) - s.biasTanh;
    if (shapeGain > 1.0 / 0.52)
        biased = biased * (1.0 / 0.52) / shapeGain;

    // first-order antiderivative tanh of the low-passed signal, differentiated back
    s.lowBefore = s.lowState;
    s.lowState = c.lowPole * s.lowState + (1.0 - c.lowPole) * xt;
    const double t = s.lowState * preGain;
    const double anti = logCosh (t);
    const double w = tanhMean (s.adaaInPrev, t, s.adaaAntiPrev, anti);
    s.adaaInPrev = t;
    s.adaaAntiPrev = anti;
    double smooth = (w - s.shapedPrev) * c.diffGain;
    s.shapedPrev = w;
    if (preGain > 1.0 / 0.72)
        smooth = smooth * (1.0 / 0.72) / preGain;

    const double shaped = biased + flux * (smooth - biased);

    // partial de-emphasis
    s.postLow = c.tonePole * s.postLow + (1.0 - c.tonePole) * shaped;
    const double deemphasised = shaped + 0.72 * tilt * (1.5 * s.postLow - shaped);

    const double y = s.dc.process (deemphasised, c.dcPole);

    dsp::flushTiny (s.envelope);
    dsp::flushTiny (s.lowState);
    dsp::flushTiny (s.toneLow);
    dsp::flushTiny (s.postLow);
    dsp::flushTiny (s.dc.out);
    return y;
}

void AdaaSaturator::engage (const SaturatorCoefficients& c, double preGain, double tilt) noexcept
{
    bool passed = false;
    for (int ch = 0; ch < 2; ++ch)
    {
        ChannelState& s = channels[ch];
        const double x = upsamplePrev[ch];
        s = ChannelState {};
        decimate[2 * ch] = decimate[2 * ch + 1] = x;
        if (x == 0.0)
            continue; // silence passed: the cleared states are its own

        passed = true;
        // The input's low-passes and envelope stand at the input; the slow low-pass of a signal
        // without DC at 0, one step after it took the input's share, and the DC blocker at rest.
        s.toneLow = s.postLow = x;
        const double xt = x + tilt * (x - 1.5 * x);
        s.envelope = std::abs (xt);
        s.lowBefore = -(1.0 - c.lowPole) * xt / c.lowPole;
        const double before = s.lowBefore * preGain;
        s.adaaInPrev = 0.0;
        s.adaaAntiPrev = logCosh (0.0);
        s.shapedPrev = tanhMean (before, 0.0, logCosh (before), s.adaaAntiPrev);
    }
    // What was passed unshaped fades into the shaped signal as a mix change would.
    if (passed)
        mix = 0.0;
}

void AdaaSaturator::retakeAtGain (double preGain) noexcept
{
    for (auto& s : channels)
    {
        const double before = s.lowBefore * preGain, last = s.lowState * preGain;
        const double anti = logCosh (last);
        s.shapedPrev = tanhMean (before, last, logCosh (before), anti);
        s.adaaInPrev = last;
        s.adaaAntiPrev = anti;
    }
}

StereoSample AdaaSaturator::process (double inLeft, double inRight) noexcept
{
    const bool hq = settings.hq;
    const double driveTarget = dsp::clamp (settings.drive, 0.0, 1.0);
    const double mixTarget = dsp::clamp (settings.mix, 0.0, 1.0);
    bool driveOff, mixOff;
    if (glidesStill != 0)
    {
        // What the glides below would leave as it is, once a step of them has moved nothing.
        driveOff = drive < 1.0e-4 && driveTarget < 1.0e-4;
        mixOff = mix < 1.0e-4 && (mixTarget < 1.0e-4 || driveOff);
    }
    else
    {
        const double before[] = { drive, flux, tone, mix };
        const std::uint8_t movingBefore = driveMoving;
        dsp::glide (drive, driveTarget, paramGlide);
        // From a move of the drive until it has settled on its target; the glide from preparation
        // to the first drive starts on silence and is no move.
        if (driveTarget != lastDriveTarget)
        {
            driveMoving = lastDriveTarget >= 0.0 ? 1 : 0;
            lastDriveTarget = driveTarget;
        }
        if (std::abs (driveTarget - drive) <= 1.0e-6)
            driveMoving = 0;
        dsp::glide (flux, dsp::clamp (settings.flux, 0.0, 1.0), paramGlide);
        dsp::glide (tone, dsp::clamp (settings.tone, -1.0, 1.0), paramGlide);

        driveOff = drive < 1.0e-4 && driveTarget < 1.0e-4;
        if (driveOff)
            drive = 0.0;
        // A running stage that its drive switches off fades its shaped part out first, as the mix
        // would.
        dsp::glide (mix, driveOff && bypassed == 0 ? 0.0 : mixTarget, paramGlide);
        mixOff = mix < 1.0e-4 && (mixTarget < 1.0e-4 || driveOff);
        if (mixOff)
            mix = 0.0;
        glidesStill = dsp::sameBits (before[0], drive) && dsp::sameBits (before[1], flux) && dsp::sameBits (before[2], tone)
                           && dsp::sameBits (before[3], mix) && movingBefore == driveMoving
                    ? 1 : 0;
    }
    if (mixOff || (driveOff && bypassed != 0))
    {
        upsamplePrev[0] = inLeft;
        upsamplePrev[1] = inRight;
        if (bypassed == 0)
            glidesStill = 0; // the mix glides to another target from here
        bypassed = 1;
        return { inLeft, inRight };
    }

    const double preGain = 1.0 + 9.5 * drive * drive;
    const double shapeGain = 1.0 + 4.8 * drive;
    const double tilt = 0.65 * tone;
    if (bypassed != 0)
    {
        glidesStill = 0;
        engage (hq ? doubleRateCoefficients : rateCoefficients, preGain, tilt);
        bypassed = 0;
    }
    else if (driveMoving != 0 && preGain != adaaGain)
    {
        retakeAtGain (preGain);
    }
    adaaGain = preGain;

    double yL, yR;
    if (! hq)
    {
        yL = shapeChannel (0, rateCoefficients, inLeft, preGain, shapeGain, tilt);
        yR = shapeChannel (1, rateCoefficients, inRight, preGain, shapeGain, tilt);
    }
    else
    {
        // linear-interpolation upsampling, two shaper steps, two-pole decimation low-pass
        const double midLeft = 0.5 * (inLeft + upsamplePrev[0]);
        const double midRight = 0.5 * (inRight + upsamplePrev[1]);
        upsamplePrev[0] = inLeft;
        upsamplePrev[1] = inRight;

        const double subLeft[2] = { midLeft, inLeft };
        const double subRight[2] = { midRight, inRight };
        for (int k = 0; k < 2; ++k)
        {
            const double sL = shapeChannel (0, doubleRateCoefficients, subLeft[k], preGain, shapeGain, tilt);
            const double sR = shapeChannel (1, doubleRateCoefficients, subRight[k], preGain, shapeGain, tilt);
            decimate[0] += 0.76 * (sL - decimate[0]);
            decimate[1] += 0.76 * (decimate[0] - decimate[1]);
            decimate[2] += 0.76 * (sR - decimate[2]);
            decimate[3] += 0.76 * (decimate[2] - decimate[3]);
        }
        yL = decimate[1];
        yR = decimate[3];
    }

    const double n = 1.0 / (1.0 + 0.35 * drive);
    return { inLeft + mix * (dsp::clamp (n * yL, -1.5, 1.5) - inLeft),
             inRight + mix * (dsp::clamp (n * yR, -1.5, 1.5) - inRight) };
}

} // namespace vesk
