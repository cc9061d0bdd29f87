#pragma once

#include "engine/ModulationTarget.h"
#include "engine/PatchValues.h"

#include <cstdint>

namespace vesk
{

// One amount per modulation destination, in the destination's own unit.
struct ModulationOffsets
{
    double amount[18] {};
    std::uint8_t active = 0;

    // The amount of a destination; 0 for None and anything outside the table.
    double of (ModulationTarget target) const noexcept
    {
        const int t = static_cast<int> (target);
        return isModulationTarget (t) ? amount[t - 1] : 0.0;
    }
};

// A destination with a depth that counts.
inline bool hasRoute (int target, double depth) noexcept
{
    return isModulationTarget (target) && (depth > 1e-4 || depth < -1e-4);
}

// Adds amount times the target's scale to the target's entry.
void addModulationOffset (int target, ModulationOffsets& out, double amount) noexcept;

// Per-note aftertouch or slide on one voice-level field of a settings copy.
void applyVoiceModulation (VoiceSettings& settings, int target, double amount) noexcept;

// The patch's voice settings with the voice-level offsets and the smoothed bend applied.
VoiceSettings modulatedVoice (const VoiceSettings& base, const ModulationOffsets& offsets, double smoothBend,
                              double pitchBendRange) noexcept;

// The two LFOs and the random source, evaluated at the control rate.
struct ModulationBank
{
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    double lfo1Phase = 0.0;
    double lfo2Phase = 0.0;
    double lfo1Value = 0.0;
    double lfo2Value = 0.0;
    double lfo1Smoothed = 0.0;
    double lfo2Smoothed = 0.0;
    double lfo1Held = 0.0;
    double lfo2Held = 0.0;
    double lfo1Chaos = 0.0;
    double lfo2Chaos = 0.0;
    double lfo1ChaosTarget = 0.0;
    double lfo2ChaosTarget = 0.0;
    double randomPhase = 0.0;
    double randomHeld = 0.0;
    double randomValue = 0.0;
    std::uint8_t lfo1Done = 0;
    std::uint8_t lfo2Done = 0;
    std::uint32_t randomState = 0x7f4a7c15u;
    ModulationOffsets storedOffsets;
    std::int32_t controlCounter = 0;

    // Advances the sources by n frames and fills out (which the caller has cleared).
    void process (int n, const LfoSettings& lfo1, const LfoSettings& lfo2, double rndModRate, double rndModSmooth,
                  int rndModTarget, double rndModDepth, int mwTarget, double mwDepth, double modWheel,
                  ModulationOffsets& out) noexcept;

    // A note start restarts every envelope-mode LFO from its beginning.
    void restartEnvelopes (const LfoSettings& lfo1, const LfoSettings& lfo2) noexcept;

    // The LFO has at least one live destination.
    static bool isRouted (const LfoSettings& lfo) noexcept;

private:
    struct LfoState
    {
        double& phase;
        double& value;
        double& smoothed;
        double& held;
        double& chaos;
        double& chaosTarget;
        std::uint8_t& done;
    };

    void advanceLfo (const LfoSettings& lfo, LfoState s, double h, double smoothing) noexcept;
};

} // namespace vesk
