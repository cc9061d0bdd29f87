#pragma once

#include "processor/EditorConnection.h"

#include <atomic>

namespace vesk
{

// What the editor shows of the playing: each key's velocity and pressure, the note each MIDI
// channel shows, the strike indicator's last note and the output peaks.
// Threads: the audio thread writes it; the editor reads it on the message thread.
class LiveDisplay
{
public:
    LiveDisplay() noexcept;

    // Audio thread. Channels are 1..16 (clamped), notes 0..127 (others change no key).
    void noteStarted (int note, int channel, float velocity) noexcept;
    void noteEnded (int note, int channel) noexcept;
    void showChannelNote (int channel, int note) noexcept;
    void showKeyVelocity (int note, float velocity) noexcept;
    void showKeyPressure (int note, float pressure) noexcept;
    // A member channel's pressure goes to the note it shows; any other to every key that sounds.
    void showChannelPressure (int channel, float pressure, bool memberChannel) noexcept;
    void clearKeys() noexcept;
    void showPeaks (float left, float right) noexcept;

    // The editor's reads.
    float peak (int channel) const noexcept;
    NoteActivity noteActivity() const noexcept;
    float keyVelocity (int note) const noexcept;
    float keyPressure (int note) const noexcept;
    // The note the channel shows, or -1.
    int channelNote (int channel) const noexcept;

private:
    static bool isKey (int note) noexcept { return note >= 0 && note < 128; }
    std::atomic<int>& shownOn (int channel) noexcept;

    std::atomic<float> velocities[128] {};
    std::atomic<float> pressures[128] {};
    std::atomic<int> channelNotes[16] {};
    std::atomic<int> noteCounter { 0 };
    std::atomic<float> lastVelocity { 0.75f };
    std::atomic<float> peakLeft { 0.0f };
    std::atomic<float> peakRight { 0.0f };
};

} // namespace vesk
