// A host thread applies programs, sets parameters, saves and restores while this thread runs the
// framework's message loop, whose timer flushes parameter values into the state tree, with an
// editor's timer beside it, and an audio thread renders blocks. Run under ThreadSanitizer.

#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using vesk::VeskEngineProcessor;

namespace
{
// What the editor does on the message thread: tuning checks, drawn-curve edits and their writes
// into the state tree.
class EditorTicks : public juce::Timer
{
public:
    explicit EditorTicks (VeskEngineProcessor& p) : processor (p) { startTimerHz (60); }
    ~EditorTicks() override { stopTimer(); }

    void timerCallback() override
    {
        processor.refreshTuningIfChanged();
        processor.getCustomData().lfoCurve (0).set (ticks % 16, (float) (ticks % 7) / 7.0f);
        processor.getTuningDisplayName();
        ++ticks;
    }

    int ticks = 0;

private:
    VeskEngineProcessor& processor;
};

constexpr int hostRounds = 240;
} // namespace

TEST (StateTreeThreads, AHostThreadAppliesProgramsSavesAndRestoresBesideTheMessageLoop)
{
    juce::ScopedJuceInitialiser_GUI init; // makes this thread the message thread
    auto p = std::make_unique<VeskEngineProcessor>();
    p->prepareToPlay (48000.0, 128);
    EditorTicks editor (*p);

    std::atomic<bool> hostDone { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int n = 0; ! hostDone.load(); ++n)
        {
            buffer.clear();
            midi.clear();
            if (n % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n % 24, (juce::uint8) 100), 0);
            p->processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    juce::MemoryBlock lastSaved;
    std::thread host ([&] {
        auto& params = p->getParameters();
        juce::MemoryBlock kept;
        for (int i = 0; i < hostRounds; ++i)
        {
            p->setCurrentProgram ((i * 37) % 100);
            params[(i * 13) % params.size()]->setValueNotifyingHost ((float) (i % 10) / 9.0f);

            juce::MemoryBlock chunk;
            p->getStateInformation (chunk);
            if (i % 3 == 2 && kept.getSize() > 0)
                p->setStateInformation (kept.getData(), (int) kept.getSize());
            if (i % 5 == 0)
                kept = chunk;
        }
        p->getStateInformation (lastSaved);
        hostDone.store (true);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    host.join();
    audio.join();

    EXPECT_GT (editor.ticks, 0);
    EXPECT_GT (blocks.load(), 0);

    // What the host saved last restores whole into a fresh instance.
    auto fresh = std::make_unique<VeskEngineProcessor>();
    fresh->setStateInformation (lastSaved.getData(), (int) lastSaved.getSize());
    editor.stopTimer();
    juce::MemoryBlock again;
    fresh->getStateInformation (again);
    const auto a = juce::AudioProcessor::getXmlFromBinary (lastSaved.getData(), (int) lastSaved.getSize());
    const auto b = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (b->getIntAttribute ("currentPreset"), a->getIntAttribute ("currentPreset"));
    EXPECT_EQ (b->getStringAttribute ("presetName"), a->getStringAttribute ("presetName"));
    EXPECT_EQ (b->getNumChildElements(), 131);
}
