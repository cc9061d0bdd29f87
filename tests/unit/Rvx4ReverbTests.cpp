/*
 * Checks the reverb against figures that can be worked out beforehand: decay time, line lengths,
 * pre-delay, arrival of the first echoes, and silence after a reset or mode switch. prepareAt
 * places the smoothed settings directly at their targets, and run passes the settings and one
 * stereo sample per call, so a test controls time sample by sample. Some tests look only at the
 * output, others at the delay lines of the two networks, which use 16 lines in HQ mode and 8 in
 * low-CPU mode.
 */
#include "engine/fx/Rvx4Reverb.h"

#include "LineReads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vesk::Rvx4Reverb;

namespace
{
// The defaults suit measuring: full mix and no damping, so that the decay setting alone decides
// how fast the tail falls.
struct Controls
{
    bool hq = true;
    double mix = 1.0, size = 0.5, decay = 2.0, preDelayMs = 16.0, erBalance = 0.38;
    double lowMidDamp = 0.0, highDamp = 0.0, width = 0.85;
};

vesk::StereoSample run (Rvx4Reverb& r, const Controls& c, double left, double right)
{
    // The values are matched by position, so their order has to follow the settings struct that
    // setSettings takes.
    r.setSettings ({ c.hq, c.mix, c.size, c.decay, c.preDelayMs, c.erBalance, c.lowMidDamp, c.highDamp, c.width });
    return r.process (left, right);
}

// A reverb whose smoothed settings already sit at the controls, so nothing glides.
void prepareAt (Rvx4Reverb& r, double rate, const Controls& c)
{
    // Comes first, so that whatever prepare leaves in the smoothed fields is overwritten below.
    // Otherwise they would glide, and the measured times would shift.
    r.prepare (rate);
    r.size = c.size;
    r.decay = c.decay;
    r.preDelayMs = c.preDelayMs;
    r.erBalance = c.erBalance;
    r.lowMidDamp = c.lowMidDamp;
    r.highDamp = c.highDamp;
    r.width = c.width;
    r.mix = c.mix;
}

// Checks the half-open range from..to, so 8, 16 means the eight lines that only HQ mode runs.
bool linesSilent (const Rvx4Reverb::Network& net, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (! vesktest::readsAsSilence (net.lines[i]))
            return false;
    return true;
}

// Reverberation time from the backward-integrated energy of the impulse response, fitted
// between -5 and -35 dB.
double measureT60 (const std::vector<double>& energy, double rate)
{
    std::vector<double> tail (energy.size());
    double sum = 0.0;
    // Sums from the end, so tail[n] is the energy still to come at sample n and falls smoothly
    // even where the response itself is ragged.
    for (size_t n = energy.size(); n-- > 0;)
        tail[n] = (sum += energy[n]);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t n = 0; n < tail.size(); ++n)
    {
        const double db = 10.0 * std::log10 (tail[n] / tail[0]);
        // Leaves out the early part and the far end, where cutting off the response distorts the
        // sum. A tail of zero gives minus infinity and is skipped here too.
        if (db > -5.0 || db < -35.0)
            continue;
        const double x = (double) n / rate;
        sx += x; sy += db; sxx += x * x; sxy += x * db;
        ++count;
    }
    // Least-squares slope in dB per second. A slope of -30 gives -60 / -30 = 2 seconds.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}
} // namespace

TEST (Rvx4Reverb, DecayTimeFollowsItsSettingInBothModes)
{
    constexpr double rate = 48000.0;
    for (const bool hq : { true, false })
        for (const double decay : { 0.8, 2.5 })
        {
            Controls c;
            c.hq = hq;
            c.decay = decay;
            Rvx4Reverb r;
            prepareAt (r, rate, c);
            std::vector<double> energy;
            // Three decay times, a fall of about 180 dB, so the cut at the end hardly affects the
            // range down to -35 dB.
            for (int n = 0; n < (int) (3.0 * decay * rate); ++n)
            {
                const auto out = run (r, c, n == 0 ? 1.0 : 0.0, n == 0 ? 1.0 : 0.0);
                // The sample that carries the impulse is left out, so that only the response after
                // it is measured.
                energy.push_back (n == 0 ? 0.0 : out.left * out.left + out.right * out.right);
            }
            EXPECT_NEAR (measureT60 (energy, rate), decay, 0.03 * decay) << (hq ? "hq " : "low-CPU ") << decay;
        }
}

