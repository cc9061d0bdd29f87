/*
 * Exercises how the processor saves and restores its state and how it changes programs, with a
 * listener standing in for the host and counting the program changes it is told of. Most restore
 * tests save the current state as XML, edit that copy, feed it back and then read the live
 * parameters, so live values are first moved away from the expected result. Refused data must
 * leave the saved bytes, the counters and the program-zero guard as they were. The factory preset
 * tests use the same fixture and follow a preset into the parameters, the custom data, the tuning
 * and the next saved state.
 */
#include "MessagePump.h"
#include "StateChunk.h"
#include "presets/FactoryPresets.h"
#include "presets/PatchParameterField.h"
#include "presets/StateMigration.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using vesk::VeskEngineProcessor;
using vesktest::liveValue;
using vesktest::paramElement;
using vesktest::restoreXml;
using vesktest::savedStateXml;
using vesktest::setPlain;

namespace
{
class StateRestore : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so JUCE is initialised before the
    // processor exists and outlives it. The listener goes before the processor does, which is why
    // TearDown has to unregister it first.
    juce::ScopedJuceInitialiser_GUI init;
    std::unique_ptr<VeskEngineProcessor> p = std::make_unique<VeskEngineProcessor>();
    vesktest::ProgramChangeCounter host;

    void SetUp() override { p->addListener (&host); }
    void TearDown() override { p->removeListener (&host); }

    juce::MemoryBlock savedChunk()
    {
        juce::MemoryBlock chunk;
        p->getStateInformation (chunk);
        return chunk;
    }
};

// Removes PARAM children by id and sets the value of others; a null value removes.
void editParams (juce::XmlElement& state, std::initializer_list<std::pair<const char*, const char*>> edits)
{
    for (const auto& [id, value] : edits)
    {
        // An id that is absent, or was already removed by an earlier edit in the list, fails here.
        // The assertion returns from this helper only, leaving the remaining edits undone while
        // the calling test runs on.
        auto* e = paramElement (state, id);
        ASSERT_NE (e, nullptr) << id;
        if (value == nullptr)
            state.removeChildElement (e, true);
        else
            e->setAttribute ("value", value);
    }
}
} // namespace

