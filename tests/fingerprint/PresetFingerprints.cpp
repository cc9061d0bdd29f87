// Every factory preset played through the headless host and the built bundle, held against
// today's fingerprints: a few notes with a bend, pressure and the mod wheel, 2.5 s at 48 kHz.

#include "FingerprintCheck.h"
#include "HostFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int presets = 100;
// The notes fit inside this: the last one starts at 1.0 s and lasts 0.8 s, so 0.7 s are left for
// its tail before the next repeat.
constexpr double phraseSeconds = 2.5;

veskhost::RenderEvent expression (veskhost::RenderEvent::Type type, juce::int64 sample, int value, int number = 0)
{
    veskhost::RenderEvent e;
    e.type = type;
    e.number = number;
    e.value = value;
    e.sample = sample;
    return e;
}

// Selecting the program resets the engine at the start of the first block, which then plays. The
// score may start shift samples later (the render then drops its first shift samples) and repeat
// every phraseSeconds, the wheel and pressure back at rest at the start of each repeat.
veskhost::RenderJob scoreFor (int program, const vesktest::RenderRequest& request)
{
    using Type = veskhost::RenderEvent::Type;
    // Seconds to samples, rounded towards zero: 2.5 s is 120000 samples.
    const auto length = [] (double t) { return (juce::int64) (t * rate); };
    veskhost::RenderJob job;
    job.sampleRate = rate;
    job.blockSize = blockSize;
    // The shift lengthens the render by as much as renderPreset drops from its front, so the
    // frames that are kept do not change in number: 2.5 s with a shift of 8 renders 120008 samples
    // and keeps 120000.
    job.numSamples = length (request.seconds) + request.shift;
    job.program = program;
    for (int phrase = 0; phrase < request.phrases; ++phrase)
    {
        const double start = phrase * phraseSeconds;
        const auto at = [&] (double t) { return length (start + t) + request.shift; };
        // The bend goes up to 10000 and returns to 8192, the centre of its 14-bit range, within
        // the phrase. Pressure stays at 90 and the wheel at 100, which is why a repeat has to
        // reset those two and not the bend.
        std::vector<veskhost::RenderEvent> events = {
            vesktest::note (60, 100, at (0.1), length (1.2)),
            vesktest::note (67, 80, at (0.35), length (1.0)),
            vesktest::note (72, 120, at (0.6), length (0.6)),
            expression (Type::channelPressure, at (0.8), 90),
            expression (Type::pitchBend, at (0.9), 10000),
            vesktest::note (48, 110, at (1.0), length (0.8)),
            expression (Type::controller, at (1.1), 100, 1),
            expression (Type::pitchBend, at (1.3), 8192),
        };
        if (phrase > 0)
        {
            // Placed at the repeat's first sample, 0.1 s ahead of its first note: sample 120000
            // plus the shift for phrase 1.
            events.push_back (expression (Type::channelPressure, at (0.0), 0));
            events.push_back (expression (Type::controller, at (0.0), 0, 1));
        }
        job.events.insert (job.events.end(), events.begin(), events.end());
    }
    return job;
}

vesktest::FingerprintBuilder renderPreset (int program, const vesktest::RenderRequest& request, std::string& label,
                                           std::string& error)
{
    vesktest::FingerprintBuilder builder (rate, 2);
    auto plugin = vesktest::loadPlugin (rate, blockSize);
    if (plugin == nullptr)
    {
        // A builder is returned either way, so failure shows only in error; the builder then holds
        // no frames.
        error = "cannot load the plug-in";
        return builder;
    }
    label = plugin->getProgramName (program).toStdString();
    const auto result = veskhost::PluginHost::renderWith (*plugin, scoreFor (program, request));
    if (! result.ok())
    {
        error = result.error.toStdString();
        return builder;
    }
    // Starting at the shift lines frame 0 up with the same point of the score for every shift, so
    // renders of different shifts can be compared frame by frame.
    for (int i = request.shift; i < result.audio.getNumSamples(); ++i)
    {
        const float frame[2] = { result.audio.getSample (0, i), result.audio.getSample (1, i) };
        builder.frame (frame);
    }
    return builder;
}

std::string caseName (int program)
{
    char name[16];
    // Two digits make the text order of the names the numeric order for 0 to 99; without the
    // padding "preset 10" would sort before "preset 2" in a map such as FingerprintFile.
    std::snprintf (name, sizeof name, "preset %02d", program);
    return name;
}

const std::vector<vesktest::FingerprintCase>& presetCases()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Each case captures its program number by value because the loop variable is
    // gone when the case is run.
    static const auto cases = [] {
        std::vector<vesktest::FingerprintCase> table;
        for (int program = 0; program < presets; ++program)
            table.push_back ({ caseName (program), true,
                               [program] (const vesktest::RenderRequest& request, std::string& label, std::string& error) {
                                   return renderPreset (program, request, label, error);
                               } });
        return table;
    }();
    return cases;
}

class FactoryPresetRender : public ::testing::TestWithParam<int>
{
};

TEST_P (FactoryPresetRender, MatchesItsReference)
{
    vesktest::checkCase (presetCases()[(size_t) GetParam()]);
}

std::string testName (const ::testing::TestParamInfo<int>& info)
{
    // An underscore here where caseName has a space: GoogleTest accepts only letters, digits and
    // underscores in a parameter's name.
    char name[16];
    std::snprintf (name, sizeof name, "preset_%02d", info.param);
    return name;
}

// Range leaves out its end, so the parameters are 0 to 99, each a valid index into presetCases.
INSTANTIATE_TEST_SUITE_P (Factory, FactoryPresetRender, ::testing::Range (0, presets), testName);
} // namespace

int main (int argc, char** argv)
{
    // VST3 hosting needs the framework's message manager on this thread.
    juce::ScopedJuceInitialiser_GUI juceInit;
    vesktest::FingerprintFiles files;
    // The path is joined by the compiler, so the macro has to expand to a string literal.
    files.fingerprints = VESK_FINGERPRINT_DIR "/presets.txt";
    // Each heading line starts with '#', so that readKeyedLines skips it, and ends in a newline;
    // without the last newline the first "render" line would become part of the comment.
    files.fingerprintHeading =
        "# Fingerprints of the 100 factory presets through the headless host and the built bundle\n"
        "# (a few notes with a bend, pressure and the mod wheel; 2.5 s at 48 kHz).\n"
        "# The fingerprint test holds every render to these within rounding; see tests/fingerprint/RenderFingerprint.h.\n"
        "# Rewritten by scripts/update-fingerprints.sh, only when the sound is meant to change.\n";
    files.classes = VESK_FINGERPRINT_DIR "/preset-classes.txt";
    files.classHeading =
        "# The factory presets sorted by how a one-ulp change of each strike's level grows over 8 s, with\n"
        "# the spread of a chaotic preset's renders with the score moved by 0 to 8 samples and played four\n"
        "# times over; see tests/fingerprint/CaseClassFile.h. Rewritten by CLASSES=1 scripts/update-fingerprints.sh.\n";
    files.testSeconds = phraseSeconds;
    return vesktest::runFingerprintTests (argc, argv, files, presetCases());
}
