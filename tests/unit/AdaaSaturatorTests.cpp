/*
 * Tests the saturator through its per-sample interface, in both the plain and the oversampled (hq)
 * mode. A helper sets the controls before each sample, and shapeSine turns a settled stretch of
 * output into harmonic and alias energy, so the two modes can be compared by number. The other
 * tests check exact silence, exact bypass, bounded output and the states kept across a mode
 * switch. Some of them read the saturator's internal states directly, so they depend on its layout
 * as well as on its sound.
 */
#include "engine/fx/AdaaSaturator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vesk::AdaaSaturator;

namespace
{
constexpr double rate = 48000.0;

// One sample of the stage at these controls.
vesk::StereoSample stage (AdaaSaturator& sat, bool hq, double left, double right, double drive, double flux, double tone,
                          double mix)
{
    sat.setSettings ({ hq, drive, flux, tone, mix });
    return sat.process (left, right);
}

// Both are squared DFT magnitudes in the same unscaled unit, so they can be divided by each other
// but are not signal power.
struct Spectrum
{
    double harmonic = 0.0; // energy in the bins of the fundamental's multiples below Nyquist
    double alias = 0.0;    // energy everywhere else but DC
};

// A sine on an exact bin through the stage; the settled output's energy split by bins.
Spectrum shapeSine (bool hq, double frequency, double drive, double flux)
{
    // One second for glides and filters to settle, then a tenth of a second to measure. The
    // frequency must be a multiple of 10 Hz, or leakage from the sine would count as alias.
    constexpr int settle = 48000;
    constexpr int size = 4800; // 10 Hz bins
    AdaaSaturator sat;
    sat.prepare (rate);
    std::vector<double> y;
    for (int n = 0; n < settle + size; ++n)
    {
        const double x = 0.8 * std::sin (2.0 * M_PI * frequency * n / rate);
        const auto out = stage (sat, hq, x, x, drive, flux, 0.0, 1.0);
        if (n >= settle)
            y.push_back (out.left);
    }

    // one-sided energy of bins 1 .. size/2 - 1 by Parseval, the harmonics by their own bins
    const auto bin = [&] (int k)
    {
        double re = 0.0, im = 0.0;
        for (int n = 0; n < size; ++n)
        {
            re += y[(size_t) n] * std::cos (2.0 * M_PI * k * n / size);
            im -= y[(size_t) n] * std::sin (2.0 * M_PI * k * n / size);
        }
        return re * re + im * im;
    };
    double total = 0.0;
    for (const double v : y)
        total += v * v;
    Spectrum s;
    // 7010 Hz falls on bin 701, with harmonics at 1402 and 2103. The fourth, 2804, lies above
    // Nyquist and folds to 4800 - 2804 = 1996, which is no multiple of 701 and so counts as alias.
    const int fundamental = (int) std::lround (frequency * size / rate);
    for (int k = fundamental; k < size / 2; k += fundamental)
        s.harmonic += bin (k);
    // By Parseval the squared bins sum to size * total. DC and Nyquist occur once and are removed;
    // the other bins occur in mirrored pairs, hence the half.
    s.alias = 0.5 * (size * total - bin (0) - bin (size / 2)) - s.harmonic;
    return s;
}
} // namespace

TEST (AdaaSaturator, OversampledPathAliasesLessOnAHighSine)
{
    for (const double drive : { 0.5, 1.0 })
    {
        const Spectrum low = shapeSine (false, 7010.0, drive, 0.5);
        const Spectrum hq = shapeSine (true, 7010.0, drive, 0.5);
        SCOPED_TRACE (drive);
        // Makes sure the plain path aliases at all, so that the comparison below means something.
        EXPECT_GT (low.alias, 0.0);
        EXPECT_LT (hq.alias, 0.5 * low.alias);
        EXPECT_LT (hq.alias / hq.harmonic, 0.5 * low.alias / low.harmonic); // at least 3 dB cleaner
    }
}

