#pragma once

#include <cstdint>

namespace vesk
{

// One tuning for the engine, copied whole.
struct TuningTable
{
    double frequencies[128];
    std::uint8_t inScale[128];
    double periodRatio;
    std::int32_t stepsPerPeriod;
    std::uint8_t isStandard; // 1 only for plain 12-TET with key 69 at 440 Hz

    // Equal temperament, key 69 at 440 Hz, every key in scale.
    static TuningTable standard() noexcept;
};

} // namespace vesk
