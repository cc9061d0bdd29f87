/*
 * Feeds BodyStage one sample at a time and checks its filter coefficients, delay taps and stereo
 * output. preparedBody() returns a stage whose current values already equal their targets, so a
 * test starts from a settled state; update() with false instead leaves process() to glide towards
 * the new targets. Where absolute output values would be hard to predict, tests compare stages
 * that differ in one setting or input level.
 */
#include "engine/stages/BodyStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using vesk::BodyStage;

namespace
{
constexpr double pi = 3.14159265358979323846;

// The fields are in the order update() takes them, after its first argument.
struct Settings
{
    double cavity = 245.0, air = 0.35, sheen = 0.62, swirl = 0.0, spread = 0.65, subBody = 0.0;
};

BodyStage preparedBody (double rate, const Settings& s = {})
{
    BodyStage b;
    // The sample rate has to be set first, because the coefficients computed by update() depend on
    // it.
    b.prepare (rate);
    b.update (true, s.cavity, s.air, s.sheen, s.swirl, s.spread, s.subBody);
    return b;
}

// Quality factor of a constant-peak band-pass from its b0 at centre frequency f.
double qualityOf (const double* c, double f, double rate)
{
    // For this filter b0 = alpha / (1 + alpha), which is solved for alpha here: b0 = 0.2 gives 0.2
    // / 0.8 = 0.25. Quality then follows from alpha = sin (w) / (2 Q).
    const double alpha = c[0] / (1.0 - c[0]);
    return std::sin (2.0 * pi * f / rate) / (2.0 * alpha);
}

double peakOf (const std::vector<double>& x)
{
    double m = 0.0;
    for (double v : x)
        m = std::max (m, std::abs (v));
    return m;
}
} // namespace

TEST (BodyStage, CavityIsClampedAndItsQualityStepsAt140Hz)
{
    const double rate = 48000.0;
    struct Case
    {
        double asked, used, quality;
    };
    // The frequency is held to 65..420, so 20 becomes 65 and 1000 becomes 420. The pair 139.9 and
    // 140.0 shows that 140 itself already gets the higher quality.
    for (const Case c : { Case { 20.0, 65.0, 2.0 }, Case { 139.9, 139.9, 2.0 }, Case { 140.0, 140.0, 2.4 },
                          Case { 1000.0, 420.0, 2.4 } })
    {
        Settings s;
        s.cavity = c.asked;
        auto b = std::make_unique<BodyStage> (preparedBody (rate, s));
        s.cavity = c.used;
        auto reference = std::make_unique<BodyStage> (preparedBody (rate, s));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (b->cavityTarget[i], reference->cavityTarget[i]) << c.asked;
        // Quality is worked out at the clamped frequency, since that is the centre the
        // coefficients were built for.
        EXPECT_NEAR (qualityOf (b->cavityTarget, c.used, rate), c.quality, 1e-9) << c.asked;
    }
}

