/*
 * Plays short scores through the built plug-in bundle and judges the engine only by the audio that
 * comes back. Tests make a job with jobOf, add events and pass it to render, which itself reports
 * a host error or a non-finite sample. They then measure the first sounding sample, the peak, the
 * RMS of a window or the strength of one note's frequency. Where a score is rendered with and
 * without one event, the limits are ratios to the reference render, not absolute levels.
 */
#include "HostFixture.h"

#include <cmath>
#include <cstring>

// The engine as a host hears it through the real bundle.
namespace
{
using veskhost::RenderEvent;
using veskhost::RenderJob;

constexpr double rate = 48000.0;

RenderJob jobOf (juce::int64 numSamples, std::vector<std::pair<juce::String, juce::String>> parameters = {})
{
    RenderJob job;
    job.sampleRate = rate;
    job.numSamples = numSamples;
    job.parameters = std::move (parameters);
    return job;
}

// midiEvent takes sample, value, number, the reverse of this order; as all three are integers, a
// mix-up would still compile.
RenderEvent controller (int number, int value, juce::int64 sample)
{
    return vesktest::midiEvent (RenderEvent::Type::controller, sample, value, number);
}

veskhost::RenderResult render (const RenderJob& job)
{
    auto result = vesktest::host().render (job);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the caller still goes on to measure the result.
    EXPECT_TRUE (result.ok()) << result.error;
    EXPECT_EQ (result.nonFinite, 0);
    return result;
}

// Magnitude of one frequency over [begin, end) of the summed channels (Goertzel).
double magnitudeAt (const juce::AudioBuffer<float>& audio, double hz, int begin, int end)
{
    const double k = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (int i = begin; i < end; ++i)
    {
        double x = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            x += audio.getSample (ch, i);
        const double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can push the power just below zero, hence the max before the root. Dividing by the
    // window length makes a sine of amplitude A read about A / 2: 0.2 in phase on both channels
    // sums to 0.4 and reads 0.2.
    return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / (end - begin);
}

// Mean over all channels and samples of [begin, end); an empty window would divide zero by zero.
double rmsOf (const juce::AudioBuffer<float>& audio, int begin, int end)
{
    double sum = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = begin; i < end; ++i)
            sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
    return std::sqrt (sum / (audio.getNumChannels() * (end - begin)));
}

// Equal temperament from note 69 at 440 Hz: note 36 gives about 65.4 Hz, note 74 about 587.3 Hz.
double hzOf (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

TEST (EnginePlayback, ANoteOnTheDefaultPatchSoundsFromItsNoteOnSample)
{
    constexpr int onset = 1000; // inside the second block of 512
    auto job = jobOf (24000);
    job.events.push_back (vesktest::note (60, 100, onset, 12000));
    const auto r = render (job);

    // Stays -1 when the whole render is silent, so silence fails the comparison with onset.
    int first = -1;
    for (int i = 0; i < r.audio.getNumSamples() && first < 0; ++i)
        if (r.audio.getSample (0, i) != 0.0f || r.audio.getSample (1, i) != 0.0f)
            first = i;
    EXPECT_EQ (first, onset);
    EXPECT_GT (rmsOf (r.audio, onset, onset + 4800), 0.01);
}

TEST (EnginePlayback, NoNoteNoSound)
{
    const auto r = render (jobOf (96000));
    EXPECT_EQ (r.peak, 0.0f);
}

TEST (EnginePlayback, LoudPlayingNeverPassesTheClipAndStaysFinite)
{
    auto job = jobOf (96000, { { "outputGainDb", "12" }, { "satDrive", "1" },  { "wavefold", "1" },
                                 { "delayMix", "0.7" },   { "spaceMix", "0.7" }, { "tarafMix", "1" },
                                 { "grainFeedback", "0.8" }, { "stringMix", "0.8" }, { "sympathy", "2" },
                                 { "humanNoise", "1" },   { "humanHallTone", "1" } });
    // Notes 30 to 106, the last struck at 22800 while the first is held to 40000, so all 20 keys
    // are down together for a while.
    for (int k = 0; k < 20; ++k)
        job.events.push_back (vesktest::note (30 + 4 * k, 127, 1200 * k, 40000));
    const auto r = render (job);
    EXPECT_LE (r.peak, 0.98f);
    // Without a lower bound a quiet render would meet the ceiling without ever testing it.
    EXPECT_GT (r.peak, 0.5f);
}

TEST (EnginePlayback, TwoFreshInstancesRenderBitIdenticalOutput)
{
    auto job = jobOf (72000, { { "humanNoise", "1" }, { "humanHallTone", "0.6" }, { "rndModTarget", "2" },
                                 { "rndModDepth", "0.6" }, { "lfo1TargetA", "8" }, { "lfo1DepthA", "0.5" },
                                 { "modalChaos", "0.5" }, { "grainFeedback", "0.4" }, { "delayMix", "0.3" } });
    for (int k = 0; k < 8; ++k)
        job.events.push_back (vesktest::note (48 + 3 * k, 60 + 8 * k, 4000 * k, 9000));
    const auto a = render (job);
    const auto b = render (job);
    ASSERT_EQ (a.audio.getNumChannels(), b.audio.getNumChannels());
    // Two silent renders would also match bit for bit.
    ASSERT_GT (a.peak, 0.0f);
    for (int ch = 0; ch < a.audio.getNumChannels(); ++ch)
        EXPECT_EQ (std::memcmp (a.audio.getReadPointer (ch), b.audio.getReadPointer (ch),
                                sizeof (float) * (size_t) a.audio.getNumSamples()),
                   0)
            << "channel " << ch;
}

TEST (EnginePlayback, SixteenVoicesAndTheSeventeenthNoteStealsTheReleasedOne)
{
    // A loud low note, released at once, rings among 15 soft held ones; the 17th note has to
    // steal, and the released voice goes before every held one, even the quietest.
    const std::vector<std::pair<juce::String, juce::String>> plain = { { "profile", "3" },      { "sympathy", "0" },
                                                                       { "decaySec", "8" },     { "mpeEnabled", "0" },
                                                                       { "humanNoise", "0" },   { "tarafMix", "0" } };
    // The held notes are 60 to 74, so 74 is the last of the 15; with note 36 they make 16 voices
    // before the steal at 24000.
    constexpr int released = 36, quietestHeld = 74, steal = 24000;
    const auto renderWith = [&] (bool seventeenth) {
        auto job = jobOf (36000, plain);
        job.events.push_back (vesktest::note (released, 127, 0, 1));
        for (int k = 0; k < 15; ++k)
            job.events.push_back (vesktest::note (60 + k, 30, 4800, 30000));
        if (seventeenth)
            job.events.push_back (vesktest::note (80, 30, steal, 10000));
        return render (job);
    };

    const auto withSteal = renderWith (true);
    const auto without = renderWith (false);
    // Listens from 26400 to 31200: 50 ms after the steal, for the stolen voice to fade, and before
    // the held notes end at 34800.
    const int after = steal + 2400, end = after + 4800;
    const double ringing = magnitudeAt (without.audio, hzOf (released), after, end);
    EXPECT_GT (ringing, 0.0);
    EXPECT_LT (magnitudeAt (withSteal.audio, hzOf (released), after, end), 0.05 * ringing);

    const double held = magnitudeAt (without.audio, hzOf (quietestHeld), after, end);
    EXPECT_GT (magnitudeAt (withSteal.audio, hzOf (quietestHeld), after, end), 0.5 * held);
}

TEST (EnginePlayback, ASustainedNoteOutlastsItsNoteOffUntilThePedalLifts)
{
    // The short release lets the unpedalled note die before the window, while the long decay keeps
    // the pedalled one ringing through it.
    const std::vector<std::pair<juce::String, juce::String>> parameters = { { "releaseSec", "0.05" },
                                                                            { "decaySec", "6" },
                                                                            { "sympathy", "0" } };
    constexpr int noteOff = 7200, pedalUp = 36000;
    const auto renderWith = [&] (bool pedal) {
        auto job = jobOf (60000, parameters);
        if (pedal)
        {
            // Controller 64 is the sustain pedal; it goes down at sample 0, before the note starts
            // at 2400.
            job.events.push_back (controller (64, 127, 0));
            job.events.push_back (controller (64, 0, pedalUp));
        }
        // The last argument is a length, not an end: 7200 - 2400 = 4800 puts the note-off at 7200.
        job.events.push_back (vesktest::note (60, 100, 2400, noteOff - 2400));
        return render (job);
    };

    const auto sustained = renderWith (true);
    const auto plain = renderWith (false);
    const int heldWindow = pedalUp - 4800;
    const double whilePedalDown = rmsOf (sustained.audio, heldWindow, pedalUp);
    EXPECT_GT (whilePedalDown, 0.001);
    EXPECT_LT (rmsOf (plain.audio, heldWindow, pedalUp), 0.01 * whilePedalDown);
    // The window opens 12000 samples, 250 ms, after the pedal lifts, five times the release set
    // above.
    EXPECT_LT (rmsOf (sustained.audio, pedalUp + 12000, pedalUp + 16800), 0.01 * whilePedalDown);
}
