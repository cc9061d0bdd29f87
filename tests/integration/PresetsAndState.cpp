/*
 * Drives the loaded plug-in as a host does and checks its factory programs, its saved state and
 * its rendered sound. The state tests read the plug-in's XML, edit it or build a new tree, push it
 * back through a restore helper and compare a fresh read with what went in. Expected names and
 * values come from tables in the included headers, so a changed default or preset has to change
 * there too. The render tests look at figures of the result, such as its peak, and not at exact
 * samples.
 */
#include "ExpectedLayout.h"
#include "DocumentedBank.h"
#include "HostFixture.h"
#include "HostedState.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

using vesktest::expectedLayout;
using vesktest::paramValue;
using vesktest::pluginChunk;
using vesktest::pluginStateXml;

namespace
{
// Plain values after a factory preset, in a fresh instance: the default record, the preset's
// given values, its scale; the three parameters a preset leaves alone at their defaults.
std::map<std::string, double> expectedAfterPreset (const vesktest::GivenPreset& given)
{
    // Later writes replace earlier ones, so the order of the steps decides which source wins for
    // an id.
    std::map<std::string, double> values;
    for (const auto& e : expectedLayout)
        values[e.id] = e.defaultValue;
    for (const auto& d : vesktest::defaultRecordDifferences)
        values[d.id] = d.value;
    for (const auto& v : given.values)
        values[v.id] = v.value;
    // Written last, so the bank's scale wins over a tuningScale from the steps above.
    values["tuningScale"] = vesktest::documentedBank[given.index].scale;
    return values;
}

// Reads exactly 16 floats from the pointer and joins them as fixed-point text, so 0.5 becomes
// "0.500". The arrays are compared as strings, which makes the number of decimals part of the
// check.
juce::String threeDecimals (const float* values)
{
    juce::StringArray parts;
    for (int i = 0; i < 16; ++i)
        parts.add (juce::String (values[i], 3));
    return parts.joinIntoString (",");
}

// A random legal plain value of a parameter, on its grid.
double randomPlain (const vesktest::ExpectedParameter& e, juce::Random& random)
{
    if (e.kind == 's')
        return random.nextBool() ? 1.0 : 0.0;
    // The bound of nextInt is exclusive, so the added one makes the end value reachable: an end of
    // 4 gives 0 to 4.
    if (e.kind == 'h')
        return (double) random.nextInt ((int) e.end + 1);
    // The small term keeps the top step when the division lands just under a whole number: in
    // doubles 0.3 / 0.1 is slightly below 3, and a bare floor would give 2.
    const auto steps = (int) std::floor ((e.end - e.start) / e.interval + 1e-6);
    return e.start + e.interval * random.nextInt (steps + 1);
}

// Values are cut to three decimals before they enter the state, so the text can be expected back
// unchanged after a save. nextFloat stays below 1, but rounding can still give the scale itself:
// 0.9996 becomes "1.000".
juce::String randomList (juce::Random& random, float scale)
{
    juce::StringArray parts;
    for (int i = 0; i < 16; ++i)
        parts.add (juce::String (scale * random.nextFloat(), 3));
    return parts.joinIntoString (",");
}
} // namespace

TEST (HostPrograms, TheHundredFactoryPresetsInOrder)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (plugin->getProgramName (i), juce::String (vesktest::documentedBank[i].name)) << i;
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
}

