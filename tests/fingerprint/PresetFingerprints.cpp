// Every factory preset played through the headless host and the built bundle, held against
// today's fingerprints: a few notes with a bend, pressure and the mod wheel, 2.5 s at 48 kHz.

#include "FingerprintCheck.h"
#include "HostFixture.h"

#include <cstdio>
#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int presets = 100;

veskhost::RenderEvent expression (veskhost::RenderEvent::Type type, double seconds, int value, int number = 0)
{
    veskhost::RenderEvent e;
    e.type = type;
    e.number = number;
    e.value = value;
    e.sample = (juce::int64) (seconds * rate);
    return e;
}

// Selecting the program resets the engine at the start of the first block, which then plays.
veskhost::RenderJob scoreFor (int program)
{
    using Type = veskhost::RenderEvent::Type;
    const auto at = [] (double seconds) { return (juce::int64) (seconds * rate); };
    veskhost::RenderJob job;
    job.sampleRate = rate;
    job.blockSize = blockSize;
    job.numSamples = at (2.5);
    job.program = program;
    job.events = {
        vesktest::note (60, 100, at (0.1), at (1.2)),
        vesktest::note (67, 80, at (0.35), at (1.0)),
        vesktest::note (72, 120, at (0.6), at (0.6)),
        expression (Type::channelPressure, 0.8, 90),
        expression (Type::pitchBend, 0.9, 10000),
        vesktest::note (48, 110, at (1.0), at (0.8)),
        expression (Type::controller, 1.1, 100, 1),
        expression (Type::pitchBend, 1.3, 8192),
    };
    return job;
}

class FactoryPresetRender : public ::testing::TestWithParam<int>
{
};

TEST_P (FactoryPresetRender, MatchesItsReferenceWithinRounding)
{
    const int program = GetParam();
    auto plugin = vesktest::loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    const auto result = veskhost::PluginHost::renderWith (*plugin, scoreFor (program));
    ASSERT_TRUE (result.ok()) << result.error;

    vesktest::FingerprintBuilder builder (rate, 2);
    for (int i = 0; i < result.audio.getNumSamples(); ++i)
    {
        const float frame[2] = { result.audio.getSample (0, i), result.audio.getSample (1, i) };
        builder.frame (frame);
    }
    char name[16];
    std::snprintf (name, sizeof name, "preset %02d", program);
    vesktest::checkFingerprint (name, builder.finish (plugin->getProgramName (program).toStdString()));
}

std::string testName (const ::testing::TestParamInfo<int>& info)
{
    char name[16];
    std::snprintf (name, sizeof name, "preset_%02d", info.param);
    return name;
}

INSTANTIATE_TEST_SUITE_P (Factory, FactoryPresetRender, ::testing::Range (0, presets), testName);
} // namespace

int main (int argc, char** argv)
{
    // VST3 hosting needs the framework's message manager on this thread.
    juce::ScopedJuceInitialiser_GUI juceInit;
    return vesktest::runFingerprintTests (
        argc, argv, VESK_FINGERPRINT_DIR "/presets.txt",
        "# Fingerprints of the 100 factory presets through the headless host and the built bundle\n"
        "# (a few notes with a bend, pressure and the mod wheel; 2.5 s at 48 kHz).\n"
        "# The fingerprint test holds every render to these within rounding; see tests/fingerprint/RenderFingerprint.h.\n"
        "# Rewritten by scripts/update-fingerprints.sh, only when the sound is meant to change.\n");
}
