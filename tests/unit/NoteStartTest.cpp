/*
 * Checks what a note start does: which voice it takes, retriggers or steals, what it sets up
 * there, and which further voices it brings in. Tests built on PlainRig keep sympathy at 0, while
 * the last group raises it to get partner voices. The hand-noise tests replay the engine's
 * generator on a copy of its state, so they depend on drawing in the engine's order. Many tests
 * write voice or probe fields directly just before noteOn, to reach a state without playing up to
 * it.
 */
#include "EngineProbe.h"
#include "EngineRig.h"
#include "LineReads.h"

#include "engine/dsp/DspHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using vesk::test::EngineRig;

namespace
{
// A rig with the default patch but no partners or hand noise, so that every note takes one voice.
struct PlainRig : EngineRig
{
    // Applies the patch once, so a test that edits it afterwards has to apply it again before
    // playing.
    PlainRig()
    {
        patch.sympathy = 0.0;
        apply();
    }
};

// The i-th draw after state, as the engine's xorshift makes it.
std::uint32_t draw (std::uint32_t& state)
{
    // Advances the caller's state in place, so the order of calls decides which draw each value
    // gets.
    return vesk::dsp::xorshift (state);
}

// A generator state whose next note start queues the hand-noise strike with the given interval index.
std::uint32_t stateQueueing (int intervalIndex, double humanNoise)
{
    // Starts at 1 because a xorshift generator never leaves state 0. The search tries states in
    // order, so the same arguments give the same result on every run.
    for (std::uint32_t s = 1;; ++s)
    {
        // Draws from a copy, since the caller needs the state as it is before the first draw.
        std::uint32_t x = s;
        // The first draw, scaled to 0..1, decides whether a strike is queued. With humanNoise at 1
        // the limit is 0.62.
        if ((double) draw (x) / 4294967296.0 >= 0.2 + 0.42 * humanNoise)
            continue;
        // The top three bits of the second draw form the interval index, 0 to 7.
        if ((int) (draw (x) >> 29) == intervalIndex)
            return s;
    }
}
} // namespace

TEST (NoteStart, DefaultEnvelopeRetriggersTheVoiceOfTheSameNote)
{
    PlainRig rig;
    rig.e().noteOn (60, 1, 0.8);
    const int v = rig.voiceOf (60);
    // voiceOf gives -1 when no voice plays the note, and v is used as an index below.
    ASSERT_GE (v, 0);
    rig.frames (200);
    rig.e().noteOff (60, 1);
    // A release this short leaves the voice sounding, so the next start meets a voice of its own
    // note.
    rig.frames (10);
    rig.e().noteOn (60, 1, 0.8);
    EXPECT_EQ (rig.voiceOf (60), v);
    EXPECT_EQ (rig.activeCount(), 1);
    EXPECT_EQ (rig.voice (v).held, 1);
}

TEST (NoteStart, SlowEnvelopeTakesAFreeVoiceForAReleasedNoteUnlessVoicesRunShort)
{
    PlainRig rig;
    rig.patch.attackMs = 10.0;
    rig.apply();

    rig.e().noteOn (60, 1, 0.8);
    const int first = rig.voiceOf (60);
    rig.frames (100);
    rig.e().noteOff (60, 1);
    rig.e().noteOn (60, 1, 0.8);
    EXPECT_EQ (rig.activeCount(), 2); // the released voice rings on beside the new one
    EXPECT_EQ (rig.voice (first).released, 1);

    // A held voice of the note is retriggered even with the slow envelope.
    const int second = first == 0 ? 1 : 0;
    EXPECT_EQ (rig.voice (second).note, 60);
    rig.e().noteOn (60, 1, 0.8);
    EXPECT_EQ (rig.activeCount(), 2);

    // With more than 9 voices sounding, a released voice of the note is retriggered.
    rig.e().noteOff (60, 1);
    // Eight more notes beside the two voices of note 60 make ten, just past the limit of nine.
    for (int k = 0; k < 8; ++k)
        rig.e().noteOn (40 + k, 1, 0.8);
    ASSERT_EQ (rig.activeCount(), 10);
    rig.e().noteOn (60, 1, 0.8);
    EXPECT_EQ (rig.activeCount(), 10);
    // Both voices of note 60 are released by now; the start takes the one struck first.
    EXPECT_EQ (rig.voice (first).held, 1);
}

