#pragma once

#include "engine/dsp/DcBlocker.h"
#include "engine/dsp/DspHelpers.h"
#include "engine/fx/SaturatorCoefficients.h"
#include "engine/fx/StereoSample.h"

#include <cstdint>

namespace vesk
{

// The saturation's controls, set once per control tick; the stage glides toward them.
struct SaturationSettings
{
    bool hq = true;     // twice-oversampled, else at the rate
    double drive = 0.0; // with its modulation offset
    double flux = 0.5;  // biased tanh .. anti-aliased smooth shaper
    double tone = 0.0;  // -1 .. 1 tilt
    double mix = 1.0;
};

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

    void setSettings (const SaturationSettings& next) noexcept
    {
        settings = next;
        glidesStill = 0;
    }

    // One stereo sample of the stage.
    StereoSample process (double inLeft, double inRight) noexcept;

    // One shaper step of one channel (0 left, 1 right) at the rate of c.
    double shapeChannel (int channel, const SaturatorCoefficients& c, double x, double preGain, double shapeGain,
                         double tilt) noexcept;

    struct ChannelState
    {
        double lowBefore = 0.0; // lowState one step before its last value
        double lowState = 0.0;
        double shapedPrev = 0.0;
        double adaaInPrev = 0.0;
        double adaaAntiPrev = 0.0;
        double envelope = 0.0;
        double toneLow = 0.0;
        double postLow = 0.0;
        double bias = 0.0, biasTanh = 0.0; // tanh of the last bias: loud signals hold it at its top
        DcBlocker dc;
    };

    double sampleRate = 48000.0;
    double paramGlide = 0.0;
    double drive = 0.0, flux = 0.5, tone = 0.0, mix = 1.0;
    SaturatorCoefficients rateCoefficients, doubleRateCoefficients;
    ChannelState channels[2];
    double upsamplePrev[2] {}; // also kept while bypassed: the input the shapers start again from
    double decimate[4] {}; // d0, d1 of the left channel, then of the right
    double adaaGain = 1.0; // the pre-gain the antiderivative path's last values were taken at
    double lastDriveTarget = -1.0; // -1 until the first drive after preparation
    std::uint8_t driveMoving = 0;  // 1 while the drive glides after a move
    std::uint8_t bypassed = 1;
    std::uint8_t glidesStill = 0; // the last glide step moved nothing; cleared when the settings come

    // True when process (+0, +0) would pass the silence through bypassed with its glides still;
    // silenceStep then does all it would do.
    bool passesSilence() const noexcept;
    void silenceStep() noexcept;
    SaturationSettings settings;

private:
    // The shaper states of a stage that had been taking the last input, for the first engaged step.
    void engage (const SaturatorCoefficients& c, double preGain, double tilt) noexcept;
    // The antiderivative path's last values taken again at a new pre-gain, so that a moving drive
    // is not differentiated into the output.
    void retakeAtGain (double preGain) noexcept;
};

// Called on every frame of silence: inline, so that the silent frame makes no calls.
inline bool AdaaSaturator::passesSilence() const noexcept
{
    if (glidesStill == 0 || bypassed == 0)
        return false;
    const bool driveOff = drive < 1.0e-4 && dsp::clamp (settings.drive, 0.0, 1.0) < 1.0e-4;
    return driveOff || (mix < 1.0e-4 && dsp::clamp (settings.mix, 0.0, 1.0) < 1.0e-4);
}

inline void AdaaSaturator::silenceStep() noexcept
{
    upsamplePrev[0] = upsamplePrev[1] = 0.0;
}

} // namespace vesk
