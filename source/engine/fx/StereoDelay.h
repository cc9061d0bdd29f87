#pragma once

#include <cstdint>
#include <vector>

namespace vesk
{

// Stereo feedback delay with gliding time.
struct StereoDelay
{
    static constexpr int ringLength = 262144;

    double sampleRate = 48000.0;
    std::vector<float> ringLeft;
    std::vector<float> ringRight;
    std::int32_t writeIndex = 0;

    // Rate, rings of ringLength zeros (storage reused when large enough), settings and states.
    void prepare (double newSampleRate);

    // Rings zeroed in place, write index 0, states as after prepare.
    void reset() noexcept;
};

} // namespace vesk
