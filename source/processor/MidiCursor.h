#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vesk
{

// Walks one block's MIDI events in buffer order and hands out those due at each sample.
// Events before the block are due at its first sample; events at or past its end are due at
// its last sample, so that no note-off is lost.
class MidiCursor
{
public:
    MidiCursor (const juce::MidiBuffer& buffer, int numSamples) noexcept
        : next (buffer.cbegin()), end (buffer.cend()), lastSample (numSamples - 1)
    {
    }

    template <typename Handler>
    void dispatchDue (int sample, Handler&& handle)
    {
        for (; next != end; ++next)
        {
            const auto event = *next;
            if (event.samplePosition > sample && sample < lastSample)
                return;
            handle (event);
        }
    }

private:
    juce::MidiBufferIterator next;
    juce::MidiBufferIterator end;
    int lastSample;
};

} // namespace vesk
