/*
 * Renders an engine frame by frame through EngineRig and checks both the samples and the internal
 * state that probe exposes. Several tests edit rig.patch, hand it over with apply(), then strike
 * notes or feed host input and render. Exact comparisons are used where the output must be silent,
 * a plain copy of the input or equal between two engines; the louder and noisier cases are held to
 * bounds.
 */
#include "EngineProbe.h"
#include "EngineRig.h"

#include "engine/dsp/DspHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using vesk::test::EngineRig;

TEST (EngineFrame, DisplaySnapshotEvery256FramesWithThePhasesAndTheStep)
{
    EngineRig rig;
    rig.patch.lfo2.rate = 7.0;
    auto& e = rig.e();
    e.showLaneStep (5);

    rig.frames (255);
    EXPECT_FALSE (e.displayBuffer().takeNewest());
    // Step 5 is already set but not yet published, so the reader still sees the initial -1.
    EXPECT_EQ (e.displayBuffer().current().laneStep, -1);

    rig.frame();
    ASSERT_TRUE (e.displayBuffer().takeNewest());
    // No frame runs between publishing and this check, so the live phase, narrowed to float, must
    // match the snapshot exactly.
    EXPECT_EQ (e.displayBuffer().current().lfo1Phase, (float) probe (e).modulation.lfo1.phase);
    EXPECT_EQ (e.displayBuffer().current().lfo2Phase, (float) probe (e).modulation.lfo2.phase);
    EXPECT_GT (e.displayBuffer().current().lfo1Phase, 0.0f);
    EXPECT_EQ (e.displayBuffer().current().laneStep, 5);
    EXPECT_FALSE (e.displayBuffer().takeNewest());

    e.showLaneStep (9);
    // The count starts over after a snapshot: frames 257 to 511 publish nothing and frame 512
    // does.
    rig.frames (255);
    EXPECT_FALSE (e.displayBuffer().takeNewest());
    rig.frame();
    ASSERT_TRUE (e.displayBuffer().takeNewest());
    EXPECT_EQ (e.displayBuffer().current().laneStep, 9);
}

// The second pass leaves a ringing note behind before the reset, so any leftover tail, however
// small, fails the exact comparison.
TEST (EngineFrame, ClearedEngineWithoutNotesIsExactlySilent)
{
    for (const bool afterReset : { false, true })
    {
        EngineRig rig;
        if (afterReset)
        {
            rig.e().noteOn (60, 1, 1.0);
            rig.frames (2000);
            rig.e().reset();
        }
        for (const auto& f : rig.frames (9600))
        {
            ASSERT_EQ (f.left, 0.0f);
            ASSERT_EQ (f.right, 0.0f);
        }
    }
}

TEST (EngineFrame, DryWetBlendsTheHostInputUnclipped)
{
    EngineRig rig;
    rig.patch.dryWet = 0.0;
    rig.apply();
    // 1.5 lies above the output clip of 0.98 and must still pass unchanged. The right side gets
    // the opposite sign, which would reveal swapped or mixed channels.
    for (const float in : { 0.25f, -0.5f, 1.5f })
    {
        const auto f = rig.frame (in, -in);
        EXPECT_EQ (f.left, in);
        EXPECT_EQ (f.right, -in);
    }

    EngineRig wet;
    wet.patch.dryWet = 1.0;
    wet.apply();
    EXPECT_EQ (wet.frame (0.5f, 0.5f).left, 0.0f); // no drive: the input excites nothing
}

TEST (EngineFrame, ExternalInputStrikesASoftNoteOnlyWhileNothingSounds)
{
    EngineRig rig;
    rig.patch.extAudioDrive = 0.5;
    rig.patch.sympathy = 0.0;
    rig.apply();
    rig.frame (0.3f, 0.3f);
    ASSERT_EQ (rig.activeCount(), 1);
    const auto& v = rig.voice (0);
    EXPECT_EQ (v.note, 60);
    // No key is behind this strike, so the voice starts out already released and no note-off is
    // needed to end it.
    EXPECT_EQ (v.held, 0);
    EXPECT_EQ (v.released, 1);
    EXPECT_EQ (probe (rig.e()).noteCounter, 1u);
    // The strike counts as velocity 0.02. A higher velocitySens raises the exponent and softens
    // it: 0 gives about 0.286, 1 gives about 0.009.
    EXPECT_DOUBLE_EQ (v.strikeLevel, std::pow (0.02, 0.32 + 0.88 * rig.patch.velocitySens));

    double energy = 0.0;
    for (const auto& f : rig.frames (4800, 0.3f, 0.3f))
        energy += (double) f.left * f.left;
    EXPECT_GT (energy, 0.0);
    EXPECT_EQ (probe (rig.e()).noteCounter, 1u); // the ringing voice takes the input; no new strike
}

