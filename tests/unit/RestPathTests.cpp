#include "engine/BodyStage.h"
#include "engine/DspHelpers.h"
#include "engine/ShellResonator.h"

#include <gtest/gtest.h>

#include <memory>

// The shell and body skip their filters while exactly at rest; the skip must not change a bit.
namespace
{
// Silence, then a burst, then silence again.
double input (int n, std::uint32_t& seed)
{
    return n >= 300 && n < 700 ? 0.4 * vesk::dsp::bipolar (seed) : 0.0;
}
} // namespace

TEST (RestPath, ShellAtRestMatchesTheFullStepBitForBit)
{
    auto resting = std::make_unique<vesk::ShellResonator>();
    auto full = std::make_unique<vesk::ShellResonator>();
    for (auto* s : { resting.get(), full.get() })
    {
        s->prepare (48000.0);
        s->update (0.42, 3.0, 0.32, 0.65);
    }
    ASSERT_EQ (resting->resting, 1);

    std::uint32_t seed = 0x1234567u;
    for (int n = 0; n < 2000; ++n)
    {
        full->resting = 0;
        const double x = input (n, seed);
        const auto a = resting->process (x, 0.5 * x);
        const auto b = full->process (x, 0.5 * x);
        ASSERT_EQ (a.left, b.left) << n;
        ASSERT_EQ (a.right, b.right) << n;
        ASSERT_EQ (a.feedback, b.feedback) << n;
        ASSERT_EQ (resting->noiseState, full->noiseState) << n;
        ASSERT_EQ (resting->shellLevel, full->shellLevel) << n;
        ASSERT_EQ (resting->ringPos, full->ringPos) << n;
    }
    EXPECT_EQ (resting->resting, 0); // sound ends the rest until the next reset
    resting->reset();
    EXPECT_EQ (resting->resting, 1);
}

TEST (RestPath, BodyAtRestMatchesTheFullStepBitForBit)
{
    for (const double swirl : { 0.0, 0.28 })
    {
        auto resting = std::make_unique<vesk::BodyStage>();
        auto full = std::make_unique<vesk::BodyStage>();
        for (auto* b : { resting.get(), full.get() })
        {
            b->prepare (48000.0);
            b->update (false, 200.0, 0.6, 0.7, swirl, 0.8, 0.4); // settings glide during the rest
        }

        std::uint32_t seed = 0x7654321u;
        for (int n = 0; n < 2000; ++n)
        {
            full->resting = 0;
            const double x = input (n, seed);
            const auto a = resting->process (x, 0.3 * x, -0.2 * x, 0.1 * x, -0.1 * x);
            const auto b = full->process (x, 0.3 * x, -0.2 * x, 0.1 * x, -0.1 * x);
            ASSERT_EQ (a.left, b.left) << n << " swirl " << swirl;
            ASSERT_EQ (a.right, b.right) << n << " swirl " << swirl;
            ASSERT_EQ (resting->air, full->air) << n;
            ASSERT_EQ (resting->swirlPhase, full->swirlPhase) << n;
            ASSERT_EQ (resting->ringIndex, full->ringIndex) << n;
        }
    }
}
