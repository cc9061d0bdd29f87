/*
 * Builds a fresh processor in each test and holds it against fixed expectations: the table of 131
 * parameters, the texts of choice lists, the initial state, the tail length, the accepted bus
 * layouts and the lowest sample rate. One index runs through expectedLayout, getParameters() and
 * getRawValue(), so the order of the parameters is checked along with their contents. Values are
 * set through the parameter objects and read back from the raw pointers, the parameter state or
 * the saved block, which must agree.
 */
#include "BusLayoutCases.h"
#include "EngineProbe.h"
#include "ExpectedLayout.h"
#include "processor/PlainValueParameter.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using vesktest::expectedLayout;

namespace
{
std::unique_ptr<vesk::VeskEngineProcessor> makeProcessor()
{
    return std::make_unique<vesk::VeskEngineProcessor>();
}

// Copies the bytes with memcpy, since reading a float through an integer pointer is undefined
// behaviour. Comparing bits is stricter than comparing values: 0.0f == -0.0f is true, but their
// bits differ.
std::uint32_t bitsOf (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}
} // namespace

TEST (ParameterLayout, MatchesTheDocumentedLayoutInOrder)
{
    auto proc = makeProcessor();
    const auto& params = proc->getParameters();
    // An ASSERT rather than an EXPECT: with a different count the loop below would index past one
    // of the two lists.
    ASSERT_EQ (params.size(), 131);

    for (int i = 0; i < 131; ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        // The cast gives null for a parameter without an ID, and the following lines dereference
        // the result, so the test has to stop here.
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (e.id));
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_EQ (withId->getName (100), juce::String (e.name));
        EXPECT_EQ (withId->getLabel(), juce::String());
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());

        // The kind letter picks the concrete JUCE type and the table columns that apply: 'c' uses
        // the whole range, 'h' the end and the default text, and any other letter is treated as a
        // switch.
        if (e.kind == 'c')
        {
            auto* f = dynamic_cast<juce::AudioParameterFloat*> (withId);
            ASSERT_NE (f, nullptr);
            EXPECT_FLOAT_EQ (f->range.start, (float) e.start);
            EXPECT_FLOAT_EQ (f->range.end, (float) e.end);
            EXPECT_FLOAT_EQ (f->range.interval, (float) e.interval);
            EXPECT_FLOAT_EQ (f->range.skew, (float) e.skew);
            EXPECT_FALSE (f->range.symmetricSkew);
            EXPECT_FLOAT_EQ (f->get(), (float) e.defaultValue);
        }
        else if (e.kind == 'h')
        {
            auto* c = dynamic_cast<juce::AudioParameterChoice*> (withId);
            ASSERT_NE (c, nullptr);
            // For a choice the end column is the last valid index, so an end of 15 means a list of
            // 16 texts.
            EXPECT_EQ (c->choices.size(), (int) e.end + 1);
            EXPECT_EQ (c->getIndex(), (int) e.defaultValue);
            EXPECT_EQ (c->getCurrentChoiceName(), juce::String (e.defaultChoiceText));
        }
        else
        {
            auto* b = dynamic_cast<juce::AudioParameterBool*> (withId);
            ASSERT_NE (b, nullptr);
            // The table keeps the default as a number; anything above 0.5 means on.
            EXPECT_EQ (b->get(), e.defaultValue > 0.5);
        }

        // The read pointers follow the layout order: each parameter's own plain value.
        ASSERT_NE (proc->getRawValue (i), nullptr);
        // Compares addresses, not values, so two parameters that happen to share a value cannot
        // hide a swapped pointer. The next check then compares the value found by index with the
        // one found by ID.
        EXPECT_EQ (proc->getRawValue (i), vesk::plainValueOf (params[i]));
        EXPECT_EQ (proc->getRawValue (i)->load(), proc->getParameterState().getRawParameterValue (e.id)->load());
    }
}

