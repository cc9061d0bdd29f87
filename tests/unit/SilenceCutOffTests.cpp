#include "EngineProbe.h"
#include "EngineRig.h"
#include "LineReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vesk::SilenceWatch;
using vesk::test::EngineRig;

namespace
{
constexpr double rate = 48000.0;
constexpr double silenceFloor = 1.0e-6; // -120 dBFS

// Every stage that rings on by itself: the voices' modes and strings, the shell, the taraf, the
// granular unit, the delay and the reverb, with decays short enough to fall silent in seconds.
void ringingPatch (vesk::PatchValues& p)
{
    p.decaySec = 1.2;
    p.stringMix = 0.5;
    p.tarafMix = 0.5;
    p.grainFeedback = 0.4;
    p.delayMix = 0.4;
    p.delayTimeMs = 300.0;
    p.delayFeedback = 0.5;
    p.spaceMix = 0.4;
    p.spaceDecay = 1.5;
}

bool cutDone (EngineRig& rig)
{
    return probe (rig.e()).silence.quietFrames >= probe (rig.e()).silence.holdFrames;
}

// Frames until the cut (at most limit), and the last of them whose output reached the floor.
struct UntilCut
{
    long cutAt = -1;
    long lastAudible = -1;
};

UntilCut renderUntilCut (EngineRig& rig, long limit)
{
    UntilCut u;
    for (long n = 0; n < limit && u.cutAt < 0; ++n)
    {
        const auto f = rig.frame();
        if (std::max (std::abs (f.left), std::abs (f.right)) >= silenceFloor)
            u.lastAudible = n;
        if (cutDone (rig))
            u.cutAt = n;
    }
    return u;
}
} // namespace

TEST (SilenceCutOff, ARingingTailStopsASecondAfterItFallsSilent)
{
    EngineRig rig (rate);
    ringingPatch (rig.patch);
    rig.apply();
    for (const int note : { 48, 55, 64 })
        rig.e().noteOn (note, 1, 1.0);
    rig.frames ((int) rate);
    for (const int note : { 48, 55, 64 })
        rig.e().noteOff (note, 1);

    const auto u = renderUntilCut (rig, (long) (40 * rate));
    ASSERT_GE (u.cutAt, 0) << "no cut in 40 s";
    EXPECT_GE (u.cutAt - u.lastAudible, (long) rate) << "cut within a second of audible output";

    // Nothing rings on: every voice stopped (a voice's string is cleared at its next strike),
    // every stage at rest, every shared line silent, and the output exactly zero from here on.
    EXPECT_EQ (rig.activeCount(), 0);
    EXPECT_EQ (probe (rig.e()).shell.resting, 1);
    EXPECT_EQ (probe (rig.e()).body.resting, 1);
    EXPECT_EQ (probe (rig.e()).taraf.energy, 0.0);
    EXPECT_EQ (probe (rig.e()).delay.level, 0.0);
    EXPECT_EQ (probe (rig.e()).reverb.level, 0.0);
    EXPECT_EQ (probe (rig.e()).granular.level, 0.0);
    EXPECT_EQ (probe (rig.e()).output.limiter.envelope, 0.0);
    vesktest::forEachSharedLine (rig.e(), [] (const auto& line) { EXPECT_TRUE (vesktest::readsAsSilence (line)); });
    for (const auto& f : rig.frames ((int) rate))
    {
        ASSERT_EQ (f.left, 0.0f);
        ASSERT_EQ (f.right, 0.0f);
    }

    // The cleared stages play the next note as usual, and it is not cut while it sounds.
    rig.e().noteOn (60, 1, 1.0);
    float peak = 0.0f;
    for (const auto& f : rig.frames ((int) rate))
        peak = std::max ({ peak, std::abs (f.left), std::abs (f.right) });
    EXPECT_GT (peak, 0.01f);
    EXPECT_FALSE (cutDone (rig));
    EXPECT_GE (rig.voiceOf (60), 0);
}

// A key or the pedal still down keeps its voice however quiet it has become; its release lets
// the cut come.
TEST (SilenceCutOff, AHeldNoteIsNeverCut)
{
    struct Row
    {
        const char* what;
        bool pedal;
    };
    for (const Row row : { Row { "key held", false }, Row { "pedal down", true } })
    {
        EngineRig rig (rate);
        ringingPatch (rig.patch);
        rig.patch.decaySec = 0.3;
        rig.apply();
        if (row.pedal)
            rig.e().setSustain (true);
        rig.e().noteOn (72, 1, 1.0);
        rig.frames ((int) (0.1 * rate));
        if (row.pedal)
            rig.e().noteOff (72, 1);

        float late = 0.0f;
        for (long n = 0; n < (long) (10 * rate); ++n)
        {
            const auto f = rig.frame();
            if (n > (long) (8 * rate))
                late = std::max ({ late, std::abs (f.left), std::abs (f.right) });
        }
        ASSERT_LT (late, silenceFloor) << row.what << ": not silent while held";
        EXPECT_GE (rig.voiceOf (72), 0) << row.what;

        if (row.pedal)
            rig.e().setSustain (false);
        else
            rig.e().noteOff (72, 1);
        const auto u = renderUntilCut (rig, (long) (5 * rate));
        EXPECT_GE (u.cutAt, (long) rate - SilenceWatch::lookEvery) << row.what;
        EXPECT_LE (u.cutAt, (long) (1.1 * rate)) << row.what;
        EXPECT_EQ (rig.voiceOf (72), -1) << row.what;
    }
}
