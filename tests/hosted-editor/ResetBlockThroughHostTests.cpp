// The block in which the plug-in takes a new sound (a host program change, a host state restore, a
// user preset loaded from the editor) or PANIC, played through the built bundle in the host.
#include "EditorWindow.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using veskhost::EditorLayout;
using veskhost::EditorWindow;
using veskhost::PluginHost;

constexpr int blockSize = 512;
constexpr int blocksAfter = 48; // about half a second
constexpr int heldKey = 55;
constexpr int playedKey = 60;

const juce::Rectangle<int> previousPresetButton (228, 10, 20, 24);
const juce::Rectangle<int> panicButton (826, 8, 46, 26);

// HOME in a folder of its own, holding one user preset: the default sound with a short release,
// so that a lost note-off or pedal would show.
class PresetHome
{
public:
    PresetHome()
    {
        if (const char* h = std::getenv ("HOME"))
            saved = h;
        ::setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        const auto presets = folder.getFile().getChildFile ("Documents/Orvan Studio/Orvan Vesk/Presets");
        presets.createDirectory();
        presets.getChildFile ("Held Steel.veskpreset")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<VeskEngineState presetName=\"Held Steel\" schemaVersion=\"2.7.5\">\n"
                              "  <PARAM id=\"releaseSec\" value=\"0.08\"/>\n"
                              "  <PARAM id=\"decaySec\" value=\"1.8\"/>\n"
                              "</VeskEngineState>\n");
    }

    ~PresetHome() { ::setenv ("HOME", saved.toRawUTF8(), 1); }

private:
    juce::TemporaryFile folder;
    juce::String saved;
};

enum class Cause
{
    program,
    state,
    userPreset,
    panic
};

struct Row
{
    const char* what;
    std::function<void (juce::MidiBuffer&)> events; // of the block that takes the reset
    bool holdBefore = false;                         // heldKey struck and held before the cause
};

const Row rows[] = {
    { "note-on at sample 0", [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::noteOn (1, playedKey, (juce::uint8) 100), 0); } },
    { "note-on at the last sample",
      [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::noteOn (1, playedKey, (juce::uint8) 100), blockSize - 1); } },
    { "note-off of a note held before", [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::noteOff (1, heldKey), 100); },
      true },
    { "note-on and its note-off",
      [] (juce::MidiBuffer& m) {
          m.addEvent (juce::MidiMessage::noteOn (1, playedKey, (juce::uint8) 100), 0);
          m.addEvent (juce::MidiMessage::noteOff (1, playedKey), 256);
      },
    },
    { "sustain pedal, note-on and its note-off",
      [] (juce::MidiBuffer& m) {
          m.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
          m.addEvent (juce::MidiMessage::noteOn (1, playedKey, (juce::uint8) 100), 0);
          m.addEvent (juce::MidiMessage::noteOff (1, playedKey), 256);
      },
    },
};

struct Played
{
    std::vector<float> left;
    std::vector<double> blockRms;
};

double rmsOf (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / n);
}

int firstSounding (const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > 1.0e-6f)
            return (int) i;
    return -1;
}

// One instance, with its editor open where the cause needs it, played block by block on the
// message thread as a host does between its own events.
class Session
{
public:
    explicit Session (Cause causeIn) : cause (causeIn)
    {
        instance = vesktest::loadPlugin (48000.0, blockSize);
        if (instance == nullptr)
            return;
        instance->prepareToPlay (48000.0, blockSize);
        if (cause == Cause::userPreset || cause == Cause::panic)
        {
            juce::String error;
            window = EditorWindow::open (*instance, error);
            EXPECT_NE (window, nullptr) << error;
            if (window != nullptr)
            {
                EXPECT_TRUE (window->waitForPicture (5000).isValid());
            }
        }
    }

    ~Session()
    {
        window.reset();
        if (instance != nullptr)
            instance->releaseResources();
    }

    bool ready() const { return instance != nullptr && (window != nullptr || cause == Cause::program || cause == Cause::state); }

