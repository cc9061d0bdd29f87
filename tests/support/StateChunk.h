#pragma once

#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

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

// The framework's chunk form around any text.
inline juce::MemoryBlock chunkOfText (const juce::String& text)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out.writeString (text);
    return chunk;
}

// Small state texts that the XML parser must never see: one whose entities expand without end,
// and one nested deep enough to exhaust the stack.
inline std::vector<std::pair<const char*, juce::String>> hostileStateTexts()
{
    juce::String entities ("<!DOCTYPE VeskEngineState [<!ENTITY a0 \"xx\">");
    for (int i = 1; i < 10; ++i)
        entities << "<!ENTITY a" << i << " \"" << juce::String::repeatedString ("&a" + juce::String (i - 1) + ";", 10)
                 << "\">";
    entities << "]><VeskEngineState presetName=\"&a9;\"/>";

    const int depth = 30000;
    const auto deep = "<VeskEngineState>" + juce::String::repeatedString ("<a>", depth)
                      + juce::String::repeatedString ("</a>", depth) + "</VeskEngineState>";
    return { { "entities that expand without end", entities }, { "elements nested 30000 deep", deep } };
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
    auto* v = p.getParameterState().getRawParameterValue (id);
    EXPECT_NE (v, nullptr) << id;
    return v != nullptr ? v->load() : 0.0f;
}

inline void setPlain (vesk::VeskEngineProcessor& p, const char* id, float value)
{
    auto* param = p.getParameterState().getParameter (id);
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
