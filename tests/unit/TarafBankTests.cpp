#include "engine/runtime/TuningState.h"
#include "engine/stages/TarafBank.h"

#include "LineReads.h"
#include "SpectrumPeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

using vesk::TarafBank;
using vesk::TuningState;
using vesk::TuningTable;

namespace
{
// Equal temperament with only the given pitch classes in scale.
TuningTable scaleOf (std::initializer_list<int> pitchClasses)
{
    TuningTable t = TuningTable::standard();
    for (int n = 0; n < 128; ++n)
    {
        t.inScale[n] = 0;
        for (int pc : pitchClasses)
            if (n % 12 == pc)
                t.inScale[n] = 1;
    }
    return t;
}

struct Bank
{
    explicit Bank (double rate = 48000.0, int root = 0, double decay = 3.0)
    {
        bank.prepare (rate, tuning, root, decay);
    }

    // One sample of the bank at full mix; returns left + right.
    double step (double input, double mixTarget = 1.0, double jawari = 0.0)
    {
        double l = 0.0, r = 0.0;
        bank.process (input, jawari, mixTarget, l, r);
        return l + r;
    }

    TuningState tuning;
    TarafBank bank;
};

double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
} // namespace

TEST (TarafBank, StringsSitAroundTheFoldedRoot)
{
    struct Case
    {
        int root, base;
    };
    for (const Case c : { Case { 0, 60 }, Case { 11, 71 }, Case { -1, 71 }, Case { 23, 71 }, Case { -13, 71 }, Case { 5, 65 } })
    {
        Bank b (48000.0, c.root);
        for (int i = 0; i < TarafBank::stringCount; ++i)
            EXPECT_DOUBLE_EQ (b.bank.frequency[i], noteHz (c.base + TarafBank::intervals[i])) << c.root << " string " << i;
    }
    Bank top (48000.0, 11);
    EXPECT_DOUBLE_EQ (top.bank.frequency[11], noteHz (90));
}

TEST (TarafBank, NotesSnapToTheNearestInScaleNoteUpwardFirst)
{
    Bank b;
    // D (62) with C# and D# in scale: +1 is tried before -1.
    b.bank.tuneToScale (scaleOf ({ 1, 3 }), 2, 3.0);
    EXPECT_DOUBLE_EQ (b.bank.frequency[1], noteHz (63));

    // Only C and G: E (64) goes up to G (+3) because C (-4) is further; D (62) goes down to C.
    b.bank.tuneToScale (scaleOf ({ 0, 7 }), 0, 3.0);
    EXPECT_DOUBLE_EQ (b.bank.frequency[2], noteHz (60));
    EXPECT_DOUBLE_EQ (b.bank.frequency[3], noteHz (67));

    // No note in scale within six semitones: the note itself stays.
    b.bank.tuneToScale (scaleOf ({}), 0, 3.0);
    for (int i = 0; i < TarafBank::stringCount; ++i)
        EXPECT_DOUBLE_EQ (b.bank.frequency[i], noteHz (60 + TarafBank::intervals[i]));
}

TEST (TarafBank, FrequenciesAndLoopGainsStayInRange)
{
    Bank b (8000.0);
    TuningTable t = TuningTable::standard();
    std::fill (std::begin (t.frequencies), std::end (t.frequencies), 10000.0);
    b.bank.tuneToScale (t, 0, 3.0);
    for (double f : b.bank.frequency)
        EXPECT_EQ (f, 2800.0);
    std::fill (std::begin (t.frequencies), std::end (t.frequencies), 5.0);
    b.bank.tuneToScale (t, 0, 3.0);
    for (double f : b.bank.frequency)
        EXPECT_EQ (f, 65.0);

    // Decays below 0.435 s give the 0.5 s floor, long ones the 16 s ceiling.
    const auto gains = [] (double decay) {
        Bank bank (48000.0, 0, decay);
        return std::vector<double> (std::begin (bank.bank.loopGain), std::end (bank.bank.loopGain));
    };
    EXPECT_EQ (gains (0.3), gains (0.0));
    EXPECT_EQ (gains (20.0), gains (100.0));
    EXPECT_NE (gains (3.0), gains (0.3));
    for (double decay : { 0.0, 0.3, 3.0, 20.0, 1e6 })
        for (double g : gains (decay))
        {
            EXPECT_GE (g, 0.85);
            EXPECT_LE (g, 0.99945);
        }
}