    void play (juce::MidiBuffer midi, Played& into)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        instance->processBlock (buffer, midi);
        const auto* left = buffer.getReadPointer (0);
        into.left.insert (into.left.end(), left, left + blockSize);
        into.blockRms.push_back (std::sqrt (0.5 * (std::pow (rmsOf (left, blockSize), 2.0)
                                                   + std::pow (rmsOf (buffer.getReadPointer (1), blockSize), 2.0))));
    }

    // The new sound or PANIC, as a host or a person asks for it between two blocks.
    void takeCause (int program, const juce::MemoryBlock& state)
    {
        if (cause == Cause::program)
        {
            instance->setCurrentProgram (program);
            EXPECT_EQ (instance->getCurrentProgram(), program);
        }
        else if (cause == Cause::state)
        {
            instance->setStateInformation (state.getData(), (int) state.getSize());
            EXPECT_EQ (instance->getCurrentProgram(), program);
        }
        else
        {
            // A parameter away from what the click brings back shows that the click was taken.
            const bool preset = cause == Cause::userPreset;
            const char* id = preset ? "decaySec" : "modalFreeze";
            auto* p = PluginHost::findParameter (*instance, id);
            ASSERT_NE (p, nullptr);
            const float before = p->getValue();
            ASSERT_TRUE (PluginHost::setParameterFromText (*instance, id, preset ? "20" : "1"));
            const float moved = p->getValue();
            ASSERT_NE (moved, before);
            click (preset ? previousPresetButton : panicButton);
            for (int i = 0; i < 100 && p->getValue() == moved; ++i)
                EditorWindow::pump (20);
            EXPECT_NE (p->getValue(), moved) << (preset ? "the user preset was not loaded" : "PANIC was not taken");
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;

private:
    void click (juce::Rectangle<int> design)
    {
        juce::String error;
        const auto at = EditorLayout::designToWindow (design.toFloat().getCentre(), window->getSize());
        ASSERT_TRUE (window->click (at, error)) << error;
        EditorWindow::pump (150);
    }

    Cause cause;
    std::unique_ptr<EditorWindow> window;
};

// Plays a row: a few blocks of the current sound (the held note struck in the first), the cause,
// then the row's events either in the block that takes the reset or, for the reference, in the
// block after it. Only the blocks from the one with the events on are kept.
Played playRow (Cause cause, const Row& row, int program, const juce::MemoryBlock& state, bool eventsInResetBlock)
{
    Played played, before;
    Session session (cause);
    if (! session.ready())
        return played;

    for (int b = 0; b < 6; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0 && row.holdBefore)
            midi.addEvent (juce::MidiMessage::noteOn (1, heldKey, (juce::uint8) 100), 0);
        session.play (midi, before);
    }
    if (row.holdBefore)
    {
        EXPECT_GT (before.blockRms.back(), 1.0e-4) << "the held note sounds before the cause";
    }

    session.takeCause (program, state);
    if (! eventsInResetBlock)
        session.play ({}, before);

    juce::MidiBuffer events;
    row.events (events);
    session.play (events, played);
    for (int b = 0; b < blocksAfter; ++b)
        session.play ({}, played);
    return played;
}

juce::MemoryBlock stateOfProgram (int program)
{
    auto other = vesktest::loadPlugin (48000.0, blockSize);
    juce::MemoryBlock state;
    if (other != nullptr)
    {
        other->setCurrentProgram (program);
        other->getStateInformation (state);
    }
    return state;
}

TEST (ResetBlockThroughHost, ANewSoundPlaysItsFirstBlockAndPanicSilencesIt)
{
    const PresetHome home;

    struct CauseCase
    {
        Cause cause;
        int program; // the program asked for, or the one the restored state holds
        const char* name;
        bool resets = true; // a host state replaces the sound without silencing what rings
    };
    const CauseCase causes[] = {
        { Cause::program, 1, "program 1" },    { Cause::program, 5, "program 5" },
        { Cause::program, 20, "program 20" },  { Cause::program, 50, "program 50" },
        { Cause::program, 97, "program 97" },  { Cause::program, 68, "program 68" }, // a short release
        { Cause::state, 68, "state of program 68", false },
        { Cause::userPreset, 0, "user preset" }, { Cause::panic, 0, "PANIC" },
    };

    for (const auto& c : causes)
    {
        const auto state = c.cause == Cause::state ? stateOfProgram (c.program) : juce::MemoryBlock();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + row.what);
            const auto tested = playRow (c.cause, row, c.program, state, true);
            ASSERT_EQ (tested.blockRms.size(), (size_t) blocksAfter + 1);

            if (c.cause == Cause::panic)
            {
                // Its block is silent and its events are dropped: nothing sounds afterwards either.
                for (size_t b = 0; b < tested.blockRms.size(); ++b)
                    EXPECT_LT (tested.blockRms[b], 1.0e-6) << "block " << b << " after PANIC";
                continue;
            }

            if (row.holdBefore)
            {
                // No stuck note: a new sound ends what rang; after a host state the note-off
                // releases it.
                if (c.resets)
                {
                    EXPECT_EQ (firstSounding (tested.left), -1) << "the held note ends with the old sound";
                }
                else
                {
                    EXPECT_LT (tested.blockRms.back(), 0.01 * tested.blockRms.front());
                }
                continue;
            }

            const auto reference = playRow (c.cause, row, c.program, state, false);
            ASSERT_EQ (reference.blockRms.size(), tested.blockRms.size());

            // The events act at their own sample positions...
            EXPECT_EQ (firstSounding (tested.left), firstSounding (reference.left));

            // ... and the block plays as the next one would: the same envelope, block by block.
            double testedEnergy = 0.0, referenceEnergy = 0.0;
            for (size_t b = 0; b < tested.blockRms.size(); ++b)
            {
                testedEnergy += tested.blockRms[b] * tested.blockRms[b];
                referenceEnergy += reference.blockRms[b] * reference.blockRms[b];
                if (reference.blockRms[b] > 1.0e-4)
                {
                    const double ratio = tested.blockRms[b] / reference.blockRms[b];
                    EXPECT_TRUE (ratio > 0.5 && ratio < 2.0) << "block " << b << ": " << tested.blockRms[b]
                                                              << " against " << reference.blockRms[b];
                }
                else
                {
                    EXPECT_LT (tested.blockRms[b], 1.0e-3) << "block " << b;
                }
            }
            EXPECT_GT (referenceEnergy, 1.0e-6) << "the row's note sounds one block later";
            EXPECT_NEAR (testedEnergy, referenceEnergy, 0.25 * referenceEnergy + 1.0e-9);
        }
    }
}

} // namespace
