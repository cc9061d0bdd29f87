#pragma once

#include "engine/patch/PatchValues.h"

#include <cstdint>

namespace vesk
{

// One LFO's running state, advanced at the control rate from its settings in the patch. The
// engine has two, each driven by its own LfoSettings.
struct Lfo
{
    double phase = 0.0;
    double value = 0.0; // the published, smoothed output
    double smoothed = 0.0;
    double held = 0.0; // sample-and-hold draw
    double chaos = 0.0;
    double chaosTarget = 0.0;
    std::uint8_t done = 0; // an envelope that has run to its end

    // Moves the phase by h seconds and, when routed, the output toward the shape's value by
    // smoothing. The random shapes draw from the shared random state.
    void advance (const LfoSettings& settings, double h, double smoothing, std::uint32_t& randomState) noexcept;

    // A note start restarts an envelope-mode LFO from its beginning.
    void restartEnvelope (const LfoSettings& settings) noexcept;

    // The settings have at least one live destination.
    static bool isRouted (const LfoSettings& settings) noexcept;
};

} // namespace vesk
