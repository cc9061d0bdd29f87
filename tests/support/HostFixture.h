#pragma once

#include "HostSession.h"

#include <gtest/gtest.h>

namespace vesktest
{

inline juce::File bundleFile()
{
    return juce::File (VESK_BUNDLE_PATH);
}

inline veskhost::PluginHost& host()
{
    static veskhost::PluginHost instance (bundleFile());
    return instance;
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto instance = host().createInstance (sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// A MIDI event of a render; number is the key or controller where the type has one.
inline veskhost::RenderEvent midiEvent (veskhost::RenderEvent::Type type, juce::int64 sample, int value, int number = 0,
                                        int channel = 1)
{
    veskhost::RenderEvent e;
    e.type = type;
    e.number = number;
    e.value = value;
    e.sample = sample;
    e.channel = channel;
    return e;
}

inline veskhost::RenderEvent note (int key, int velocity, juce::int64 start, juce::int64 length, int channel = 1)
{
    auto e = midiEvent (veskhost::RenderEvent::Type::note, start, velocity, key, channel);
    e.length = length;
    return e;
}

} // namespace vesktest