TEST_F (StateRestore, OlderTreesAreCompletedWithDefaultsAndTheLowBodyRule)
{
    struct Case
    {
        const char* name;
        const char* subBody;   // nullptr: no child
        const char* bodyAir;   // nullptr: no child
        const char* shellMix;  // nullptr: no child
        float subBodyAfter, bodyAirAfter, shellMixAfter;
    };
    // The first two rows differ only in body air: with the same shell mix, 0.05 turns an absent
    // low body into 1 and 0.08 leaves it at 0. In the last row the body air becomes 0.16 before
    // the rule looks at it, so the result is 0 although the shell mix is small.
    const Case cases[] = {
        { "little air and shell", nullptr, "0.05", "0.08", 1.0f, 0.05f, 0.08f },
        { "the comparison is strict", nullptr, "0.08", "0.08", 0.0f, 0.08f, 0.08f },
        { "all three missing", nullptr, nullptr, nullptr, 0.0f, 0.16f, 0.36f },
        { "a present low body is kept", "0.25", "0.05", "0.08", 0.25f, 0.05f, 0.08f },
        { "a non-finite body air reads as its default", nullptr, "nan", "0.05", 0.0f, 0.16f, 0.05f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Live values away from the defaults, so that a missing child cannot keep them by accident.
        setPlain (*p, "subBody", 0.5f);
        setPlain (*p, "bodyAir", 0.7f);
        setPlain (*p, "shellMix", 0.7f);
        auto xml = savedStateXml (*p);
        editParams (*xml, { { "subBody", c.subBody }, { "bodyAir", c.bodyAir }, { "shellMix", c.shellMix } });

        restoreXml (*p, *xml);

        EXPECT_NEAR (liveValue (*p, "subBody"), c.subBodyAfter, 1e-6);
        EXPECT_NEAR (liveValue (*p, "bodyAir"), c.bodyAirAfter, 1e-6);
        EXPECT_NEAR (liveValue (*p, "shellMix"), c.shellMixAfter, 1e-6);
    }
}

TEST_F (StateRestore, MigrationCopiesAndAppendsInLayoutOrder)
{
    auto xml = savedStateXml (*p);
    // The saved tree has 131 children. Removing two and adding the stranger gives the 130 of the
    // input, with the stranger last at index 129. Migration appends the two absent parameters
    // behind it, at 130 and 131, instead of putting them back in their old places.
    editParams (*xml, { { "decaySec", nullptr }, { "arpHumanize", nullptr } });
    auto* stranger = xml->createNewChildElement ("PARAM");
    stranger->setAttribute ("id", "noSuchParameter");
    stranger->setAttribute ("value", "7");
    xml->setAttribute ("somethingElse", "kept");
    const auto loaded = juce::ValueTree::fromXml (*xml);

    const auto migrated = vesk::migrateStateTree (loaded, *p);

    EXPECT_EQ (loaded.getNumChildren(), 130); // the input is left alone
    ASSERT_EQ (migrated.getNumChildren(), 132);
    EXPECT_EQ (migrated.getChild (129).getProperty ("id").toString(), juce::String ("noSuchParameter"));
    EXPECT_EQ (migrated.getChild (130).getProperty ("id").toString(), juce::String ("decaySec"));
    EXPECT_NEAR ((double) migrated.getChild (130).getProperty ("value"), 3.2, 1e-6);
    EXPECT_EQ (migrated.getChild (131).getProperty ("id").toString(), juce::String ("arpHumanize"));
    EXPECT_EQ (migrated.getProperty ("somethingElse").toString(), juce::String ("kept"));
}

TEST_F (StateRestore, NonFiniteParameterValuesBecomeTheDefault)
{
    // 4294967306 is 2^32 + 10, so a wrapped exponent would give the finite 1e10. In the last row,
    // -4294967286 would wrap to +10 and give 7.5e10; read properly it is a finite value next to
    // zero, which comes out as 0.15 and not as the default. 1e300 fits a double but not a float,
    // and counts as non-finite.
    struct Case
    {
        const char* text;
        float expected;
    };
    // An exponent beyond 32 bits is still a value beyond range, not one whose exponent wrapped.
    const Case cases[] = { { "nan", 3.2f },         { "inf", 3.2f }, { "-inf", 3.2f },
                           { "1e300", 3.2f },       { "7.5", 7.5f }, { "1e4294967306", 3.2f },
                           { "7.5e-4294967286", 0.15f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // 20 is none of the expected results, so a restore that left the parameter untouched would
        // fail every row.
        setPlain (*p, "decaySec", 20.0f);
        auto xml = savedStateXml (*p);
        editParams (*xml, { { "decaySec", c.text } });
        restoreXml (*p, *xml);
        EXPECT_NEAR (liveValue (*p, "decaySec"), c.expected, 1e-5);
    }
}

TEST_F (StateRestore, ForeignOrCorruptDataChangesNothing)
{
    setPlain (*p, "decaySec", 9.0f);
    p->getCustomData().additiveLevels.set (3, 0.5f);
    // This one snapshot is the reference for every case below. It covers a changed parameter and a
    // changed custom-data entry, so a partial restore of either kind shows up as different bytes.
    const auto before = savedChunk();

    juce::MemoryBlock garbage (300);
    // A fixed seed makes the same 300 bytes on each run, so a failure can be repeated.
    juce::Random random (99);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    // Only the root tag differs from a valid state, so the refusal has to come from the tag and
    // not from the content.
    auto other = savedStateXml (*p);
    other->setTagName ("OtherPluginState");
    const auto foreign = vesktest::chunkOf (*other);

    juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);
    // Cut between two attributes of the root, where the parser alone would still see an element.
    const auto rootAttribute = juce::String::fromUTF8 (static_cast<const char*> (before.getData()) + 8,
                                                      (int) before.getSize() - 8)
                                   .indexOf ("lfo2Curve=");
    ASSERT_GT (rootAttribute, 0);
    // The XML text starts 8 bytes into the chunk and the index counts from there, so adding 8 ends
    // the block just before the attribute name. An index of 500 would keep 508 bytes.
    juce::MemoryBlock cutInRootTag (before.getData(), (size_t) rootAttribute + 8);

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
    };
    // The last row closes the root while its PARAM element is still open. Had it been accepted,
    // decaySec would have gone from 9 to 1.
    std::vector<Case> cases { { "empty", {} },
                              { "random bytes", garbage },
                              { "another plug-in's state", foreign },
                              { "cut in half", truncated },
                              { "cut inside the root tag", cutInRootTag },
                              { "unparsable text", vesktest::chunkOfText ("<VeskEngineState><PARAM id=\"decaySec\" "
                                                                          "value=\"1\"></VeskEngineState>") } };
    for (const auto& [name, text] : vesktest::hostileStateTexts())
        cases.push_back ({ name, vesktest::chunkOfText (text) });

    const int counter = p->getPresetChangeCounter();
    // The cases share one processor with no reset between them, so the first that changes anything
    // also makes the later ones fail. A guard end of 0 means the refusal came before the wait on
    // program zero was started.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p->setStateInformation (c.data.getData(), (int) c.data.getSize());
        EXPECT_TRUE (savedChunk() == before);
        EXPECT_EQ (p->getPresetChangeCounter(), counter);
        EXPECT_EQ (p->getProgramSelection().programZeroGuardEnd(), 0.0);
        EXPECT_EQ (host.programChanges, 0);
    }
}

