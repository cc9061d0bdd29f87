#include "HostFixture.h"

#include <cmath>

// A host's stop or panic (all notes off, all sound off) silences a patch with Modal Freeze on;
// freeze still holds a note that is only released.
namespace
{
using veskhost::RenderEvent;
using veskhost::RenderJob;

constexpr double rate = 48000.0;
constexpr int length = (int) (6.0 * rate);

// The note, held past the end, and the controller at ccAt; a controller of -1 releases the note there instead.
veskhost::RenderResult play (bool freeze, int controller, int ccAt)
{
    RenderJob job;
    job.sampleRate = rate;
    job.numSamples = length;
    job.parameters = { { "modalFreeze", freeze ? "1" : "0" }, { "decaySec", "2" } };
    job.events.push_back (vesktest::note (60, 100, 0, controller < 0 ? ccAt : length));
    if (controller >= 0)
        job.events.push_back (vesktest::midiEvent (RenderEvent::Type::controller, ccAt, 0, controller));
    auto result = vesktest::host().render (job);
    EXPECT_TRUE (result.ok()) << result.error;
    EXPECT_EQ (result.nonFinite, 0);
    return result;
}

// The first sample from which the output stays below -100 dBFS.
int silentFrom (const juce::AudioBuffer<float>& audio)
{
    int from = 0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (std::abs (audio.getSample (ch, i)) >= 1.0e-5f)
                from = i + 1;
    return from;
}
} // namespace

TEST (FrozenPanic, AllNotesOffAndAllSoundOffSilenceAFrozenPatch)
{
    // Early, before freeze has anything to hold, a frozen patch falls silent as the unfrozen one
    // does (within 1 %: freeze keeps the nonlinear path awake until the controller); late, from the
    // level freeze has held, no later than an unfrozen note rings out whole.
    const int unfrozenRing = silentFrom (play (false, 123, (int) (0.3 * rate)).audio);
    ASSERT_LT (unfrozenRing, length);
    for (int controller : { 123, 120 })
        for (double seconds : { 0.3, 2.5 })
        {
            SCOPED_TRACE ("CC " + juce::String (controller) + " at " + juce::String (seconds) + " s");
            const int at = (int) (seconds * rate);
            const int frozen = silentFrom (play (true, controller, at).audio);
            const int unfrozen = silentFrom (play (false, controller, at).audio);
            EXPECT_LT (frozen, length);
            if (seconds < 1.0)
                EXPECT_LE (frozen, unfrozen + unfrozen / 100);
            else
                EXPECT_LE (frozen - at, unfrozenRing);
        }
}

TEST (FrozenPanic, FreezeStillHoldsAReleasedNote)
{
    const auto r = play (true, -1, (int) (0.3 * rate));
    EXPECT_EQ (silentFrom (r.audio), length);
    float tail = 0.0f;
    for (int i = length - 4800; i < length; ++i)
        tail = std::max (tail, std::abs (r.audio.getSample (0, i)));
    EXPECT_GT (tail, 1.0e-3f); // -60 dBFS
}
