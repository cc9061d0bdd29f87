#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vesk
{

class VeskEngineProcessor;

// Keeps the scale report on the three tuning parameters whether or not an editor is open (the
// audio thread retunes the engine itself, in the block that carries a change). A host may set them
// on any thread, the audio thread included while it plays automation, so the listener only raises
// a flag; a timer on the message thread takes it and lets the processor rebuild the report there.
class TuningFollower final : private juce::AudioProcessorValueTreeState::Listener, private juce::Timer
{
public:
    explicit TuningFollower (VeskEngineProcessor& owner);
    ~TuningFollower() override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    VeskEngineProcessor& processor;
    std::atomic<bool> moved { false };

    JUCE_DECLARE_NON_COPYABLE (TuningFollower)
};

} // namespace vesk