TEST_F (StateRestore, ASaveCarriesLiveValuesAndCustomDataButLeavesTheLiveTreeAlone)
{
    const auto liveTree = [this] { return p->getParameterState().state.toXmlString(); };
    // The value reaches the live tree only when the framework's timer flushes it there; the
    // custom-data edit reaches it at once.
    setPlain (*p, "decaySec", 9.0f);
    p->getCustomData().arpStepVelocities.set (3, 0.125f);
    EXPECT_TRUE (p->getParameterState().state.getProperty ("arpStepVel").toString().contains (",0.125,"));
    // Taken after the custom-data edit, so the one difference still outstanding is decaySec. A
    // save that flushed parameters into the live tree on its way would change this string.
    const auto before = liveTree();

    const auto saved = savedStateXml (*p);
    ASSERT_NE (saved, nullptr);
    EXPECT_NEAR (paramElement (*saved, "decaySec")->getDoubleAttribute ("value"), 9.0, 1e-5);
    EXPECT_TRUE (saved->getStringAttribute ("arpStepVel").contains (",0.125,"));
    EXPECT_EQ (liveTree(), before);
}

TEST_F (StateRestore, ARootTagThatDiffersOnlyInCaseIsRestoredUnderTheCanonicalType)
{
    auto xml = savedStateXml (*p);
    xml->setTagName ("veskENGINEstate");
    editParams (*xml, { { "decaySec", "9" } });
    restoreXml (*p, *xml);

    EXPECT_NEAR (liveValue (*p, "decaySec"), 9.0f, 1e-5);
    EXPECT_EQ (p->getParameterState().state.getType().toString(), juce::String ("VeskEngineState"));
    EXPECT_EQ (savedStateXml (*p)->getTagName(), juce::String ("VeskEngineState"));
    // A successful restore on the message thread reports to the host exactly once.
    EXPECT_EQ (host.programChanges, 1);
}

TEST_F (StateRestore, ProgramZeroWaitsAMinuteAfterARestoreOtherProgramsDoNot)
{
    setPlain (*p, "decaySec", 9.0f);
    // Moves only the index and applies no preset, so decaySec keeps its 9 and the saved state
    // carries program 5.
    p->getProgramSelection().setIndex (5);
    restoreXml (*p, *savedStateXml (*p));
    // The clock is read after the restore, so slightly less than 60000 ms remains. The bound of
    // 59000 leaves a second for a slow run.
    EXPECT_GT (p->getProgramSelection().programZeroGuardEnd(), juce::Time::getMillisecondCounterHiRes() + 59000.0);
    const int notified = host.programChanges;

    // Inside the guarded minute the request for program 0 is turned down, and the host is told so
    // that it can read back that program 5 is still current.
    p->setCurrentProgram (0);
    EXPECT_EQ (p->getCurrentProgram(), 5);
    EXPECT_NEAR (liveValue (*p, "decaySec"), 9.0f, 1e-5);
    EXPECT_EQ (host.programChanges, notified + 1); // only the host is told

    // Choosing another program takes effect at once and ends the guard, which is why the next
    // request for program 0 loads its preset within the same minute.
    p->setCurrentProgram (3);
    EXPECT_EQ (p->getCurrentProgram(), 3);
    EXPECT_EQ (p->getProgramSelection().programZeroGuardEnd(), 0.0);

    p->setCurrentProgram (0);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getPresetName(), juce::String ("Steel Drum (Classic)"));
    EXPECT_NEAR (liveValue (*p, "decaySec"), 3.2f, 1e-5);
}

