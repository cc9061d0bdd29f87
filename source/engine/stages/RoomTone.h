#pragma once

#include <cstdint>

namespace vesk
{

// The quiet room-noise floor: two filtered noises with a slow wobble of their level.
class RoomTone
{
public:
    // The rate; the filters and the wobble start at rest.
    void prepare (double sampleRate) noexcept;
    // Filters and wobble at rest; the generators run on.
    void clear() noexcept;

    // The noise pair of one frame for the hall tone and the human noise amounts; 0 while the hall
    // tone is off.
    void process (double hall, double humanNoise, double& noiseLeft, double& noiseRight) noexcept
    {
        noiseLeft = noiseRight = 0.0;
        if (hall >= 1e-4 && (humanNoise > 1e-4 || hall > 1e-4))
            sound (hall, noiseLeft, noiseRight);
    }

    double sampleRate = 48000.0;
    double left[5] {};  // a, b, q, p1, p2
    double right[5] {};
    double phase = 0.0; // slow wobble
    std::uint32_t randomLeft = 0x31415927u;
    std::uint32_t randomRight = 0x27182819u;

private:
    void sound (double hall, double& noiseLeft, double& noiseRight) noexcept;
};

} // namespace vesk
