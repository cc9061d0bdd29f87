#pragma once

#include "engine/patch/PatchValues.h"
#include "processor/ArpOutput.h"

#include <cstdint>

namespace juce
{
class AudioPlayHead;
}

namespace vesk
{

// One note of the held chord; the pair (note, channel) identifies it.
struct HeldNote
{
    int note = 60;
    float velocity = 0.8f;
    int channel = 1;
    std::uint8_t keyDown = 1; // 0: released, but latch or the pedal keeps it in the chord
};

// One scheduled note start or note end.
struct ArpEvent
{
    int delay = 0; // fires in the first sample in which it is 0 or less
    std::uint8_t isNoteOn = 1;
    std::uint8_t note = 60;
    float velocity = 0.8f;
    int channel = 1;
    std::uint32_t tag = 0; // the start this event belongs to
};

// Arpeggiator clock, held chord and step lane. Audio thread only; nothing allocates.
// noteOn and noteOff follow the latch switch as the last beginBlock saw it.
struct ArpState
{
    static constexpr int maxHeld = 32;
    static constexpr int maxPending = 96;
    static constexpr int maxListed = 128;

    double sampleRate = 48000.0;
    HeldNote heldNotes[maxHeld];
    int heldCount = 0;
    std::uint8_t latchReleased = 0;
    std::uint8_t sustainHeld = 0;
    std::uint8_t wasEnabled = 0;
    std::uint8_t wasLatched = 0;
    // Wrapping counters: a chord held for days must not overflow.
    std::uint32_t patternPosition = 0;
    std::uint32_t stepCounter = 0;
    int countdown = 0;
    std::uint32_t rollAlternation = 0;
    int laneStep = -1;
    ArpEvent pending[maxPending];
    int pendingCount = 0;
    // Per MIDI note, bit c - 1 while a start on channel c has not been ended by the arpeggiator.
    std::uint16_t soundingChannels[128] {};
    // The tag of the start that sounds on each note and channel.
    std::uint32_t soundingTag[128][16] {};
    std::uint32_t lastTag = 0;
    std::uint32_t rngState = 0xCAFE9123u;

    // Once per block: reacts to the arpeggiator or its latch being switched off; returns the tempo (BPM).
    double beginBlock (const ArpSettings& settings, juce::AudioPlayHead* playHead, ArpOutput& output) noexcept;

    void noteOn (int note, float velocity, int channel, ArpOutput& output) noexcept;
    void noteOff (int note, int channel, ArpOutput& output) noexcept;
    void sustainChanged (bool down, const ArpSettings& settings, ArpOutput& output) noexcept;
    // Drops the scheduled events, ends every note it started and empties the chord.
    void stop (bool clearSustain, ArpOutput& output) noexcept;
    void processSample (const ArpSettings& settings, double tempo, ArpOutput& output) noexcept;

    // Forgets the chord, the scheduled events and the sounding notes without ending them.
    void clear() noexcept;

private:
    void startChord (int note, float velocity, int channel) noexcept;
    void removeReleasedNotes() noexcept;
    bool anyKeyDown() const noexcept;
    bool anySounding() const noexcept;
    // Drops the scheduled events, ends every sounding note and shows the lane idle.
    void silence (ArpOutput& output) noexcept;

    void fireStep (const ArpSettings& settings, double tempo, ArpOutput& output) noexcept;
    void playStep (const ArpSettings& settings, int stepLength, float level, ArpOutput& output) noexcept;
    int buildNoteList (const ArpSettings& settings, HeldNote* list) const noexcept;
    int chooseEntry (int mode, int count) noexcept;
    void strum (const ArpSettings& settings, const HeldNote* list, int count, int gate, float level,
                ArpOutput& output) noexcept;
    void playHit (const HeldNote& entry, float velocity, int onset, int length, bool startsNow,
                  ArpOutput& output) noexcept;
    bool schedule (const ArpEvent& event) noexcept;

    void startNote (int note, int channel, float velocity, std::uint32_t tag, ArpOutput& output) noexcept;
    void endNote (int note, int channel, ArpOutput& output) noexcept;
    void endAllSounding (ArpOutput& output) noexcept;
};

} // namespace vesk
