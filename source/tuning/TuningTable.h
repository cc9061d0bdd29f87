#pragma once

#include <cstdint>

namespace vesk
{

// One tuning for the engine, copied whole.
struct TuningTable
{
    double frequencies[128];     // Hz per MIDI key; 0.0 for a key outside the scale
    std::uint8_t inScale[128];   // 1 = the key sounds
    double periodRatio;
    std::int32_t stepsPerPeriod;
    std::uint8_t isStandard;     // 1 only for plain 12-TET with key 69 at 440 Hz: the engine then derives pitch itself

    // Equal temperament, key 69 at 440 Hz, every key in scale.
    static TuningTable standard() noexcept;

    // Plain equal temperament on the reference clamped to 200..880 Hz; standard only at 440 Hz.
    static TuningTable equalTempered (double referenceHz) noexcept;

    bool allFrequenciesFinite() const noexcept;
};

constexpr double minKeyFrequency = 8.0;
constexpr double maxKeyFrequency = 22000.0;

// Limits x to lo..hi; NaN gives lo, so no clamp lets a NaN through.
inline double clampOrLow (double x, double lo, double hi) noexcept
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

inline double clampKeyFrequency (double hz) noexcept
{
    return clampOrLow (hz, minKeyFrequency, maxKeyFrequency);
}

} // namespace vesk
