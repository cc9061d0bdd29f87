#pragma once

#include "engine/modulation/Lfo.h"
#include "engine/patch/ModulationTarget.h"
#include "engine/patch/PatchValues.h"

#include <cstdint>

namespace vesk
{

// One amount per modulation destination (None has none), in the destination's own unit.
struct ModulationOffsets
{
    double amount[numModulationTargets - 1] {};
    std::uint8_t active = 0;

    // The amount of a destination; 0 for None and anything outside the table.
    double of (ModulationTarget target) const noexcept
    {
        return isModulationTarget (target) ? amount[static_cast<int> (target) - 1] : 0.0;
    }
};

// Adds amount times the target's scale to the target's entry.
void addModulationOffset (ModulationTarget target, ModulationOffsets& out, double amount) noexcept;

// Per-note aftertouch or slide on one voice-level field of a settings copy.
void applyVoiceModulation (VoiceSettings& settings, ModulationTarget target, double amount) noexcept;

// The patch's voice settings with the voice-level offsets and the smoothed bend applied.
VoiceSettings modulatedVoice (const VoiceSettings& base, const ModulationOffsets& offsets, double smoothBend,
                              double pitchBendRange) noexcept;

// The two LFOs, the random source and the mod wheel, evaluated at the control rate.
struct ModulationBank
{
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    Lfo lfo1;
    Lfo lfo2;
    double randomPhase = 0.0;
    double randomHeld = 0.0;
    double randomValue = 0.0;
    std::uint32_t randomState = 0x7f4a7c15u;
    ModulationOffsets storedOffsets;
    std::int32_t controlCounter = 0;

    // Advances the sources by n frames under the patch's settings, with the smoothed mod wheel,
    // and fills out (which the caller has cleared).
    void process (int n, const PatchValues& patch, double modWheel, ModulationOffsets& out) noexcept;

    // A note start restarts every envelope-mode LFO from its beginning.
    void restartEnvelopes (const PatchValues& patch) noexcept;
};

} // namespace vesk
