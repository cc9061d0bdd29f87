#pragma once

#include "engine/fx/StereoSample.h"

#include <cstdint>
#include <vector>

namespace vesk
{

// Stereo feedback delay of up to 261888 samples: an inertial time glide, a cross-fade to two
// reverse heads, an allpass diffuser, a bipolar tone filter, rotated feedback and a soft-clipped write.
class StereoDelay
{
public:
    static constexpr int ringLength = 262144;
    static constexpr std::uint32_t ringMask = ringLength - 1;

    StereoDelay();

    // Rate and settings glide, then reset().
    void prepare (double rate);

    // Sizes (only if needed) and zeroes the rings; every state and setting back to its start value.
    void reset();

    StereoSample process (bool hq, double inLeft, double inRight, double mix, double timeMs, double inertia,
                          double feedback, double rotate, double diffuse, double tone, double reverse) noexcept;

    double sampleRate = 48000.0;
    double glide = 0.0;
    std::vector<float> ringLeft, ringRight;
    std::int32_t writeIndex = 0;
    double delaySamples = 0.0;
    double mix = 0.0, feedback = 0.35, rotate = 0.25, diffuse = 0.0;
    double tone = 0.0, reverse = 0.0;
    double reversePhase = 0.0;
    double level = 0.0;
    double lastInertia = 0.0;
    double inertiaGlide = 0.0;
    double diffuseLeft[3] {}, diffuseRight[3] {};
    double toneLowLeft = 0.0, toneBandLeft = 0.0, toneLowRight = 0.0, toneBandRight = 0.0;

private:
    void resetValues() noexcept;
    void write (double left, double right) noexcept;
};

} // namespace vesk
