// The shared resonators and the string at their clamp limits: extreme rates, settings and inputs.
// Run under AddressSanitizer, these catch any read or write outside the lines and rings.
#include "engine/runtime/TuningState.h"
#include "engine/stages/BodyStage.h"
#include "engine/stages/ShellResonator.h"
#include "engine/stages/TarafBank.h"
#include "engine/voice/WaveguideString.h"

#include "LineReads.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

using namespace vesk;

namespace
{
// Loud alternating input that drives every saturation into its limit.
double extreme (int n) { return (n % 3 == 0 ? 1e12 : -1e12) * ((n / 7) % 2 == 0 ? 1.0 : 1e-9); }

// The spread of rates pushes delay lengths in samples towards both ends of their lines: the same
// time takes 48 times as many samples at 192000 Hz as at 4000 Hz.
constexpr double rates[] = { 4000.0, 8000.0, 192000.0 };
} // namespace

// Each of the 12 pairs of rate and case gets 6000 frames of extreme input and 6000 of silence;
// only then are the contents of the lines checked.
TEST (ResonatorLimits, StringStaysInsideItsLines)
{
    struct Case
    {
        double frequency, split, damp, stiff, jawari, decay, position, level;
    };
    const Case cases[] = {
        { 1.0, 1.5, 0.0, 1.0, 1.0, 1e9, 0.0, 1e9 },    // lowest pitch: longest delays
        { 1e9, 0.0, 1.0, 1.0, 1.0, 0.0, 1.0, 0.0 },    // highest pitch: read delay at its floor
        { 20.0, 1.5, 0.5, 0.0, 0.0, 3.0, 0.96, 1.2 },
        { 5000.0, 0.04, 0.0, 1.0, 0.5, 30.0, 0.04, 0.01 },
    };
    for (double rate : rates)
        for (const Case& c : cases)
        {
            auto s = std::make_unique<WaveguideString>();
            s->prepare (rate);
            s->configure (c.frequency, c.split, c.damp, 0.5, c.stiff, c.jawari, c.decay, true);
            s->pluck (c.position, c.level);
            // Remembers where the storage lies. If the address has changed at the end, the line
            // was reallocated while processing, which must not happen on an audio thread.
            const double* lineA = s->lineA.data();
            for (int n = 0; n < 6000; ++n)
            {
                double l, r, sh;
                // The third input is huge for 3000 frames and then drops to zero while the other
                // two go on, so the string meets the sudden change under full drive as well.
                s->process (extreme (n), extreme (n + 1), n < 3000 ? 1e6 : 0.0, 5.0, l, r, sh);
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r) && std::isfinite (sh)) << rate << " " << c.frequency;
                // However large the input, the third output has to stay within 1, while the first
                // two only need to be finite.
                ASSERT_LE (std::abs (sh), 1.0);
            }
            // With the input gone, only what circulates in the lines is left; a loop that had
            // become unstable would grow here.
            for (int n = 0; n < 6000; ++n)
            {
                double l, r, sh;
                s->process (0.0, 0.0, 0.0, 0.0, l, r, sh);
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            }
            EXPECT_EQ (s->lineA.data(), lineA); // nothing reallocated
            for (double x : vesktest::lineAsRead (s->lineA))
                ASSERT_LE (std::abs (x), 2.222222222);
            for (double x : vesktest::lineAsRead (s->lineB))
                ASSERT_LE (std::abs (x), 2.222222222);
            // No check follows. The reset and second pluck run on a line that has been in use, so
            // that a write outside it shows under AddressSanitizer.
            s->reset();
            s->pluck (c.position, c.level);
        }
}

