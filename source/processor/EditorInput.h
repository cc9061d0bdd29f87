#pragma once

#include <atomic>
#include <cstdint>

namespace vesk
{

// What the editor plays from the screen: one note-on waiting for the next block, the note-offs as
// one bit per key, the bend wheel, and the controller-1 value that holds the mod wheel over its
// parameter (MIDI moves the bend and the held wheel too, so the wheels on screen follow it).
// Threads: the editor writes it on the message thread (a state restore hands the wheel back, on
// the host's main thread); the audio thread takes it and writes the wheels from MIDI; the editor
// reads the wheels back.
class EditorInput
{
public:
    // Message thread. A note-on outside 0..127 waits for the block to drop it, such a note-off is
    // ignored; the velocity is clamped to 0.05..1, the bend to -1..1 (a NaN is the centre).
    void pushNoteOn (int note, float velocity) noexcept;
    void pushNoteOff (int note) noexcept;
    void setBend (float bend) noexcept;
    // The on-screen mod wheel takes over from the last controller value.
    void releaseWheel() noexcept;
    // The last controller-1 value not yet written to the parameter, or -1.
    float takeWheelController() noexcept;
    // A restored state hands the wheel back to its parameter.
    void forgetWheel() noexcept;

    // Audio thread.
    // The waiting note-on, or -1 for none, with its velocity; it waits no longer.
    int takeNoteOn (float& velocity) noexcept;
    void dropNoteOn() noexcept;
    // Each waiting note-off once, in key order; they wait no longer.
    template <typename EndNote>
    void takeNoteOffs (EndNote&& endNote) noexcept
    {
        for (int word = 0; word < 2; ++word)
        {
            std::uint64_t bits = noteOffs[word].exchange (0, std::memory_order_acquire);
            for (int bit = 0; bits != 0; ++bit, bits >>= 1)
                if ((bits & 1u) != 0)
                    endNote (word * 64 + bit);
        }
    }
    // A reset drops what waits.
    void dropNotes() noexcept;
    void bendFromMidi (float bend) noexcept;
    void wheelFromMidi (float value) noexcept;
    // The mod wheel's value for the patch: the held controller value until the parameter moves
    // by more than 1e-4, then the parameter.
    double resolveWheel (float parameterValue) noexcept;

    // Either thread.
    float bend() const noexcept { return bendValue.load (std::memory_order_relaxed); }
    // The held controller value, or -1 while the parameter rules.
    float heldWheel() const noexcept { return wheelOverride.load (std::memory_order_relaxed); }
    // The parameter value the last patch was built from, or -1 before any.
    float lastWheelParameter() const noexcept { return wheelParameter.load (std::memory_order_relaxed); }
    // What waits for the next block.
    int pendingNoteOn() const noexcept { return noteOn.load (std::memory_order_relaxed); }
    float pendingVelocity() const noexcept { return noteVelocity.load (std::memory_order_relaxed); }
    bool noteOffsPending() const noexcept;

private:
    std::atomic<int> noteOn { -1 };
    std::atomic<float> noteVelocity { 0.8f };
    // One bit per note, so that fast playing loses none.
    std::atomic<std::uint64_t> noteOffs[2] {};
    std::atomic<float> bendValue { 0.0f };
    std::atomic<float> wheelOverride { -1.0f };
    std::atomic<float> wheelParameter { -1.0f };
    std::atomic<float> pendingWheelController { -1.0f };
};

} // namespace vesk
