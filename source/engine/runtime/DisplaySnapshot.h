#pragma once

#include <cstdint>

namespace vesk
{

// What the engine publishes for the editor every 256 frames.
struct DisplaySnapshot
{
    float lfo1Phase = 0.0f;
    float lfo2Phase = 0.0f;
    std::int32_t laneStep = -1;
};

} // namespace vesk
