/*
 * Runs StereoDelay sample by sample and checks its echo time, gain, glide, clamping, idle
 * recording, stability, tone and reset. Each test prepares a delay at a sample rate, fills a
 * Controls and calls run, which hands over the settings before every sample. Most feed a short
 * impulse or silence and look at the output or straight at the delay's own fields, such as
 * delaySamples, writeIndex and ringLeft. Delay time and settings glide, so tests that measure a
 * settled echo run long enough first.
 */
#include "engine/dsp/DspHelpers.h"
#include "engine/fx/StereoDelay.h"

#include "LineReads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vesk::StereoDelay;

namespace
{
// The delay's controls; defaults give a plain echo: no feedback, rotation, diffusion, tone or reverse.
struct Controls
{
    bool hq = true;
    double mix = 1.0, timeMs = 100.0, inertia = 0.0, feedback = 0.0, rotate = 0.0;
    double diffuse = 0.0, tone = 0.0, reverse = 0.0;
};

vesk::StereoSample run (StereoDelay& d, const Controls& c, double left, double right)
{
    // Positional initialisation: the order here must follow the order of the settings' fields, or
    // values land in the wrong control without a compile error when their types agree.
    d.setSettings ({ c.hq, c.mix, c.timeMs, c.inertia, c.feedback, c.rotate, c.diffuse, c.tone, c.reverse });
    return d.process (left, right);
}

void runSilence (StereoDelay& d, const Controls& c, int samples)
{
    for (int n = 0; n < samples; ++n)
        run (d, c, 0.0, 0.0);
}

// The value the ring holds for an input x without feedback: scaled by 0.88, soft-clipped, then
// scaled by 1.08. The echo tests derive their expected levels from it.
double written (double x) { return 1.08 * vesk::dsp::softClip (0.88 * x); }
} // namespace

TEST (StereoDelay, EchoArrivesAtItsTimeWithDryAtUnity)
{
    // The expected delay is rate times milliseconds over 1000, for example 44100 * 0.25 = 11025
    // samples.
    struct Case { double rate, timeMs; bool hq; int delay; };
    for (const Case c : { Case { 48000.0, 100.0, true, 4800 }, Case { 48000.0, 100.0, false, 4800 },
                          Case { 44100.0, 250.0, true, 11025 }, Case { 96000.0, 10.0, false, 960 } })
    {
        SCOPED_TRACE (c.rate);
        SCOPED_TRACE (c.timeMs);
        StereoDelay d;
        d.prepare (c.rate);
        Controls ctl;
        ctl.hq = c.hq;
        ctl.timeMs = c.timeMs;
        // One second is 125 time constants of the 8 ms glide at zero inertia, so the delay has
        // left its 280 ms start value for good.
        runSilence (d, ctl, (int) c.rate); // time glide and settings settle

        std::vector<double> left;
        for (int n = 0; n < 2 * c.delay; ++n)
            left.push_back (run (d, ctl, n == 0 ? 0.5 : 0.0, n == 0 ? -0.25 : 0.0).left);

        EXPECT_EQ (left[0], 0.5);
        // Starts at 1 to leave out the dry impulse at sample 0, which is not the echo.
        int peak = 1;
        for (int n = 1; n < (int) left.size(); ++n)
            if (std::abs (left[(size_t) n]) > std::abs (left[(size_t) peak]))
                peak = n;
        EXPECT_EQ (peak, c.delay);
        // At full mix the echo is the recorded value times 0.85.
        EXPECT_NEAR (left[(size_t) peak], 0.85 * written (0.5), 1.0e-6);
    }
}

TEST (StereoDelay, InertiaGlideStartsAtOnceAndFollowsItsTimeConstant)
{
    constexpr double rate = 48000.0;
    struct Case { double inertia, seconds; };
    // The time constant is 0.008 + 0.942 * inertia squared, so inertia 0.5 gives 0.2435 s and
    // inertia 1 gives 0.95 s.
    for (const Case c : { Case { 0.0, 0.008 }, Case { 0.5, 0.008 + 0.942 * 0.25 }, Case { 1.0, 0.95 } })
    {
        SCOPED_TRACE (c.inertia);
        StereoDelay d;
        d.prepare (rate);
        Controls ctl;
        ctl.inertia = c.inertia;
        ctl.timeMs = 10.0;
        const double start = d.delaySamples, target = 480.0;
        EXPECT_EQ (start, 0.28 * rate);

        run (d, ctl, 0.0, 0.0);
        // One-pole step for one sample. At 0.008 s the constant is 384 samples and k is about
        // 0.0026, so the first sample moves the delay by about 34 of the 12960 samples between
        // 13440 and 480.
        const double k = 1.0 - std::exp (-1.0 / (c.seconds * rate));
        EXPECT_DOUBLE_EQ (d.delaySamples, start + (target - start) * k); // the very first sample glides

        const int tau = (int) std::lround (c.seconds * rate);
        // One sample has already run, so tau - 1 more make exactly one time constant, after which
        // 1/e (about 0.368) of the distance must remain.
        runSilence (d, ctl, tau - 1);
        EXPECT_NEAR ((d.delaySamples - target) / (start - target), std::exp (-1.0), 1.0e-3);
    }
}

