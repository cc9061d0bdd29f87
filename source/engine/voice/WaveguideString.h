#pragma once

#include <cstdint>

namespace vesk
{

// Two-polarisation plucked string that a voice blends with its modes.
// Placeholder: it holds what the voice writes and renders silence; the full string replaces it.
struct WaveguideString
{
    double sampleRate = 48000.0;
    double frequency = 261.63;
    double pluckPosition = 0.26;
    double pluckLevel = 0.8;
    double delayTarget[2] = { 183.0, 183.2 };
    double delay[2] = { 183.0, 183.2 };
    double splitMix = 0.25;
    double dampCoefficient = 0.35;
    double loss[4] = { 0.996, 0.996, 0.002, 0.998 };
    double stiffness = 0.0;
    double jawari = 0.0;
    double lengthWeight = 1.0;
    std::int32_t burstRemaining = 0;
    std::int32_t burstLength = 1;
    double activity = 0.0;
    std::int32_t quietCount = 0;
    std::uint8_t active = 0;

    void reset() noexcept;
    void process (double excitation, double shellDrive, double bowAmount, double spread,
                  double& left, double& right, double& shell) noexcept;
};

} // namespace vesk
