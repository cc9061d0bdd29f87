/*
 * Drives a single ModalVoice sample by sample and checks how it ends, restarts and switches its
 * nonlinear path off and on. Some tests just strike, release and render, and read the voice's
 * state between samples. Others plant a level, a flag or a NaN in that state and watch how the
 * next few steps react. Planting comes after the strike, because a full strike resets the voice
 * and would wipe the value out.
 */
#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace vesk;
using vesk::test::VoiceRig;

namespace
{
constexpr int kFadeSamples = 384; // 8 ms at 48 kHz

// A struck, held voice of the first profile whose mallet, burst and pitch sag have died away:
// the resonators are quiet enough for the nonlinear path to fade.
VoiceRig quietVoice()
{
    VoiceRig rig;
    rig.strike (60, 0.5);
    rig.renderMono ((int) (0.3 * VoiceRig::rate));
    return rig;
}

void stepOnce (ModalVoice& v)
{
    // The resonator step runs on its own here, so a test decides exactly how many times the ramp
    // moves. The five outputs are not used.
    double c, l, r, lo, hi;
    v.stepResonators (true, 0.0, 0.0, 0.0, c, l, r, lo, hi);
}
} // namespace

// Released voices end through the release or the silence test, with an 8 ms end fade.
TEST (ModalVoiceLifecycle, ReleasedVoiceEnds)
{
    // With a release time of 0 the gain stays at 1, so that voice can end only through the silence
    // test; the other two end through the release.
    for (double releaseSec : { 0.0, 0.25, 2.0 })
    {
        SCOPED_TRACE ("releaseSec " + std::to_string (releaseSec));
        VoiceRig rig;
        rig.settings.releaseSec = releaseSec;
        rig.strike (60, 0.8);
        rig.renderMono (4800);
        rig.release();

        int n = 0, fadeStart = -1;
        double levelAtFade = 0.0;
        for (; n < 10 * (int) VoiceRig::rate && rig.v().active; ++n)
        {
            if (fadeStart < 0 && releaseSec == 0.0)
            {
                ASSERT_EQ (rig.v().envelope.releaseGain, 1.0); // no release time: the voice keeps its level
            }
            rig.render();
            if (fadeStart < 0 && rig.v().envelope.fading)
            {
                fadeStart = n;
                levelAtFade = rig.v().smoothedLevel;
            }
        }
        ASSERT_EQ (rig.v().active, 0);
        ASSERT_GE (fadeStart, 0);
        // The loop raises n once more after the last rendered sample, so n - 1 is the sample on
        // which the voice ended.
        EXPECT_NEAR (n - 1 - fadeStart, kFadeSamples, 1);
        // For 0.25 s the fade has to begin near sample 4/3 * 0.25 * 48000 = 16000, for 2 s near
        // 128000.
        if (releaseSec > 0.0)
        {
            // 80 dB of release: 4/3 of the 60 dB time.
            EXPECT_NEAR (fadeStart, 4.0 / 3.0 * releaseSec * VoiceRig::rate, 2.0);
            EXPECT_EQ (rig.v().envelope.releaseGain, 0.0);
        }
        else
        {
            EXPECT_LT (levelAtFade, 1e-9);
        }
        for (int k = 0; k < 64; ++k)
        {
            const auto f = rig.render();
            ASSERT_EQ (f.centre, 0.0);
            ASSERT_EQ (f.low, 0.0);
        }
    }
}

