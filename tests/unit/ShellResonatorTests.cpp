/*
 * Checks a bank of 96 resonant modes, both by reading the coefficients that update leaves behind
 * and by striking the bank and measuring what rings. Modes 0 to 31 form a low group and 32 to 95 a
 * high one, each with its own frequency and decay rules, and a zero inputGain marks a mode that is
 * switched off. Expected frequencies come from layoutHz, which restates the layout formula, so a
 * change to the layout has to be made there too. Every test calls prepare with the sample rate
 * before anything else.
 */
#include "engine/stages/ShellResonator.h"

#include "SpectrumPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vesk::ShellResonator;

namespace
{
int usedModes (const ShellResonator& s, int from, int to)
{
    int n = 0;
    for (int i = from; i < to; ++i)
        n += s.inputGain[i] != 0.0 ? 1 : 0;
    return n;
}

// Resonance of a mode from its two feedback coefficients (pole angle).
double modeHz (const ShellResonator& s, int i)
{
    // With feedback1 = 2r cos(w) and feedback2 = -r*r, the root gives the pole radius r and the
    // arccosine the angle w per sample. Zeroed coefficients would divide by zero, so the caller
    // skips modes that are switched off.
    const double radius = std::sqrt (-s.feedback2[i]);
    return std::acos (s.feedback1[i] / (2.0 * radius)) * s.sampleRate / (2.0 * 3.14159265358979323846);
}

// A mode's frequency as the shell's layout places it.
double layoutHz (int i, double shellSize)
{
    // The size factor is 1 at size 0.36, about 1.24 at 0 and 0.68 at 1. Low modes scale with all
    // of it, high modes with only a fifth.
    const double c = std::pow (0.55, shellSize - 0.36);
    const double jitter = 1.0 + 0.08 * std::sin (2.3999632297 * i);
    if (i < 32)
        return 105.0 * c * jitter * std::pow (9.15, i / 31.0);
    return 2200.0 * (0.9 + 0.2 * c) * jitter * std::pow (6.25, (i - 32) / 63.0);
}
} // namespace

TEST (ShellResonator, DensityKeepsSpreadModeNumbers)
{
    ShellResonator s;
    s.prepare (48000.0);
    s.update (0.45, 2.5, 0.35, 0.0);
    // Density 0 keeps a quarter of each group. The low indices listed below are those where 17 * j
    // mod 32 is under 8: 17 gives 1, 19 gives 3.
    EXPECT_EQ (usedModes (s, 0, 32), 8);
    EXPECT_EQ (usedModes (s, 32, 96), 16);
    // 17 is odd, so the kept low modes spread over the range rather than sit at the bottom.
    for (int j : { 0, 2, 4, 6, 17, 19, 21, 23 })
        EXPECT_NE (s.inputGain[j], 0.0) << j;

    s.update (0.45, 2.5, 0.35, 1.0);
    EXPECT_EQ (usedModes (s, 0, 32), 32);
    EXPECT_EQ (usedModes (s, 32, 96), 64);
}

TEST (ShellResonator, ModesAboveTheBandLimitAreDropped)
{
    for (double rate : { 8000.0, 22050.0, 44100.0, 192000.0 })
    {
        ShellResonator s;
        s.prepare (rate);
        s.update (0.0, 2.5, 0.35, 1.0);
        int kept = 0;
        for (int i = 0; i < ShellResonator::modeCount; ++i)
        {
            const bool inBand = layoutHz (i, 0.0) < 0.44 * rate;
            EXPECT_EQ (s.inputGain[i] != 0.0, inBand) << rate << " mode " << i;
            if (! inBand)
            {
                EXPECT_EQ (s.feedback1[i], 0.0);
                EXPECT_EQ (s.gainLeft[i], 0.0);
            }
            kept += inBand ? 1 : 0;
        }
        // At size 0 no mode can lie above about 17050 Hz (2200 * 1.148 * 1.08 * 6.25), while the
        // limit at 44.1 kHz is 19404 Hz, so all 96 stay.
        if (rate >= 44100.0)
        {
            EXPECT_EQ (kept, 96);
        }
        if (rate == 8000.0)
        {
            EXPECT_LT (usedModes (s, 32, 96), 32);
        }
    }
}

