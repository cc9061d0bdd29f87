/*
 * Converts between the state a JUCE host saves and the plug-in's own chunk inside it. The saved
 * state is XML in JUCE's binary wrapping, with the chunk as base64 text under IComponent; reading
 * unwraps that and restoring wraps it again, so a test can take the state, edit its XML and hand
 * it back.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace vesktest
{

// The plug-in's own chunk inside the state a host saves for it (the component part).
inline juce::MemoryBlock pluginChunk (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock outer;
    instance.getStateInformation (outer);
    juce::MemoryBlock chunk;
    // State that does not parse, or has no IComponent child, yields an empty block and no test
    // failure.
    if (auto head = juce::AudioProcessor::getXmlFromBinary (outer.getData(), (int) outer.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

inline std::unique_ptr<juce::XmlElement> chunkXml (const juce::MemoryBlock& chunk)
{
    // Null when the bytes are not XML in JUCE's binary form, an empty chunk included.
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

inline std::unique_ptr<juce::XmlElement> pluginStateXml (juce::AudioPluginInstance& instance)
{
    return chunkXml (pluginChunk (instance));
}

// Hands the plug-in these bytes as its component state, the way a host restores a project.
inline void restorePluginChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock outer;
    juce::AudioProcessor::copyXmlToBinary (head, outer);
    instance.setStateInformation (outer.getData(), (int) outer.getSize());
}

inline void restorePluginXml (juce::AudioPluginInstance& instance, const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    restorePluginChunk (instance, chunk);
}

inline double paramValue (const juce::XmlElement& state, const char* id)
{
    // A missing id fails the test but does not stop it, hence the null check and the 0.0 below.
    auto* e = state.getChildByAttribute ("id", id);
    EXPECT_NE (e, nullptr) << id;
    return e != nullptr ? e->getDoubleAttribute ("value") : 0.0;
}

} // namespace vesktest