TEST (AdaaSaturator, SilenceStaysExactlyZero)
{
    for (const bool hq : { false, true })
        for (const double tone : { -1.0, 0.0, 1.0 })
        {
            AdaaSaturator sat;
            sat.prepare (rate);
            for (int n = 0; n < 4000; ++n)
            {
                const auto out = stage (sat, hq, 0.0, 0.0, 1.0, 0.5, tone, 1.0);
                // Exact comparison on purpose: even a tiny offset or residue from the shaper or
                // tone stage fails.
                ASSERT_EQ (out.left, 0.0) << n;
                ASSERT_EQ (out.right, 0.0) << n;
            }
        }
}

TEST (AdaaSaturator, ZeroDriveOrZeroMixPassesTheSignalUntouched)
{
    struct Case { double drive, mix; int settle; };
    // drive starts at 0 and mix at 1 after preparation: mix 0 bypasses once its glide has settled
    for (const Case c : { Case { 0.0, 1.0, 0 }, Case { 1.0, 0.0, 20000 } })
        for (const bool hq : { false, true })
        {
            AdaaSaturator sat;
            sat.prepare (rate);
            // Runs on silence, so the mix can glide down to 0 before the states are recorded.
            for (int n = 0; n < c.settle; ++n)
                stage (sat, hq, 0.0, 0.0, c.drive, 0.5, 0.0, c.mix);
            // A copy, not a reference, so it keeps the values from before the signal runs.
            const AdaaSaturator::ChannelState before = sat.channels[0];
            for (int n = 0; n < 2000; ++n)
            {
                const double x = 0.9 * std::sin (0.05 * n);
                const auto out = stage (sat, hq, x, -x, c.drive, 0.5, 0.0, c.mix);
                // Bit-exact, so a blend that merely comes close to the input would fail. The
                // inverted right input also exposes swapped channels.
                ASSERT_EQ (out.left, x);
                ASSERT_EQ (out.right, -x);
            }
            EXPECT_EQ (sat.channels[0].envelope, before.envelope); // the shapers did not advance
            EXPECT_EQ (sat.channels[0].lowState, before.lowState);
        }
}

TEST (AdaaSaturator, FullDriveStaysWithinTheOutputClamp)
{
    for (const bool hq : { false, true })
    {
        AdaaSaturator sat;
        sat.prepare (rate);
        double peak = 0.0;
        for (int n = 0; n < 48000; ++n)
        {
            const double x = 20.0 * std::sin (2.0 * M_PI * 90.0 * n / rate);
            const auto out = stage (sat, hq, x, x, 1.0, 0.5, 1.0, 1.0);
            ASSERT_TRUE (std::isfinite (out.left));
            // The first half second is left out of the peak, so that start-up does not decide the
            // result; finiteness is checked from the first sample.
            if (n > 24000)
                peak = std::max (peak, std::abs (out.left));
        }
        EXPECT_LE (peak, 1.5);
        // The lower bound keeps a muted output from passing as bounded.
        EXPECT_GT (peak, 0.3);
    }
}

TEST (AdaaSaturator, ModeSwitchKeepsTheSharedShaperStates)
{
    AdaaSaturator sat;
    sat.prepare (rate);
    for (int n = 0; n < 4800; ++n)
        stage (sat, true, 0.5 * std::sin (0.02 * n), 0.0, 0.8, 0.5, 0.3, 1.0);
    const double envelope = sat.channels[0].envelope;
    const double decimated = sat.decimate[1];
    stage (sat, false, 0.0, 0.0, 0.8, 0.5, 0.3, 1.0);
    EXPECT_NE (sat.channels[0].envelope, 0.0);
    // One silent sample may let the envelope decay a little, but not by 5 percent. A reset to zero
    // would differ by the whole envelope and fail.
    EXPECT_LT (std::abs (sat.channels[0].envelope - envelope), 0.05 * envelope);
    // Exact equality shows that the plain mode neither advances nor clears the decimator's state.
    EXPECT_EQ (sat.decimate[1], decimated); // the 2x path waits with its own states
}