TEST (Rvx4Reverb, SwitchToLowCpuClearsTheLinesItStopsRunning)
{
    constexpr double rate = 48000.0;
    Controls c;
    c.decay = 2.0;
    Rvx4Reverb r;
    prepareAt (r, rate, c);
    double before = 0.0;
    for (int n = 0; n < (int) (0.2 * rate); ++n)
        before = std::max (before, std::abs (run (r, c, n == 0 ? 1.0 : 0.0, 0.0).left));
    // The upper lines must hold sound before the switch, or finding them silent afterwards would
    // mean nothing.
    ASSERT_FALSE (linesSilent (r.networkA, 8, 16));

    c.hq = false;
    // A single step after the switch has to be enough to clear the upper half of both networks.
    run (r, c, 0.0, 0.0);
    EXPECT_TRUE (linesSilent (r.networkA, 8, 16));
    EXPECT_TRUE (linesSilent (r.networkB, 8, 16));
    EXPECT_FALSE (linesSilent (r.networkA, 0, 8)); // the running half keeps its tail
    // Three seconds at a decay of 2 s lower the running half by about 90 dB. Anything above the 60
    // dB limit checked below would have to come from lines that kept their old sound.
    for (int n = 0; n < (int) (3.0 * rate); ++n)
        run (r, c, 0.0, 0.0);

    // back in HQ no frozen tail returns
    c.hq = true;
    double after = 0.0;
    for (int n = 0; n < (int) (0.5 * rate); ++n)
        after = std::max (after, std::abs (run (r, c, 0.0, 0.0).left));
    EXPECT_LT (after, 1.0e-3 * before);
}

TEST (Rvx4Reverb, LineLengthsScaleWithSizeAndRate)
{
    struct Case { double rate, size; bool hq; int firstA, lastA, lastB; };
    // Lengths grow with the rate until they reach the cap: 1875 at 48000 Hz becomes 7500 at 192000
    // Hz, but 9504 * 4 = 38016 is held at 16368. At 8000 Hz they are cut to whole samples: 496 / 6
    // = 82.67 gives 82.
    for (const Case k : { Case { 48000.0, 0.0, true, 496, 2515, 2613 }, Case { 48000.0, 1.0, true, 1875, 9504, 9871 },
                          Case { 192000.0, 1.0, true, 7500, 16368, 16368 }, Case { 48000.0, 0.0, false, 496, 1255, 1322 },
                          Case { 8000.0, 0.0, true, 82, 419, 435 } })
    {
        Controls c;
        c.hq = k.hq;
        c.size = k.size;
        Rvx4Reverb r;
        prepareAt (r, k.rate, c);
        // One processed sample is enough for the lengths to be worked out from the settings.
        run (r, c, 0.0, 0.0);
        const int last = k.hq ? 15 : 7;
        EXPECT_EQ (r.networkA.length[0], k.firstA) << k.rate << " " << k.size;
        EXPECT_EQ (r.networkA.length[last], k.lastA) << k.rate << " " << k.size;
        EXPECT_EQ (r.networkB.length[last], k.lastB) << k.rate << " " << k.size;
    }
}