TEST (NoteStart, MpeChannelsKeepTheSameNoteOnSeparateVoices)
{
    for (const std::uint8_t mpe : { 1, 0 })
    {
        PlainRig rig;
        rig.patch.mpeEnabled = mpe;
        rig.apply();
        rig.e().noteOn (60, 2, 0.8);
        rig.e().noteOn (60, 3, 0.8);
        EXPECT_EQ (rig.activeCount(), mpe ? 2 : 1) << "mpe " << (int) mpe;
        // Without MPE the second start retriggers voice 0 and leaves its own channel, 3, on it.
        // With MPE voice 0 keeps channel 2.
        EXPECT_EQ (rig.voice (0).channel, mpe ? 2 : 3);
    }
}

TEST (NoteStart, StealTakesTheQuietestVoiceAndHeldVoicesLast)
{
    struct Case
    {
        const char* name;
        int releasedVoice;    // -1: all held
        double releasedLevel;
        int expected;
    };
    // The quietest held voice is at 2.0, so a released voice is preferred below 102: a level of 80
    // is taken and 120 is not, although both are louder than voice 5.
    const Case cases[] = {
        { "all held: lowest level", -1, 0.0, 5 },
        { "a released voice below the quietest held + 100", 9, 80.0, 9 },
        { "a released voice above it", 9, 120.0, 5 },
    };

    for (const auto& c : cases)
    {
        PlainRig rig;
        for (int k = 0; k < 16; ++k)
            rig.e().noteOn (40 + k, 1, 0.8);
        ASSERT_EQ (rig.activeCount(), 16);
        // The tie between 5 and 11 has to go to the lower index; the remaining voices lie between
        // 3 and 18.
        for (int v = 0; v < 16; ++v)
            rig.voice (v).smoothedLevel = v == 5 ? 2.0 : (v == 11 ? 2.0 : 3.0 + v); // 5 and 11 tie
        if (c.releasedVoice >= 0)
        {
            rig.voice (c.releasedVoice).held = 0;
            rig.voice (c.releasedVoice).released = 1;
            rig.voice (c.releasedVoice).smoothedLevel = c.releasedLevel;
        }

        // Note 90 matches none of the sounding notes 40 to 55 and no voice is free, so it has to
        // steal.
        rig.e().noteOn (90, 1, 0.8);
        EXPECT_EQ (rig.voiceOf (90), c.expected) << c.name;
        EXPECT_EQ (rig.activeCount(), 16) << c.name;
    }
}

TEST (NoteStart, NotesOutsideTheRangeOrScaleAreDroppedAfterTheTakeOver)
{
    PlainRig rig;
    auto table = vesk::TuningTable::standard();
    table.isStandard = 0;
    table.inScale[61] = 0;
    table.frequencies[62] = 300.0;
    // Neither the tuning nor the patch edit below is followed by a rendered frame, so the dropped
    // note start is what takes both over.
    rig.e().publishTuning ({ table, {}, {} });
    rig.patch.decaySec = 5.0;
    rig.e().applyPatch (rig.patch);

    rig.e().noteOn (61, 1, 0.8);
    EXPECT_EQ (rig.activeCount(), 0);
    EXPECT_EQ (probe (rig.e()).patchChanged, 0); // taken over all the same
    EXPECT_EQ (rig.e().tuningState().active.inScale[61], 0);

    for (const int note : { -1, 128, 1000 })
        rig.e().noteOn (note, 1, 0.8);
    EXPECT_EQ (rig.activeCount(), 0);
    // No dropped note has been counted, neither the out-of-scale 61 nor those outside 0 to 127.
    EXPECT_EQ (probe (rig.e()).noteCounter, 0u);

    // An in-scale note of a table takes the table's frequency.
    rig.e().noteOn (62, 1, 0.8);
    ASSERT_EQ (rig.voiceOf (62), 0);
    // The standard pitch of key 62 is about 293.7 Hz, more than 6 Hz away, so a tolerance of 3 Hz
    // still tells the two tables apart.
    EXPECT_NEAR (rig.voice (0).frequency, 300.0, 300.0 * 0.01); // within the humanize detune
}

