#pragma once

#include "engine/voice/ModalVoice.h"

#include <cstdint>

namespace vesk
{

// The voice-to-voice coupling: each sounding voice hears the motion of the others at octave,
// fifth, fourth and near-unison distances. The pairs it joins, with their weights, are rebuilt
// only when the sounding voices, their notes or the sympathy change.
class VoiceCoupling
{
public:
    static constexpr int numVoices = 16;

    // Every voice's input at 0.
    void clear() noexcept;

    // Every voice's input for this frame from the voices' motion.
    void compute (const ModalVoice* voices, double sympathy) noexcept;

    // What compute does while no voice is active, without looking at the voices; the inputs were
    // cleared as the last voice ended.
    void computeIdle (const ModalVoice* voices, double amount) noexcept
    {
        if (amount > 1e-4 && (activeMask != 0 || amount != sympathy))
            rebuildPairs (voices, 0, amount);
    }

    // The coupling input of voice v.
    double input (int v) const noexcept { return inputs[v]; }

    double inputs[numVoices] {};

    std::uint32_t activeMask = 0; // bit v: voice v sounds
    std::int32_t notes[numVoices] {};
    double sympathy = -1.0;
    std::int32_t count = 0;
    std::uint8_t first[120] {}, second[120] {}; // voice indices, first < second, in list order
    double weight[120] {};

private:
    void rebuildPairs (const ModalVoice* voices, std::uint32_t activeMask, double sympathy) noexcept;
};

} // namespace vesk
