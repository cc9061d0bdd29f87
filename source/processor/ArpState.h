#pragma once

#include "processor/ArpOutput.h"
#include "processor/PatchValues.h"

namespace juce
{
class AudioPlayHead;
}

namespace vesk
{

// Arpeggiator clock, held notes and step lane.
struct ArpState
{
    double sampleRate = 48000.0;
    int laneStep = -1;

    // Once per block: reacts to the arpeggiator or its latch being switched off; returns the tempo (BPM).
    double beginBlock (const ArpSettings& settings, juce::AudioPlayHead* playHead, ArpOutput& output) noexcept;

    void noteOn (int note, float velocity, int channel, ArpOutput& output) noexcept;
    void noteOff (int note, int channel, ArpOutput& output) noexcept;
    void sustainChanged (bool down, const ArpSettings& settings, ArpOutput& output) noexcept;
    void stop (bool clearSustain, ArpOutput& output) noexcept;
    void processSample (const ArpSettings& settings, double tempo, ArpOutput& output) noexcept;

    // Empties the chord, the scheduled events and the sounding notes; keeps the sample rate.
    void clear() noexcept;
};

} // namespace vesk
