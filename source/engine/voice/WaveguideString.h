#pragma once

#include <cstdint>
#include <vector>

namespace vesk
{

// The voice's two-polarisation plucked string.
struct WaveguideString
{
    static constexpr int lineLength = 8192;
    static constexpr int ringLength = 2048;

    double sampleRate = 48000.0;
    double buzzDcPole = 0.9985;
    double loopDcPole = 0.99985;
    double energySlowCoef = 0.003;
    double energyFastCoef = 0.04;
    double peakRiseCoef = 0.02;
    double peakFallCoef = 0.001;
    double burstFilterA1 = 0.0;
    double burstFilterA2 = 0.0;
    double burstFilterA3 = 0.0;
    double burstFilterK = 0.7;
    std::uint32_t noiseSeed = 0x91a4f3b7u;
    std::vector<double> lineA;
    std::vector<double> lineB;
    std::vector<double> excitationRing;
    std::uint8_t active = 0;

    // Lines to their lengths and zeroed (allocating only when too small), states cleared.
    void reset();
};

} // namespace vesk