// Checks the presets with given values parameter by parameter, then walks the whole bank for the
// few facts that the bank table holds. One instance serves throughout, so a value left over from
// the program before would show up as a mismatch.
TEST (HostPrograms, SelectingAProgramSetsItsParameters)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    // A fresh instance is at program 0 with the parameter defaults; selecting 0 again does nothing.
    plugin->setCurrentProgram (99);

    for (const auto& given : vesktest::givenPresets)
    {
        const auto& row = vesktest::documentedBank[given.index];
        SCOPED_TRACE (row.name);
        plugin->setCurrentProgram (given.index);
        EXPECT_EQ (plugin->getCurrentProgram(), given.index);

        const auto state = pluginStateXml (*plugin);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("presetName"), juce::String (row.name));
        EXPECT_EQ (state->getIntAttribute ("currentPreset"), given.index);

        const auto expected = expectedAfterPreset (given);
        for (int i = 0; i < 131; ++i)
        {
            const auto& e = expectedLayout[i];
            const double want = expected.at (e.id);
            // The tolerance is absolute up to 1 and relative above it: a wanted 0.2 may be off by
            // 0.0001, a wanted 440 by 0.044.
            EXPECT_NEAR (paramValue (*state, e.id), want, 1e-4 * std::max (1.0, std::abs (want))) << e.id;
        }

        // The table holds the arrays of different presets in one list, so rows of other presets
        // are skipped.
        for (const auto& a : vesktest::givenArrays)
        {
            if (a.index != given.index)
                continue;
            const std::string kind = a.kind;
            // Ratchets are whole numbers in the state, "1,2,1" and so on, and would not match the
            // three-decimal form used for the other arrays.
            if (kind == "R")
            {
                juce::StringArray counts;
                for (float v : a.values)
                    counts.add (juce::String ((int) v));
                EXPECT_EQ (state->getStringAttribute ("arpStepRatchet"), counts.joinIntoString (","));
                continue;
            }
            // Any kind other than A and C1 is taken as step velocities here, so a new kind in the
            // table needs its own branch.
            const char* property = kind == "A" ? "additiveBars" : (kind == "C1" ? "lfo1Curve" : "arpStepVel");
            EXPECT_EQ (state->getStringAttribute (property), threeDecimals (a.values)) << property;
        }
    }

    // Every other program: its name, profile and scale.
    for (int i = 0; i < 100; ++i)
    {
        plugin->setCurrentProgram (i);
        const auto state = pluginStateXml (*plugin);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("presetName"), juce::String (vesktest::documentedBank[i].name)) << i;
        EXPECT_EQ (paramValue (*state, "profile"), vesktest::documentedBank[i].profile) << i;
        EXPECT_EQ (paramValue (*state, "tuningScale"), vesktest::documentedBank[i].scale) << i;
        // The arpeggiator is expected on exactly when the row's own data contains the text "arp".
        EXPECT_EQ (paramValue (*state, "arpEnabled"), std::strstr (vesktest::documentedBank[i].ownData, "arp") ? 1.0 : 0.0) << i;
    }
}

