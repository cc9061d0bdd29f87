#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk
{

// A deep copy of the live parameter-state tree with every parameter's live value in its PARAM
// child, as the framework's own flush would write it; the live tree is only read. Takes the
// StateTreeLock: call it without holding messageLock.
juce::ValueTree copyWithLiveValues (juce::AudioProcessorValueTreeState& state);

// After a restore or a preset: a switch or choice that a host had left at a raw value between
// its steps is set to the exact normalised value of the step the processor plays (and the host
// is told); the framework's restore skips a parameter whose step already matches.
void settleDiscreteParameters (juce::AudioProcessorValueTreeState& state);

} // namespace vesk
