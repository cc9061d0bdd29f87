/*
 * Checks how custom data, the preset name and the program index appear in a saved processor state
 * and what a restore makes of them. Most tests save a state, change or drop attributes on its XML
 * root, restore it and read the values back from the processor. Sound values have to survive at
 * the precision of the file, while lists that are short, long or malformed still end up with
 * sixteen legal entries. Missing names and indices follow rules of their own, and one restore
 * moves each change counter by one.
 */
#include "StateChunk.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using vesk::VeskEngineProcessor;

namespace
{
class CustomDataState : public ::testing::Test
{
protected:
    // Declared before the processor, so JUCE is set up before the processor is built and shut down
    // after it is gone.
    juce::ScopedJuceInitialiser_GUI init;
    std::unique_ptr<VeskEngineProcessor> p = std::make_unique<VeskEngineProcessor>();

    // The saved state with some root attributes replaced (or removed, for a null value).
    std::unique_ptr<juce::XmlElement> stateWith (std::initializer_list<std::pair<const char*, const char*>> attributes)
    {
        // Starts from a save of the current state, so attributes that are not named by the caller
        // restore to what the processor already holds.
        auto xml = vesktest::savedStateXml (*p);
        for (const auto& [name, value] : attributes)
        {
            if (value == nullptr)
                xml->removeAttribute (name);
            else
                xml->setAttribute (name, value);
        }
        return xml;
    }

    // Copies the sixteen entries out, so that a whole list can be compared in one EXPECT_EQ.
    std::vector<float> list (const vesk::StateList<float>& values) const
    {
        std::vector<float> out;
        for (int i = 0; i < 16; ++i)
            out.push_back (values.get (i));
        return out;
    }

    // Collects the ratchets as int, so they can be compared with plain lists of numbers.
    std::vector<int> ratchets() const
    {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i)
            out.push_back (p->getCustomData().arpStepRatchets.get (i));
        return out;
    }
};

// Builds the expected result for a short list: the given values first, then the defaults that
// belong to the remaining positions. A head of two entries is followed by defaults[2] to
// defaults[15].
std::vector<float> withDefaultsAfter (std::vector<float> head, const float* defaults)
{
    for (size_t i = head.size(); i < 16; ++i)
        head.push_back (defaults[i]);
    return head;
}

const float ones[16] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
} // namespace

TEST_F (CustomDataState, AfterConstructionTheStateHoldsTheNormalForms)
{
    const auto xml = vesktest::savedStateXml (*p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("VeskEngineState"));
    // One child element for each parameter; the custom data sits in attributes of the root
    // instead.
    EXPECT_EQ (xml->getNumChildElements(), 131);
    EXPECT_EQ (xml->getStringAttribute ("lfo1Curve"),
               juce::String ("0.500,0.690,0.850,0.960,1.000,0.960,0.850,0.690,0.500,0.310,0.150,0.040,0.000,0.040,0.150,0.310"));
    EXPECT_EQ (xml->getStringAttribute ("lfo2Curve"), xml->getStringAttribute ("lfo1Curve"));
    EXPECT_EQ (xml->getStringAttribute ("additiveBars"),
               juce::String ("1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000,1.000"));
    EXPECT_EQ (xml->getStringAttribute ("arpStepVel"),
               juce::String ("0.950,0.720,0.850,0.680,0.920,0.740,0.860,0.700,0.950,0.720,0.880,0.660,0.900,0.760,0.850,0.800"));
    EXPECT_EQ (xml->getStringAttribute ("arpStepRatchet"), juce::String ("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"));
    for (const char* text : { "customSclText", "customKbmText", "customTunText", "customScaleName" })
    {
        // Checked separately, because getStringAttribute gives an empty string for a missing
        // attribute as well.
        EXPECT_TRUE (xml->hasAttribute (text)) << text;
        EXPECT_TRUE (xml->getStringAttribute (text).isEmpty()) << text;
    }
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String ("Steel Drum (Classic)"));
    EXPECT_EQ (xml->getStringAttribute ("currentPreset"), juce::String ("0"));
    // The text itself, not the project's version: a new version changes what every state saved
    // from then on says, which someone decides here rather than lets follow by itself.
    EXPECT_EQ (xml->getStringAttribute ("schemaVersion"), juce::String ("2.7.5"));
}

