/*
 * Tests a plucked or bowed string that runs on delay lines, reading both its output and its
 * internal state. A string is first given its rate with prepare, then struck, which resets,
 * configures and plucks it, and then run one sample per process call. A string that has not been
 * struck, or that has gone quiet, is inactive. The tests cover pitch, the pluck's noise burst, the
 * limiter, the bridge, the automatic stop, gliding delays and reset.
 */
#include "engine/patch/PatchValues.h"
#include "engine/voice/WaveguideString.h"

#include "LineReads.h"
#include "SpectrumPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vesk::WaveguideString;

namespace
{
// Equal temperament with note 69 at 440 Hz; note 57 gives 2^(-12/12) and so 220 Hz.
double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

// What the voice's strike does for a string that is mixed in.
void strike (WaveguideString& s, double frequency, const vesk::VoiceSettings& v, double level)
{
    // reset has to come first: it clears the lines and the active flag, so after the pluck it
    // would silence the string again.
    s.reset();
    s.configure (frequency, v.doubletSplit, v.stringDamp, v.hfDamping, v.stringStiff, v.stringJawari, v.decaySec, true);
    s.pluck (v.strikePos, level);
}

// The string's mono output (left + right) for a number of samples, as the voice runs it.
std::vector<double> render (WaveguideString& s, int samples, double spread = 0.65)
{
    // The inputs stay at zero, so the string rings from its pluck alone. State carries over, and a
    // second call continues where the first ended.
    std::vector<double> out ((size_t) samples);
    for (auto& x : out)
    {
        double l, r, sh;
        s.process (0.0, 0.0, 0.0, spread, l, r, sh);
        x = l + r;
    }
    return out;
}
} // namespace

TEST (WaveguideString, InactiveStringWritesZerosAndKeepsItsState)
{
    WaveguideString s;
    s.prepare (48000.0);
    const auto seed = s.noiseSeed;
    // Set to 1 so that the zeros expected below must have been written by process.
    double l = 1, r = 1, sh = 1;
    for (int i = 0; i < 64; ++i)
        s.process (0.5, 0.5, 0.5, 1.0, l, r, sh);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
    EXPECT_EQ (sh, 0.0);
    // An unchanged seed shows that no noise was drawn while inactive.
    EXPECT_EQ (s.noiseSeed, seed);
    EXPECT_EQ (s.writeIndexA, 0);
    EXPECT_EQ (s.ringWriteIndex, 0);
    EXPECT_EQ (s.delay[0], s.delayTarget[0]);
}

// The loop delay is corrected by the filters' phase delay, so the string plays its note.
TEST (WaveguideString, PitchMatchesTheNoteAcrossTheRange)
{
    const vesk::VoiceSettings settings;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int note : { 24, 31, 38, 45, 52, 59, 66, 73, 80, 87, 94, 100 })
        {
            WaveguideString s;
            s.prepare (rate);
            const double f = noteFrequency (note);
            strike (s, f, settings, 0.8);
            // Skips the first 50 ms, 2400 samples at 48 kHz, so the attack does not blur the peak
            // measured over the next second.
            render (s, (int) (0.05 * rate));
            const auto tail = render (s, (int) rate);
            const double measured = vesk::test::peakFrequency (tail, f, rate, 60.0);
            // Three cents is about 0.76 Hz at 440 Hz. Note 100 at 44.1 kHz has a period of only
            // 16.7 samples, so a single uncorrected sample of delay would be off by about 100
            // cents.
            EXPECT_NEAR (vesk::test::centsBetween (measured, f), 0.0, 3.0) << "note " << note << " at " << rate;
        }
}

TEST (WaveguideString, BurstStartsAtZeroAndLastsItsLength)
{
    struct Case
    {
        double rate, level;
        // At 48 kHz and level 0.8 this is 48 x 0.73 = 35.04, so 35. Level 1.2 counts as 1 and
        // gives 24; at 8 kHz the formula gives 4, which the minimum raises to 6.
        int length;
    };
    // 0.001 rate (1.65 - 1.15 min(level, 1)), rounded, at least 6 samples.
    for (const Case c : { Case { 48000.0, 0.8, 35 }, Case { 48000.0, 0.0, 79 }, Case { 48000.0, 1.2, 24 },
                          Case { 8000.0, 1.0, 6 }, Case { 96000.0, 0.5, 103 } })
    {
        WaveguideString s;
        s.prepare (c.rate);
        strike (s, 220.0, vesk::VoiceSettings {}, c.level);
        ASSERT_EQ (s.burstLength, c.length) << c.rate << " " << c.level;

        double l, r, sh;
        s.process (0.0, 0.0, 0.0, 1.0, l, r, sh);
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
        EXPECT_EQ (sh, 0.0);
        // Starts at 1 because one sample has been processed already; the burst must be used up
        // after exactly its length.
        for (int i = 1; i < c.length; ++i)
            s.process (0.0, 0.0, 0.0, 1.0, l, r, sh);
        EXPECT_EQ (s.burstRemaining, 0);
    }
}

TEST (WaveguideString, LimiterBoundsTheLineInput)
{
    WaveguideString s;
    s.prepare (48000.0);
    strike (s, 220.0, vesk::VoiceSettings {}, 0.8);
    double l, r, sh;
    s.process (1e9, 0.0, 0.0, 1.0, l, r, sh);
    EXPECT_EQ (s.lineA.read (0), 2.222222222);
    EXPECT_EQ (s.lineB.read (0), 2.222222222);
    s.process (-1e9, -1e9, 0.0, 1.0, l, r, sh);
    // The index is a fixed place in the line, not an age: the first sample went to 0 and the
    // second to 1.
    EXPECT_EQ (s.lineA.read (1), -2.222222222);
}

