/*
 * Drives the granular unit one sample at a time and checks its open state: the per-slot grain
 * arrays, the write index, the ring and the noise generator. A separate model, drawStart, replays
 * the random draws of a grain start from the same generator state, so starts can be compared bit
 * for bit. Other tests follow each grain's read position against the recorded part of the ring, or
 * check idling, freezing and reset. Whether a slot starts or plays on a sample is read from its
 * phase before the unit processes that sample.
 */
#include "engine/dsp/DspHelpers.h"
#include "engine/fx/GranularUnit.h"

#include "LineReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using vesk::GranularUnit;

namespace
{
struct Controls
{
    bool hq = true, freeze = false;
    double amount = 0.8, pitch = 12.0, sizeMs = 165.0, density = 0.65, reverse = 0.62;
    double inject = 0.3, spray = 0.55, jitter = 0.0, shape = 0.0;
};

GranularUnit::Output run (GranularUnit& g, const Controls& c, double left, double right)
{
    // The settings are filled by position, so this order must stay that of the unit's settings
    // struct. Most are doubles, and swapping two of those would still compile.
    g.setSettings ({ c.hq, c.freeze, c.amount, c.pitch, c.sizeMs, c.density, c.reverse, c.inject, c.spray, c.jitter,
                     c.shape });
    return g.process (left, right);
}

int slotsInUse (const Controls& c) { return c.hq ? 16 : 6; }

// A grain starts while its phase is still within the first sample step, one over the length. With
// length 3600, phase 0 starts and phase 1/3600 no longer does. Lengths below 512 count as 512.
bool startsNow (const GranularUnit& g, int i) { return g.phase[i] < 1.0 / std::max (512.0, g.length[i]); }

bool playsNow (const GranularUnit& g, int i) { return ! startsNow (g, i) && g.grainActive[i] > 0.01; }

// What one grain start draws, written out from the unit's description.
struct ExpectedStart
{
    double length, direction, ratio, pan, active;
    std::int32_t startIndex;
};

// The order of the draws is part of the contract: length, direction, interval, detune, jitter,
// start offset, pan. The jitter draw happens only above 1.0e-4, so a start takes six or seven
// draws. The state is passed by reference so that the next starting slot carries on from there.
ExpectedStart drawStart (std::uint32_t& state, const Controls& c, double rate, double drive, int writeIndex, int slot)
{
    const auto u = [] (std::uint32_t s) { return s * (1.0 / 4294967296.0); };
    const double spray = c.spray, reverse = c.reverse, jitter = c.jitter;
    const double extra = 0.25 * drive;
    const double base = std::clamp (c.sizeMs * 0.001 * rate, 0.015 * rate, 0.38 * rate);
    // Density 0.65 gives 0.65 * 14 + 2.5 = 11.6, so 11 grains in high quality, and 0.65 * 4 + 2.5
    // = 5.1, so 5 otherwise.
    const int count = std::clamp ((int) (c.density * (c.hq ? 14.0 : 4.0) + 2.5), 2, slotsInUse (c));

    ExpectedStart e {};
    // Spray widens the length around the base. At 0.55 the factor runs from 0.714 up to nearly
    // 1.2915.
    e.length = std::clamp (base * (1.0 - 0.52 * spray + 1.05 * spray * u (vesk::dsp::xorshift (state))), 0.014 * rate, 0.42 * rate);
    e.direction = u (vesk::dsp::xorshift (state)) >= reverse ? 1.0 : -1.0;
    const double u3 = u (vesk::dsp::xorshift (state));
    // Of all grains 16% go an octave up, 12% an octave down, 12% up 7 semitones, and the remaining
    // 60% keep the set pitch.
    const double interval = u3 <= 0.16 ? 12.0 : u3 <= 0.28 ? -12.0 : u3 <= 0.4 ? 7.0 : 0.0;
    double detune = (u (vesk::dsp::xorshift (state)) - 0.5) * (0.04 + 0.18 * spray);
    if (jitter > 1.0e-4)
        detune += (u (vesk::dsp::xorshift (state)) - 0.5) * 24.0 * jitter;
    e.ratio = std::exp2 (std::clamp (detune + interval + c.pitch, -24.0, 24.0) / 12.0);
    double back = 0.025 * rate;
    // A forward grain reads towards the write head, so it must start at least its whole travel,
    // length times ratio, behind it. The length is capped first to keep that travel within 58521.6
    // samples: at ratio 4 a grain lasts at most 14630.4. A reverse grain moves away from the head
    // and needs only the 25 ms set above.
    if (e.direction > 0.0)
    {
        e.length = std::min (e.length, std::max (256.0, 58521.6 / std::max (e.ratio, 0.25)));
        back = e.length * e.ratio + 64.0 + 0.02 * rate;
    }
    back = std::min (back, 84531.2);
    // The start is drawn between back and hi. The cap of 130816 stays 256 samples short of the
    // ring's 131072.
    const double hi = std::min (std::max (back + 64.0, back + (0.08 + 0.82 * spray + extra) * rate), 130816.0);
    const double span = std::max (hi - back, 64.0);
    // The mask wraps a negative index into the ring: write index 1 less 100 is -99, which becomes
    // 130973.
    e.startIndex = (writeIndex - (std::int32_t) std::trunc (back + span * u (vesk::dsp::xorshift (state)))) & 131071;
    e.pan = 0.5 + (u (vesk::dsp::xorshift (state)) - 0.5) * (0.15 + 0.72 * spray);
    // Slots past the count still start and use up their draws; they are only marked inactive.
    e.active = slot < count ? 1.0 : 0.0;
    return e;
}
} // namespace