TEST (NoteStart, VelocityCurveShapesTheStrike)
{
    struct Case
    {
        double curve, velocity, curved;
    };
    // The exponent exp(0.9163 * curve) goes from 0.4 at curve -1 to 2.5 at curve 1, and curves of
    // 3 and -3 are limited to those ends. A curve of 0.00005 counts as straight. Velocity 0 is
    // raised to 0.001 before the curve, and 1.7 is cut to 1.
    const Case cases[] = {
        { 0.0, 0.5, 0.5 },
        { 0.00005, 0.5, 0.5 },
        { 1.0, 0.5, std::pow (0.5, std::exp (0.9162907318741551)) }, // about 0.177
        { -1.0, 0.5, std::pow (0.5, std::exp (-0.9162907318741551)) }, // about 0.758
        { 3.0, 0.5, std::pow (0.5, 2.5) },
        { -3.0, 0.5, std::pow (0.5, 0.4) },
        { 1.0, 0.0, std::pow (0.001, std::exp (0.9162907318741551)) },
        { 0.5, 1.7, 1.0 },
    };
    EXPECT_NEAR (cases[2].curved, 0.177, 5e-4);
    EXPECT_NEAR (cases[3].curved, 0.758, 5e-4);

    for (const auto& c : cases)
    {
        PlainRig rig;
        rig.patch.velCurve = c.curve;
        rig.apply();
        rig.e().noteOn (60, 1, c.velocity);
        // The curved velocity is floored at 0.01 before the sensitivity exponent is applied, so
        // even velocity 0 yields a strike level above 0.
        const double p = std::pow (std::min (std::max (c.curved, 0.01), 1.0), 0.32 + 0.88 * rig.patch.velocitySens);
        EXPECT_DOUBLE_EQ (rig.voice (0).strikeLevel, vesk::dsp::clamp (p, 0.0, 1.2)) << c.curve << " " << c.velocity;
    }
}

TEST (NoteStart, EveryNoteStartRestartsOneShotLfosOnly)
{
    PlainRig rig;
    rig.patch.lfo1.oneShot = 1;
    rig.apply();
    // A reference into the engine, so the checks below read the live LFO state after each note.
    auto& m = probe (rig.e()).modulation;
    m.lfo1.phase = 0.7;
    m.lfo1.done = 1;
    m.lfo2.phase = 0.4;

    rig.e().noteOn (128, 1, 0.8); // not accepted: nothing restarts
    EXPECT_EQ (m.lfo1.phase, 0.7);

    rig.e().noteOn (60, 1, 0.8);
    EXPECT_EQ (m.lfo1.phase, 0.0);
    EXPECT_EQ (m.lfo1.done, 0);
    // No frame has been rendered since 0.4 was written, so a change here could only come from the
    // note start.
    EXPECT_EQ (m.lfo2.phase, 0.4);
}

