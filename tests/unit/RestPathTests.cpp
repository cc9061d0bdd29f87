/*
 * Checks that the shell and body stages may skip their work while silent without being heard to do
 * so. Pairs of identical stages get the same settings and input; one may rest, while the other is
 * kept awake by writing its resting flag or its quietFrames count before each step. Their outputs,
 * and the counters that go on running during rest, are then compared. The last test plays notes
 * through a whole engine and waits until voices, shell and body have all come to rest.
 */
#include "EngineProbe.h"
#include "EngineRig.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/stages/BodyStage.h"
#include "engine/stages/ShellResonator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

// The shell and body skip their filters while exactly at rest; the skip must not change a bit.
namespace
{
// Silence, then a burst, then silence again.
double input (int n, std::uint32_t& seed)
{
    // The noise seed moves on only inside the burst, frames 300 to 699, because the other branch
    // does not call bipolar. The 300 silent frames before it exercise the skip from a fresh start.
    return n >= 300 && n < 700 ? 0.4 * vesk::dsp::bipolar (seed) : 0.0;
}
} // namespace

TEST (RestPath, ShellAtRestMatchesTheFullStepBitForBit)
{
    auto resting = std::make_unique<vesk::ShellResonator>();
    auto full = std::make_unique<vesk::ShellResonator>();
    for (auto* s : { resting.get(), full.get() })
    {
        s->prepare (48000.0);
        s->update (0.42, 3.0, 0.32, 0.65);
    }
    // Makes sure the skip is really in use; otherwise two full computations would be compared and
    // the test would pass for nothing.
    ASSERT_EQ (resting->resting, 1);

    std::uint32_t seed = 0x1234567u;
    for (int n = 0; n < 2000; ++n)
    {
        // Cleared before every step, so this twin takes the full path even if its own process call
        // raises the flag again.
        full->resting = 0;
        const double x = input (n, seed);
        const auto a = resting->process (x, 0.5 * x);
        const auto b = full->process (x, 0.5 * x);
        ASSERT_EQ (a.left, b.left) << n;
        ASSERT_EQ (a.right, b.right) << n;
        ASSERT_EQ (a.feedback, b.feedback) << n;
        // Noise state and ring position have to advance during rest too, or the first sound
        // afterwards would use other noise and other delay positions than the twin.
        ASSERT_EQ (resting->noiseState, full->noiseState) << n;
        ASSERT_EQ (resting->shellLevel, full->shellLevel) << n;
        ASSERT_EQ (resting->ringPos, full->ringPos) << n;
    }
    // The burst ends at frame 700, and the 1300 silent frames left are too few for the shell to
    // die away, so it must still be awake.
    EXPECT_EQ (resting->resting, 0); // sound ends the rest until the next reset or fall to silence
    resting->reset();
    EXPECT_EQ (resting->resting, 1);
}

TEST (RestPath, BodyAtRestMatchesTheFullStepBitForBit)
{
    // Runs without swirl and with it, since the swirl phase also has to keep moving at rest.
    for (const double swirl : { 0.0, 0.28 })
    {
        auto resting = std::make_unique<vesk::BodyStage>();
        auto full = std::make_unique<vesk::BodyStage>();
        for (auto* b : { resting.get(), full.get() })
        {
            b->prepare (48000.0);
            // Called after prepare, so the smoothed settings are still on their way when the
            // silent frames begin.
            b->update (false, 200.0, 0.6, 0.7, swirl, 0.8, 0.4); // settings glide during the rest
        }

        std::uint32_t seed = 0x7654321u;
        for (int n = 0; n < 2000; ++n)
        {
            full->resting = 0;
            const double x = input (n, seed);
            const auto a = resting->process (x, 0.3 * x, -0.2 * x, 0.1 * x, -0.1 * x);
            const auto b = full->process (x, 0.3 * x, -0.2 * x, 0.1 * x, -0.1 * x);
            ASSERT_EQ (a.left, b.left) << n << " swirl " << swirl;
            ASSERT_EQ (a.right, b.right) << n << " swirl " << swirl;
            ASSERT_EQ (resting->air, full->air) << n;
            ASSERT_EQ (resting->swirlPhase, full->swirlPhase) << n;
            ASSERT_EQ (resting->ringIndex, full->ringIndex) << n;
        }
    }
}

