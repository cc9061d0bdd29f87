#pragma once

#include "tuning/KeyboardMapping.h"

#include <cstdint>

namespace vesk
{

// A keyboard mapping in storage of its own size, so that a table can be built from it on the audio
// thread. The readers never give more than 128 keys; keys past that count as not mapped.
struct FixedKeyboardMapping
{
    static constexpr int maxKeys = 128;

    std::int32_t mapSize = 0;
    std::int32_t firstNote = 0;
    std::int32_t lastNote = 127;
    std::int32_t middleNote = 60;
    std::int32_t referenceNote = 69;
    double referenceFrequency = 440.0;
    std::int32_t octaveDegree = 0;
    std::int32_t numKeys = 0;
    std::int32_t keys[maxKeys] {};

    static FixedKeyboardMapping of (const KeyboardMapping& mapping) noexcept;
};

} // namespace vesk