TEST (GranularUnit, GrainStartsAreBitExactForTheSeed)
{
    constexpr double rate = 48000.0;
    struct Case { bool hq; double jitter, reverse, spray; };
    for (const Case k : { Case { true, 0.0, 0.62, 0.55 }, Case { false, 0.0, 0.62, 0.55 },
                          Case { true, 0.4, 0.3, 0.2 }, Case { true, 0.0, 1.0, 0.55 } })
    {
        SCOPED_TRACE (k.hq);
        SCOPED_TRACE (k.jitter);
        Controls c;
        c.hq = k.hq;
        c.jitter = k.jitter;
        c.reverse = k.reverse;
        c.spray = k.spray;
        GranularUnit g;
        g.prepare (rate);
        EXPECT_EQ (g.noiseState, 0x9e3779b9u);

        int starts = 0;
        double highestRatio = 0.0;
        for (int n = 0; n < 3 * (int) rate; ++n)
        {
            bool starting[16] {};
            for (int i = 0; i < slotsInUse (c); ++i)
                starting[i] = startsNow (g, i);
            // Copied before the unit runs, since its starts advance the generator.
            std::uint32_t state = g.noiseState;
            // The unit smooths the amount before it draws, so the expected drive is one smoothing
            // step ahead of the stored amount. The head on the next line is one ahead too, as the
            // sample is recorded before grains start.
            const double drive = g.amount + (c.amount - g.amount) * 0.0025;
            const int head = (g.writeIndex + 1) & 131071;

            run (g, c, 0.3 * std::sin (0.01 * n), 0.0);

            for (int i = 0; i < slotsInUse (c); ++i)
            {
                if (! starting[i])
                    continue;
                const ExpectedStart e = drawStart (state, c, rate, drive, head, i);
                // Compared without tolerance, so drawStart must keep its order of operations; a
                // rearranged but mathematically equal formula may round differently.
                ASSERT_EQ (g.length[i], e.length) << "sample " << n << " grain " << i;
                ASSERT_EQ (g.direction[i], e.direction);
                ASSERT_EQ (g.ratio[i], e.ratio);
                ASSERT_EQ (g.startIndex[i], e.startIndex);
                ASSERT_EQ (g.pan[i], e.pan);
                ASSERT_EQ (g.grainActive[i], e.active);
                if (k.reverse >= 1.0)
                {
                    ASSERT_EQ (g.direction[i], -1.0);
                }
                highestRatio = std::max (highestRatio, e.ratio);
                ++starts;
            }
            // Holds on samples without a start too, so nothing but grain starts may draw from the
            // generator.
            ASSERT_EQ (g.noiseState, state);
        }
        EXPECT_GT (starts, 100);
        EXPECT_EQ (highestRatio, 4.0); // +12 and an octave up clamp at +24 semitones
    }
}