TEST (BodyStage, PatchChangeGlidesWhileSoundingAndSnapsOtherwise)
{
    const double rate = 48000.0;
    auto b = std::make_unique<BodyStage> (preparedBody (rate));
    b->update (false, 400.0, 0.9, 0.1, 0.0, 0.2, 0.5);
    EXPECT_NE (b->cavity[0], b->cavityTarget[0]);
    EXPECT_NE (b->width, b->widthTarget);

    // Coefficient 1 - exp(-125 / rate): a time constant of 8 ms.
    const double start = b->cavity[0] - b->cavityTarget[0];
    // 96 samples are 2 ms, a quarter of the time constant, so exp (-0.25), or about 78 % of the
    // distance, should remain.
    for (int n = 0; n < 96; ++n)
        b->process (0.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_NEAR (b->cavity[0] - b->cavityTarget[0], start * std::exp (-125.0 * 96 / rate), 1e-9 * std::abs (start));
    // Another 0.2 s is 25 time constants, which leaves a remainder far below the tolerance.
    for (int n = 0; n < (int) (0.2 * rate); ++n)
        b->process (0.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_NEAR (b->cavity[0], b->cavityTarget[0], 1e-9);
    EXPECT_NEAR (b->width, 0.2, 1e-9);

    b->update (true, 100.0, 0.1, 0.9, 0.0, 0.9, 0.0);
    EXPECT_EQ (b->cavity[0], b->cavityTarget[0]);
    EXPECT_EQ (b->sheenEq[4], b->sheenEqTarget[4]);
    EXPECT_EQ (b->width, 0.9);
}

// With no spread the reflections and the Haas path are silent: a left impulse reaches the right
// only through the smooth low re-centring.
TEST (BodyStage, SpreadZeroMutesReflectionsAndHaasPath)
{
    const double rate = 48000.0;
    for (double spread : { 0.0, 1.0 })
    {
        Settings s;
        s.spread = spread;
        auto b = std::make_unique<BodyStage> (preparedBody (rate, s));
        std::vector<double> right;
        for (int n = 0; n < 2048; ++n)
            right.push_back (b->process (0.0, n == 0 ? 1.0 : 0.0, 0.0, 0.0, 0.0).right);

        // A delayed copy of the impulse shows as a jump between neighbouring samples, while the
        // low re-centring changes slowly. The largest step therefore tells the two apart.
        double biggestStep = 0.0;
        for (size_t n = 1; n < right.size(); ++n)
            biggestStep = std::max (biggestStep, std::abs (right[n] - right[n - 1]));
        if (spread == 0.0)
            EXPECT_LT (biggestStep, 0.01);
        else
            EXPECT_GT (std::abs (right[(size_t) b->tapsRight[1] + 1]), 0.05); // -0.36 L at the second tap
    }
}

TEST (BodyStage, TapsAreClampedToTheRing)
{
    // The rate grows 24-fold between the two stages but the Haas delay only from 4 to 64, so it is
    // limited as well as scaled.
    auto slow = std::make_unique<BodyStage> (preparedBody (8000.0));
    EXPECT_EQ (slow->tapsLeft[0], 18);
    EXPECT_EQ (slow->haasDelay, 4);
    auto fast = std::make_unique<BodyStage> (preparedBody (192000.0));
    EXPECT_EQ (fast->tapsRight[5], 2040);
    EXPECT_EQ (fast->haasDelay, 64);
}

TEST (BodyStage, SwirlModulatesLeftByCosineAndRightBySine)
{
    const double rate = 48000.0;
    Settings plainSettings, gongSettings;
    gongSettings.swirl = 0.28;
    auto plain = std::make_unique<BodyStage> (preparedBody (rate, plainSettings));
    auto gong = std::make_unique<BodyStage> (preparedBody (rate, gongSettings));
    const double step = 2.0 * pi * 0.28 / rate;
    double phase = 0.0;
    for (int n = 0; n < 20000; ++n)
    {
        const double x = std::sin (0.05 * n);
        const auto a = plain->process (x, 0.3 * x, -0.2 * x, 0.0, 0.0);
        const auto g = gong->process (x, 0.3 * x, -0.2 * x, 0.0, 0.0);
        // Advanced before the comparison, because the stage's first output already uses one step
        // of phase.
        phase += step;
        EXPECT_NEAR (g.left, a.left * (1.0 + 0.14 * std::cos (phase)), 1e-12);
        EXPECT_NEAR (g.right, a.right * (1.0 + 0.14 * std::sin (phase)), 1e-12);
    }
}

TEST (BodyStage, HarshnessLimiterCompressesLoudPresence)
{
    const double rate = 48000.0;
    const auto peakFor = [rate] (double level) {
        auto b = std::make_unique<BodyStage> (preparedBody (rate));
        std::vector<double> out;
        for (int n = 0; n < 9600; ++n)
        {
            const double x = level * std::sin (2.0 * pi * 3200.0 * n / rate);
            const auto o = b->process (0.0, x, x, 0.0, 0.0);
            // Skips the first 100 ms, so the peak is taken after the filters and limiter have
            // settled.
            if (n > 4800)
                out.push_back (o.left);
        }
        return peakOf (out);
    };
    const double quiet = peakFor (0.01), loud = peakFor (1.0);
    // A linear stage would make the loud peak 100 times the quiet one; the limiter has to take off
    // at least a fifth of that.
    EXPECT_LT (loud, 0.8 * 100.0 * quiet);
    EXPECT_NEAR (peakFor (0.02), 2.0 * quiet, 1e-3 * quiet); // linear below the limiter
}

TEST (BodyStage, SilenceInSilenceOut)
{
    auto b = std::make_unique<BodyStage> (preparedBody (44100.0));
    for (int n = 0; n < 3000; ++n)
        b->process (n < 100 ? 0.5 : 0.0, 0.2, -0.2, 0.1, 0.1);
    b->reset();
    // 3000 samples outlast the longest tap checked above, 2040, so anything reset() left in the
    // delay line would come out here.
    for (int n = 0; n < 3000; ++n)
    {
        const auto o = b->process (0.0, 0.0, 0.0, 0.0, 0.0);
        ASSERT_EQ (o.left, 0.0);
        ASSERT_EQ (o.right, 0.0);
    }
}
