#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vesktest
{

// Main input and output sets offered for the plug-in's input and output bus, and whether the
// processor takes them: an output of mono or stereo, with an input disabled, mono or stereo.
// A VST3 host switches a bus off with activateBus, which the framework's client never refuses,
// and asks for the bus's last set meanwhile: `throughVst3` is the answer such a host gets.
struct BusLayoutCase
{
    juce::AudioChannelSet in, out;
    bool accepted, throughVst3;

    juce::AudioProcessor::BusesLayout layout() const
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }

    juce::String description() const { return in.getDescription() + " -> " + out.getDescription(); }
};

inline std::vector<BusLayoutCase> busLayoutCases()
{
    using CS = juce::AudioChannelSet;
    return {
        { CS::stereo(), CS::stereo(), true, true },
        { CS::mono(), CS::stereo(), true, true },
        { CS::disabled(), CS::stereo(), true, true },
        { CS::stereo(), CS::mono(), true, true },
        { CS::mono(), CS::mono(), true, true },
        { CS::disabled(), CS::mono(), true, true },
        { CS::stereo(), CS::create5point1(), false, false },
        { CS::stereo(), CS::disabled(), false, true },
        { CS::quadraphonic(), CS::stereo(), false, false },
    };
}

} // namespace vesktest
