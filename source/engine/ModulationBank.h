#pragma once

#include <cstdint>

namespace vesk
{

// One amount per modulation destination, in the destination's own unit.
struct ModulationOffsets
{
    double amount[18] {};
    std::uint8_t active = 0;
};

// The two LFOs and the random source.
struct ModulationBank
{
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    double lfo1Phase = 0.0;
    double lfo2Phase = 0.0;
    double lfo1Value = 0.0;
    double lfo2Value = 0.0;
    double lfo1Smoothed = 0.0;
    double lfo2Smoothed = 0.0;
    double lfo1Held = 0.0;
    double lfo2Held = 0.0;
    double lfo1Chaos = 0.0;
    double lfo2Chaos = 0.0;
    double lfo1ChaosTarget = 0.0;
    double lfo2ChaosTarget = 0.0;
    double randomPhase = 0.0;
    double randomHeld = 0.0;
    double randomValue = 0.0;
    std::uint8_t lfo1Done = 0;
    std::uint8_t lfo2Done = 0;
    std::uint32_t randomState = 0x7f4a7c15u;
    ModulationOffsets storedOffsets;
    std::int32_t controlCounter = 0;
};

} // namespace vesk
