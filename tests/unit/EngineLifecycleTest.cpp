/*
 * Checks what prepare, reset, patch changes and tuning changes do to an engine over its life.
 * Prepare obtains the storage and derives rate-dependent values; the next rendered frame takes
 * over a waiting patch, and a reset silences the engine without touching patch, tuning or rate.
 * The tests read and set internal state through probe, and count or refuse allocations to pin down
 * when memory may be requested. Fixed random seeds make it possible to compare two engines sample
 * by sample.
 */
#include "AllocationCounter.h"
#include "EngineProbe.h"
#include "LineReads.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using vesk::SynthEngine;

namespace
{
// The engine comes back with its default patch still pending, as no frame has been rendered yet.
// Tests that need the patch taken over must render one frame first.
std::unique_ptr<SynthEngine> preparedEngine (double rate)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (rate);
    return engine;
}

// A patch that puts sound into every line: the voices' strings, the taraf, the granular unit, the
// delay and the reverb.
vesk::PatchValues patchFillingEveryLine()
{
    auto patch = vesk::defaultPatch;
    patch.stringMix = 0.6;
    patch.tarafMix = 0.5;
    patch.grainFeedback = 0.6;
    patch.delayMix = 0.5;
    patch.spaceMix = 0.5;
    return patch;
}

// Values that prepare derives from the rate, for comparing two preparations.
std::vector<double> rateDependentValues (SynthEngine& e)
{
    const auto& s = e.voice (7).string;
    // The vectors are compared with ==, so two preparations must agree to the last bit, and a
    // single NaN makes them unequal.
    return { e.rate(), e.voice (7).subStepRate, e.voice (7).subStepPeriod, e.voice (7).mallet.rate,
             e.voice (7).mallet.period, s.buzzDcPole, s.loopDcPole, s.energySlowCoef, s.energyFastCoef,
             s.peakRiseCoef, s.peakFallCoef, s.burstFilter.a1, s.burstFilter.a2, s.burstFilter.a3,
             probe (e).shell.samplePeriod, probe (e).stringBus.highPass.a1, probe (e).stringBus.bandLeft.a2, probe (e).stringBus.bandRight.a3,
             probe (e).reverb.glide, probe (e).roomTone.sampleRate, probe (e).modulation.samplePeriod, probe (e).output.limiter.attack,
             probe (e).output.limiter.release, probe (e).output.smoothing };
}

// Frames of a note struck on the engine, with the host's input: those not exactly silent.
int framesNotSilent (SynthEngine& engine, int frames)
{
    engine.noteOn (60, 1, 0.9);
    int loud = 0;
    for (int n = 0; n < frames; ++n)
    {
        // Starting at 1 makes a frame that leaves its outputs unwritten count as loud, so silence
        // has to be written.
        float left = 1.0f, right = 1.0f;
        engine.renderFrame (&left, &right, 0.5f, -0.5f);
        if (left != 0.0f || right != 0.0f)
            ++loud;
    }
    return loud;
}
} // namespace

TEST (EngineLifecycle, PreparingAtTwoRatesKeepsLineLengthsAndFollowsTheRate)
{
    auto engine = preparedEngine (44100.0);
    EXPECT_EQ (probe (*engine).patchChanged, 1);
    const auto at44 = rateDependentValues (*engine);

    // Cleared by hand because no frame has consumed the flag; otherwise the check after the second
    // prepare would pass without prepare setting it.
    probe (*engine).patchChanged = 0;
    engine->prepare (96000.0);
    EXPECT_EQ (probe (*engine).patchChanged, 1);
    EXPECT_TRUE (engine->isPrepared());

    // The lengths are the same at 96000 as at any other rate, which is what lets a later prepare
    // reuse the storage.
    for (const auto& voice : probe (*engine).voices)
    {
        EXPECT_EQ (voice.string.lineA.size(), 8192u);
        EXPECT_EQ (voice.string.lineB.size(), 8192u);
        EXPECT_EQ (voice.string.excitationRing.size(), 2048u);
    }

    const auto& s = engine->voice (0).string;
    const double r = 96000.0;
    // One-pole coefficients move closer to 1 as the rate rises: at 96000, 18 Hz gives about
    // 0.99882 and 1.2 Hz about 0.99992.
    EXPECT_DOUBLE_EQ (s.buzzDcPole, std::exp (-vesk::dsp::twoPi * 18.0 / r));
    EXPECT_DOUBLE_EQ (s.loopDcPole, std::exp (-vesk::dsp::twoPi * 1.2 / r));
    // The cutoff is prewarped with tan for a state-variable filter whose damping is 1 / 1.4. Here
    // g is about 0.1383 and a1 about 0.8945.
    const double g = std::tan (vesk::dsp::pi * 4200.0 / r);
    EXPECT_DOUBLE_EQ (s.burstFilter.a1, 1.0 / (1.0 + g * (g + 1.0 / 1.4)));
    // Voices run two sub-steps per frame, so the period is that of 192000 Hz.
    EXPECT_DOUBLE_EQ (engine->voice (15).subStepPeriod, 1.0 / (2.0 * r));
    // A time constant of 1 / 2000 s, or 0.5 ms, which gives about 0.0206 per frame at this rate.
    EXPECT_DOUBLE_EQ (probe (*engine).output.limiter.attack, 1.0 - std::exp (-2000.0 / r));
    EXPECT_DOUBLE_EQ (probe (*engine).stringBus.bandRight.a1,
                      1.0 / (1.0 + std::tan (vesk::dsp::pi * 4872.0 / r) * (std::tan (vesk::dsp::pi * 4872.0 / r) + 1.0 / 1.9)));
    // Shows that the collected values do react to the rate, without which the equality in the next
    // test would prove nothing.
    EXPECT_NE (rateDependentValues (*engine), at44);
}