TEST (ResonatorLimits, TarafStaysInsideItsLinesForAnyTuning)
{
    TuningTable silly = TuningTable::standard();
    // Zero, far too high, negative and non-finite frequencies. NaN is the awkward one, because
    // each ordered comparison with it is false and a simple clamp can let it through.
    const double fills[] = { 0.0, 1e12, -5.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity() };
    for (double rate : rates)
        for (double fill : fills)
            for (int root : { INT_MIN, -1000, -1, 0, 11, INT_MAX })
            {
                TuningState tuning;
                auto bank = std::make_unique<TarafBank>();
                // The bank starts from a default tuning and is then retuned to the bad table, so
                // the limits have to hold in tuneToScale and not just in prepare.
                bank->prepare (rate, tuning, root, 1e12);
                for (double& f : silly.frequencies)
                    f = fill;
                bank->tuneToScale (silly, root, 0.0);
                for (int i = 0; i < TarafBank::stringCount; ++i)
                {
                    // This also fails for NaN, so the pair of bounds proves the frequency is a
                    // real number.
                    ASSERT_GE (bank->frequency[i], 50.0);
                    // Uses the rate the bank holds rather than the one passed in, so the bound
                    // fits whatever rate prepare settled on.
                    ASSERT_LE (bank->frequency[i], 0.4 * bank->sampleRate);
                    ASSERT_GE (bank->delaySamples[i], 1);
                    // The lowest frequency fits even at the top rate: 192000 / 50 = 3840 samples,
                    // below the 4088 allowed.
                    ASSERT_LE (bank->delaySamples[i], 4088);
                }
                for (int n = 0; n < 3000; ++n)
                {
                    double l = 0.0, r = 0.0;
                    bank->process (extreme (n), n % 2 == 0 ? 5.0 : -5.0, 5.0, l, r);
                    ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << rate << " " << fill << " " << root;
                    // The step of 3 goes towards zero for large roots, so neither INT_MAX nor
                    // INT_MIN overflows in the test itself; a root of 0 becomes 3.
                    if (n == 1500)
                        bank->tuneToScale (tuning, root > 0 ? root - 3 : root + 3, 0.0); // retune under sound
                }
                for (const auto& line : bank->lines)
                    for (float x : vesktest::lineAsRead (line))
                        ASSERT_LE (std::abs (x), 1.5384616f);
            }
}

TEST (ResonatorLimits, ShellStaysBoundedAtItsLimits)
{
    // The nested loops try 144 combinations, with most settings placed beyond both ends of a 0 to
    // 1 range, so update has to limit them itself.
    for (double rate : rates)
        for (double size : { -1.0, 0.0, 1.0, 2.0 })
            for (double decay : { -1.0, 0.0, 1e12 })
                for (double damping : { -10.0, 10.0 })
                    for (double density : { -1.0, 2.0 })
                    {
                        auto s = std::make_unique<ShellResonator>();
                        s->prepare (rate);
                        s->update (size, decay, damping, density);
                        // The pre-delay has to stay between 8 and 504 samples for each rate and
                        // size, including the negative size.
                        ASSERT_GE (s->preDelaySamples, 8);
                        ASSERT_LE (s->preDelaySamples, 504);
                        double peak = 0.0;
                        for (int n = 0; n < 4000; ++n)
                        {
                            const auto o = s->process (extreme (n), extreme (n + 2));
                            ASSERT_TRUE (std::isfinite (o.left) && std::isfinite (o.right) && std::isfinite (o.feedback));
                            peak = std::max (peak, std::abs (o.left) + std::abs (o.right));
                        }
                        // A loose bound on purpose: the input reaches 1e12, so a peak below 1e6
                        // shows that the output is limited and does not simply follow the input.
                        EXPECT_LT (peak, 1e6) << rate << " " << size << " " << decay;
                        // One silent step right after the extreme input: the feedback value must
                        // be within its limit even while the shell is still full.
                        EXPECT_LE (std::abs (s->process (0.0, 0.0).feedback), 0.22);
                    }
}

TEST (ResonatorLimits, BodyStaysFiniteAtItsLimits)
{
    for (double rate : rates)
        for (double setting : { -5.0, 5.0 })
            for (double cavity : { -1e9, 1e9 })
            {
                auto b = std::make_unique<BodyStage>();
                b->prepare (rate);
                // One number feeds five settings at once, so they all lie at the same extreme
                // together, combined with a cavity value of either sign.
                b->update (true, cavity, setting, setting, setting, setting, setting);
                for (int n = 0; n < 4000; ++n)
                {
                    // The sign flips on each sample, which makes this a tone at half the sample
                    // rate, the highest frequency a filter can be given.
                    const double x = 1e6 * (n % 2 == 0 ? 1.0 : -1.0);
                    const auto o = b->process (x, -x, x, x, -x);
                    ASSERT_TRUE (std::isfinite (o.left) && std::isfinite (o.right)) << rate << " " << setting;
                }
                for (int i = 0; i < 6; ++i)
                {
                    ASSERT_GE (b->tapsLeft[i], 4);
                    ASSERT_LE (b->tapsRight[i], 2040);
                }
            }
}