TEST (StereoDelay, TargetTimeIsClampedToTheRing)
{
    struct Case { double rate, timeMs, samples; };
    // The last two cases hit the clamps: 0.5 ms would be 24 samples and is raised to 64, and 6000
    // ms would be 288000 and is lowered to 261888. The others pass unchanged.
    for (const Case c : { Case { 48000.0, 10.0, 480.0 }, Case { 48000.0, 1200.0, 57600.0 },
                          Case { 192000.0, 1200.0, 230400.0 }, Case { 48000.0, 0.5, 64.0 },
                          Case { 48000.0, 6000.0, 261888.0 } })
    {
        StereoDelay d;
        d.prepare (c.rate);
        Controls ctl;
        ctl.timeMs = c.timeMs;
        // 0.4 s is 50 time constants, which leaves far less of the distance than the 1e-6
        // tolerance.
        runSilence (d, ctl, (int) (0.4 * c.rate));
        EXPECT_NEAR (d.delaySamples, c.samples, 1.0e-6) << c.rate << " Hz, " << c.timeMs << " ms";
    }
}

TEST (StereoDelay, IdleDelayKeepsRecordingSoReenablingPlaysNoStaleAudio)
{
    constexpr double rate = 48000.0;
    StereoDelay d;
    d.prepare (rate);
    Controls ctl;
    ctl.mix = 0.0;

    // idle: the output is the input, the ring still takes it
    for (int n = 0; n < 10000; ++n)
    {
        const double x = n == 9000 ? 0.6 : 0.0;
        const auto out = run (d, ctl, x, x);
        ASSERT_EQ (out.left, x);
        ASSERT_EQ (out.right, x);
    }
    // The write position moves on by one for each idle sample, so the impulse fed at sample 9000
    // can be read at index 9000.
    EXPECT_EQ (d.writeIndex, 10000);
    EXPECT_FLOAT_EQ (d.ringLeft.read (9000), (float) written (0.6));

    // re-enabled: the echo is of the impulse recorded while idle
    ctl.mix = 1.0;
    double echo = 0.0;
    int at = -1;
    for (int n = 10000; n < 16000; ++n)
    {
        const double y = run (d, ctl, 0.0, 0.0).left;
        if (std::abs (y) > std::abs (echo))
        {
            echo = y;
            at = n;
        }
    }
    // The impulse went in 1000 samples before the mix was raised, so its echo at 13800 can only
    // come from what was recorded while idle.
    EXPECT_EQ (at, 9000 + 4800);
    EXPECT_GT (echo, 0.8 * 0.85 * written (0.6));
}

TEST (StereoDelay, HottestFeedbackStaysBounded)
{
    for (const bool hq : { false, true })
    {
        StereoDelay d;
        d.prepare (48000.0);
        Controls ctl;
        ctl.hq = hq;
        ctl.timeMs = 37.0;
        // A linear loop with a gain above 1 would grow on each pass. The soft clip on writing
        // holds it, so no value in the ring may exceed 1.08.
        ctl.feedback = 1.12;
        ctl.rotate = 0.6;
        ctl.diffuse = 1.0;
        ctl.tone = 0.5;
        ctl.reverse = 0.5;
        std::uint32_t noise = 0x1234567u;
        double peak = 0.0;
        for (int n = 0; n < 3 * 48000; ++n)
        {
            // Noise for 0.1 s, then silence, so for the remaining 2.9 s the loop feeds on itself
            // alone.
            const double x = n < 4800 ? vesk::dsp::bipolar (noise) : 0.0;
            const auto out = run (d, ctl, x, -x);
            ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right));
            peak = std::max (peak, std::max (std::abs (out.left), std::abs (out.right)));
        }
        EXPECT_LT (peak, 6.0);
        for (const float v : vesktest::lineAsRead (d.ringLeft))
            ASSERT_LE (std::abs (v), 1.08f);
    }
}

TEST (StereoDelay, ToneTiltsTheEchoTowardsLowOrHigh)
{
    constexpr double rate = 48000.0;
    // Returns the RMS gain of the echo relative to an unfiltered one, so 1.0 means flat. The sine
    // is only 0.1 high to keep the soft clip nearly linear, which makes 0.85 * 1.08 * 0.88 the
    // reference gain. The first 12000 samples are left out while glide and filter settle, and
    // subtracting x removes the dry signal.
    const auto echoGain = [&] (double tone, double frequency)
    {
        StereoDelay d;
        d.prepare (rate);
        Controls ctl;
        ctl.timeMs = 20.0;
        ctl.tone = tone;
        double in = 0.0, wet = 0.0;
        for (int n = 0; n < 24000; ++n)
        {
            const double x = 0.1 * std::sin (2.0 * M_PI * frequency * n / rate);
            const double y = run (d, ctl, x, x).left;
            if (n >= 12000)
            {
                in += x * x;
                wet += (y - x) * (y - x);
            }
        }
        return std::sqrt (wet / in) / (0.85 * 1.08 * 0.88);
    };
    EXPECT_NEAR (echoGain (0.0, 8000.0), 1.0, 0.01); // -0.02..0.02 leaves the wet unfiltered
    EXPECT_LT (echoGain (-1.0, 8000.0), 0.3);
    EXPECT_GT (echoGain (-1.0, 150.0), 0.9);
    EXPECT_LT (echoGain (1.0, 150.0), 0.3);
    EXPECT_GT (echoGain (1.0, 8000.0), 0.7);
}

TEST (StereoDelay, ResetSilencesRingAndRestoresTheStartValues)
{
    StereoDelay d;
    d.prepare (48000.0);
    Controls ctl;
    ctl.feedback = 0.9;
    for (int n = 0; n < 20000; ++n)
        run (d, ctl, n < 100 ? 0.7 : 0.0, 0.0);
    d.reset();
    EXPECT_EQ (d.writeIndex, 0);
    EXPECT_EQ (d.delaySamples, 0.28 * 48000.0);
    EXPECT_EQ (d.mix, 0.0);
    ctl.mix = 1.0;
    // Runs past both the 13440-sample start delay and the 4800-sample target, so leftovers in the
    // ring would be heard.
    for (int n = 0; n < 20000; ++n)
        ASSERT_EQ (run (d, ctl, 0.0, 0.0).left, 0.0);
}
