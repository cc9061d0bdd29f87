#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace vesk
{

// The sound in force as a host and the editor see it: the factory program's index, the name shown
// for the sound, a counter that moves with either, the guard that keeps a host's program 0 from
// replacing a restored sound, and the reset that the next block makes for a new sound or a PANIC.
// Threads: the message thread and the host's main thread write it; the audio thread takes the
// reset, the editor reads the name and the counter, and a host reads the index from any thread.
class ProgramSelection
{
public:
    ProgramSelection() = default;

    // Why the next block resets, as bits taken by exchange: a new sound (program or user preset)
    // clears what rang and then plays the block with its events; PANIC also silences the block
    // and drops its events.
    enum ResetReason : std::uint8_t
    {
        resetForPanic = 1,
        resetForNewSound = 2
    };

    int index() const noexcept { return currentIndex.load(); }
    void setIndex (int index) noexcept { currentIndex.store (index); }

    // Under a lock of its own: the message thread and the host's main thread both set it.
    juce::String name() const;
    void setName (const juce::String& name);

    // Moves whenever the index or the name changes, from any source.
    int changes() const noexcept { return changeCounter.load(); }
    void countChange() noexcept { changeCounter.fetch_add (1); }

    // Program 0 selected before the guard's end (the millisecond counter's time) changes nothing.
    void guardProgramZeroUntil (double endMs) noexcept { programZeroGuardEndMs.store (endMs); }
    void endProgramZeroGuard() noexcept { programZeroGuardEndMs.store (0.0); }
    double programZeroGuardEnd() const noexcept { return programZeroGuardEndMs.load(); }

    void requestReset (ResetReason reason) noexcept { resetRequest.fetch_or (reason); }
    // The reasons asked for since the last take; audio thread.
    std::uint8_t takeResetRequest() noexcept { return resetRequest.exchange (0); }
    std::uint8_t pendingReset() const noexcept { return resetRequest.load(); }

private:
    std::atomic<int> currentIndex { 0 };
    mutable juce::CriticalSection nameLock;
    juce::String currentName { "Steel Drum (Classic)" };
    std::atomic<int> changeCounter { 1 };
    std::atomic<double> programZeroGuardEndMs { 0.0 };
    std::atomic<std::uint8_t> resetRequest { 0 };

    JUCE_DECLARE_NON_COPYABLE (ProgramSelection)
};

} // namespace vesk