TEST (EngineLifecycle, RatesBelow8000OrNotFiniteCountAs8000)
{
    const auto reference = rateDependentValues (*preparedEngine (8000.0));
    // NaN compares false with everything and positive infinity is above 8000, so a lone check for
    // rate < 8000 would let both through.
    for (double rate : { 4000.0, 0.0, -1.0, std::nan (""), (double) INFINITY, (double) -INFINITY })
        EXPECT_EQ (rateDependentValues (*preparedEngine (rate)), reference) << rate;
}

TEST (EngineLifecycle, PrepareSeedsEachVoiceFromTheGoldenSequence)
{
    auto engine = preparedEngine (48000.0);
    std::uint32_t s = 0x9e3779b9u;
    // Unsigned arithmetic wraps, so subtracting 0x61c8864f is the same as adding 0x9e3779b1; voice
    // 1 gets 0x3c6ef36a.
    for (int v = 0; v < SynthEngine::numVoices; ++v, s -= 0x61c8864fu)
    {
        EXPECT_EQ (engine->voice (v).mallet.exciterSeed, s) << v;
        EXPECT_EQ (engine->voice (v).noiseSeed, s) << v;
        // The string's seed is one constant for every voice, unlike the two seeds above.
        EXPECT_EQ (engine->voice (v).string.noiseSeed, 0x91a4f3b7u) << v;
    }
}

// Seeds come from constants, not from a clock or shared state. The tests that compare two engines
// sample by sample depend on this.
TEST (EngineLifecycle, TwoEnginesStartIdentically)
{
    auto a = preparedEngine (48000.0);
    auto b = preparedEngine (48000.0);
    EXPECT_EQ (probe (*a).modulation.randomState, probe (*b).modulation.randomState);
    EXPECT_EQ (probe (*a).modulation.randomHeld, probe (*b).modulation.randomHeld);
    // The current value starts at the held one, so the modulation has nothing to glide towards at
    // the start.
    EXPECT_EQ (probe (*a).modulation.randomValue, probe (*a).modulation.randomHeld);
    EXPECT_EQ (probe (*a).strikeRandom, 0x51a7f319u);
    EXPECT_EQ (probe (*a).roomTone.randomLeft, probe (*b).roomTone.randomLeft);
    EXPECT_EQ (probe (*a).shell.noiseState, 0xa5a5f00du);
    EXPECT_EQ (probe (*a).granular.noiseState, 0x9e3779b9u);
}

