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

inline veskhost::RenderEvent note (int key, int velocity, juce::int64 start, juce::int64 length, int channel = 1)
{
    veskhost::RenderEvent e;
    e.type = veskhost::RenderEvent::Type::note;
    e.number = key;
    e.value = velocity;
    e.sample = start;
    e.length = length;
    e.channel = channel;
    return e;
}

} // namespace vesktest
