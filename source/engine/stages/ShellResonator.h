#pragma once

#include "engine/dsp/DspHelpers.h"

#include <cstdint>

namespace vesk
{

// The shared shell: 96 two-pole modes (32 low, 64 high) that every voice excites together.
// The mode arrays are kept as plain contiguous arrays so the mode loop vectorises.
class ShellResonator
{
public:
    static constexpr int lowModeCount = 32;
    static constexpr int highModeCount = 64;
    static constexpr int modeCount = lowModeCount + highModeCount;
    static constexpr int ringLength = 512; // power of two; the pre-delay index is masked
    static constexpr int ringMask = ringLength - 1;

    struct Output
    {
        double left, right, feedback;
    };

    // Sets the rate (at least 8000 Hz), clears every state and computes the initial mode set.
    void prepare (double newSampleRate) noexcept;

    // Clears the mode states, ring and followers in place; keeps the coefficients and the noise state.
    void reset() noexcept;

    // Recomputes the pre-delay and the mode coefficients; leaves the states alone.
    void update (double shellSize, double decaySec, double hfDamping, double resDensity) noexcept;

    Output process (double lowIn, double highIn) noexcept;

    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    std::int32_t preDelaySamples = 96;
    alignas (32) double feedback1[modeCount] = {};
    alignas (32) double feedback2[modeCount] = {};
    alignas (32) double inputGain[modeCount] = {};
    alignas (32) double gainLeft[modeCount] = {};
    alignas (32) double gainRight[modeCount] = {};
    alignas (32) double couplingGain[lowModeCount] = {};
    alignas (32) double state1[modeCount] = {};
    alignas (32) double state2[modeCount] = {};
    double preDelayRing[ringLength] = {};
    std::int32_t ringPos = 0;
    double allpassState1 = 0.0, allpassState2 = 0.0;
    double highEnvelope = 0.0;
    std::uint32_t noiseState = 0xa5a5f00du;
    double shellLevel = 0.0;
    std::int32_t quietFrames = 0; // frames in a row with both inputs zero
    std::uint8_t resting = 0; // every state is exactly zero since the last reset or fall to silence

    // What process (0, 0) does while resting, which returns silence: the noise, the ring and the
    // level move on.
    void restStep() noexcept;

private:
    // After a stretch without input, clears the states once they have all fallen below the rest
    // floor, so the resting path takes over.
    void restIfSilent() noexcept;
};

// Called on every frame of silence: inline, so that the silent frame makes no calls.
inline void ShellResonator::restStep() noexcept
{
    dsp::xorshift (noiseState);
    ringPos = (ringPos + 1) & ringMask;
    shellLevel *= 0.985;
    dsp::settle (shellLevel);
}

} // namespace vesk