TEST (HostState, ARandomisedStateSavedRestoredAndSavedAgainGivesTheSameBytes)
{
    // The fixed seed makes a failure repeatable. The generator lives outside the loop, so the
    // rounds continue one sequence and don't repeat the same values.
    juce::Random random (20240607);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto first = vesktest::loadPlugin();
        ASSERT_NE (first, nullptr);

        // The plug-in's own state serves as the template, so its tag and whatever is not
        // overwritten below stay as the plug-in wrote them.
        auto crafted = pluginStateXml (*first);
        ASSERT_NE (crafted, nullptr);
        std::map<std::string, double> plain;
        for (const auto& e : expectedLayout)
        {
            plain[e.id] = randomPlain (e, random);
            crafted->getChildByAttribute ("id", e.id)->setAttribute ("value", plain[e.id]);
        }
        crafted->setAttribute ("lfo1Curve", randomList (random, 1.0f));
        crafted->setAttribute ("lfo2Curve", randomList (random, 1.0f));
        crafted->setAttribute ("additiveBars", randomList (random, 2.0f));
        crafted->setAttribute ("arpStepVel", randomList (random, 1.0f));
        juce::StringArray ratchets;
        // nextInt (3) gives 0 to 2, so the ratchets run from 1 to 3.
        for (int i = 0; i < 16; ++i)
            ratchets.add (juce::String (1 + random.nextInt (3)));
        crafted->setAttribute ("arpStepRatchet", ratchets.joinIntoString (","));
        // Line breaks, angle brackets, an ampersand and quotes have to be escaped in an XML
        // attribute; this text shows whether they survive the round trip.
        crafted->setAttribute ("customSclText", "! r.scl\n<" + juce::String (random.nextInt()) + "> & \"q\"\n 1\n!\n 2/1\n");
        crafted->setAttribute ("customKbmText", juce::String (random.nextInt64()));
        crafted->setAttribute ("customScaleName", "r" + juce::String (random.nextInt (1000)));
        crafted->setAttribute ("presetName", juce::String::fromUTF8 ("Zuf\xc3\xa4llig ") + juce::String (round));
        crafted->setAttribute ("currentPreset", random.nextInt (100));

        vesktest::restorePluginXml (*first, *crafted);
        const auto saved = pluginChunk (*first);
        const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (savedXml, nullptr);
        for (const auto& e : expectedLayout)
            EXPECT_NEAR (paramValue (*savedXml, e.id), plain[e.id], 1e-4 * std::max (1.0, std::abs (plain[e.id]))) << e.id;
        // Unlike the parameters, these must come back as exactly the same text, with no tolerance.
        for (const char* property : { "lfo1Curve", "lfo2Curve", "additiveBars", "arpStepVel", "arpStepRatchet",
                                      "customSclText", "customKbmText", "customScaleName", "presetName",
                                      "currentPreset" })
            EXPECT_EQ (savedXml->getStringAttribute (property), crafted->getStringAttribute (property)) << property;

        // A separate instance has none of the first one's history, so equal bytes mean that the
        // chunk alone carries the state.
        auto second = vesktest::loadPlugin();
        ASSERT_NE (second, nullptr);
        vesktest::restorePluginChunk (*second, saved);
        EXPECT_TRUE (pluginChunk (*second) == saved);

        // The same comparison on the whole block that a host would store, without the helper that
        // extracts the plug-in's chunk.
        juce::MemoryBlock outerFirst, outerSecond;
        first->getStateInformation (outerFirst);
        second->getStateInformation (outerSecond);
        EXPECT_TRUE (outerFirst == outerSecond);
    }
}

TEST (HostState, ACraftedOlderStateMigrates)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (5);
    // Both parameters are moved away from the values expected after the restore. If the restore
    // merely skipped ids absent from the old state, 20 and 0.4 would remain and the checks below
    // would fail.
    ASSERT_TRUE (veskhost::PluginHost::setParameterFromText (*plugin, "decaySec", "20"));
    ASSERT_TRUE (veskhost::PluginHost::setParameterFromText (*plugin, "subBody", "0.4"));

    // A project of the version before: no schema, no custom data, no low body, a quiet body.
    juce::XmlElement old ("VeskEngineState");
    for (const auto& e : expectedLayout)
    {
        const std::string id = e.id;
        if (id == "subBody" || id == "decaySec")
            continue;
        auto* child = old.createNewChildElement ("PARAM");
        child->setAttribute ("id", e.id);
        child->setAttribute ("value", id == "bodyAir" ? 0.05 : (id == "shellMix" ? 0.08 : e.defaultValue));
    }
    vesktest::restorePluginXml (*plugin, old);

    const auto state = pluginStateXml (*plugin);
    ASSERT_NE (state, nullptr);
    // The old tree lacked two parameters, so the full count shows that they were filled in.
    EXPECT_EQ (state->getNumChildElements(), 131);
    EXPECT_EQ (paramValue (*state, "subBody"), 1.0);
    EXPECT_NEAR (paramValue (*state, "decaySec"), 3.2, 1e-5);
    EXPECT_EQ (state->getStringAttribute ("presetName"), juce::String ("Imported 2.7.4"));
    EXPECT_EQ (state->getStringAttribute ("schemaVersion"), juce::String ("2.7.5"));
    EXPECT_EQ (state->getStringAttribute ("arpStepRatchet"), juce::String ("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"));

    // Within the minute after the restore the host's selection of program 0 keeps the sound.
    EXPECT_EQ (state->getIntAttribute ("currentPreset"), 5);
    // The grace period is measured in time, so this call has to follow the restore without a long
    // pause.
    plugin->setCurrentProgram (0);
    const auto after = pluginStateXml (*plugin);
    EXPECT_EQ (after->getIntAttribute ("currentPreset"), 5);
    EXPECT_EQ (paramValue (*after, "subBody"), 1.0);
}