// What keeps a voice from the silence test, with a very short decay.
TEST (ModalVoiceLifecycle, SilenceTestEndsOnlyAReleasedIdleVoice)
{
    struct Case
    {
        const char* name;
        bool release;
        double freeze, external, coupling;
        bool ends;
    };
    // A tiny input is enough to keep a released voice alive: 1e-7 on the external side, 1e-6 on
    // the coupling side. The last row stays just under the coupling limit, and the voice ends as
    // if there were no input.
    const Case cases[] = {
        { "released", true, 0.0, 0.0, 0.0, true },
        { "held", false, 0.0, 0.0, 0.0, false },
        { "modal freeze", true, 1.0, 0.0, 0.0, false },
        { "external input", true, 0.0, 1e-7, 0.0, false },
        { "coupling input", true, 0.0, 0.0, 1e-6, false },
        { "coupling below its threshold", true, 0.0, 0.0, 0.9e-6, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceRig rig;
        rig.settings.decaySec = 0.15;
        rig.settings.modalFreeze = c.freeze;
        rig.strike (48, 0.7);
        if (c.release)
            rig.release();
        for (int n = 0; n < 3 * (int) VoiceRig::rate && rig.v().active; ++n)
            rig.render (c.external, c.coupling);
        EXPECT_EQ (rig.v().active == 0, c.ends);
    }
}

TEST (ModalVoiceLifecycle, SoftRestrikeKeepsTheRingingModesAndChokesThem)
{
    for (double delay : { 0.0, 0.145 })
    {
        SCOPED_TRACE ("re-struck after " + std::to_string (delay) + " s");
        VoiceRig rig;
        rig.strike (64, 0.8, 3);
        rig.renderMono ((int) (delay * VoiceRig::rate));
        rig.release();
        double before[kNumModes], frequencies[kNumModes], orbit[3][2];
        std::memcpy (before, rig.v().modes.displacement, sizeof (before));
        std::memcpy (frequencies, rig.v().modes.modeFrequency, sizeof (frequencies));
        std::memcpy (orbit, rig.v().chaosOrbit.orbitVector, sizeof (orbit));

        // Same note and channel, so strike must leave the modes, their frequencies and the orbit
        // bit for bit as they were. It starts a new mallet hit and a choke, which is full when the
        // hit comes at once and about 0.56 after 0.145 s.
        rig.strike (64, 0.5, 3, true);
        EXPECT_EQ (std::memcmp (before, rig.v().modes.displacement, sizeof (before)), 0);
        EXPECT_EQ (std::memcmp (frequencies, rig.v().modes.modeFrequency, sizeof (frequencies)), 0);
        EXPECT_EQ (std::memcmp (orbit, rig.v().chaosOrbit.orbitVector, sizeof (orbit)), 0);
        EXPECT_EQ (rig.v().held, 1);
        EXPECT_EQ (rig.v().released, 0);
        EXPECT_NEAR (rig.v().envelope.chokeAmount, delay == 0.0 ? 1.0 : 0.56, 1e-3);
        EXPECT_EQ (rig.v().mallet.active, 1);
    }
}

TEST (ModalVoiceLifecycle, FullRestrikeStartsOverAndFadesTheCutOffTail)
{
    struct Case
    {
        const char* name;
        int note, channel;
        bool matchChannel, fadingFirst;
    };
    // Each row breaks one condition of a soft re-strike: the same note, the same channel where it
    // has to match, or a voice that is not yet fading.
    const Case cases[] = {
        { "other note", 67, 1, false, false },
        { "same note, other channel, MPE", 60, 2, true, false },
        { "same note while fading", 60, 1, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceRig rig;
        rig.strike (60, 0.9);
        rig.renderMono (2000);
        if (c.fadingFirst)
        {
            rig.v().envelope.fading = 1;
            rig.render();
        }
        double last[3];
        // Copied before the strike, which resets the voice: the last output becomes the residue
        // that carries the cut-off tail on without a jump.
        std::memcpy (last, rig.v().envelope.lastOutput, sizeof (last));
        rig.strike (c.note, 0.6, c.channel, c.matchChannel);
        for (double x : rig.v().modes.displacement)
            ASSERT_EQ (x, 0.0);
        EXPECT_EQ (rig.v().envelope.fading, 0);
        EXPECT_EQ (rig.v().envelope.fadeGain, 1.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (rig.v().envelope.declickResidue[k], last[k]);
        rig.render();
        // One render scales the residue by 0.965, so a tail cut off at 0.5 leaves 0.4825.
        EXPECT_EQ (rig.v().envelope.declickResidue[0], last[0] * 0.965);
    }
}

TEST (ModalVoiceLifecycle, StrikeVariationsAndEdgeValues)
{
    VoiceRig rig;
    rig.settings.humanize = 0.0;
    rig.settings.profile = 8;
    rig.settings.attackMs = 1.0;
    rig.strike (60, 0.0, 1, false, 30000.0);
    const ModalVoice& v = rig.v();
    EXPECT_EQ (v.frequency, 18000.0); // a table frequency is clamped
    // With velocitySens at 0.5, for example, the exponent is 0.32 + 0.44 = 0.76 and the level
    // 0.01^0.76, about 0.03. Without the floor of 0.01 the level would be zero.
    EXPECT_EQ (v.strikeLevel, std::pow (0.01, 0.32 + 0.88 * rig.settings.velocitySens)); // velocity 0 counts as 0.01
    EXPECT_EQ (v.outputLevel, 1.0);
    EXPECT_EQ (v.positionJitter, 0.0);
    for (double g : v.modes.modeDriveGain)
        EXPECT_EQ (g, 1.0);
    EXPECT_EQ (v.envelope.attackGain, 0.04); // the bronze bell never starts at full level
    // A rise of 1 over 4.5 ms, which is 216 samples at 48 kHz, although attackMs is set to 1 ms.
    EXPECT_EQ (v.envelope.attackStep, 1000.0 / (4.5 * VoiceRig::rate));

    rig.settings.profile = 0;
    rig.strike (70, 0.5); // equal temperament, humanize off
    EXPECT_DOUBLE_EQ (rig.v().frequency, 440.0 * std::pow (2.0, 1.0 / 12.0));
}

TEST (ModalVoiceLifecycle, StringBlendScalesTheModalOutput)
{
    VoiceRig dry, blended;
    blended.settings.stringMix = 1.0;
    dry.strike (57, 0.7);
    blended.strike (57, 0.7);
    for (int n = 0; n < 2000; ++n)
    {
        const auto a = dry.render(), b = blended.render();
        ASSERT_NEAR (b.centre, 0.12 * a.centre, 1e-12 * (1.0 + std::abs (a.centre)));
        ASSERT_NEAR (b.left, 0.12 * a.left, 1e-12 * (1.0 + std::abs (a.left)));
    }
    // The dry voice's string output is still zero at the end, so 0.12 is the factor on a purely
    // modal sound.
    EXPECT_EQ (dry.v().stringOutLeft, 0.0);
}

// The nonlinear path fades out while the voice is quiet, holds between the thresholds,
// switches itself off and wakes up again.
TEST (ModalVoiceLifecycle, NonlinearPathFadesToDormantOnItsStep1539)
{
    VoiceRig rig = quietVoice();
    ModalVoice& v = rig.v();
    ASSERT_TRUE (v.mallet.isIdle());
    ASSERT_LT (v.nonlinear.pitchSag, 1e-5);
    v.modalLevel = 0.0;
    v.nonlinear.ramp = 1.0;
    v.nonlinear.dormant = 0;
    // A linear fall from 1 that first reaches zero on step 1539 loses about 0.00065 a step. If
    // that rate changes, so does this count.
    for (int step = 1; step <= 1538; ++step)
    {
        stepOnce (v);
        ASSERT_EQ (v.nonlinear.dormant, 0) << "step " << step;
    }
    stepOnce (v);
    EXPECT_EQ (v.nonlinear.dormant, 1);
    EXPECT_EQ (v.nonlinear.ramp, 0.0);

    // Dormant and quiet: the linear path leaves the auxiliary variable alone.
    const double aux = v.nonlinear.aux;
    v.modalLevel = 0.002; // below the first profile's wake level 0.0022
    for (int step = 0; step < 100; ++step)
        stepOnce (v);
    EXPECT_EQ (v.nonlinear.dormant, 1);
    EXPECT_EQ (v.nonlinear.aux, aux);
}

TEST (ModalVoiceLifecycle, RampHoldsBetweenThresholdsAndRisesAbove)
{
    struct Case
    {
        double modalLevel, ramp, expected;
    };
    // At 0.001 the ramp neither falls nor rises. At 0.0015 it gains 0.004 a step, so ten steps
    // take 0.5 to 0.54, while 0.995 would reach 1.035 and is held at 1.
    const Case cases[] = { { 0.001, 0.5, 0.5 }, { 0.0015, 0.5, 0.5 + 10 * 0.004 }, { 0.0015, 0.995, 1.0 } };
    for (const auto& c : cases)
    {
        VoiceRig rig = quietVoice();
        ModalVoice& v = rig.v();
        v.modalLevel = c.modalLevel;
        v.nonlinear.ramp = c.ramp;
        for (int step = 0; step < 10; ++step)
            stepOnce (v);
        EXPECT_NEAR (v.nonlinear.ramp, c.expected, 1e-12) << "level " << c.modalLevel;
    }
}

TEST (ModalVoiceLifecycle, DormantPathWakes)
{
    // By a louder modal level: the auxiliary variable is rebuilt from the state.
    {
        VoiceRig rig = quietVoice();
        ModalVoice& v = rig.v();
        v.nonlinear.dormant = 1;
        v.nonlinear.ramp = 0.0;
        v.modalLevel = 0.003;
        const double exact = std::sqrt (2.0 * v.modalEnergy (v.modes.displacement));
        // Ten times too large on purpose: the check below passes only if the step rebuilds aux
        // from the energy and does not carry on with the stale value.
        v.nonlinear.aux = 10.0 * exact;
        stepOnce (v);
        EXPECT_EQ (v.nonlinear.dormant, 0);
        EXPECT_EQ (v.nonlinear.ramp, 0.02);
        EXPECT_NEAR (v.nonlinear.aux / exact, 1.0, 1e-6);
    }
    // By a new strike of the same note.
    {
        VoiceRig rig = quietVoice();
        rig.v().nonlinear.dormant = 1;
        rig.v().nonlinear.ramp = 0.0;
        rig.strike (60, 0.3);
        EXPECT_EQ (rig.v().nonlinear.dormant, 0);
        rig.v().nonlinear.dormant = 1; // as if it had gone dormant meanwhile
        rig.render();
        EXPECT_EQ (rig.v().nonlinear.dormant, 0);
    }
}

// A voice can never go on producing NaN: the periodic analysis ends it.
TEST (ModalVoiceLifecycle, NonFiniteStateEndsTheVoice)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        void (*inject) (VoiceRig&, double);
        double value;
    };
    // The last row strikes again after changing the setting, so the NaN goes through the strike as
    // well as the render.
    const Case cases[] = {
        { "NaN displacement", [] (VoiceRig& r, double x) { r.v().modes.displacement[3] = x; }, nan },
        { "infinite displacement", [] (VoiceRig& r, double x) { r.v().modes.previousDisplacement[0] = x; }, inf },
        { "NaN auxiliary variable", [] (VoiceRig& r, double x) { r.v().nonlinear.aux = x; }, nan },
        { "NaN setting", [] (VoiceRig& r, double x) { r.settings.brightness = x; r.strike (62, 0.8); }, nan },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceRig rig;
        rig.strike (60, 0.8);
        rig.renderMono (101);
        c.inject (rig, c.value);
        // The voice gets at most eight renders to notice the bad value and end.
        for (int n = 0; n < 8 && rig.v().active; ++n)
            rig.render();
        EXPECT_EQ (rig.v().active, 0);
        // The note number survives the end; it does not fall back to the -1 of a voice never
        // struck.
        EXPECT_GE (rig.v().note, 0);
        for (int n = 0; n < 100; ++n)
        {
            const auto f = rig.render();
            // A NaN compares unequal to zero, so this also catches one that is left in the output.
            ASSERT_EQ (f.mono() + f.low + f.high, 0.0);
        }
    }
}

// The FM phase is wrapped by whole turns, so it stays in range for any ratio and pitch.
TEST (ModalVoiceLifecycle, FmPhaseStaysWithinOneTurn)
{
    struct Case
    {
        int note;
        double transpose, ratio;
    };
    // In the last row note 96 + 24 is about 8372 Hz, and eight times that is some 67000 Hz, or 1.4
    // turns per sample at 48 kHz. Taking off a single turn per sample would not keep such a phase
    // in range.
    for (const Case c : { Case { 127, 48.0, 8.0 }, Case { 60, 0.0, 0.5 }, Case { 96, 24.0, 8.0 } })
    {
        VoiceRig rig;
        rig.settings.modalFmDepth = 1.0;
        rig.settings.modalFmRatio = c.ratio;
        rig.settings.transposeSemis = c.transpose;
        rig.strike (c.note, 0.6);
        for (int n = 0; n < 4000; ++n)
        {
            const auto f = rig.render();
            ASSERT_TRUE (std::isfinite (f.mono()));
            ASSERT_GE (rig.v().fm.phase, 0.0);
            ASSERT_LT (rig.v().fm.phase, 2.0 * M_PI) << "note " << c.note;
        }
    }
}
