/*
 * Gives tests one shared plug-in host, plug-in instances made by it, and short builders for the
 * events of a render job. Event positions and lengths count in samples.
 */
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
    // Built on the first call and kept until the program ends, so later calls reuse the same host.
    static veskhost::PluginHost instance (bundleFile());
    return instance;
}

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto instance = host().createInstance (sampleRate, blockSize, error);
    // A failed load is recorded but does not stop the test, so the caller can receive null.
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// A MIDI event: a controller (number, value), a pitch bend (value 0..16383), pressure and so on.
inline veskhost::RenderEvent midiEvent (veskhost::RenderEvent::Type type, int number, int value, juce::int64 sample,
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
    auto e = midiEvent (veskhost::RenderEvent::Type::note, key, velocity, start, channel);
    e.length = length;
    return e;
}

} // namespace vesktest
