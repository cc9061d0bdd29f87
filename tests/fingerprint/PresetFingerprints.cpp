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
constexpr double renderSeconds = 2.5;

veskhost::RenderEvent expression (veskhost::RenderEvent::Type type, double seconds, int value, int number = 0)
{
    veskhost::RenderEvent e;
    e.type = type;
    e.number = number;
    e.value = value;
    e.sample = (juce::int64) (seconds * rate);
    return e;
}

// Selecting the program resets the engine at the start of the first block, which then plays. The
// score may start shift samples later; the render then drops its first shift samples.
veskhost::RenderJob scoreFor (int program, double seconds, int shift)
{
    using Type = veskhost::RenderEvent::Type;
    const auto at = [shift] (double t) { return (juce::int64) (t * rate) + shift; };
    const auto length = [] (double t) { return (juce::int64) (t * rate); };
    veskhost::RenderJob job;
    job.sampleRate = rate;
    job.blockSize = blockSize;
    job.numSamples = at (seconds);
    job.program = program;
    job.events = {
        vesktest::note (60, 100, at (0.1), length (1.2)),
        vesktest::note (67, 80, at (0.35), length (1.0)),
        vesktest::note (72, 120, at (0.6), length (0.6)),
        expression (Type::channelPressure, 0.8, 90),
        expression (Type::pitchBend, 0.9, 10000),
        vesktest::note (48, 110, at (1.0), length (0.8)),
        expression (Type::controller, 1.1, 100, 1),
        expression (Type::pitchBend, 1.3, 8192),
    };
    for (auto& e : job.events)
        if (e.type != Type::note)
            e.sample += shift;
    return job;
}

vesktest::FingerprintBuilder renderPreset (int program, double seconds, int shift, std::string& error,
                                           std::string* label = nullptr)
{
    vesktest::FingerprintBuilder builder (rate, 2);
    auto plugin = vesktest::loadPlugin (rate, blockSize);
    if (plugin == nullptr)
    {
        error = "cannot load the plug-in";
        return builder;
    }
    if (label != nullptr)
        *label = plugin->getProgramName (program).toStdString();
    const auto result = veskhost::PluginHost::renderWith (*plugin, scoreFor (program, seconds, shift));
    if (! result.ok())
    {
        error = result.error.toStdString();
        return builder;
    }
    for (int i = shift; i < result.audio.getNumSamples(); ++i)
    {
        const float frame[2] = { result.audio.getSample (0, i), result.audio.getSample (1, i) };
        builder.frame (frame);
    }
    return builder;
}

std::string caseName (int program)
{
    char name[16];
    std::snprintf (name, sizeof name, "preset %02d", program);
    return name;
}

class FactoryPresetRender : public ::testing::TestWithParam<int>
{
};

TEST_P (FactoryPresetRender, MatchesItsReference)
{
    const int program = GetParam();
    std::string error, label;
    const auto builder = renderPreset (program, renderSeconds, 0, error, &label);
    ASSERT_TRUE (error.empty()) << error;
    vesktest::checkFingerprint (caseName (program), builder.finish (label));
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
    std::vector<vesktest::FingerprintCase> cases;
    for (int program = 0; program < presets; ++program)
        cases.push_back ({ caseName (program), true, [program] (double seconds, int shift, std::string& error) {
                              return renderPreset (program, seconds, shift, error);
                          } });
    vesktest::FingerprintFiles files;
    files.fingerprints = VESK_FINGERPRINT_DIR "/presets.txt";
    files.fingerprintHeading =
        "# Fingerprints of the 100 factory presets through the headless host and the built bundle\n"
        "# (a few notes with a bend, pressure and the mod wheel; 2.5 s at 48 kHz).\n"
        "# The fingerprint test holds every render to these within rounding; see tests/fingerprint/RenderFingerprint.h.\n"
        "# Rewritten by scripts/update-fingerprints.sh, only when the sound is meant to change.\n";
    files.classes = VESK_FINGERPRINT_DIR "/preset-classes.txt";
    files.classHeading =
        "# The factory presets sorted by how a one-ulp change of each strike's level grows over 8 s, with\n"
        "# the spread of a chaotic preset's renders with the score shifted by 0 to 8 samples; see\n"
        "# tests/fingerprint/CaseClassFile.h. Rewritten by scripts/update-fingerprints.sh.\n";
    files.testSeconds = renderSeconds;
    return vesktest::runFingerprintTests (argc, argv, files, cases);
}