TEST (WaveguideString, BridgeRunsOnlyWithJawari)
{
    vesk::VoiceSettings v;
    v.stringStiff = 0.0;
    for (double jawari : { 0.0, 1.0 })
    {
        v.stringJawari = jawari;
        WaveguideString s;
        s.prepare (48000.0);
        strike (s, 110.0, v, 1.0);
        double peakContact = 0.0, peakBuzz = 0.0;
        for (int i = 0; i < 24000; ++i)
        {
            double l, r, sh;
            s.process (0.0, 0.0, 0.0, 1.0, l, r, sh);
            // Peaks are kept over the whole run because contact may come and go, and the last
            // sample alone could be zero.
            peakContact = std::max (peakContact, std::abs (s.contactForce));
            peakBuzz = std::max (peakBuzz, std::abs (s.buzzDc.out));
        }
        if (jawari == 0.0)
        {
            // Exact zeros: without jawari the bridge must add nothing at all, not just very
            // little.
            EXPECT_EQ (peakContact, 0.0);
            EXPECT_EQ (peakBuzz, 0.0);
            EXPECT_EQ (s.buzzPrevious, 0.0);
        }
        else
        {
            EXPECT_GT (peakContact, 0.0);
            EXPECT_GT (peakBuzz, 0.0);
        }
    }
}

TEST (WaveguideString, StopsAfterSilenceUnlessBowed)
{
    const double rate = 48000.0;
    vesk::VoiceSettings v;
    v.decaySec = 0.1;
    WaveguideString s;
    s.prepare (rate);
    strike (s, 220.0, v, 0.8);

    int quietFrom = -1, stoppedAt = -1;
    for (int i = 0; i < 20 * (int) rate && stoppedAt < 0; ++i)
    {
        double l, r, sh;
        s.process (0.0, 0.0, 0.0, 1.0, l, r, sh);
        // quietFrom marks the start of the current quiet run and is dropped whenever the activity
        // rises again.
        if (s.activity >= 1e-12)
            quietFrom = -1;
        else if (quietFrom < 0)
            quietFrom = i;
        if (s.active == 0)
            stoppedAt = i;
    }
    ASSERT_GE (quietFrom, 0);
    ASSERT_GE (stoppedAt, 0);
    // At 48 kHz the difference is 5760, so the string stops on the 5761st quiet sample.
    EXPECT_EQ (stoppedAt - quietFrom, (int) (0.12 * rate)); // more than trunc(0.12 rate) quiet samples

    strike (s, 220.0, v, 0.8);
    for (int i = 0; i < 3 * (int) rate; ++i)
    {
        double l, r, sh;
        // Three seconds of bowing last far longer than the 0.12 s of silence that would stop the
        // string.
        s.process (0.0, 0.0, 0.5, 1.0, l, r, sh);
    }
    EXPECT_EQ (s.active, 1);
}

TEST (WaveguideString, UnforcedConfigureGlidesTheDelays)
{
    WaveguideString s;
    s.prepare (48000.0);
    const vesk::VoiceSettings v;
    strike (s, 220.0, v, 0.8);
    const double before = s.delay[0];
    s.configure (440.0, v.doubletSplit, v.stringDamp, v.hfDamping, v.stringStiff, v.stringJawari, v.decaySec, false);
    EXPECT_EQ (s.delay[0], before);
    EXPECT_NEAR (s.delayTarget[0], 48000.0 / 440.0, 1e-9);
    double l, r, sh;
    s.process (0.0, 0.0, 0.0, 1.0, l, r, sh);
    // Each sample covers 2.5 % of the remaining distance: from 218.18 towards 109.09 the first
    // step lands near 215.45. After 2000 samples the factor 0.975^2000 leaves less than the
    // tolerance.
    EXPECT_NEAR (s.delay[0], before + 0.025 * (s.delayTarget[0] - before), 1e-9);
    for (int i = 0; i < 2000; ++i)
        s.process (0.0, 0.0, 0.0, 1.0, l, r, sh);
    EXPECT_NEAR (s.delay[0], s.delayTarget[0], 1e-9);
}

TEST (WaveguideString, ResetClearsInPlace)
{
    WaveguideString s;
    s.prepare (48000.0);
    strike (s, 220.0, vesk::VoiceSettings {}, 1.0);
    render (s, 4000);
    const double* a = s.lineA.data();
    const double* ring = s.excitationRing.data();
    const auto seed = s.noiseSeed;
    const double pole = s.loopDcPole;

    s.reset();
    // Unchanged addresses show that reset clears the buffers without allocating new ones.
    EXPECT_EQ (s.lineA.data(), a);
    EXPECT_EQ (s.excitationRing.data(), ring);
    EXPECT_EQ (s.lineA.size(), (size_t) WaveguideString::lineLength);
    EXPECT_TRUE (vesktest::readsAsSilence (s.lineA));
    EXPECT_TRUE (vesktest::readsAsSilence (s.lineB));
    EXPECT_TRUE (vesktest::readsAsSilence (s.excitationRing));
    EXPECT_EQ (s.active, 0);
    EXPECT_EQ (s.latticeCoefficient, 3.0 / 17.0);
    // The seed and the pole survive, so a reset string needs no new prepare.
    EXPECT_EQ (s.noiseSeed, seed);
    EXPECT_EQ (s.loopDcPole, pole);
}
