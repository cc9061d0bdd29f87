#pragma once

#include <cstdint>

namespace vesk
{

// The shared 96-mode shell that all voices excite.
struct ShellResonator
{
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    std::int32_t preDelaySamples = 96;
    double state1[96] {};
    double state2[96] {};
    double preDelayRing[512] {};
    std::int32_t ringPos = 0;
    double allpassState1 = 0.0;
    double allpassState2 = 0.0;
    double highEnvelope = 0.0;
    std::uint32_t noiseState = 0xa5a5f00du;
    double shellLevel = 0.0;

    // The initial mode set for sampleRate.
    void prepare() noexcept;

    // Mode states, ring and followers to zero; coefficients and noise stay.
    void reset() noexcept;

    void update (double shellSize, double decaySec, double hfDamping, double resDensity) noexcept;
};

} // namespace vesk