// Struck once, every string rings at the frequency tuneToScale chose for it.
TEST (TarafBank, RingsAtTheChosenFrequencies)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        Bank b (rate, 0, 6.0);
        std::vector<double> out;
        for (int n = 0; n < 2 * (int) rate; ++n)
            out.push_back (b.step (n == 0 ? 1.0 : 0.0));
        out.erase (out.begin(), out.begin() + (long) (0.05 * rate));
        for (int i = 0; i < TarafBank::stringCount; ++i)
        {
            const double f = b.bank.frequency[i];
            const double measured = vesk::test::peakFrequency (out, f, rate, 30.0);
            EXPECT_NEAR (vesk::test::centsBetween (measured, f), 0.0, 1.0) << rate << " string " << i;
        }
    }
}

namespace
{
// Drives the bank with steady noise until its strings sound.
struct SoundingBank : Bank
{
    SoundingBank() : Bank (48000.0, 0, 3.0)
    {
        for (int n = 0; n < 24000; ++n)
            step (nextNoise());
    }

    double nextNoise()
    {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return 0.3 * ((double) noise * (1.0 / 2147483648.0) - 1.0);
    }

    std::uint32_t noise = 0x1234567u;
};
} // namespace

TEST (TarafBank, RetunesUnderSoundByFadeClearAndFadeWithoutAClick)
{
    // Let the strings ring freely, so a cut would stand out against their smooth waveform.
    SoundingBank b;
    double previous = 0.0;
    for (int n = 0; n < 4800; ++n)
        previous = b.step (0.0);
    double steadyJump = 0.0;
    for (int n = 0; n < 4800; ++n)
    {
        const double y = b.step (0.0);
        steadyJump = std::max (steadyJump, std::abs (y - previous));
        previous = y;
    }
    ASSERT_GT (b.bank.energy, 1e-8);

    const double oldFrequency = b.bank.activeFrequency[1];
    b.bank.tuneToScale (b.tuning, 5, 3.0);
    EXPECT_EQ (b.bank.retunePending, 1);
    EXPECT_EQ (b.bank.activeFrequency[1], oldFrequency); // nothing changes under sound

    const int fadeSamples = (int) std::ceil (1.0 / b.bank.fadeStep);
    double retuneJump = 0.0;
    bool switched = false;
    for (int n = 0; n < 2 * fadeSamples + 200; ++n)
    {
        const bool pending = b.bank.retunePending != 0;
        const double y = b.step (0.0);
        retuneJump = std::max (retuneJump, std::abs (y - previous));
        previous = y;
        if (pending && b.bank.retunePending == 0)
        {
            switched = true;
            EXPECT_EQ (y, 0.0); // the switch happens at zero gain on cleared lines
            EXPECT_LE (n, fadeSamples);
        }
    }
    EXPECT_TRUE (switched);
    EXPECT_LT (retuneJump, steadyJump); // a cut to the cleared lines would jump by about twice the steady step
    EXPECT_EQ (b.bank.fade, 1.0);
    EXPECT_DOUBLE_EQ (b.bank.activeFrequency[1], noteHz (65));
}

TEST (TarafBank, DecayAloneChangesLoopGainsWithoutAFade)
{
    SoundingBank b;
    const double gain = b.bank.loopGain[0];
    b.bank.tuneToScale (b.tuning, 0, 6.0);
    EXPECT_EQ (b.bank.retunePending, 0);
    EXPECT_EQ (b.bank.fade, 1.0);
    EXPECT_GT (b.bank.loopGain[0], gain);
    EXPECT_FALSE (vesktest::readsAsSilence (b.bank.lineOf (0)));
}

TEST (TarafBank, MixDownLetsTheStringsRingOutBeforeTheyStop)
{
    SoundingBank b;
    int stoppedAfter = -1;
    for (int n = 0; n < 60 * 48000 && stoppedAfter < 0; ++n)
    {
        const int position = b.bank.writePos[0];
        b.step (0.0, 0.0);
        if (b.bank.writePos[0] == position)
            stoppedAfter = n;
    }
    // The mix is below 1e-4 after about 4600 samples; the strings run on until their energy is gone.
    ASSERT_GT (stoppedAfter, 48000);
    EXPECT_LT (b.bank.energy, 1e-9);
    EXPECT_EQ (b.bank.mix, 0.0);
}

TEST (TarafBank, ResetSilencesButKeepsTheTuning)
{
    SoundingBank b;
    b.bank.tuneToScale (b.tuning, 7, 3.0);
    const float* storage = b.bank.lines[11].data();
    ASSERT_FALSE (vesktest::readsAsSilence (b.bank.lines[11]));
    b.bank.reset();
    EXPECT_EQ (b.bank.lines[11].data(), storage);
    for (const auto& line : b.bank.lines)
        EXPECT_TRUE (vesktest::readsAsSilence (line));
    EXPECT_EQ (b.bank.retunePending, 0);
    EXPECT_EQ (b.bank.fade, 1.0);
    EXPECT_EQ (b.bank.tuned, 1);
    EXPECT_EQ (b.step (0.0, 0.0), 0.0);
}
