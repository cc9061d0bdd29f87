#pragma once

#include "engine/TuningState.h"

#include <cstdint>
#include <vector>

namespace vesk
{

// Twelve sympathetic strings tuned to the active scale.
struct TarafBank
{
    static constexpr int numStrings = 12;
    static constexpr int lineLength = 4096;

    double sampleRate = 48000.0;
    std::vector<float> line[numStrings];
    std::int32_t writePos[numStrings] {};

    // Rate, default coefficients and lines of lineLength zeros (storage reused when large enough).
    void prepare (double newSampleRate);

    // Lines zeroed in place, states cleared; coefficients stay.
    void reset() noexcept;

    void tuneToScale (TuningState& tuning, int root, double decaySec) noexcept;
};

} // namespace vesk