TEST (HostState, ForeignOrCorruptDataLeavesTheStateUnchanged)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    // A program other than the first makes a fall back to the defaults visible as a change.
    plugin->setCurrentProgram (36);
    const auto before = pluginChunk (*plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int) before.getSize());
    ASSERT_NE (xml, nullptr);

    juce::MemoryBlock garbage (512);
    juce::Random random (5);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) random.nextInt (256);

    // Only the tag differs from a valid state, so the tag alone must be enough to have it refused.
    juce::XmlElement foreignXml (*xml);
    foreignXml.setTagName ("AnotherSynthState");
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (foreignXml, foreign);

    juce::MemoryBlock own;
    juce::AudioProcessor::copyXmlToBinary (*xml, own);
    // The header still announces the full length while the text breaks off. JUCE puts a 4-byte
    // marker and a 4-byte length before the text, hence the 8 bytes of the next case.
    const juce::MemoryBlock half (own.getData(), own.getSize() / 2);
    const juce::MemoryBlock headerOnly (own.getData(), 8);

    const struct
    {
        const char* name;
        juce::MemoryBlock data;
    } cases[] = { { "random bytes", garbage }, { "another plug-in's state", foreign }, { "cut in half", half },
                  { "only the header", headerOnly } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vesktest::restorePluginChunk (*plugin, c.data);
        EXPECT_TRUE (pluginChunk (*plugin) == before);
    }
}

TEST (FactoryPresetRenders, EveryPresetSoundsFiniteAndWithinTheCeiling)
{
    auto render = [] (int program) {
        veskhost::RenderJob job;
        job.program = program;
        job.numSamples = 57600;
        // After the first block: applying a program resets the engine there and drops that block's MIDI.
        for (int key : { 48, 60, 64, 67 })
            job.events.push_back (vesktest::note (key, 112, 4800, 28800));
        return vesktest::host().render (job);
    };

    // Program 0 is rendered ahead of the loop, so a setup that cannot render at all fails once,
    // before any preset is named. The loop reuses this result.
    const auto probe = render (0);
    ASSERT_TRUE (probe.ok()) << probe.error;

    for (int program = 0; program < 100; ++program)
    {
        const auto r = program == 0 ? probe : render (program);
        SCOPED_TRACE (vesktest::documentedBank[program].name);
        ASSERT_TRUE (r.ok()) << r.error;
        EXPECT_EQ (r.nonFinite, 0);
        EXPECT_LE (r.peak, 0.98f);
        EXPECT_GT (r.rms, 1e-5);
    }
}

TEST (FactoryPresetRenders, NoPresetSoundsWithoutANote)
{
    // Each program selected in turn on one instance, as a musician steps through them. Anything
    // that rang by itself would start at once: the taraf's bridge kicked its strings from the
    // first sample, to a peak within a quarter second.
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    for (int program = 0; program < 100; ++program)
    {
        // The job holds no events, so whatever reaches the output comes from the preset itself.
        veskhost::RenderJob job;
        job.program = program;
        job.numSamples = 24000;
        const auto r = veskhost::PluginHost::renderWith (*plugin, job);
        SCOPED_TRACE (vesktest::documentedBank[program].name);
        ASSERT_TRUE (r.ok()) << r.error;
        // The limit is -120 dBFS. The -300 dB floor gives the message a finite number even for a
        // peak of zero.
        EXPECT_LT (r.peak, 1e-6f) << "peak " << juce::Decibels::gainToDecibels (r.peak, -300.0f) << " dBFS";
    }
}
