#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <utility>

namespace vesk
{

// A framework parameter that keeps its plain value where the audio thread reads it, as the
// parameter state's own copy holds it (convertFrom0to1 of getValue()), and keeps it within every
// set of the value. That copy follows only through the listener calls, which the host's automation
// in the audio callback leaves to the message thread. Value is the type Base::valueChanged takes.
template <typename Base, typename Value>
class PlainValueParameter final : public Base
{
public:
    template <typename... Args>
    explicit PlainValueParameter (Args&&... args) : Base (std::forward<Args> (args)...)
    {
        // The state's copy starts from the default, unsnapped.
        plain.store (this->getNormalisableRange().convertFrom0to1 (asParameter().getDefaultValue()));
    }

    std::atomic<float> plain;

protected:
    void valueChanged (Value) override
    {
        plain.store (this->convertFrom0to1 (asParameter().getValue()), std::memory_order_relaxed);
    }

private:
    // The framework's classes make their overrides private; the base's are public.
    const juce::AudioProcessorParameter& asParameter() const noexcept { return *this; }
};

using PlainFloatParameter = PlainValueParameter<juce::AudioParameterFloat, float>;
using PlainChoiceParameter = PlainValueParameter<juce::AudioParameterChoice, int>;
using PlainBoolParameter = PlainValueParameter<juce::AudioParameterBool, bool>;

// The plain value of a parameter made by the layout, or null for any other parameter.
inline std::atomic<float>* plainValueOf (juce::AudioProcessorParameter* parameter) noexcept
{
    if (auto* p = dynamic_cast<PlainFloatParameter*> (parameter))
        return &p->plain;
    if (auto* p = dynamic_cast<PlainChoiceParameter*> (parameter))
        return &p->plain;
    if (auto* p = dynamic_cast<PlainBoolParameter*> (parameter))
        return &p->plain;
    return nullptr;
}

} // namespace vesk