TEST (ShellResonator, PreDelayFollowsShellSizeWithinItsRing)
{
    struct Case
    {
        double rate, size;
        int samples;
    };
    // The counts fit 1.2 ms at size 0 and 5.2 ms at size 1, rounded down: 57.6 becomes 57 and
    // 249.6 becomes 249. At 192 kHz the 998 samples are held to 504, and 4 kHz gives the same 9 as
    // 8 kHz.
    for (const Case c : { Case { 8000.0, 0.0, 9 }, Case { 48000.0, 0.0, 57 }, Case { 48000.0, 1.0, 249 },
                          Case { 192000.0, 1.0, 504 }, Case { 4000.0, 0.0, 9 } })
    {
        ShellResonator s;
        s.prepare (c.rate);
        s.update (c.size, 2.5, 0.35, 0.65);
        EXPECT_EQ (s.preDelaySamples, c.samples) << c.rate << " " << c.size;
    }
}

// Struck once, the shell rings at the frequencies its layout gives the modes.
TEST (ShellResonator, RingsAtItsModeFrequencies)
{
    const double rate = 48000.0;
    const double size = 0.36; // size factor 1
    ShellResonator s;
    s.prepare (rate);
    s.update (size, 12.0, 0.35, 0.0);

    std::vector<double> low, high;
    for (int n = 0; n < 2 * (int) rate; ++n)
    {
        const auto o = s.process (n == 0 ? 1.0 : 0.0, 0.0);
        low.push_back (o.left + o.right);
    }
    // Stops the low modes, so that the second recording holds only what the second input excites.
    s.reset();
    for (int n = 0; n < (int) rate / 2; ++n)
    {
        const auto o = s.process (0.0, n == 0 ? 1.0 : 0.0);
        high.push_back (o.left - o.right);
    }

    for (int i = 0; i < ShellResonator::modeCount; ++i)
    {
        if (s.inputGain[i] == 0.0)
            continue;
        const double expected = layoutHz (i, size);
        EXPECT_NEAR (modeHz (s, i), expected, 1e-4 * expected) << "mode " << i;
        const double measured = vesk::test::peakFrequency (i < 32 ? low : high, expected, rate, 25.0);
        EXPECT_NEAR (vesk::test::centsBetween (measured, expected), 0.0, 3.0) << "mode " << i;
    }
}

TEST (ShellResonator, DecayTimesStayInTheirRanges)
{
    const double rate = 48000.0;
    const auto t60 = [rate] (const ShellResonator& s, int i) {
        return -3.0 * std::log (10.0) / (rate * std::log (std::sqrt (-s.feedback2[i])));
    };
    ShellResonator s;
    s.prepare (rate);

    // A very long decay holds the low modes at 4.5 s; above about 490 Hz the quality bound of 1000 shortens them.
    s.update (0.45, 1000.0, 1.0, 1.0);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_LE (t60 (s, i), 4.5 * 1.01) << i;
        // 450 Hz stays clear of the quality bound: pi * 450 * 4.5 / ln(1000) is about 921, under
        // 1000.
        if (layoutHz (i, 0.45) < 450.0)
        {
            EXPECT_NEAR (t60 (s, i), 4.5, 0.05) << i;
        }
    }
    for (int i = 32; i < 96; ++i)
        EXPECT_GE (t60 (s, i), 0.048 * 0.98) << i;

    s.update (0.45, 0.0, 1.0, 1.0);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR (t60 (s, i), 0.25, 0.01) << i;
}

TEST (ShellResonator, SilentAfterResetWhileItsNoiseRunsOn)
{
    ShellResonator s;
    s.prepare (48000.0);
    for (int n = 0; n < 2000; ++n)
        s.process (n < 100 ? 2.0 : 0.0, n < 100 ? 3.0 : 0.0);
    s.reset();
    // Taken after the reset, so the later difference proves that the generator steps during silent
    // calls. The exact zeros show that its noise does not reach the outputs by itself.
    const auto noise = s.noiseState;
    for (int n = 0; n < 4000; ++n)
    {
        const auto o = s.process (0.0, 0.0);
        ASSERT_EQ (o.left, 0.0);
        ASSERT_EQ (o.right, 0.0);
        ASSERT_EQ (o.feedback, 0.0);
    }
    EXPECT_NE (s.noiseState, noise);
    EXPECT_EQ (s.shellLevel, 0.0);
}
