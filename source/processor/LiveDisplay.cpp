/*
 * Keeps a picture of the sounding keys in atomics, so that the audio thread can write and the
 * editor can read without a lock. A note start fills its key and channel slots and then moves a
 * counter; a note end empties them. Channel pressure is routed by what those slots hold, so it
 * depends on notes having been shown first.
 */
#include "processor/LiveDisplay.h"

#include <algorithm>

namespace vesk
{

LiveDisplay::LiveDisplay() noexcept
{
    // Zero is a valid note, so an empty channel needs -1.
    for (auto& note : channelNotes)
        note.store (-1, std::memory_order_relaxed);

    for (int n = 0; n < 128; ++n)
    {
        velocities[n].store (0.0f, std::memory_order_relaxed);
        pressures[n].store (0.0f, std::memory_order_relaxed);
    }
}

std::atomic<int>& LiveDisplay::shownOn (int channel) noexcept
{
    // Channel 1 maps to slot 0 and 16 to slot 15; a channel of 0 also lands in slot 0.
    return channelNotes[std::clamp (channel, 1, 16) - 1];
}

void LiveDisplay::noteStarted (int note, int channel, float velocity) noexcept
{
    showChannelNote (channel, note);
    if (isKey (note))
    {
        showKeyVelocity (note, velocity);
        showKeyPressure (note, 0.0f);
    }
    lastVelocity.store (velocity, std::memory_order_relaxed);
    // Counted after the velocity is stored, so a reader that sees the new count does not get the
    // velocity from before this note.
    noteCounter.fetch_add (1);
}

void LiveDisplay::noteEnded (int note, int channel) noexcept
{
    auto& shown = shownOn (channel);
    // A newer note keeps the channel: after 60 and then 64, ending 60 leaves 64 shown.
    if (shown.load (std::memory_order_relaxed) == note)
        shown.store (-1, std::memory_order_relaxed);
    if (isKey (note))
    {
        showKeyVelocity (note, 0.0f);
        showKeyPressure (note, 0.0f);
    }
}

void LiveDisplay::showChannelNote (int channel, int note) noexcept
{
    shownOn (channel).store (note, std::memory_order_relaxed);
}

void LiveDisplay::showKeyVelocity (int note, float velocity) noexcept
{
    if (isKey (note))
        velocities[note].store (velocity, std::memory_order_relaxed);
}

void LiveDisplay::showKeyPressure (int note, float pressure) noexcept
{
    if (isKey (note))
        pressures[note].store (pressure, std::memory_order_relaxed);
}

void LiveDisplay::showChannelPressure (int channel, float pressure, bool memberChannel) noexcept
{
    if (memberChannel)
    {
        // An empty channel yields -1, which showKeyPressure ignores.
        showKeyPressure (shownOn (channel).load (std::memory_order_relaxed), pressure);
        return;
    }
    // Sounding means a shown velocity above 0.001, so released keys, set back to 0, are skipped.
    for (int n = 0; n < 128; ++n)
        if (velocities[n].load (std::memory_order_relaxed) > 0.001f)
            pressures[n].store (pressure, std::memory_order_relaxed);
}

void LiveDisplay::clearKeys() noexcept
{
    for (int n = 0; n < 128; ++n)
    {
        velocities[n].store (0.0f, std::memory_order_relaxed);
        pressures[n].store (0.0f, std::memory_order_relaxed);
    }
    for (auto& shown : channelNotes)
        shown.store (-1, std::memory_order_relaxed);
}

void LiveDisplay::showPeaks (float left, float right) noexcept
{
    peakLeft.store (left, std::memory_order_relaxed);
    peakRight.store (right, std::memory_order_relaxed);
}

float LiveDisplay::peak (int channel) const noexcept
{
    // Channel 0 is left; any other number reads the right peak.
    return (channel == 0 ? peakLeft : peakRight).load (std::memory_order_relaxed);
}

NoteActivity LiveDisplay::noteActivity() const noexcept
{
    // The counter is read before the velocity (braces keep the order): the audio thread stores
    // the velocity first.
    return { noteCounter.load(), lastVelocity.load (std::memory_order_relaxed) };
}

float LiveDisplay::keyVelocity (int note) const noexcept
{
    return isKey (note) ? velocities[note].load (std::memory_order_relaxed) : 0.0f;
}

float LiveDisplay::keyPressure (int note) const noexcept
{
    return isKey (note) ? pressures[note].load (std::memory_order_relaxed) : 0.0f;
}

int LiveDisplay::channelNote (int channel) const noexcept
{
    return channelNotes[std::clamp (channel, 1, 16) - 1].load (std::memory_order_relaxed);
}

} // namespace vesk
