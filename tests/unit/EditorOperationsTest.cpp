/*
 * Calls the processor the way an editor does and checks what it keeps after clamping. Setters on
 * the custom data act at once and raise a revision count, while a note waits in a mailbox until
 * processBlock takes it. The wheel display has two sources: it holds the last MIDI controller
 * value until the parameter moves, then shows the parameter. The tests make no prepareToPlay call
 * before processBlock.
 */
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using vesk::VeskEngineProcessor;

namespace
{
// Writing and reading are separate calls so that a case can write through an out-of-range index
// and read the entry it must land on, such as set at 99 and get at 15.
struct SetterCase
{
    const char* name;
    std::function<void (VeskEngineProcessor&)> set;
    std::function<float (VeskEngineProcessor&)> read;
    float expected;
};

class EditorOperations : public ::testing::Test
{
protected:
    // Must stay declared before p: members are built in order and destroyed in reverse, so JUCE is
    // up for the processor's whole life.
    juce::ScopedJuceInitialiser_GUI init;
    std::unique_ptr<VeskEngineProcessor> p = std::make_unique<VeskEngineProcessor>();
};
} // namespace

TEST_F (EditorOperations, SettersClampIndexAndValueAndCountEachCall)
{
    // The cases run in this order on one processor, so earlier writes remain. The last case relies
    // on entry 7 being untouched: its 1.0 is the starting level.
    const SetterCase cases[] = {
        { "ratchet 0 stores 1", [] (auto& q) { q.getCustomData().arpStepRatchets.set (4, 0); },
          [] (auto& q) { return (float) q.getCustomData().arpStepRatchets.get (4); }, 1.0f },
        { "ratchet 7 stores 3", [] (auto& q) { q.getCustomData().arpStepRatchets.set (4, 7); },
          [] (auto& q) { return (float) q.getCustomData().arpStepRatchets.get (4); }, 3.0f },
        { "ratchet 2 is kept", [] (auto& q) { q.getCustomData().arpStepRatchets.set (15, 2); },
          [] (auto& q) { return (float) q.getCustomData().arpStepRatchets.get (15); }, 2.0f },
        { "lfo 3 writes the curve of lfo 2", [] (auto& q) { q.getCustomData().lfoCurve (3).set (2, 0.25f); },
          [] (auto& q) { return q.getCustomData().lfoCurve (1).get (2); }, 0.25f },
        { "lfo 0 writes lfo 1", [] (auto& q) { q.getCustomData().lfoCurve (0).set (2, 0.75f); },
          [] (auto& q) { return q.getCustomData().lfoCurve (2).get (2); }, 0.75f },
        { "index -4 addresses entry 0", [] (auto& q) { q.getCustomData().additiveLevels.set (-4, 1.5f); },
          [] (auto& q) { return q.getCustomData().additiveLevels.get (0); }, 1.5f },
        { "index 99 addresses entry 15", [] (auto& q) { q.getCustomData().arpStepVelocities.set (99, 0.5f); },
          [] (auto& q) { return q.getCustomData().arpStepVelocities.get (15); }, 0.5f },
        { "additive 2.5 stores 2", [] (auto& q) { q.getCustomData().additiveLevels.set (3, 2.5f); },
          [] (auto& q) { return q.getCustomData().additiveLevels.get (3); }, 2.0f },
        { "step velocity -0.2 stores 0", [] (auto& q) { q.getCustomData().arpStepVelocities.set (1, -0.2f); },
          [] (auto& q) { return q.getCustomData().arpStepVelocities.get (1); }, 0.0f },
        { "curve point 1.5 stores 1", [] (auto& q) { q.getCustomData().lfoCurve (1).set (9, 1.5f); },
          [] (auto& q) { return q.getCustomData().lfoCurve (1).get (9); }, 1.0f },
        { "a NaN level stores the lower bound", [] (auto& q) { q.getCustomData().additiveLevels.set (6, std::nanf ("")); },
          [] (auto& q) { return q.getCustomData().additiveLevels.get (6); }, 0.0f },
        { "storing the value already there still counts",
          [] (auto& q) { q.getCustomData().additiveLevels.set (7, q.getCustomData().additiveLevels.get (7)); },
          [] (auto& q) { return q.getCustomData().additiveLevels.get (7); }, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Read afresh for each case, so exactly one step is expected per set call, even when the
        // value was clamped or did not change.
        const int before = p->getCustomData().revision();
        c.set (*p);
        EXPECT_EQ (c.read (*p), c.expected) << c.name;
        EXPECT_EQ (p->getCustomData().revision(), before + 1) << c.name;
    }
}

TEST_F (EditorOperations, BendAndNoteMailboxesClampWhatTheyStore)
{
    p->setUiPitchBend (3.0f);
    EXPECT_EQ (p->getPitchBendDisplay(), 1.0f);
    p->setUiPitchBend (-0.25f);
    EXPECT_EQ (p->getPitchBendDisplay(), -0.25f);
    // NaN becomes 0, the centre of the bend range, and not the lower bound -1.
    p->setUiPitchBend (std::nanf (""));
    EXPECT_EQ (p->getPitchBendDisplay(), 0.0f);

    p->pushUiNoteOn (200, 2.0f);
    EXPECT_EQ (p->getEditorInput().pendingNoteOn(), 200); // kept; the audio callback ignores it
    EXPECT_EQ (p->getEditorInput().pendingVelocity(), 1.0f);

    juce::AudioBuffer<float> buffer (2, 4);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);
    // One block empties the mailbox back to -1, and the counter still at 0 shows that note 200 was
    // dropped, not played.
    EXPECT_EQ (p->getEditorInput().pendingNoteOn(), -1);
    EXPECT_EQ (p->getNoteActivity().counter, 0);
}

TEST_F (EditorOperations, ModWheelDisplayFollowsTheControllerUntilTheParameterMoves)
{
    juce::AudioBuffer<float> buffer (2, 8);
    juce::MidiBuffer midi;
    EXPECT_EQ (p->getModWheelDisplay(), 0.0f);

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 2);
    p->processBlock (buffer, midi);
    midi.clear();
    // This block carries no event, so the display has to hold the controller's value from the
    // block before.
    p->processBlock (buffer, midi);
    EXPECT_EQ (p->getModWheelDisplay(), 1.0f);
    EXPECT_EQ (p->takePendingModWheelCc(), 1.0f);

    auto* wheel = p->getParameterState().getParameter ("modWheel");
    // The host call takes a normalised value. The trip to 0..1 and back may round, hence the
    // tolerance below.
    wheel->setValueNotifyingHost (wheel->convertTo0to1 (0.3f));
    p->processBlock (buffer, midi);
    EXPECT_NEAR (p->getModWheelDisplay(), 0.3f, 1e-6f);
    // -1 lies outside the wheel's 0..1 range and means that no controller value is held any more.
    EXPECT_EQ (p->getEditorInput().heldWheel(), -1.0f);
}