TEST (EngineLifecycle, FirstFrameTakesOverTheDefaultPatchAndTuning)
{
    auto engine = preparedEngine (48000.0);
    float left = 1.0f, right = 1.0f;
    engine->renderFrame (&left, &right, 0.0f, 0.0f);

    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
    EXPECT_EQ (probe (*engine).patchChanged, 0);
    EXPECT_TRUE (engine->activeVoiceSettings() == vesk::defaultPatch.voice());
    EXPECT_EQ (probe (*engine).stringBus.lastRoot, 0);
    EXPECT_EQ (probe (*engine).stringBus.lastDecay, 3.0);
    EXPECT_FALSE (probe (*engine).tuning.published.takeNewest()); // the constructor's table was taken
    EXPECT_EQ (engine->tuningState().active.isStandard, 1);
    // The first frame puts the gain straight on its target, so playing does not begin with a ramp.
    EXPECT_EQ (probe (*engine).output.gainCurrent, probe (*engine).output.gainTarget);
    // Equal gains near the square root of one half keep the summed power at about 1. The value
    // differs from std::sqrt (0.5) in the twelfth decimal, which is too far for EXPECT_DOUBLE_EQ,
    // so the two are not interchangeable.
    EXPECT_DOUBLE_EQ (probe (*engine).panLeft[0], 0.7071067811918142);
    EXPECT_DOUBLE_EQ (probe (*engine).panRight[0], 0.7071067811918142);
    EXPECT_GT (probe (*engine).panLeft[9], probe (*engine).panRight[9]);  // A sits furthest left
    EXPECT_LT (probe (*engine).panLeft[3], probe (*engine).panRight[3]);  // D# furthest right
}

TEST (EngineLifecycle, UnpreparedEngineIsSilentAndStartsNothing)
{
    auto engine = std::make_unique<SynthEngine>();
    float left = 1.0f, right = 1.0f;
    // Even without storage, the frame must write zeros over the 1.0 in both outputs, whatever the
    // host's input is.
    engine->renderFrame (&left, &right, 0.5f, 0.5f);
    engine->noteOn (60, 1, 0.8);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
    EXPECT_EQ (probe (*engine).patchChanged, 1); // nothing was taken over
    EXPECT_EQ (probe (*engine).noteCounter, 0u);
}

TEST (EngineLifecycle, OutOfMemoryInPrepareLeavesTheEngineUnpreparedAndSilent)
{
    // Out of memory is reported by the engine's state: no exception can leave prepare.
    static_assert (noexcept (std::declval<SynthEngine&>().prepare (48000.0)));

    // Built outside the refusing scope, since make_unique itself needs memory.
    auto engine = std::make_unique<SynthEngine>();
    long refused = 0;
    {
        // The scope covers prepare alone, so allocations are working again when the test framework
        // reports a result. The count includes refused requests, which is how the test knows that
        // prepare met the failure.
        vesktest::FailAllocations fail;
        vesktest::CountAllocations count;
        engine->prepare (48000.0);
        refused = count.count();
    }
    EXPECT_GT (refused, 0) << "prepare asked for no memory, so none was refused";
    EXPECT_FALSE (engine->isPrepared());

    {
        // Reset must also cope with an engine whose lines never got their storage.
        vesktest::CountAllocations count;
        engine->reset();
        EXPECT_EQ (count.count(), 0);
    }

    // Silent on both sides, with the host's input too, and starting no notes.
    EXPECT_EQ (framesNotSilent (*engine, 4800), 0);
    EXPECT_EQ (probe (*engine).noteCounter, 0u);

    // Once memory is there again, the next prepare makes an engine that plays.
    engine->prepare (48000.0);
    EXPECT_TRUE (engine->isPrepared());
    EXPECT_GT (framesNotSilent (*engine, 4800), 0);
}

// The second prepare goes to a higher rate on purpose: if any buffer grew with the rate, it would
// have to allocate here.
TEST (EngineLifecycle, PrepareReusesStorageAndResetNeverAllocates)
{
    auto engine = std::make_unique<SynthEngine>();
    {
        vesktest::CountAllocations count;
        engine->prepare (44100.0);
        EXPECT_GT (count.count(), 0);
    }
    {
        vesktest::CountAllocations count;
        engine->prepare (96000.0);
        engine->reset();
        EXPECT_EQ (count.count(), 0);
    }
}