// A host's automation in the audio callback sets a value and leaves its listener calls to the
// message thread: the value the processor reads is already the one the parameter state's copy
// holds once those calls are made, to the bit, and a set that calls them keeps the two alike.
TEST (ParameterLayout, ThePlainValueIsTheStateCopyToTheBitWithoutTheListeners)
{
    auto proc = makeProcessor();
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    juce::Random random (36);
    const float edges[] = { 0.0f, 1.0f, 0.5f, 1.0e-7f, 0.9999999f };

    for (int round = 0; round < 40; ++round)
    {
        for (int i = 0; i < vesk::numParameters; ++i)
        {
            auto* p = proc->getParameters()[i];
            const auto* stateCopy = proc->getParameterState().getRawParameterValue (expectedLayout[i].id);
            SCOPED_TRACE (expectedLayout[i].id);
            // Rounds 0 to 4 use the edge values, both ends, the middle and two points just inside
            // the ends; rounds 5 to 39 give each parameter 35 random values.
            const float v = round < 5 ? edges[round] : random.nextFloat();

            p->setValue (v);
            // Read before the listeners are called. Read afterwards, it could not show that the
            // plain value is up to date without them.
            const float plain = proc->getRawValue (i)->load();
            p->sendValueChangedMessageToListeners (v);
            EXPECT_EQ (bitsOf (plain), bitsOf (stateCopy->load())) << v;

            // The second way of setting a value, which calls the listeners itself. The mirrored
            // value 1 - v moves the parameter away from v, except at 0.5, where it stays.
            p->setValueNotifyingHost (1.0f - v);
            EXPECT_EQ (bitsOf (proc->getRawValue (i)->load()), bitsOf (stateCopy->load())) << 1.0f - v;
        }
    }
}

TEST (ParameterLayout, ChoiceListsHoldTheirTexts)
{
    auto proc = makeProcessor();
    struct Case
    {
        const char* id;
        int index;
        const char* text;
    };
    // Pairs of list and zero-based index. Adding or removing an entry earlier in a list shifts the
    // later texts and fails here.
    const Case cases[] = {
        { "profile", 15, "Golden Ratio Helix" },      { "profile", 11, "Radiant Steel 1:2:4:8" },
        { "lfo1TargetA", 3, "Pitch (+/-12st)" },      { "rndModTarget", 18, "Taraf Mix" },
        { "lfo2Shape", 3, "S&H Random" },             { "lfo1Shape", 5, "Draw" },
        { "arpMode", 2, "Up / Down" },                { "arpMode", 9, "Strum Down" },
        { "arpDiv", 2, "1/2 T" },                     { "arpDiv", 12, "1/32" },
        { "tuningScale", 16, "Custom (.scl/.tun)" },  { "tuningScale", 11, "Bohlen-Pierce (3:1)" },
        { "tuningRoot", 6, "F#" },                    { "mpePitchRange", 0, "+/-12 st" },
    };
    for (const auto& c : cases)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (proc->getParameterState().getParameter (c.id));
        ASSERT_NE (choice, nullptr) << c.id;
        // StringArray returns an empty string for an index outside the list, so a list that is too
        // short shows up as a wrong text, not as a bad read.
        EXPECT_EQ (choice->choices[c.index], juce::String (c.text)) << c.id;
    }
}