TEST (NoteStart, TheChannelsExpressionCarriesOverToTheNewNote)
{
    {
        PlainRig rig; // MPE on
        // Channel values are stored at the channel number minus 1: slot 2 belongs to channel 3 and
        // slot 0 to the master channel 1.
        probe (rig.e()).channelBend[2] = 60.0;
        probe (rig.e()).channelSlide[2] = 0.4;
        probe (rig.e()).channelBend[0] = 7.0;
        rig.e().noteOn (60, 3, 0.8);
        // The stored 60 semitones are limited to the per-note range of 48.
        EXPECT_EQ (rig.voice (0).expression.bendTarget, 48.0);
        EXPECT_EQ (rig.voice (0).expression.slideTarget, 0.4);
        EXPECT_EQ (probe (rig.e()).expressionActive, 1);

        // Cleared by hand, so that the flag shows whether the next note raises it again.
        probe (rig.e()).expressionActive = 0;
        rig.e().noteOn (62, 1, 0.8); // the master channel hands nothing over
        EXPECT_EQ (rig.voice (1).expression.bendTarget, 0.0);
        EXPECT_EQ (probe (rig.e()).expressionActive, 0);
    }
    {
        PlainRig rig;
        rig.patch.mpeEnabled = 0;
        rig.apply();
        probe (rig.e()).channelPressure = 0.6;
        probe (rig.e()).channelBend[2] = 5.0;
        rig.e().noteOn (60, 3, 0.8);
        // Without MPE a new note inherits the shared channel pressure, while the bend stored for
        // its channel is ignored.
        EXPECT_EQ (rig.voice (0).expression.pressureTarget, 0.6);
        EXPECT_EQ (rig.voice (0).expression.bendTarget, 0.0);
        EXPECT_EQ (probe (rig.e()).expressionActive, 1);
    }
}

TEST (HandNoiseStrike, SeededTimingLevelAndNote)
{
    PlainRig rig;
    rig.patch.humanNoise = 1.0;
    rig.apply();
    auto& e = rig.e();

    // Note starts draw once until one queues the strike (about 0.62 of them do).
    std::uint32_t expected = probe (e).strikeRandom;
    int starts = 0;
    for (;; ++starts)
    {
        // A start fails to queue with a chance of about 0.38, so 64 failures in a row are
        // practically impossible; the limit keeps a broken generator from looping forever.
        ASSERT_LT (starts, 64);
        // Looks ahead on a copy. When the strike is queued, expected still holds the state before
        // the chance draw, and all four draws can be replayed from it.
        std::uint32_t x = expected;
        const bool queues = (double) draw (x) / 4294967296.0 < 0.62;
        e.noteOn (60, 1, 0.5);
        // Releasing the note lets the next start reuse its voice, so repeated tries do not fill
        // the voices.
        e.noteOff (60, 1);
        if (queues)
            break;
        expected = x;
        EXPECT_EQ (probe (e).strikeRandom, expected);
        EXPECT_EQ (probe (e).strikeDelay, 0);
    }

    // Skips the chance draw. Interval, delay and hold-off follow in this order, and a swapped pair
    // would give different values.
    draw (expected);
    static const int intervals[8] = { -12, -7, -5, -2, 2, 5, 7, 12 };
    const int interval = intervals[draw (expected) >> 29];
    // The factor spreads the 32-bit draw over 0.165 s, so the delay lies between 0.045 and 0.21 s,
    // or 2160 to 10080 frames.
    const auto delay = (std::int32_t) ((0.045 + draw (expected) * 3.841705620288849e-11) * 48000.0);
    // By the same scheme the hold-off spans 0.38 to 1 s. Its minimum of 18240 frames exceeds the
    // longest delay, so it is still running when the strike sounds.
    const auto holdOff = (std::int32_t) (48000.0 * (0.38 + draw (expected) * 1.4435499906539917e-10));
    EXPECT_EQ (probe (e).strikeRandom, expected);
    EXPECT_EQ (probe (e).strikeNote, 60 + interval);
    EXPECT_EQ (probe (e).strikeDelay, delay);
    EXPECT_EQ (probe (e).strikeHoldOff, holdOff);
    EXPECT_GE (delay, (int) (0.045 * 48000));
    EXPECT_LE (delay, (int) (0.21 * 48000));
    // The level depends on the velocity of the note that queued it: 0.22 * 0.725 = 0.1595 for 0.5.
    EXPECT_DOUBLE_EQ (probe (e).strikeLevel, 0.22 * (0.45 + 0.55 * 0.5));

    // Nothing more is queued while one waits.
    e.noteOn (64, 1, 0.5);
    EXPECT_EQ (probe (e).strikeRandom, expected);

    rig.frames (delay - 1);
    const int before = rig.activeCount();
    // No interval is 0 or 4, so neither of the played notes 60 and 64 can be mistaken for the
    // strike.
    EXPECT_EQ (rig.voiceOf (60 + interval), -1);
    rig.frame();
    const int v = rig.voiceOf (60 + interval);
    ASSERT_GE (v, 0);
    EXPECT_EQ (rig.activeCount(), before + 1);
    EXPECT_EQ (rig.voice (v).held, 0);
    // The strike starts out released, since no note-off will follow for it.
    EXPECT_EQ (rig.voice (v).released, 1);
    // Delay and hold-off count down side by side from the moment of queueing.
    EXPECT_EQ (probe (e).strikeHoldOff, holdOff - delay);

    // Until the hold-off runs out, note starts draw nothing.
    e.noteOn (65, 1, 0.5);
    EXPECT_EQ (probe (e).strikeRandom, expected);
    rig.frames (holdOff - delay);
    EXPECT_EQ (probe (e).strikeHoldOff, 0);
    e.noteOn (67, 1, 0.5);
    // The changed state shows that the chance was drawn again, whether or not it queued another
    // strike.
    EXPECT_NE (probe (e).strikeRandom, expected);
}

