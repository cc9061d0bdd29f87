#pragma once

#include <cstdint>
#include <vector>

namespace vesk
{

// Early reflections and two feedback delay networks.
struct Rvx4Reverb
{
    static constexpr int lineLength = 16384;
    static constexpr int preDelayLength = 32768;
    static constexpr int earlyLength = 16384;

    double sampleRate = 48000.0;
    double glide = 0.0;
    std::uint8_t needsUpdate = 1;
    std::vector<float> linesA[16];
    std::vector<float> linesB[16];
    std::vector<float> preDelayLeft;
    std::vector<float> preDelayRight;
    std::vector<float> earlyLeft;
    std::vector<float> earlyRight;

    // Rings to their lengths and zeroed (allocating only when a ring has the wrong size),
    // positions, states and settings as after a reset.
    void reset();
};

} // namespace vesk