TEST (GranularUnit, GrainCountFollowsDensityAndMode)
{
    struct Case { bool hq; double density; int count; };
    for (const Case k : { Case { true, 0.0, 2 }, Case { true, 1.0, 16 }, Case { true, 0.65, 11 },
                          Case { false, 0.0, 2 }, Case { false, 1.0, 6 }, Case { false, 0.65, 5 } })
    {
        Controls c;
        c.hq = k.hq;
        c.density = k.density;
        GranularUnit g;
        g.prepare (48000.0);
        for (int n = 0; n < 48000; ++n) // every slot has restarted at least once
            run (g, c, 0.1, 0.1);
        // Each slot's flag is 1 or 0 here, so the sum is the number of active grains.
        double active = 0.0;
        for (int i = 0; i < slotsInUse (c); ++i)
            active += g.grainActive[i];
        EXPECT_EQ (active, k.count) << k.hq << " " << k.density;
    }
}

TEST (GranularUnit, GrainReadsStayBehindTheWriteHead)
{
    // At 192 kHz with the default grain settings and the loop raised, drawn grains reach past the
    // oldest recorded sample; short wide grains even start within reach of it. Each start is capped
    // so that its reads never leave the recorded part of the ring, recording or frozen.
    constexpr double rate = 192000.0;
    Controls loopRaised;
    loopRaised.amount = 1.0;
    Controls shortWide = loopRaised;
    shortWide.sizeMs = 15.0;
    shortWide.reverse = 1.0;
    shortWide.spray = 1.0;
    shortWide.density = 1.0;

    for (Controls c : { loopRaised, shortWide })
        for (const bool hq : { true, false })
        {
            SCOPED_TRACE (hq);
            SCOPED_TRACE (c.sizeMs);
            c.hq = hq;
            GranularUnit g;
            g.prepare (rate);

            const int frozenFrom = 3 * (int) rate;
            std::int64_t head = 0; // write head without wrapping
            std::int64_t grainStart[16] {};
            bool tracked[16] {}; // started under the current freeze state
            std::uint32_t noise = 0xabcdef1u;
            int played = 0;
            for (int n = 0; n < 5 * (int) rate; ++n)
            {
                c.freeze = n >= frozenFrom;
                // Grains that began while recording are left out until they restart, because their
                // starts were drawn for a moving head.
                if (n == frozenFrom)
                    std::fill (std::begin (tracked), std::end (tracked), false);

                bool starting[16] {}, playing[16] {};
                double travel[16] {};
                for (int i = 0; i < slotsInUse (c); ++i)
                {
                    starting[i] = startsNow (g, i);
                    playing[i] = playsNow (g, i);
                    // Signed distance from the grain's start in samples, negative in reverse. It
                    // is taken before the unit runs, because that moves the phase on.
                    travel[i] = g.phase[i] * g.length[i] * g.ratio[i] * g.direction[i];
                }
                const double x = vesk::dsp::bipolar (noise);
                run (g, c, x, -x);
                if (! c.freeze)
                    ++head;

                for (int i = 0; i < slotsInUse (c); ++i)
                {
                    if (starting[i])
                    {
                        // Turns the wrapped index into the latest unwrapped position not past the
                        // head. With head 200000 and index 60000 the distance is 140000 & 131071 =
                        // 8928, so the grain starts at 191072.
                        grainStart[i] = head - ((head - g.startIndex[i]) & 131071);
                        tracked[i] = true;
                    }
                    else if (playing[i] && tracked[i])
                    {
                        const auto base = (std::int64_t) std::floor ((double) grainStart[i] + travel[i]);
                        const int below = hq ? 1 : 0, above = hq ? 2 : 1; // the interpolation's neighbours
                        // The newest recorded sample is head - 1 and the oldest is head -
                        // ringLength; the interpolation's outermost neighbours must stay between
                        // them.
                        ASSERT_LE (base + above, head - 1) << "grain " << i << " at sample " << n;
                        ASSERT_GE (base - below, head - GranularUnit::ringLength) << "grain " << i << " at sample " << n;
                        ++played;
                    }
                }
            }
            EXPECT_GT (played, 1000000);
        }
}

