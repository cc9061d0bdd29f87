#pragma once

#include "engine/fx/SaturatorCoefficients.h"
#include "engine/fx/StereoSample.h"

namespace vesk
{

// Two shapers per channel cross-faded by flux: an envelope-biased tanh and an antiderivative
// anti-aliased tanh on a low-passed copy, differentiated back; a tone tilt before them, its partial
// removal and a DC blocker after. In HQ mode the stage runs at twice the rate.
class AdaaSaturator
{
public:
    AdaaSaturator();

    // Rate, settings glide, both coefficient records; settings to their start values, states 0.
    void prepare (double rate) noexcept;

    // Clears the signal states; the rate, coefficients and smoothed settings stay.
    void reset() noexcept;

    // One stereo sample of the stage. drive is the target after its modulation offset.
    StereoSample processStage (bool hq, double inLeft, double inRight, double drive, double flux,
                               double tone, double mix) noexcept;

    // One shaper step of one channel (0 left, 1 right) at the rate of c.
    double process (int channel, const SaturatorCoefficients& c, double x, double preGain, double shapeGain,
                    double tilt) noexcept;

    struct ChannelState
    {
        double lowState = 0.0;
        double shapedPrev = 0.0;
        double adaaInPrev = 0.0;
        double adaaAntiPrev = 0.0;
        double envelope = 0.0;
        double toneLow = 0.0;
        double postLow = 0.0;
        double dcIn = 0.0;
        double dcOut = 0.0;
    };

    double sampleRate = 48000.0;
    double paramGlide = 0.0;
    double drive = 0.0, flux = 0.5, tone = 0.0, mix = 1.0;
    SaturatorCoefficients rateCoefficients, doubleRateCoefficients;
    ChannelState channels[2];
    double upsamplePrev[2] {};
    double decimate[4] {}; // d0, d1 of the left channel, then of the right
};

} // namespace vesk