TEST (ParameterLayout, FreshProcessorState)
{
    auto proc = makeProcessor();
    EXPECT_EQ (proc->getCurrentProgram(), 0);
    EXPECT_EQ (proc->getPresetName(), juce::String ("Steel Drum (Classic)"));
    EXPECT_EQ (proc->getName(), juce::String ("Orvan Vesk"));
    EXPECT_EQ (proc->getNumPrograms(), 100);
    EXPECT_EQ (proc->getProgramName (0), juce::String ("Steel Drum (Classic)"));
    // Valid programs run from 0 to 99; the index just past either end must give an empty name.
    EXPECT_EQ (proc->getProgramName (100), juce::String());
    EXPECT_EQ (proc->getProgramName (-1), juce::String());

    const auto& state = proc->getParameterState().state;
    EXPECT_EQ (state.getType().toString(), juce::String ("VeskEngineState"));
    // Only presence is asked for, so a property that holds an empty text passes as well.
    for (const char* property : { "lfo1Curve", "lfo2Curve", "additiveBars", "arpStepVel", "arpStepRatchet",
                                  "customSclText", "customKbmText", "customTunText", "customScaleName",
                                  "presetName", "currentPreset", "schemaVersion" })
        EXPECT_TRUE (state.hasProperty (property)) << property;
    EXPECT_EQ (state["schemaVersion"].toString(), juce::String ("2.7.5"));
    EXPECT_EQ (state["arpStepRatchet"].toString(), juce::String ("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"));
    // Sixteen points of one sine cycle around 0.5, rounded to two decimals and written with three:
    // point 2 is 0.5 + 0.5 * sin(45 degrees) = 0.854, stored as 0.850. The text is compared
    // exactly, so a change of number format fails too.
    EXPECT_EQ (state["lfo1Curve"].toString(),
               juce::String ("0.500,0.690,0.850,0.960,1.000,0.960,0.850,0.690,0.500,0.310,0.150,0.040,0.000,0.040,0.150,0.310"));
}

TEST (ParameterLayout, TailLengthFollowsDecayAtOnce)
{
    auto proc = makeProcessor();
    // The default is a float widened to double. 3.2f is about 3.20000005, too far from the double
    // 3.2 for this comparison.
    EXPECT_DOUBLE_EQ (proc->getTailLengthSeconds(), (double) 3.2f);
    auto* decay = proc->getParameterState().getParameter ("decaySec");
    decay->setValueNotifyingHost (decay->convertTo0to1 (12.5f));
    // No audio block runs in between, so the tail must come from the parameter's current value.
    // The tolerance covers the trip through the normalised float and back.
    EXPECT_NEAR (proc->getTailLengthSeconds(), 12.5, 1e-5);
}

TEST (ParameterLayout, BusLayouts)
{
    auto proc = makeProcessor();
    for (const auto& c : vesktest::busLayoutCases())
        EXPECT_EQ (proc->checkBusesLayoutSupported (c.layout()), c.accepted) << c.description();

    // Layouts without an input bus, or without any bus, as a host may describe them.
    using CS = juce::AudioChannelSet;
    // These go straight to isBusesLayoutSupported, because checkBusesLayoutSupported first refuses
    // a layout whose bus counts differ from the processor's.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (proc->isBusesLayoutSupported (noBuses));
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (CS::stereo());
    EXPECT_TRUE (proc->isBusesLayoutSupported (outputOnly));
    outputOnly.outputBuses.getReference (0) = CS::create7point1();
    EXPECT_FALSE (proc->isBusesLayoutSupported (outputOnly));
}

TEST (ParameterLayout, StateCarriesTheNewestParameterMoves)
{
    auto proc = makeProcessor();
    auto* p = proc->getParameterState().getParameter ("spaceMix");
    p->setValueNotifyingHost (p->convertTo0to1 (0.625f));

    juce::MemoryBlock block;
    // Nothing runs a message loop between the set and this save, so the save itself has to pick up
    // the new value.
    proc->getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VeskEngineState"));
    auto* param = xml->getChildByAttribute ("id", "spaceMix");
    ASSERT_NE (param, nullptr);
    // The saved attribute is the plain value, 0.625, as passed to convertTo0to1 above.
    EXPECT_NEAR (param->getDoubleAttribute ("value"), 0.625, 1e-6);
}

TEST (ParameterLayout, LowSampleRatesRunAt8000Hz)
{
    auto proc = makeProcessor();
    // A host rate of 4000 Hz has to be raised to 8000 Hz in both the arpeggiator state and the
    // engine; if only one were raised, their timing would drift apart.
    proc->prepareToPlay (4000.0, 256);
    EXPECT_EQ (proc->getArpState().sampleRate, 8000.0);
    EXPECT_EQ (proc->getEngine().rate(), 8000.0);
    proc->releaseResources();
}