TEST (EngineFrame, SympatheticCouplingWeighsOctavesAndSkipsAThird)
{
    EngineRig rig;
    rig.patch.sympathy = 0.55;
    rig.patch.resDensity = 0.2; // no partners
    rig.apply();
    rig.e().noteOn (60, 1, 1.0);
    rig.e().noteOn (72, 1, 1.0);
    rig.e().noteOn (64, 1, 1.0);
    rig.frames (100);

    // Motion of the two lowest modes, as the frame measures it before rendering.
    double m[3];
    // Has to run before the next frame, which moves the displacements on. The difference over one
    // sub-step times the sub-step rate is a speed; dividing by omega, held to at least 60, scales
    // it by pitch.
    for (int v = 0; v < 3; ++v)
    {
        const auto& voice = rig.voice (v);
        const double d0 = voice.modes.displacement[0] - voice.modes.previousDisplacement[0];
        const double d1 = voice.modes.displacement[1] - voice.modes.previousDisplacement[1];
        m[v] = (voice.subStepRate / std::max (60.0, voice.omega)) * voice.envelope.fadeGain * (d0 + 0.65 * d1);
    }
    rig.frame();

    // Worked through: h is 0.586, the first c about 0.0235, then 2.5 * c is 0.0586 and the final
    // weight about 0.129. The cap meets the slope without a jump, since 2.5 * 0.168 = 0.42. Both
    // directions of the octave pair use the same weight.
    const double h = (72 - 55) / 29.0;
    double c = (0.8 + 0.55 * h) * 0.55 * 0.038;
    c = (c < 0.168 ? 2.5 * c : 0.42) * 2.2;
    EXPECT_DOUBLE_EQ (probe (rig.e()).voiceCoupling.input (0), c * vesk::dsp::softClip (0.45 * m[1]));
    EXPECT_DOUBLE_EQ (probe (rig.e()).voiceCoupling.input (1), c * vesk::dsp::softClip (0.45 * m[0]));
    EXPECT_NE (probe (rig.e()).voiceCoupling.input (0), 0.0);
    EXPECT_EQ (probe (rig.e()).voiceCoupling.input (2), 0.0); // a major third from both

    rig.patch.sympathy = 0.0;
    rig.e().applyPatch (rig.patch);
    // One frame with sympathy at 0 has to clear the inputs, not leave the previous frame's values
    // in place.
    rig.frame();
    for (double x : probe (rig.e()).voiceCoupling.inputs)
        EXPECT_EQ (x, 0.0);
}

TEST (EngineFrame, RoomToneIsAQuietNoiseFloorOfItsOwn)
{
    EngineRig rig;
    rig.patch.humanHallTone = 1.0;
    rig.apply();
    double peak = 0.0, energy = 0.0;
    bool channelsDiffer = false;
    for (const auto& f : rig.frames (48000))
    {
        peak = std::max (peak, (double) std::abs (f.left));
        energy += (double) f.left * f.left;
        // One differing frame is enough to show that the noise is not a single signal copied to
        // both sides.
        channelsDiffer = channelsDiffer || f.left != f.right;
    }
    EXPECT_GT (energy, 0.0);
    EXPECT_LT (peak, 0.01);
    EXPECT_TRUE (channelsDiffer);
}

TEST (EngineFrame, LoudChordStaysInsideTheClipAndFinite)
{
    EngineRig rig;
    rig.patch.outputGainDb = 12.0;
    rig.patch.satDrive = 1.0;
    rig.patch.wavefold = 1.0;
    rig.patch.delayMix = 0.6;
    rig.patch.spaceMix = 0.6;
    rig.patch.tarafMix = 1.0;
    rig.patch.grainFeedback = 0.7;
    rig.patch.stringMix = 0.7;
    rig.patch.humanNoise = 1.0;
    rig.patch.humanHallTone = 1.0;
    rig.apply();
    // Twelve notes in steps of five semitones, from 36 up to 91.
    for (int k = 0; k < 12; ++k)
        rig.e().noteOn (36 + 5 * k, 1, 1.0);
    double peak = 0.0;
    for (const auto& f : rig.frames (24000))
    {
        // Checked before the peak, because std::max can pass over a NaN and hide it.
        ASSERT_TRUE (std::isfinite (f.left) && std::isfinite (f.right));
        peak = std::max ({ peak, (double) std::abs (f.left), (double) std::abs (f.right) });
    }
    // 0.98f is slightly larger than the double 0.98, so a sample exactly at the clip would fail
    // against the plain literal.
    EXPECT_LE (peak, (double) 0.98f); // the clip, as a float
    EXPECT_GT (peak, 0.5);
}

TEST (EngineFrame, AVoiceWithoutAPitchClassSitsInTheCentre)
{
    // Pitch class 0 is the centre; a note outside 0..127 never indexes the pan table.
    for (const int note : { -1, 200, -13 })
    {
        EngineRig a, b;
        for (auto* rig : { &a, &b })
        {
            rig->patch.sympathy = 0.0;
            rig->apply();
            rig->e().noteOn (60, 1, 0.9);
        }
        // Only the stored number changes after an identical strike, so a difference can come only
        // from how the note is used. Note 60 is pitch class 0, the centre. With a bare % 12, -1
        // and -13 would give index -1, and 200 would give 8.
        b.voice (0).note = note;
        for (int n = 0; n < 2000; ++n)
        {
            const auto fa = a.frame(), fb = b.frame();
            ASSERT_EQ (fa.left, fb.left) << note;
            ASSERT_EQ (fa.right, fb.right) << note;
        }
    }
}
