#pragma once

#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace vesktest
{

// The processor's state as XML, read back from its host chunk.
inline std::unique_ptr<juce::XmlElement> savedStateXml (vesk::VeskEngineProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

inline juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

inline void restoreXml (vesk::VeskEngineProcessor& p, const juce::XmlElement& xml)
{
    const auto chunk = chunkOf (xml);
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

inline juce::XmlElement* paramElement (juce::XmlElement& state, const char* id)
{
    return state.getChildByAttribute ("id", id);
}

inline float liveValue (vesk::VeskEngineProcessor& p, const char* id)
{
    auto* v = p.parameterState.getRawParameterValue (id);
    EXPECT_NE (v, nullptr) << id;
    return v != nullptr ? v->load() : 0.0f;
}

inline void setPlain (vesk::VeskEngineProcessor& p, const char* id, float value)
{
    auto* param = p.parameterState.getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Counts the processor's reports of a program change to its host.
struct ProgramChangeCounter : juce::AudioProcessorListener
{
    int programChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged && details.nonParameterStateChanged)
            ++programChanges;
    }
};

} // namespace vesktest
