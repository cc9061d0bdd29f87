/*
 * Pins what a host can learn of the plug-in without judging its sound: description, buses,
 * parameters, accepted layouts, tail and render length. Expected values come partly from literals
 * here and partly from the shared tables expectedLayout and busLayoutCases, so a deliberate change
 * to a parameter or bus must be made there too. Tests that query or change parameters load their
 * own instance, so a changed value does not carry over to the next test.
 */
#include "BusLayoutCases.h"
#include "ExpectedLayout.h"
#include "HostFixture.h"

using vesktest::expectedLayout;

TEST (HostFacing, DescriptionAndBuses)
{
    juce::String error;
    const auto d = vesktest::host().describe (error);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ (d["name"].toString(), juce::String ("Orvan Vesk"));
    EXPECT_EQ (d["manufacturer"].toString(), juce::String ("Orvan Studio"));
    EXPECT_EQ (d["version"].toString(), juce::String ("2.7.5"));
    EXPECT_EQ (d["category"].toString(), juce::String ("Instrument|Synth"));
    EXPECT_TRUE ((bool) d["isInstrument"]);
    EXPECT_TRUE ((bool) d["acceptsMidi"]);
    EXPECT_FALSE ((bool) d["producesMidi"]);

    // getArray gives null when the value is no array, so this is asserted before the entries are
    // read; input comes first, then output.
    const auto* buses = d["buses"].getArray();
    ASSERT_NE (buses, nullptr);
    ASSERT_EQ (buses->size(), 2);
    EXPECT_EQ ((*buses)[0]["name"].toString(), juce::String ("Input"));
    EXPECT_EQ ((*buses)[0]["layout"].toString(), juce::String ("Stereo"));
    EXPECT_EQ ((*buses)[1]["name"].toString(), juce::String ("Output"));
    EXPECT_EQ ((*buses)[1]["layout"].toString(), juce::String ("Stereo"));
}

TEST (HostFacing, ParametersInLayoutOrderThenBypassAndProgram)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // 131 layout parameters, then Bypass and Program, make 133. More may follow, but fewer would
    // put the indices below out of range.
    ASSERT_GE (params.size(), 133);

    // The table index is also the host's index, so inserting or moving a parameter on one side
    // alone fails from that row on.
    for (int i = 0; i < 131; ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);
        auto* p = params[i];
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), veskhost::vst3ParameterIdFor (e.id));
        EXPECT_EQ (p->getName (128), juce::String (e.name));

        const auto defaultText = p->getText (p->getDefaultValue(), 128);
        // Nothing has been set on this instance yet, so each current value must still read as the
        // default.
        EXPECT_EQ (p->getCurrentValueAsText(), defaultText);
        if (e.kind == 'c')
        {
            // Rebuilds the range with its skew from the table, so the default is compared on the
            // host's 0 to 1 scale.
            const juce::NormalisableRange<float> range ((float) e.start, (float) e.end, (float) e.interval, (float) e.skew);
            EXPECT_NEAR (p->getDefaultValue(), range.convertTo0to1 ((float) e.defaultValue), 1e-6);
            // The text is rounded for display, so half an interval of difference is allowed.
            EXPECT_NEAR (defaultText.getDoubleValue(), e.defaultValue, e.interval * 0.5);
            EXPECT_FALSE (p->isDiscrete());
        }
        else if (e.kind == 'h')
        {
            EXPECT_EQ (defaultText, juce::String (e.defaultChoiceText));
            // For a choice, end is the last index: an end of 5 means 6 steps.
            EXPECT_EQ (p->getNumSteps(), (int) e.end + 1);
        }
        else
        {
            EXPECT_EQ (defaultText, juce::String (e.defaultValue > 0.5 ? "On" : "Off"));
            EXPECT_EQ (p->getNumSteps(), 2);
        }
    }

    EXPECT_EQ (params[131]->getName (64), juce::String ("Bypass"));
    EXPECT_EQ (params[132]->getName (64), juce::String ("Program"));
    EXPECT_EQ (params[132]->getNumSteps(), 100);
}

TEST (HostFacing, SkewedRangesPutTheMidpointLow)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    for (const char* id : { "decaySec", "cavityFreq", "attackMs", "releaseSec", "modalFmRatio", "lfo1Rate", "lfo2Rate",
                            "grainSizeMs", "delayTimeMs", "spaceDecay", "spacePreDelayMs", "rndModRate" })
    {
        auto* p = veskhost::PluginHost::findParameter (*plugin, id);
        ASSERT_NE (p, nullptr) << id;
        const auto low = p->getText (0.0f, 64).getDoubleValue();
        const auto mid = p->getText (0.5f, 64).getDoubleValue();
        const auto high = p->getText (1.0f, 64).getDoubleValue();
        // An unskewed range would show exactly the mean of its ends at 0.5, for example 6 between
        // 2 and 10; a reading below the mean proves the skew reaches the host.
        EXPECT_LT (mid, (low + high) * 0.5) << id;
    }
    auto* feedback = veskhost::PluginHost::findParameter (*plugin, "delayFeedback");
    ASSERT_NE (feedback, nullptr);
    EXPECT_EQ (feedback->getText (1.0f, 64), juce::String ("1.120"));
}

TEST (HostFacing, BusLayouts)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    for (const auto& c : vesktest::busLayoutCases())
        EXPECT_EQ (plugin->checkBusesLayoutSupported (c.layout()), c.throughVst3) << c.description();
}

TEST (HostFacing, TailLengthFollowsDecayAtOnce)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 3.2, 1e-3);
    // No block is processed between this change and the next reading, so the tail must follow the
    // parameter without waiting for audio.
    ASSERT_TRUE (veskhost::PluginHost::setParameterFromText (*plugin, "decaySec", "20"));
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 20.0, 1e-3);
    plugin->releaseResources();
}

TEST (HostFacing, RenderSpansTheRequestedLength)
{
    veskhost::RenderJob job;
    job.numSamples = 24000;
    // The note ends at 12100, well inside the job, so the length checked below comes from
    // numSamples and not from the last event.
    job.events.push_back (vesktest::note (60, 100, 100, 12000));
    const auto r = vesktest::host().render (job);
    ASSERT_TRUE (r.ok()) << r.error;
    EXPECT_EQ (r.nonFinite, 0);
    EXPECT_EQ (r.audio.getNumSamples(), 24000);
}