TEST_F (CustomDataState, ARoundTripCarriesEveryValueAndSavesTheSameBytesAgain)
{
    // A fixed seed gives the same numbers on every run, so a failure can be repeated.
    juce::Random random (1234);
    for (int i = 0; i < 16; ++i)
    {
        p->getCustomData().lfoCurve (0).set (i, random.nextFloat());
        p->getCustomData().lfoCurve (1).set (i, random.nextFloat());
        // Bars may go up to 2, twice the range of the curves and velocities.
        p->getCustomData().additiveLevels.set (i, 2.0f * random.nextFloat());
        p->getCustomData().arpStepVelocities.set (i, random.nextFloat());
        // nextInt (3) gives 0 to 2, so the ratchets stay within the legal 1 to 3.
        p->getCustomData().arpStepRatchets.set (i, (std::uint8_t) (1 + random.nextInt (3)));
    }
    p->getCustomData().sclText.set ("! odd.scl\n<&> \"quoted\"\n 2\n!\n 3/2\n 2/1\n");
    // An XML reader turns a bare tab or line break in an attribute into a space, so this text
    // survives only if the characters are written escaped.
    p->getCustomData().kbmText.set ("\tline one\r\nline two");
    p->getCustomData().scaleName.set ("odd");
    p->setPresetName (juce::String::fromUTF8 ("Gl\xc3\xbc\x63k & <Bells>"));
    p->getProgramSelection().setIndex (42);

    juce::MemoryBlock first;
    p->getStateInformation (first);

    // Restores into a second processor, so no value can pass merely because it was still there.
    auto fresh = std::make_unique<VeskEngineProcessor>();
    fresh->setStateInformation (first.getData(), (int) first.getSize());

    for (int i = 0; i < 16; ++i)
    {
        // The state keeps three decimals.
        const auto three = [] (float v) { return juce::String (v, 3).getFloatValue(); };
        // The original is rounded in the same way before the comparison: 0.12345 is saved as 0.123
        // and comes back as 0.123.
        EXPECT_EQ (fresh->getCustomData().lfoCurve (0).get (i), three (p->getCustomData().lfoCurve (0).get (i))) << i;
        EXPECT_EQ (fresh->getCustomData().lfoCurve (1).get (i), three (p->getCustomData().lfoCurve (1).get (i))) << i;
        EXPECT_EQ (fresh->getCustomData().additiveLevels.get (i), three (p->getCustomData().additiveLevels.get (i))) << i;
        EXPECT_EQ (fresh->getCustomData().arpStepVelocities.get (i), three (p->getCustomData().arpStepVelocities.get (i))) << i;
        EXPECT_EQ (fresh->getCustomData().arpStepRatchets.get (i), p->getCustomData().arpStepRatchets.get (i)) << i;
    }
    EXPECT_EQ (fresh->getCustomData().sclText.get(), p->getCustomData().sclText.get());
    EXPECT_EQ (fresh->getCustomData().kbmText.get(), p->getCustomData().kbmText.get());
    // This text was not set above, so it has to arrive empty.
    EXPECT_EQ (fresh->getCustomData().tunText.get(), juce::String());
    EXPECT_EQ (fresh->getCustomData().scaleName.get(), p->getCustomData().scaleName.get());
    EXPECT_EQ (fresh->getPresetName(), p->getPresetName());
    EXPECT_EQ (fresh->getCurrentProgram(), 42);

    juce::MemoryBlock second;
    fresh->getStateInformation (second);
    // Rounding happens once. A value that already has three decimals is written the same way
    // again, so the second save must match the first byte for byte.
    EXPECT_TRUE (first == second);
}

