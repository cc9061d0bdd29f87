#pragma once

#include "EngineProbe.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace vesktest
{

// The real processor, prepared as a host prepares it, with audio blocks run on demand the way a
// host calls them between the editor's events.
class PlayingProcessor
{
public:
    static constexpr int blockSize = 256;

    PlayingProcessor() { p->prepareToPlay (48000.0, blockSize); }
    ~PlayingProcessor() { p->releaseResources(); }

    vesk::VeskEngineProcessor& operator*() { return *p; }
    vesk::VeskEngineProcessor* operator->() { return p.get(); }

    void block (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        p->processBlock (buffer, midi);
    }

    void blockWith (const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        block (midi);
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* param = p->getParameterState().getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    float parameter (const char* id) { return p->getParameterState().getRawParameterValue (id)->load(); }

    // Notes the engine holds (struck and not yet released).
    int heldVoices() const
    {
        int held = 0;
        for (const auto& voice : probe (p->getEngine()).voices)
            held += voice.active != 0 && voice.held != 0 ? 1 : 0;
        return held;
    }

    // Notes the key display shows as sounding.
    int litKeys() const
    {
        int lit = 0;
        for (int note = 0; note < 128; ++note)
            lit += p->getKeyVelocity (note) > 0.0f ? 1 : 0;
        return lit;
    }

private:
    std::unique_ptr<vesk::VeskEngineProcessor> p = std::make_unique<vesk::VeskEngineProcessor>();
};

} // namespace vesktest
