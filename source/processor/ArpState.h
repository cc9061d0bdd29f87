#pragma once

namespace vesk
{

// Arpeggiator clock, held notes and step lane.
struct ArpState
{
    double sampleRate = 48000.0;

    // Empties the chord, the scheduled events and the sounding notes; keeps the sample rate.
    void clear() noexcept;
};

} // namespace vesk