TEST (HandNoiseStrike, NoteIsKeptInsideItsRangeAndTheStrikeNeverSteals)
{
    struct Case
    {
        int note, intervalIndex, expected;
    };
    // The struck note is limited to 36..88: 127 + 12 becomes 88 and 20 - 12 becomes 36, while 60 +
    // 2 stays as it is.
    for (const auto& c : { Case { 127, 7, 88 }, Case { 20, 0, 36 }, Case { 60, 4, 62 } })
    {
        PlainRig rig;
        rig.patch.humanNoise = 1.0;
        rig.apply();
        probe (rig.e()).strikeRandom = stateQueueing (c.intervalIndex, 1.0);
        rig.e().noteOn (c.note, 1, 0.8);
        EXPECT_EQ (probe (rig.e()).strikeNote, c.expected) << c.note;
    }

    PlainRig rig;
    rig.patch.humanNoise = 1.0;
    rig.apply();
    probe (rig.e()).strikeRandom = stateQueueing (4, 1.0);
    // The first start queues a strike two semitones above 40, and the other fifteen occupy the
    // remaining voices before it is due.
    for (int k = 0; k < 16; ++k)
        rig.e().noteOn (40 + k, 1, 0.8);
    const int delay = probe (rig.e()).strikeDelay;
    ASSERT_GT (delay, 0);
    // A voice that is taken over gets a new start stamp, so unchanged stamps show that the strike
    // was dropped.
    std::uint64_t stamps[16];
    for (int v = 0; v < 16; ++v)
        stamps[v] = rig.voice (v).startStamp;
    rig.frames (delay);
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ (rig.voice (v).startStamp, stamps[v]) << v;
}