TEST (Rvx4Reverb, PreDelayHoldsTheNetworkInput)
{
    struct Case { double rate, ms; int samples; };
    // The delay is ms * rate / 1000, so 150 ms at 192000 Hz is 28800 samples; 0 ms still takes one
    // sample.
    for (const Case k : { Case { 48000.0, 0.0, 1 }, Case { 48000.0, 100.0, 4800 }, Case { 192000.0, 150.0, 28800 } })
    {
        Controls c;
        c.preDelayMs = k.ms;
        Rvx4Reverb r;
        prepareAt (r, k.rate, c);
        run (r, c, 1.0, 1.0);
        for (int n = 1; n < k.samples; ++n)
            run (r, c, 0.0, 0.0);
        // By now exactly k.samples steps have run, counting the impulse, and nothing may have
        // reached the network yet. The next step must bring it in.
        EXPECT_TRUE (linesSilent (r.networkA, 0, 16)) << k.ms;
        run (r, c, 0.0, 0.0);
        // The lines are rings written once per step, so step k.samples lands at that number modulo
        // the line length.
        EXPECT_NE (r.networkA.lines[0].read ((std::uint32_t) (k.samples % Rvx4Reverb::lineLength)), 0.0f) << k.ms;
    }
}

TEST (Rvx4Reverb, FirstEarlyTapAndFirstLateEchoArriveOnTime)
{
    constexpr double rate = 48000.0;
    Controls c;
    c.preDelayMs = 100.0;
    Rvx4Reverb r;
    prepareAt (r, rate, c);
    std::vector<double> out;
    for (int n = 0; n < 8000; ++n)
        out.push_back (run (r, c, n == 0 ? 1.0 : 0.0, 0.0).left);

    // Size 0.5 gives a scale of 1.025, or 49.2 samples per millisecond. The first tap at 4.3 ms
    // then falls on sample 211 and the last one at 73.1 ms on 3596.
    const double perMs = (0.45 + 1.15 * 0.5) * rate / 1000.0;
    const int firstTap = (int) (4.3 * perMs);
    const int lastTap = (int) (73.1 * perMs);
    const int firstLate = 4800 + r.networkA.length[0];
    for (int n = 1; n < firstTap; ++n)
        ASSERT_EQ (out[(size_t) n], 0.0) << n;
    EXPECT_NE (out[(size_t) firstTap], 0.0);
    for (int n = lastTap + 1; n < firstLate; ++n)
        ASSERT_EQ (out[(size_t) n], 0.0) << n;
    EXPECT_NE (out[(size_t) firstLate], 0.0);
}

TEST (Rvx4Reverb, IdleAtZeroMixPassesTheInputAndRecordsNothing)
{
    Controls c;
    c.mix = 0.0;
    Rvx4Reverb r;
    prepareAt (r, 48000.0, c);
    for (int n = 0; n < 1000; ++n)
    {
        const double x = std::sin (0.1 * n);
        const auto out = run (r, c, x, -x);
        // Compared exactly: at zero mix the input has to pass through untouched, not multiplied by
        // a gain close to 1.
        ASSERT_EQ (out.left, x);
        ASSERT_EQ (out.right, -x);
    }
    // Positions that have not moved show that the delay memories were skipped altogether.
    EXPECT_EQ (r.earlyIndex, 0);
    EXPECT_EQ (r.preDelayIndex, 0);
}

TEST (Rvx4Reverb, ResetSilencesTheTail)
{
    Controls c;
    // With a decay of 8 s the tail is still strong after 20000 samples, about 0.4 s, so the reset
    // has something to remove.
    c.decay = 8.0;
    Rvx4Reverb r;
    prepareAt (r, 48000.0, c);
    for (int n = 0; n < 20000; ++n)
        run (r, c, n < 100 ? 0.5 : 0.0, 0.0);
    r.reset();
    EXPECT_EQ (r.needsUpdate, 1);
    // The mix starts again from 0 while run asks for 1, so it opens up during the loop below, and
    // any remainder in the lines would become audible.
    EXPECT_EQ (r.mix, 0.0);
    EXPECT_EQ (r.size, 0.5);
    for (int n = 0; n < 20000; ++n)
        ASSERT_EQ (run (r, c, 0.0, 0.0).left, 0.0);
}