TEST_F (CustomDataState, ListsAreClampedCompletedAndCutOnRestore)
{
    // The exponent in 1e4294967306 is 2^32 + 10. Wrapped to 32 bits it would make 1e10, which
    // clamps to 1, so the expected 0 shows that the exponent does not wrap.
    vesktest::restoreXml (*p, *stateWith ({ { "additiveBars", "0.5,3" },
                                  { "lfo1Curve", "0.25,,0.75" },
                                  { "lfo2Curve", "nan,inf,-inf,abc,1e999,1e4294967306,-2,1.5" },
                                  { "arpStepVel", "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,0.1,0.2,0.3,0.4,0.5,0.6,0.9" },
                                  { "arpStepRatchet", "7,0,abc,2,nan,99999999999999999999,-5,3.9,inf,0x3" } }));

    // The second bar, 3, is clamped to 2, and the other fourteen come from the defaults.
    EXPECT_EQ (list (p->getCustomData().additiveLevels), withDefaultsAfter ({ 0.5f, 2.0f }, ones));
    // An empty token keeps its place and reads as 0, so 0.75 stays third and the defaults begin at
    // the fourth entry.
    EXPECT_EQ (list (p->getCustomData().lfoCurve (0)), withDefaultsAfter ({ 0.25f, 0.0f, 0.75f }, vesk::defaultLfoCurve));
    // Non-finite tokens read as no number at all.
    EXPECT_EQ (list (p->getCustomData().lfoCurve (1)),
               withDefaultsAfter ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, vesk::defaultLfoCurve));
    // Seventeen values were given, and the last one, 0.9, is dropped.
    EXPECT_EQ (list (p->getCustomData().arpStepVelocities), (std::vector<float> { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                                                                  1.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f }));
    // 7 and the very long number are held at 3 without wrapping round, and 3.9 gives 3 as well. 0,
    // -5, abc, nan and inf end at the lower limit of 1. So does 0x3, which is not read as
    // hexadecimal.
    EXPECT_EQ (ratchets(), (std::vector<int> { 3, 1, 1, 2, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1 }));
}

TEST_F (CustomDataState, AStateWithoutCustomDataRestoresTheDefaults)
{
    // The lists are moved off their defaults first, so a restore that left them alone would be
    // caught.
    for (int i = 0; i < 16; ++i)
    {
        p->getCustomData().lfoCurve (0).set (i, 0.1f);
        p->getCustomData().additiveLevels.set (i, 0.2f);
        p->getCustomData().arpStepVelocities.set (i, 0.3f);
        p->getCustomData().arpStepRatchets.set (i, 2);
    }
    p->getCustomData().sclText.set ("x");
    p->getCustomData().scaleName.set ("x");
    p->getProgramSelection().setIndex (7);

    vesktest::restoreXml (*p, *stateWith ({ { "lfo1Curve", nullptr }, { "lfo2Curve", nullptr }, { "additiveBars", nullptr },
                                  { "arpStepVel", nullptr }, { "arpStepRatchet", nullptr }, { "customSclText", nullptr },
                                  { "customKbmText", nullptr }, { "customTunText", nullptr },
                                  { "customScaleName", nullptr }, { "presetName", nullptr },
                                  { "currentPreset", nullptr }, { "schemaVersion", nullptr } }));

    EXPECT_EQ (list (p->getCustomData().lfoCurve (0)), withDefaultsAfter ({}, vesk::defaultLfoCurve));
    EXPECT_EQ (list (p->getCustomData().additiveLevels), withDefaultsAfter ({}, ones));
    EXPECT_EQ (list (p->getCustomData().arpStepVelocities), withDefaultsAfter ({}, vesk::defaultArpStepVelocities));
    EXPECT_EQ (ratchets(), std::vector<int> (16, 1));
    EXPECT_TRUE (p->getCustomData().sclText.get().isEmpty());
    EXPECT_TRUE (p->getCustomData().scaleName.get().isEmpty());
    // With neither a name nor a schema version in the state, this fixed name is used instead of
    // keeping the old one.
    EXPECT_EQ (p->getPresetName(), juce::String ("Imported 2.7.4"));
    // A missing index is not reset to 0; the one set before the restore stays.
    EXPECT_EQ (p->getCurrentProgram(), 7);
}