TEST (SympatheticVoices, PartnersStartInOrderOnTheNextFreeVoices)
{
    struct Case
    {
        const char* name;
        int note;
        int missing;            // a key taken out of the scale, or -1
        std::vector<int> notes; // voices 0, 1, ... in order
    };
    // Partners are tried at +12, +7, +19 and -12 semitones and kept if they lie within 28..96.
    // Note 90 would need 102, 97 and 109, so only 78 remains; note 28 loses its lower octave, 16.
    const Case cases[] = {
        { "all partners", 60, -1, { 60, 72, 67, 79, 48 } },
        { "out of scale", 60, 67, { 60, 72, 79, 48 } },
        { "lower octave below 28", 28, -1, { 28, 40, 35, 47 } },
        { "upper partners above 96", 96, -1, { 96, 84 } },
        { "no octave partner above 84", 90, -1, { 90, 78 } },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        // Sympathy and density are both high enough here to ask for all four partners.
        rig.patch.sympathy = 1.2;
        rig.patch.resDensity = 0.9;
        rig.apply();
        if (c.missing >= 0)
        {
            auto table = vesk::TuningTable::standard();
            table.inScale[c.missing] = 0;
            rig.e().publishTuning ({ table, {}, {} });
        }

        rig.e().noteOn (c.note, 1, 0.9);
        ASSERT_EQ (rig.activeCount(), (int) c.notes.size()) << c.name;
        for (size_t v = 0; v < c.notes.size(); ++v)
        {
            const auto& voice = rig.voice ((int) v);
            EXPECT_EQ (voice.note, c.notes[v]) << c.name << " voice " << v;
            // Stamps count up from 1 in order of starting, so voice v carrying v + 1 proves the
            // order as well as the placement.
            EXPECT_EQ (voice.startStamp, v + 1) << c.name;
            // Only the played key is held. Partners start released, as no key of their own will be
            // let go.
            EXPECT_EQ (voice.held, v == 0 ? 1 : 0) << c.name;
            EXPECT_EQ (voice.released, v == 0 ? 0 : 1) << c.name;
        }
    }
}

TEST (SympatheticVoices, BusyVoicesAllowOnlyTheOctaveThenNothing)
{
    struct Case
    {
        int sounding;
        int added;
    };
    // The played note counts too: ten voices still allow all four partners, 11 to 14 allow the
    // octave alone, and from 15 on none is added.
    for (const auto& c : { Case { 9, 4 }, Case { 10, 1 }, Case { 13, 1 }, Case { 14, 0 }, Case { 15, 0 } })
    {
        EngineRig rig;
        rig.patch.sympathy = 1.2;
        rig.patch.resDensity = 0.9;
        rig.apply();
        // Sounding voices far from the partners' keys, as if struck earlier.
        for (int v = 0; v < c.sounding; ++v)
        {
            // Marking a voice active and giving it a note is enough for the count. Notes from 100
            // up cannot match a partner of 60.
            rig.voice (v).active = 1;
            rig.voice (v).note = 100 + v;
        }
        rig.e().noteOn (60, 1, 0.9); // the played note makes count + 1
        EXPECT_EQ (rig.activeCount(), c.sounding + 1 + c.added) << c.sounding;
    }

    EngineRig rig; // a partner whose note already sounds is not started twice
    rig.patch.sympathy = 1.2;
    rig.patch.resDensity = 0.9;
    rig.apply();
    rig.voice (0).active = 1;
    rig.voice (0).note = 72;
    rig.e().noteOn (60, 1, 0.9);
    EXPECT_EQ (rig.activeCount(), 5); // 72, then 60, 67, 79 and 48
    EXPECT_EQ (rig.voiceOf (72), 0);
}

