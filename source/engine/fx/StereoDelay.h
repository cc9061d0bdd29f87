#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/SampleLine.h"
#include "engine/fx/StereoSample.h"

#include <cstdint>
#include <limits>

namespace vesk
{

// The delay's controls, set once per control tick; the unit glides toward them.
struct DelaySettings
{
    bool hq = true;          // cubic reads and three diffusion allpasses, else linear and one
    double mix = 0.0;
    double timeMs = 280.0;
    double inertia = 0.35;   // how slowly the time follows
    double feedback = 0.38;  // up to 1.12, past unity into a soft limit
    double rotate = 0.35;    // rotation of the feedback between the sides
    double diffuse = 0.2;
    double tone = -0.15;     // -1 dark .. 1 bright
    double reverse = 0.0;
};

// Stereo feedback delay of up to 261888 samples: an inertial time glide, a cross-fade to two
// reverse heads, an allpass diffuser, a bipolar tone filter, rotated feedback and a soft-clipped write.
class StereoDelay
{
public:
    static constexpr int ringLength = 262144;
    static constexpr std::uint32_t ringMask = ringLength - 1;

    StereoDelay();

    // Rate and settings glide, sizes the rings (the only allocation), then reset().
    void prepare (double rate);

    // Clears the rings (at no cost whatever their length); every state and setting back to its
    // start value.
    void reset() noexcept;

    // Clears the rings and the filter states in place; the settings, their glides, the time and
    // the positions carry on.
    void silence() noexcept;

    void setSettings (const DelaySettings& next) noexcept
    {
        settings = next;
        glidesStill = 0;
    }

    StereoSample process (double inLeft, double inRight) noexcept;

    double sampleRate = 48000.0;
    double glide = 0.0;
    SampleLine<float> ringLeft, ringRight;
    std::int32_t writeIndex = 0;
    double delaySamples = 0.0;
    double mix = 0.0, feedback = 0.35, rotate = 0.25, diffuse = 0.0;
    double tone = 0.0, reverse = 0.0;
    double reversePhase = 0.0;
    double level = 0.0;
    double lastInertia = 0.0;
    std::uint8_t glidesStill = 0; // every glided setting and the delay time on target since the settings came

    // True when process (+0, +0) would take the idle path with its glides still and blank rings;
    // silenceStep then does all it would do.
    bool passesSilence() const noexcept;
    void silenceStep() noexcept;
    double inertiaGlide = 0.0;
    double diffuseLeft[3] {}, diffuseRight[3] {};
    // How far the diffused signal has replaced the plain one: the allpasses switch in and out
    // over 8 ms, in steps of diffuseStep, rather than at once.
    double diffuseBlend = 0.0, diffuseStep = 1.0 / 384.0;
    double toneLowLeft = 0.0, toneBandLeft = 0.0, toneLowRight = 0.0, toneBandRight = 0.0;
    // The tone filter's coefficient and the rotation's cosine and sine, for the tone and rotation
    // they were last worked out for: they only move while those glide.
    double toneFor = std::numeric_limits<double>::quiet_NaN(), toneCoefficient = 0.0;
    double rotateFor = std::numeric_limits<double>::quiet_NaN(), rotateCos = 1.0, rotateSin = 0.0;
    DelaySettings settings;

private:
    void resetValues() noexcept;
    void write (double left, double right) noexcept;
};

// Called on every frame of silence: inline, so that the silent frame makes no calls.
inline bool StereoDelay::passesSilence() const noexcept
{
    return glidesStill != 0 && dsp::isPositiveZero (mix) && ! (settings.mix >= 1.0e-4 || level >= 1.0e-8) && ringLeft.blank()
        && ringRight.blank();
}

inline void StereoDelay::silenceStep() noexcept
{
    writeIndex = (std::int32_t) ((std::uint32_t) (writeIndex + 1) & ringMask);
    ringLeft.clear ((std::uint32_t) writeIndex);
    ringRight.clear ((std::uint32_t) writeIndex);
}

} // namespace vesk
