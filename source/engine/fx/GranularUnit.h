#pragma once

#include <cstdint>
#include <vector>

namespace vesk
{

// Granular effect over a recorded stereo ring.
struct GranularUnit
{
    static constexpr int ringLength = 131072;

    double sampleRate = 48000.0;
    std::vector<float> ringLeft;
    std::vector<float> ringRight;
    std::int32_t writeIndex = 0;
    std::uint32_t noiseState = 0x9e3779b9u;

    // Rate, rings of ringLength zeros (storage reused when large enough), grain slots and windows.
    void prepare (double newSampleRate);

    // Rings zeroed in place, write index 0, grain slots as after prepare.
    void reset() noexcept;
};

} // namespace vesk