TEST (SympatheticVoices, StartAtRestAndClearWhatAnEndedVoiceLeftBehind)
{
    EngineRig rig;
    rig.patch.sympathy = 0.6;
    rig.patch.resDensity = 0.5; // the octave partner only
    rig.apply();

    // Voice 1 ended through its release in the middle of a reverse swell and a choke.
    auto& left = rig.voice (1);
    left.envelope.releaseGain = 0.0;
    left.swell.phase = 0.4;
    left.swell.step = 0.001;
    left.swell.level = 0.7;
    left.envelope.chokeAmount = 0.8;
    left.envelope.declickResidue[0] = left.envelope.declickResidue[2] = 0.2;
    left.modes.displacement[3] = 0.5;
    left.mallet.clickLevel = 0.3;
    left.smoothedLevel = 0.4;
    left.string.active = 1; // its last note's string still rang
    // Puts a sample into the delay line, so that reading silence later proves the line was cleared
    // and not merely unused.
    left.string.lineA.write ((std::uint32_t) left.string.writeIndexA, 0.3);

    rig.e().noteOn (60, 1, 1.0);
    ASSERT_EQ (rig.voiceOf (72), 1);
    EXPECT_EQ (left.envelope.releaseGain, 1.0);
    EXPECT_EQ (left.swell.phase, 1.0);
    EXPECT_EQ (left.swell.level, 0.0);
    EXPECT_EQ (left.envelope.chokeAmount, 0.0);
    for (double r : left.envelope.declickResidue)
        EXPECT_EQ (r, 0.0);
    EXPECT_EQ (left.modes.displacement[3], 0.0);
    EXPECT_EQ (left.string.active, 0);
    EXPECT_TRUE (vesktest::readsAsSilence (left.string.lineA));
    // A partner is not struck: its mallet stays off, and its sound has to come from the coupling.
    EXPECT_EQ (left.mallet.active, 0);
    EXPECT_EQ (left.mallet.clickLevel, 0.0);
    EXPECT_EQ (left.smoothedLevel, 0.0);
    EXPECT_EQ (left.nonlinear.dormant, 1);
    EXPECT_EQ (left.envelope.bowLevel, 0.0);
    EXPECT_EQ (left.strikeLevelPow, std::pow (0.25, 2.4));
    // Note 72 lies three semitones above 440 Hz, at about 523.25 Hz. The tight comparison leaves
    // no room for the detune a played note gets.
    EXPECT_DOUBLE_EQ (left.frequency, 440.0 * std::pow (2.0, 3.0 / 12.0));
    EXPECT_DOUBLE_EQ (left.nonlinear.aux, 2.0 * std::sqrt (2.0) * left.omega);
    EXPECT_EQ (left.configured, 1);
}

TEST (SympatheticVoices, ALoudNoteWakesItsOctavePartner)
{
    // The partner's slot last ended through its release: without resetting that gain it would stay
    // mute. Relabelled a major third away, the same voice hears only the shell's feedback.
    struct Heard
    {
        double level, energy;
    };
    // Runs the same scene twice; only the note label on voice 1 differs, so a difference in what
    // is heard comes from the coupling.
    const auto listen = [] (bool coupled) {
        EngineRig rig;
        rig.patch.sympathy = 0.9;
        rig.patch.resDensity = 0.5;
        rig.apply();
        rig.voice (1).envelope.releaseGain = 0.0;

        rig.e().noteOn (60, 1, 1.0);
        EXPECT_EQ (rig.voiceOf (72), 1);
        // Relabelled after the start, so the voice begins with the same tuning and state in both
        // runs.
        if (! coupled)
            rig.voice (1).note = 64;
        Heard h { 0.0, 0.0 };
        // Half a second is rendered frame by frame, because the energy is summed from the output
        // of each single frame.
        for (int n = 0; n < 24000; ++n)
        {
            rig.frame();
            for (double o : rig.voice (1).envelope.lastOutput)
                h.energy += o * o;
            h.level = std::max (h.level, rig.voice (1).modalLevel);
        }
        return h;
    };

    const Heard octave = listen (true);
    const Heard third = listen (false);
    // The absolute floors come first, since the ratios alone could also be met by two vanishingly
    // small values.
    EXPECT_GT (octave.level, 1e-6);
    EXPECT_GT (octave.energy, 1e-9);
    EXPECT_GT (octave.level, 10.0 * third.level);
    EXPECT_GT (octave.energy, 10.0 * third.energy);
}