TEST (EngineLifecycle, ResetSilencesInPlaceAndKeepsPatchTuningAndCounters)
{
    auto engine = preparedEngine (48000.0);
    float l, r;
    engine->renderFrame (&l, &r, 0.0f, 0.0f);

    auto patch = patchFillingEveryLine();
    engine->applyPatch (patch);
    engine->noteOn (64, 1, 1.0);
    for (int n = 0; n < 24000; ++n)
        engine->renderFrame (&l, &r, 0.0f, 0.0f);
    // Collects pointers, not copies, so the same lines can be read before and after the reset.
    // That works because reset keeps every line object in place.
    const auto lines = [&] {
        const auto& s = engine->voice (0).string;
        return std::vector<const vesk::SampleLine<double>*> { &s.lineA, &s.lineB };
    };
    const auto rings = [&] {
        std::vector<const vesk::SampleLine<float>*> all { &probe (*engine).taraf.lineOf (11), &probe (*engine).granular.ringLeft,
                                                          &probe (*engine).delay.ringRight, &probe (*engine).reverb.preDelayLeft,
                                                          &probe (*engine).reverb.earlyRight };
        for (const auto& line : probe (*engine).reverb.networkB.lines)
            all.push_back (&line);
        return all;
    };
    ASSERT_EQ (engine->voice (0).note, 64);
    // The lines must hold sound beforehand, or the silence found after the reset would prove
    // nothing.
    for (const auto* line : lines())
        ASSERT_FALSE (vesktest::readsAsSilence (*line));
    for (const auto* ring : rings())
        ASSERT_FALSE (vesktest::readsAsSilence (*ring));

    patch.decaySec = 7.0;
    // No frame follows this patch before the reset, so its change flag is still pending and must
    // come through the reset as well.
    engine->applyPatch (patch);
    probe (*engine).tuning.active.frequencies[69] = 432.0;

    // From here on, state is set directly, so that each field has a non-default value that the
    // reset must either clear or keep.
    auto& voice = probe (*engine).voices[3];
    voice.active = voice.held = 1;
    voice.note = 64;
    probe (*engine).shell.state1[95] = 0.1;
    probe (*engine).sustainDown = 1;
    probe (*engine).releaseDeferred[3] = 1;
    engine->setPitchBend (0.5);
    probe (*engine).channelBend[4] = 12.0;
    probe (*engine).channelSlide[4] = 0.7;
    probe (*engine).expressionActive = 1;
    probe (*engine).strikeDelay = 100;
    engine->showLaneStep (5);
    probe (*engine).noteCounter = 42;
    const auto randomBefore = probe (*engine).modulation.randomState;

    {
        vesktest::CountAllocations count;
        engine->reset();
        EXPECT_EQ (count.count(), 0);
    }

    EXPECT_EQ (voice.active, 0);
    EXPECT_EQ (voice.held, 0);
    // -1 marks a voice without a note; 0 would be a valid MIDI note.
    EXPECT_EQ (voice.note, -1);
    for (const auto* line : lines())
        EXPECT_TRUE (vesktest::readsAsSilence (*line));
    EXPECT_TRUE (vesktest::readsAsSilence (engine->voice (0).string.excitationRing));
    for (const auto* ring : rings())
        EXPECT_TRUE (vesktest::readsAsSilence (*ring));
    EXPECT_EQ (voice.string.lineA.size(), 8192u);
    EXPECT_EQ (probe (*engine).shell.state1[95], 0.0);
    EXPECT_EQ (probe (*engine).sustainDown, 0);
    EXPECT_EQ (probe (*engine).releaseDeferred[3], 0);
    EXPECT_EQ (probe (*engine).pitchBend, 0.0);
    EXPECT_EQ (probe (*engine).channelBend[4], 0.0);
    EXPECT_EQ (probe (*engine).channelSlide[4], 0.0);
    EXPECT_EQ (probe (*engine).expressionActive, 0);
    EXPECT_EQ (probe (*engine).strikeDelay, 0);
    EXPECT_EQ (probe (*engine).laneStep, -1);
    EXPECT_NE (probe (*engine).modulation.randomState, randomBefore); // one fresh draw

    // From here on come the things a reset must leave alone: the note count, the pending patch,
    // the edited tuning, the rate and the prepared state.
    EXPECT_EQ (probe (*engine).noteCounter, 42u);
    EXPECT_EQ (engine->currentPatch().decaySec, 7.0);
    EXPECT_EQ (probe (*engine).patchChanged, 1);
    EXPECT_EQ (engine->tuningState().active.frequencies[69], 432.0);
    EXPECT_EQ (engine->rate(), 48000.0);
    EXPECT_TRUE (engine->isPrepared());
}

