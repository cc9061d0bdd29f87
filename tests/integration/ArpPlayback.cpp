#include "HostFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A held chord arpeggiated through the real bundle: the notes sound on the step grid of the
// host's tempo (or of arpBpm without one) and all of them end once the keys are up.
namespace
{
constexpr double rate = 48000.0;
constexpr juce::int64 chordStart = 4800;

struct ArpCase
{
    const char* name;
    bool mpe;
    double hostTempo;       // 0: the host gives none
    juce::int64 stepLength; // 1/8 at the tempo that applies
};

const ArpCase arpCases[] {
    { "MPE, host tempo 120", true, 120.0, 12000 },
    { "outside MPE, host tempo 120", false, 120.0, 12000 },
    { "MPE, no host tempo: arpBpm 90", true, 0.0, 16000 },
};

// Short percussive notes with everything after the voices off; the bow keeps a held voice
// sounding, so a note that is never released is heard in the tail.
veskhost::RenderJob chordJob (const ArpCase& c, juce::int64 releaseAt, bool bowed)
{
    veskhost::RenderJob job;
    job.sampleRate = rate;
    job.numSamples = releaseAt + (juce::int64) (2.5 * rate);
    job.inputChannels = 0;
    job.tempoBpm = c.hostTempo;
    job.parameters = { { "profile", "3" },      { "humanize", "0" },      { "pitchGlide", "0" }, { "modalChaos", "0" },
                        { "sympathy", "0" },     { "shellMix", "0" },      { "bodyAir", "0" },    { "subBody", "0" },
                        { "tarafMix", "0" },     { "stringMix", "0" },     { "grainInject", "0" }, { "satDrive", "0" },
                        { "delayMix", "0" },     { "spaceMix", "0" },      { "decaySec", "0.15" }, { "releaseSec", "0" },
                        { "bowDrive", bowed ? "0.8" : "0" },
                        { "mpeEnabled", c.mpe ? "1" : "0" },
                        { "arpEnabled", "1" },   { "arpSync", "1" },       { "arpBpm", "90" },    { "arpDiv", "6" },
                        { "arpGate", "0.5" },    { "arpHumanize", "0" },   { "arpSwing", "0" },   { "arpMode", "0" } };
    const int keys[] = { 60, 64, 67 };
    for (int i = 0; i < 3; ++i)
        job.events.push_back (vesktest::note (keys[i], 100, chordStart, releaseAt - chordStart, c.mpe ? 2 + i : 1));
    return job;
}

// Frames of 64 samples whose peak jumps above a tenth of the loudest and four times the
// eight frames before: the first sample of each such frame.
std::vector<juce::int64> onsets (const juce::AudioBuffer<float>& audio)
{
    constexpr int frame = 64;
    const int frames = audio.getNumSamples() / frame;
    std::vector<float> peak ((size_t) frames, 0.0f);
    for (int f = 0; f < frames; ++f)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < frame; ++i)
                peak[(size_t) f] = std::max (peak[(size_t) f], std::abs (audio.getSample (ch, f * frame + i)));
    const float loudest = *std::max_element (peak.begin(), peak.end());

    std::vector<juce::int64> found;
    for (int f = 8; f < frames; ++f)
    {
        const float before = *std::max_element (peak.begin() + f - 8, peak.begin() + f);
        if (peak[(size_t) f] > 0.1f * loudest && peak[(size_t) f] > 4.0f * before)
        {
            found.push_back ((juce::int64) f * frame);
            f += 32; // one strike, not its first few cycles
        }
    }
    return found;
}

float peakFrom (const juce::AudioBuffer<float>& audio, juce::int64 start)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = (int) start; i < audio.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (audio.getSample (ch, i)));
    return peak;
}
} // namespace

TEST (ArpPlayback, HeldChordSoundsOnTheStepGridAndEveryNoteEnds)
{
    for (const auto& c : arpCases)
    {
        SCOPED_TRACE (c.name);

        // Keys up one sample before the seventh step: six notes, each ended by its gate.
        const auto grid = vesktest::host().render (chordJob (c, chordStart + 6 * c.stepLength - 1, false));
        ASSERT_TRUE (grid.ok()) << grid.error;
        EXPECT_EQ (grid.nonFinite, 0);
        ASSERT_GT (grid.peak, 1.0e-6f) << "the arpeggio must sound";

        const auto found = onsets (grid.audio);
        ASSERT_EQ (found.size(), 6u);
        for (int k = 0; k < 6; ++k)
        {
            const juce::int64 expected = chordStart + k * c.stepLength;
            EXPECT_GE (found[(size_t) k], expected - 64) << "step " << k;
            EXPECT_LE (found[(size_t) k], expected + 480) << "step " << k;
        }

        // Keys up in the middle of the fourth note's gate: the arpeggiator ends it, on its own
        // channel in MPE mode, and the bowed voice falls silent.
        const juce::int64 releaseAt = chordStart + 3 * c.stepLength + c.stepLength / 4;
        const auto bowed = vesktest::host().render (chordJob (c, releaseAt, true));
        ASSERT_TRUE (bowed.ok()) << bowed.error;
        EXPECT_EQ (bowed.nonFinite, 0);
        const float tail = peakFrom (bowed.audio, releaseAt + (juce::int64) (1.5 * rate));
        EXPECT_LT (tail, 1.0e-3f * bowed.peak) << "a note sounds on after the keys are up";
    }
}