TEST_F (StateRestore, ProgramSelectionIgnoresTheCurrentAndUnknownIndices)
{
    EXPECT_EQ (p->getNumPrograms(), 100);
    EXPECT_EQ (p->getProgramName (0), juce::String ("Steel Drum (Classic)"));
    EXPECT_TRUE (p->getProgramName (100).isEmpty());
    EXPECT_TRUE (p->getProgramName (-1).isEmpty());

    const int counter = p->getPresetChangeCounter();
    // A new processor already stands at program 0, and 100 and -1 lie just outside the valid 0 to
    // 99. None of them may load a preset, count as a preset change or request a reset.
    for (int index : { 0, 100, -1 })
        p->setCurrentProgram (index);
    EXPECT_EQ (p->getPresetChangeCounter(), counter);
    EXPECT_EQ (host.programChanges, 0);
    EXPECT_FALSE (p->getProgramSelection().pendingReset());
}

TEST_F (StateRestore, OnlyTheMessageThreadTellsTheHostAndNeverTwiceAtOnce)
{
    setPlain (*p, "decaySec", 11.0f);
    const auto chunk = savedChunk();
    // Moves the live value off the 11 held in the chunk, so that reading 11 again proves the
    // restore took place even though the host heard nothing.
    setPlain (*p, "decaySec", 2.0f);

    vesktest::runBesideMessageLoop ([&] { p->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    EXPECT_NEAR (liveValue (*p, "decaySec"), 11.0f, 1e-5);
    EXPECT_EQ (host.programChanges, 0);

    // A host that answers the report with another program change gets no second report.
    struct Reentrant : vesktest::ProgramChangeCounter
    {
        VeskEngineProcessor* proc = nullptr;
        void audioProcessorChanged (juce::AudioProcessor* a, const ChangeDetails& d) override
        {
            // Counts first and then calls back into the processor while setStateInformation is
            // still running. A second report would come through here again and raise the count
            // above 1.
            ProgramChangeCounter::audioProcessorChanged (a, d);
            proc->setCurrentProgram (0);
        }
    } reentrant;
    // Must be set before the listener is added, because the callback uses the pointer unchecked.
    // The listener is a local object, so it is also removed before the test ends.
    reentrant.proc = p.get();
    p->getProgramSelection().setIndex (4);
    p->addListener (&reentrant);
    p->setStateInformation (chunk.getData(), (int) chunk.getSize());
    p->removeListener (&reentrant);
    EXPECT_EQ (reentrant.programChanges, 1);
}

namespace
{
class FactoryPresetApplication : public StateRestore
{
};
} // namespace

TEST_F (FactoryPresetApplication, SetsTheParametersButTheThreeItLeavesAlone)
{
    setPlain (*p, "fxHqMode", 0.0f);
    setPlain (*p, "mpeEnabled", 0.0f);
    setPlain (*p, "mpePitchRange", 1.0f);
    setPlain (*p, "modalFreeze", 1.0f);
    // Both counters are read after the setup edits. Applying a preset writes many values, yet each
    // counter may rise by only one, so whatever watches them sees a single change.
    const int presets = p->getPresetChangeCounter();
    const int ui = p->getCustomData().revision();

    p->applyFactoryPreset (45);

    const auto& preset = vesk::getFactoryPresets()[45];
    for (int i = 0; i < vesk::numParameters; ++i)
    {
        const auto& job = vesk::parameterTable()[(size_t) i];
        const std::string id = job.id;
        // These three are not compared with the preset. Two of them, fxHqMode and mpeEnabled, are
        // checked after the loop against the values set at the start.
        if (id == "tuningRoot" || id == "fxHqMode" || id == "mpeEnabled")
            continue;
        double expected = 0.0;
        // Parameters without a field in the patch return false and are passed over. The tuning
        // scale is compared separately below because it is stored beside the patch, not in it.
        if (vesk::withPatchField (preset.patch, i, [&] (const auto& f) { expected = (double) f; }))
        {
            EXPECT_NEAR (p->getRawValue (i)->load(), expected, 1e-4) << job.id;
        }
    }
    EXPECT_EQ (liveValue (*p, "tuningScale"), (float) preset.tuningScale);
    EXPECT_EQ (liveValue (*p, "fxHqMode"), 0.0f);
    EXPECT_EQ (liveValue (*p, "mpeEnabled"), 0.0f);
    EXPECT_EQ (liveValue (*p, "mpePitchRange"), 1.0f);
    EXPECT_EQ (liveValue (*p, "modalFreeze"), 0.0f);

    EXPECT_EQ (p->getCurrentProgram(), 45);
    EXPECT_EQ (p->getPresetName(), juce::String ("Abyssal Sub Delay"));
    EXPECT_TRUE (p->getProgramSelection().pendingReset());
    EXPECT_EQ (p->getPresetChangeCounter(), presets + 1);
    EXPECT_EQ (p->getCustomData().revision(), ui + 1);
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_EQ (savedStateXml (*p)->getStringAttribute ("presetName"), juce::String ("Abyssal Sub Delay"));
}

TEST_F (FactoryPresetApplication, DropsALoadedScaleFileAndTakesThePresetScale)
{
    // A Scala scale of five equal steps of 240 cents, closing at the octave 2/1. It is built into
    // the tuning first, so the preset has a loaded scale to displace.
    p->getCustomData().sclText.set ("! five.scl\nfive\n 5\n!\n 240.0\n 480.0\n 720.0\n 960.0\n 2/1\n");
    p->getCustomData().scaleName.set ("five");
    setPlain (*p, "tuningScale", 16.0f);
    p->rebuildTuning();

    p->applyFactoryPreset (7);

    EXPECT_TRUE (p->getCustomData().sclText.get().isEmpty());
    EXPECT_TRUE (p->getCustomData().scaleName.get().isEmpty());
    EXPECT_EQ (liveValue (*p, "tuningScale"), 10.0f);
    // Shows that the tuning itself was rebuilt with scale 10, and not just that the parameter
    // moved.
    EXPECT_EQ (p->getLastTuningBuild().choice().scale, 10);
    EXPECT_TRUE (savedStateXml (*p)->getStringAttribute ("customSclText").isEmpty());
}

TEST_F (FactoryPresetApplication, CopiesRatchetCountsOfFourThatARestoreReadsAsThree)
{
    p->applyFactoryPreset (98);
    // Steps 6 and 15 hold the fours. Applying the preset and saving both keep them; the limit of 3
    // comes in only when the text is read back, so a reloaded preset can differ from a freshly
    // chosen one.
    EXPECT_EQ (p->getCustomData().arpStepRatchets.get (6), 4);
    EXPECT_EQ (p->getCustomData().arpStepRatchets.get (15), 4);
    const auto xml = savedStateXml (*p);
    EXPECT_EQ (xml->getStringAttribute ("arpStepRatchet"), juce::String ("1,3,1,2,1,1,4,1,2,1,1,3,1,1,2,4"));

    // A second processor starts without the preset's counts, so its values can only come from the
    // XML. Step 1 holds 3 and passes unchanged, while step 6 drops from 4 to 3.
    auto fresh = std::make_unique<VeskEngineProcessor>();
    restoreXml (*fresh, *xml);
    EXPECT_EQ (fresh->getCustomData().arpStepRatchets.get (6), 3);
    EXPECT_EQ (fresh->getCustomData().arpStepRatchets.get (1), 3);
    EXPECT_EQ (fresh->getCurrentProgram(), 98);
}

TEST_F (FactoryPresetApplication, CopiesTheDrawnCurvesLevelsAndLanes)
{
    const auto& patch = vesk::getFactoryPresets()[96].patch;
    p->applyFactoryPreset (96);
    for (int i = 0; i < 16; ++i)
    {
        // Compared exactly, since these arrays are copied into the custom data entry by entry and
        // do not pass through a parameter's range.
        EXPECT_EQ (p->getCustomData().additiveLevels.get (i), patch.additiveLevels[i]) << i;
        EXPECT_EQ (p->getCustomData().arpStepVelocities.get (i), patch.arp.stepVelocities[i]) << i;
        EXPECT_EQ (p->getCustomData().arpStepRatchets.get (i), patch.arp.stepRatchets[i]) << i;
        EXPECT_EQ (p->getCustomData().lfoCurve (0).get (i), patch.lfo1.curve[i]) << i;
    }
    // The next block's patch carries the preset's sound.
    const auto built = p->buildPatchValues();
    // Reads the result from the patch the processor assembles, so a preset that reached the stored
    // data but not the sound would fail here.
    EXPECT_EQ (built.arp.arpEnabled, 1);
    EXPECT_EQ (built.profile, patch.profile);
    EXPECT_NEAR (built.spectralComb, patch.spectralComb, 1e-6);
}