// A reset leaves what the lines held in their storage and only makes it read as zero. Two engines
// with the same past, one of them with every line's storage zero-filled at each reset as well,
// must then sound the same to the last bit: with a note in the frame of the reset, with a second
// reset while the lines are half refilled, and on until even the longest ring has turned over.
TEST (EngineLifecycle, ResetSoundsAsIfEveryLineWereZeroFilled)
{
    auto patch = patchFillingEveryLine();
    patch.grainReverse = 0.5;
    // At 48000 Hz this is 240000 frames. With feedback at 0.9, any old sample that leaked through
    // would come round again and again.
    patch.delayTimeMs = 5000.0; // reads back across most of the ring
    patch.delayReverse = 0.4;
    patch.delayFeedback = 0.9;
    patch.spaceSize = 1.0;

    std::unique_ptr<SynthEngine> engines[2] = { preparedEngine (48000.0), preparedEngine (48000.0) };
    for (auto& e : engines)
    {
        e->applyPatch (patch);
        e->noteOn (64, 1, 1.0);
    }
    const auto reset = [&] (int note)
    {
        for (auto& e : engines)
        {
            e->reset();
            e->noteOn (note, 1, 0.9);
        }
        // Only the second engine is filled; the first relies on its own reset. The lambda is
        // generic because the lines hold either float or double samples.
        vesktest::forEachLine (*engines[1], [] (auto& line) {
            std::fill (line.data(), line.data() + line.size(), 0.0f);
        });
    };

    // Runs on across all three calls, so a failure names the frame counted from the very start.
    long frame = 0;
    const auto renderAndCompare = [&] (long frames)
    {
        for (long end = frame + frames; frame < end; ++frame)
        {
            float l[2], r[2];
            for (int k = 0; k < 2; ++k)
                engines[k]->renderFrame (&l[k], &r[k], 0.0f, 0.0f);
            // A failed ASSERT inside a lambda leaves only the lambda, so the later resets and
            // renders still run.
            ASSERT_EQ (l[0], l[1]) << frame;
            ASSERT_EQ (r[0], r[1]) << frame;
        }
    };
    renderAndCompare (60000);
    reset (60);
    // 30000 frames are far fewer than the 240000 of the delay time, so the next reset meets a ring
    // that holds new samples in one part and stale ones in the rest.
    renderAndCompare (30000);
    reset (67);
    renderAndCompare (vesk::StereoDelay::ringLength + 4000);
    float l, r;
    engines[0]->renderFrame (&l, &r, 0.0f, 0.0f);
    // More than ringLength frames have passed since the last reset, so every stale sample has been
    // overwritten and the ring must report itself whole.
    EXPECT_TRUE (probe (*engines[0]).delay.ringLeft.whole());
}

// A pedal held down while the rate changes stays down, and its deferred releases stay pending.
// Prepare therefore does not stand in for a reset.
TEST (EngineLifecycle, PrepareKeepsTheSustainStateResetClearsIt)
{
    auto engine = preparedEngine (48000.0);
    probe (*engine).sustainDown = 1;
    probe (*engine).releaseDeferred[2] = 1;
    engine->prepare (44100.0);
    EXPECT_EQ (probe (*engine).sustainDown, 1);
    EXPECT_EQ (probe (*engine).releaseDeferred[2], 1);
    engine->reset();
    EXPECT_EQ (probe (*engine).sustainDown, 0);
    EXPECT_EQ (probe (*engine).releaseDeferred[2], 0);
}

TEST (EngineLifecycle, PublishedTuningIsTakenOverOnlyWithAPatchOrAtNoteStart)
{
    auto engine = preparedEngine (48000.0);
    float l, r;
    // Uses up the patch change left by prepare. Without this frame, the next one would take over
    // the new table along with that patch and the check below would fail.
    engine->renderFrame (&l, &r, 0.0f, 0.0f);

    auto table = vesk::TuningTable::standard();
    table.frequencies[60] = 250.0;
    table.isStandard = 0;
    engine->publishTuning ({ table, {}, {} });

    engine->renderFrame (&l, &r, 0.0f, 0.0f);
    EXPECT_EQ (engine->tuningState().active.isStandard, 1); // no patch change: not yet

    engine->noteOn (60, 1, 0.5);
    // The note start itself takes the table over, with no frame in between, so the note already
    // sounds in the new tuning.
    EXPECT_EQ (engine->tuningState().active.frequencies[60], 250.0);
    EXPECT_EQ (engine->tuningState().active.isStandard, 0);

    table.frequencies[60] = 260.0;
    engine->publishTuning ({ table, {}, {} });
    auto patch = vesk::defaultPatch;
    patch.tuningRoot = 3;
    // Now the patch change brings the waiting table with it, and the next frame switches note 60
    // from 250 to 260 Hz without a new strike.
    engine->applyPatch (patch);
    engine->renderFrame (&l, &r, 0.0f, 0.0f);
    EXPECT_EQ (engine->tuningState().active.frequencies[60], 260.0);
    EXPECT_EQ (probe (*engine).stringBus.lastRoot, 3);
}