TEST_F (CustomDataState, PresetNameAndIndexRules)
{
    // An empty name is treated like a missing one, and the schema version decides what takes its
    // place: with it the earlier name stays, without it the import name is used. For the index, 99
    // is accepted and 100 is not, a fraction is dropped so that 5.7 gives 5, and a refused value
    // leaves the earlier index.
    struct Case
    {
        const char* presetName;  // nullptr: no attribute
        bool withSchema;
        const char* currentPreset; // nullptr: no attribute
        const char* expectedName;
        int expectedIndex;
    };
    const Case cases[] = {
        { "Mine", true, "99", "Mine", 99 },
        { "", true, "3", "Before", 3 },       // an empty name keeps the one before
        { nullptr, true, "100", "Before", 12 }, // out of range keeps the index
        { "", false, "-1", "Imported 2.7.4", 12 },
        { "Mine", false, "5.7", "Mine", 5 },
        { "Mine", true, "nan", "Mine", 12 },
        { "Mine", true, "1e30", "Mine", 12 },
        { "Mine", true, "4e4294967296", "Mine", 12 }, // not 4 with a wrapped exponent
        { "Mine", true, nullptr, "Mine", 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.expectedName) + " " + juce::String (c.currentPreset != nullptr ? c.currentPreset : "-"));
        // Set again for each case, because "Before" and 12 are what a refused name or index is
        // expected to leave in place.
        p->setPresetName ("Before");
        p->getProgramSelection().setIndex (12);
        vesktest::restoreXml (*p, *stateWith ({ { "presetName", c.presetName },
                                      { "schemaVersion", c.withSchema ? "2.7.5" : nullptr },
                                      { "currentPreset", c.currentPreset } }));
        EXPECT_EQ (p->getPresetName(), juce::String (c.expectedName));
        EXPECT_EQ (p->getCurrentProgram(), c.expectedIndex);
    }
}

TEST_F (CustomDataState, ARestoreMovesEachCounterOnceAndHandsTheWheelBack)
{
    // Nothing in the saved state is edited before it is restored, so the counters have to move for
    // the restore itself and not because a value differs.
    const auto xml = vesktest::savedStateXml (*p);
    p->getEditorInput().wheelFromMidi (0.5f);
    // Gives the wheel rule a parameter value to remember, so that the two checks for -1 at the end
    // have something to clear.
    p->getEditorInput().resolveWheel (0.25f);
    // The counters are read after the setup, so the differences below come from the restore alone.
    const int ui = p->getCustomData().revision();
    const int presets = p->getPresetChangeCounter();
    const int tunings = p->getTuningChangeCounter();

    vesktest::restoreXml (*p, *xml);

    EXPECT_EQ (p->getCustomData().revision(), ui + 1);
    EXPECT_EQ (p->getPresetChangeCounter(), presets + 1);
    EXPECT_EQ (p->getTuningChangeCounter(), tunings + 1);
    // -1 says that no wheel value is held; 0 could not, since it is a valid override.
    EXPECT_EQ (p->getEditorInput().heldWheel(), -1.0f);
    // With the remembered parameter cleared too, the next build records it afresh, as a first
    // build does, and does not take the restored value for a move.
    EXPECT_EQ (p->getEditorInput().lastWheelParameter(), -1.0f);
}
