#pragma once

#include "engine/voice/MalletExciter.h"
#include "engine/voice/WaveguideString.h"
#include "processor/PatchValues.h"

#include <cstdint>

namespace vesk
{

// One of the engine's 16 voices: a modal resonator bank with its mallet and string.
struct ModalVoice
{
    double sampleRate = 48000.0;
    double subStepRate = 96000.0;
    double subStepPeriod = 1.0 / 96000.0;
    MalletExciter mallet;
    WaveguideString string;
    double stringOutLeft = 0.0;
    double stringOutRight = 0.0;
    std::uint8_t active = 0;
    std::uint8_t held = 0;
    std::uint8_t released = 0;
    std::int32_t note = -1;
    std::int32_t channel = 1;
    std::uint64_t startStamp = 0;
    double bendTarget = 0.0;
    double bend = 0.0;
    double pressureTarget = 0.0;
    double pressure = 0.0;
    double slideTarget = 0.0;
    double slide = 0.0;
    std::uint8_t expressionActive = 0;
    double smoothedLevel = 0.0;
    std::uint32_t noiseSeed = 0xcafebabeu;

    void configure (const VoiceSettings& settings, bool force) noexcept;

    // Inactive and silent; the string is left to WaveguideString::reset.
    void clearToIdle() noexcept;
};

} // namespace vesk