// A stage that falls silent after a burst clears its last tiny states and rests; struck again it
// plays what a twin that was kept awake plays, to far below any float.
namespace
{
constexpr int burstFrames = 400;

// The step callable hides the different process signatures of the two stages. Both stages must
// arrive freshly prepared with equal settings. A failed ASSERT leaves only this helper, so the
// checks after it in the calling test still run.
template <typename Stage, typename Step>
void expectRestThenSameRestart (Stage& sleeper, Stage& awake, int maxQuietFrames, Step step)
{
    // Each stage draws from its own seed, started at the same number, so both hear the same noise.
    std::uint32_t seed = 0x2468aceu, seedAwake = 0x2468aceu;
    const auto burst = [] (int n, std::uint32_t& s) { return n < burstFrames ? 0.4 * vesk::dsp::bipolar (s) : 0.0; };

    int frames = 0;
    // Waits for the sleeper to rest, or gives up after maxQuietFrames. A fresh stage is already at
    // rest, so the flag counts only after the burst; otherwise the loop would end at frame 0.
    for (; frames < burstFrames + maxQuietFrames && ! (frames > burstFrames && sleeper.resting != 0); ++frames)
    {
        awake.quietFrames = 1; // never reaches a look at its states
        const auto a = step (sleeper, burst (frames, seed));
        const auto b = step (awake, burst (frames, seedAwake));
        ASSERT_EQ (a.left, b.left) << frames;
        ASSERT_EQ (a.right, b.right) << frames;
    }
    ASSERT_EQ (sleeper.resting, 1) << "still ringing after " << frames << " frames";
    ASSERT_EQ (awake.resting, 0);

    double peak = 0.0, largestDifference = 0.0;
    // The second burst uses new noise on stages that differ only in the tiny states the sleeper
    // has cleared.
    seed = seedAwake = 0x13579bdu;
    for (int n = 0; n < 3 * burstFrames; ++n)
    {
        awake.quietFrames = 1;
        const auto a = step (sleeper, burst (n, seed));
        const auto b = step (awake, burst (n, seedAwake));
        peak = std::max ({ peak, std::abs (b.left), std::abs (b.right) });
        largestDifference = std::max ({ largestDifference, std::abs (a.left - b.left), std::abs (a.right - b.right) });
    }
    // Proves that the second burst was heard; two silent outputs would meet the difference limit
    // without showing anything.
    EXPECT_GT (peak, 1.0e-3);
    // Not zero, because the cleared states do leave a trace in double precision, but below the
    // smallest normal float of about 1.2e-38.
    EXPECT_LT (largestDifference, 1.0e-40);
}
} // namespace

TEST (RestPath, SilentShellRestsAndRestartsAsIfAwake)
{
    auto sleeper = std::make_unique<vesk::ShellResonator>();
    auto awake = std::make_unique<vesk::ShellResonator>();
    for (auto* s : { sleeper.get(), awake.get() })
    {
        s->prepare (48000.0);
        s->update (0.42, 1.0, 0.32, 0.65);
    }
    // Allows 960000 quiet frames, 20 seconds at this rate, for a shell set to a decay of 1.0.
    expectRestThenSameRestart (*sleeper, *awake, 20 * 48000,
                               [] (vesk::ShellResonator& s, double x) { return s.process (x, 0.5 * x); });
    EXPECT_EQ (sleeper->noiseState, awake->noiseState);
    EXPECT_EQ (sleeper->ringPos, awake->ringPos);
}

TEST (RestPath, SilentBodyRestsAndRestartsAsIfAwake)
{
    auto sleeper = std::make_unique<vesk::BodyStage>();
    auto awake = std::make_unique<vesk::BodyStage>();
    for (auto* b : { sleeper.get(), awake.get() })
    {
        b->prepare (48000.0);
        b->update (false, 200.0, 0.6, 0.7, 0.28, 0.8, 0.4);
    }
    expectRestThenSameRestart (*sleeper, *awake, 20 * 48000, [] (vesk::BodyStage& b, double x) {
        return b.process (x, 0.3 * x, -0.2 * x, 0.1 * x, -0.1 * x);
    });
    EXPECT_EQ (sleeper->swirlPhase, awake->swirlPhase);
    EXPECT_EQ (sleeper->ringIndex, awake->ringIndex);
}

TEST (RestPath, ReleasedNotesDecayIntoTheIdlePath)
{
    vesk::test::EngineRig rig;
    rig.apply();
    auto& e = rig.e();
    for (const int note : { 48, 55, 64 })
        e.noteOn (note, 1, 0.85);
    rig.frames (4800);
    for (const int note : { 48, 55, 64 })
        e.noteOff (note, 1);

    int frames = 0;
    // Voices end first and the stages ring on after them, so all three conditions have to hold at
    // once. The limit of 1920000 frames turns a tail that does not end into a failure instead of a
    // hang.
    while (frames < 40 * 48000 && ! (rig.activeCount() == 0 && probe (e).shell.resting != 0 && probe (e).body.resting != 0))
    {
        rig.frame();
        ++frames;
    }
    // Checked one by one after the loop, so a timeout shows which part was still active.
    ASSERT_EQ (rig.activeCount(), 0);
    ASSERT_EQ (probe (e).shell.resting, 1);
    ASSERT_EQ (probe (e).body.resting, 1);
    for (const auto& f : rig.frames (4800))
    {
        // Exactly zero, not merely quiet: at rest, nothing may leak into the output.
        ASSERT_EQ (f.left, 0.0f);
        ASSERT_EQ (f.right, 0.0f);
    }
}
