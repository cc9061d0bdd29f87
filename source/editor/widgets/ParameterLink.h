#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vesk
{

// One parameter as a widget reaches it: its plain value for drawing and a set the host hears.
class ParameterLink
{
public:
    ParameterLink (juce::AudioProcessorValueTreeState& state, const char* id);

    bool exists() const noexcept { return value != nullptr && parameter != nullptr; }
    float plain (float fallback) const noexcept;
    void setPlain (float plainValue) const;
    void setNormalised (float normalised) const;

private:
    const std::atomic<float>* value;
    juce::RangedAudioParameter* parameter;
};

} // namespace vesk
