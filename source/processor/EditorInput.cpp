/*
 * Passes screen playing to the audio thread through atomics, without locks. Notes are taken with
 * an exchange, which reads and empties the slot in one step, so none is played twice. The mod
 * wheel has two sources, a held controller value and the parameter, and resolveWheel decides
 * between them for each patch.
 */
#include "processor/EditorInput.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
// Clamped to lo..hi; a NaN becomes lo.
float clampTo (float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}
} // namespace

void EditorInput::pushNoteOn (int note, float velocity) noexcept
{
    // The block takes its note-on before its note-offs, so an older release of this note still
    // pending would end the key that is pressed now.
    if (note >= 0 && note <= 127)
        noteOffs[note >> 6].fetch_and (~(std::uint64_t { 1 } << (note & 63)), std::memory_order_relaxed);
    noteVelocity.store (clampTo (velocity, 0.05f, 1.0f), std::memory_order_relaxed);
    // Stored after the velocity with release order, so the block that takes this note sees its
    // velocity too. There is one slot: a second press before the next block replaces the first.
    noteOn.store (note, std::memory_order_release);
}

void EditorInput::pushNoteOff (int note) noexcept
{
    if (note < 0 || note > 127)
        return;
    // Note 70 sets bit 6 of word 1.
    noteOffs[note >> 6].fetch_or (std::uint64_t { 1 } << (note & 63), std::memory_order_release);
}

void EditorInput::setBend (float bend) noexcept
{
    bendValue.store (bend == bend ? std::clamp (bend, -1.0f, 1.0f) : 0.0f, std::memory_order_relaxed);
}

void EditorInput::releaseWheel() noexcept
{
    wheelOverride.store (-1.0f, std::memory_order_relaxed);
}

float EditorInput::takeWheelController() noexcept
{
    return pendingWheelController.exchange (-1.0f);
}

void EditorInput::forgetWheel() noexcept
{
    wheelOverride.store (-1.0f);
    // With -1 here, resolveWheel adopts the next parameter value as its new baseline.
    wheelParameter.store (-1.0f);
}

int EditorInput::takeNoteOn (float& velocity) noexcept
{
    const int note = noteOn.exchange (-1, std::memory_order_acquire);
    velocity = noteVelocity.load (std::memory_order_relaxed);
    return note;
}

void EditorInput::dropNoteOn() noexcept
{
    noteOn.store (-1);
}

void EditorInput::dropNotes() noexcept
{
    noteOn.store (-1);
    noteOffs[0].store (0);
    noteOffs[1].store (0);
}

void EditorInput::bendFromMidi (float bend) noexcept
{
    bendValue.store (bend, std::memory_order_relaxed);
}

void EditorInput::wheelFromMidi (float value) noexcept
{
    wheelOverride.store (value, std::memory_order_relaxed);
    pendingWheelController.store (value, std::memory_order_relaxed);
}

double EditorInput::resolveWheel (float p) noexcept
{
    const float last = wheelParameter.load (std::memory_order_relaxed);
    if (last < -0.5f)
    {
        wheelParameter.store (p, std::memory_order_relaxed);
    }
    else if (std::abs (p - last) > 1.0e-4f)
    {
        // The baseline moves only with a real change, so slow drift adds up until it counts. With
        // 0.8 held and a baseline of 0.2, a parameter at 0.2 yields 0.8; moved to 0.5, it yields
        // 0.5.
        wheelParameter.store (p, std::memory_order_relaxed);
        wheelOverride.store (-1.0f, std::memory_order_relaxed);
    }

    const float overrideValue = wheelOverride.load (std::memory_order_relaxed);
    return overrideValue >= 0.0f ? (double) overrideValue : (double) p;
}

bool EditorInput::noteOffsPending() const noexcept
{
    return (noteOffs[0].load() | noteOffs[1].load()) != 0;
}

} // namespace vesk