TEST (GranularUnit, GrainThatNoLengthKeepsBehindTheHeadPassesSilently)
{
    // A reverse grain drawn within a few hundred samples of the ring's far end runs past the oldest
    // sample within the 512 samples that even the shortest grain lasts.
    constexpr double rate = 192000.0;
    Controls c;
    c.amount = 1.0;
    c.reverse = 1.0;
    c.spray = 1.0;
    const double drive = 0.0025; // the first sample's smoothed amount

    // Takes the state by value, so trying a seed does not change it. The write index is 1 because
    // the first sample is recorded before slot 0 starts.
    const auto offsetFor = [&] (std::uint32_t state)
    {
        const ExpectedStart e = drawStart (state, c, rate, drive, 1, 0);
        return (1 - e.startIndex) & 131071;
    };
    // Seeds are searched for rather than fixed. The far one starts beyond 130600, leaving fewer
    // than 472 samples to the ring's end, less than the 512 a grain needs; the near one is the
    // control that must sound.
    std::uint32_t far = 1, near = 1;
    while (offsetFor (far) <= 130600)
        ++far;
    while (offsetFor (near) > 60000)
        ++near;

    for (const std::uint32_t seed : { far, near })
    {
        GranularUnit g;
        g.prepare (rate);
        g.noiseState = seed;
        g.phase[0] = 0.0; // slot 0 starts on the first sample
        run (g, c, 0.1, 0.1);
        if (seed == far)
        {
            EXPECT_EQ (g.grainActive[0], 0.0);
            EXPECT_LE (g.length[0], 512.0);
        }
        else
        {
            EXPECT_EQ (g.grainActive[0], 1.0);
        }
    }
}

TEST (GranularUnit, IdleUnitRecordsNothingAndStaysSilent)
{
    Controls c;
    c.amount = 0.0;
    GranularUnit g;
    g.prepare (48000.0);
    // Set by hand to show that the diffusion state still fades by 0.995 per sample while idle, to
    // about 0.303 after 100 samples.
    g.diffuseLeft = 0.5;
    for (int n = 0; n < 100; ++n)
    {
        const auto out = run (g, c, 0.4, 0.4);
        ASSERT_EQ (out.left, 0.0);
        ASSERT_EQ (out.right, 0.0);
        ASSERT_EQ (out.inject, 0.0);
    }
    EXPECT_EQ (g.writeIndex, 0);
    EXPECT_DOUBLE_EQ (g.diffuseLeft, 0.5 * std::pow (0.995, 100));
}

TEST (GranularUnit, FreezePlaysTheRingAtOnceAndReleaseFallsIdle)
{
    GranularUnit g;
    g.prepare (48000.0);
    for (int n = 0; n < 48000; ++n) // the frame keeps the ring filled while the unit is off
        g.recordOnly (0.5 * std::sin (0.03 * n), 0.5 * std::cos (0.03 * n));
    EXPECT_EQ (g.writeIndex, 48000);
    // Ring position 100 was written at n = 100, hence the sine of 0.03 * 100. The ring stores the
    // soft-clipped input at 0.85 gain.
    EXPECT_FLOAT_EQ (g.ringLeft.read (100), (float) vesk::dsp::softClip (0.85 * 0.5 * std::sin (3.0)));

    Controls c;
    c.amount = 0.0;
    c.freeze = true;
    double energy = 0.0;
    // The input is silent and the amount is zero, so any energy must come from the frozen ring.
    for (int n = 0; n < 480; ++n)
    {
        const auto out = run (g, c, 0.0, 0.0);
        energy += out.left * out.left;
    }
    EXPECT_GT (energy, 1.0e-3);
    EXPECT_EQ (g.writeIndex, 48000); // frozen: nothing recorded

    c.freeze = false;
    const auto out = run (g, c, 0.9, 0.9);
    EXPECT_EQ (out.left, 0.0);
    EXPECT_EQ (g.writeIndex, 48000);
}

TEST (GranularUnit, ResetKeepsTheGeneratorAndRestoresTheSlots)
{
    Controls c;
    GranularUnit g;
    g.prepare (48000.0);
    for (int n = 0; n < 30000; ++n)
        run (g, c, 0.3, -0.3);
    const std::uint32_t state = g.noiseState;
    // Makes sure grains have drawn from the generator; otherwise the check after the reset would
    // prove nothing.
    ASSERT_NE (state, 0x9e3779b9u);
    g.reset();
    EXPECT_EQ (g.noiseState, state);
    EXPECT_EQ (g.writeIndex, 0);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (g.phase[i], i / 16.0);
        EXPECT_EQ (g.length[i], 3600.0 + 900.0 * i);
        EXPECT_EQ (g.direction[i], i % 2 == 0 ? -1.0 : 1.0);
    }
    EXPECT_TRUE (vesktest::readsAsSilence (g.ringLeft));
    c.amount = 0.0;
    EXPECT_EQ (run (g, c, 0.0, 0.0).left, 0.0);
}
