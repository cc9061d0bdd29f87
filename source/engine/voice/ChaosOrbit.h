/*
 * Moves a voice's pitch offsets and band gains slowly, one step per output sample. advance runs
 * two random walks and then a rotation: wanderChaos writes the pitch offsets, wanderOrbit sets the
 * band gains afresh, and rotateOrbit multiplies its swing onto them. seedOrbit or fixedOrbit
 * prepares the rotation before a voice sounds, and clearToIdle returns gains, offsets and rotation
 * to neutral. The random walks share the caller's seed, so the order of draws is part of the
 * result.
 */
#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/runtime/CpuDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace vesk
{

// The slow motion inside a voice: the chaos wander of the low modes' pitch (an offset for the
// even and one for the odd modes), the orbit wander of the three output bands' stereo gains and
// the rotating 3D orbit on top of it. Every random draw comes from the voice's own generator.
struct ChaosOrbit
{
    double chaosAmount = 0.0, orbitAmount = 0.0;
    double chaosOffsetOdd = 0.0, chaosOffsetEven = 0.0;
    // Index 0 drives the odd offset and index 1 the even one.
    double chaosTarget[2] {}, chaosState[2] {};
    // Output samples left until the next target is drawn; at 0 the first step draws one.
    std::int32_t chaosCountdown[2] {};
    double orbitTarget[3] {}, orbitState[3] {};
    std::int32_t orbitCountdown[3] {};
    double bandGainLeft[3] = { 1.0, 1.0, 1.0 };
    double bandGainRight[3] = { 1.0, 1.0, 1.0 };
    // Each entry is a cosine and sine pair: orbitVector holds the current phase and orbitRotation
    // the turn per sample.
    double orbitVector[3][2] = { { 1.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 0.0 } };
    double orbitRotation[3][2] = { { 1.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 0.0 } };
    double orbitDepth = 0.0;
    std::int32_t orbitCounter = 0;

    // One output sample of all three motions; built into each version of the voice's sample.
    VESK_HOT_INLINE void advance (std::uint32_t& seed, double subStepPeriod) noexcept
    {
        wanderChaos (seed, subStepPeriod);
        // Must come before rotateOrbit, which scales the gains in place; without fresh values its
        // factors would pile up from sample to sample.
        wanderOrbit (seed, subStepPeriod);
        rotateOrbit();
    }

    // A full strike starts the rotating orbit from random phases at slightly random speeds.
    void seedOrbit (std::uint32_t& seed, double sampleRate) noexcept
    {
        static constexpr double angular[3] = { dsp::twoPi * 1.42, dsp::twoPi * 2.39, dsp::twoPi * 3.87 };
        for (int k = 0; k < 3; ++k)
        {
            // Dividing by 2^32 maps the 32-bit draw to a phase from 0 up to, but not including, a
            // full turn.
            const double ph = (double) dsp::xorshift (seed) * dsp::twoPi / 4294967296.0;
            orbitVector[k][0] = std::cos (ph);
            orbitVector[k][1] = std::sin (ph);
            // The speed factor lies between 0.82 and 1.18, so the first vector makes about 1.16 to
            // 1.68 turns a second. orbitDepth is not set here, and the rotation stays off until it
            // exceeds 1e-4.
            const double q = 0.82 + (double) dsp::xorshift (seed) * 0.36 / 4294967296.0;
            const double theta = q * angular[k] / sampleRate;
            orbitRotation[k][0] = std::cos (theta);
            orbitRotation[k][1] = std::sin (theta);
        }
        orbitCounter = 0;
    }

    // A sympathetic voice turns on a fixed orbit from fixed phases.
    void fixedOrbit (double sampleRate) noexcept
    {
        static constexpr double angular[3] = { dsp::twoPi * 1.45, dsp::twoPi * 2.41, dsp::twoPi * 3.79 };
        // The middle vector has a squared length of 0.9998, close enough to 1 for the regular
        // renormalising to hold it.
        static constexpr double startVector[3][2] = { { 1.0, 0.0 }, { 0.7, 0.714 }, { 0.0, 1.0 } };
        orbitDepth = 0.06;
        for (int k = 0; k < 3; ++k)
        {
            orbitVector[k][0] = startVector[k][0];
            orbitVector[k][1] = startVector[k][1];
            const double theta = angular[k] / sampleRate;
            orbitRotation[k][0] = std::cos (theta);
            orbitRotation[k][1] = std::sin (theta);
        }
    }

    void clearToIdle() noexcept
    {
        // Gains of 1 and a rotation of (1, 0) change nothing. The walks' states, targets and
        // countdowns keep their values.
        std::fill (std::begin (bandGainLeft), std::end (bandGainLeft), 1.0);
        std::fill (std::begin (bandGainRight), std::end (bandGainRight), 1.0);
        chaosOffsetOdd = chaosOffsetEven = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            orbitVector[k][0] = orbitRotation[k][0] = 1.0;
            orbitVector[k][1] = orbitRotation[k][1] = 0.0;
        }
        orbitDepth = 0.0;
        orbitCounter = 0;
    }

private:
    // Two smoothed random walks between targets redrawn at random intervals.
    VESK_HOT_INLINE void wanderChaos (std::uint32_t& seed, double subStepPeriod) noexcept
    {
        const double c = chaosAmount;
        // Written as a negated comparison so that a NaN amount also leaves here.
        if (! (c > 1e-4))
            return;

        static constexpr double base[2] = { 0.018, 0.022 };
        static constexpr double span[2] = { 0.075, 0.088 };
        for (int k = 0; k < 2; ++k)
        {
            if (--chaosCountdown[k] <= 0)
            {
                chaosTarget[k] = dsp::bipolar (seed);
                const double u = dsp::xorshift (seed);
                // Dividing by 2 * subStepPeriod turns seconds into calls of advance. At c = 1 the
                // first walk waits 18 to about 44 ms, or 864 to 2124 samples if that divisor is
                // 1/48000. The lower bound of 1 keeps the wait positive when the period is long.
                chaosCountdown[k] = std::max ((std::int32_t) 1, (std::int32_t) ((base[k] + span[k] * (1.0 - 0.65 * c) * u / 4294967296.0) / (2.0 * subStepPeriod)));
            }
        }
        for (int k = 0; k < 2; ++k)
            chaosState[k] += 0.0009 * (1.0 + 4.0 * c) * (chaosTarget[k] - chaosState[k]);
        chaosOffsetOdd = 0.22 * c * chaosState[0];
        chaosOffsetEven = 0.28 * c * chaosState[1];
    }

    // Three random walks that move the bands' gains apart on the two sides.
    VESK_HOT_INLINE void wanderOrbit (std::uint32_t& seed, double subStepPeriod) noexcept
    {
        const double o = orbitAmount;
        if (! (o > 1e-4))
        {
            // Gains return to 1 even with the wander off, because rotateOrbit may still multiply
            // them in the same sample.
            std::fill (std::begin (bandGainLeft), std::end (bandGainLeft), 1.0);
            std::fill (std::begin (bandGainRight), std::end (bandGainRight), 1.0);
            return;
        }

        static constexpr double base[3] = { 0.16, 0.11, 0.07 };
        static constexpr double span[3] = { 0.45, 0.34, 0.25 };
        static constexpr double speed[3] = { 1.0, 1.45, 2.1 };
        // A larger amount both shortens the waits and speeds up the smoothing: at o = 1 the rate
        // is 3.8, and the first band waits about 42 to 160 ms instead of 160 to 610.
        const double rate = 1.0 + 2.8 * o;
        for (int k = 0; k < 3; ++k)
            if (--orbitCountdown[k] <= 0)
            {
                orbitTarget[k] = dsp::bipolar (seed);
                const double u = dsp::xorshift (seed);
                orbitCountdown[k] = std::max ((std::int32_t) 1, (std::int32_t) ((base[k] + span[k] * u / 4294967296.0) / (2.0 * subStepPeriod * rate)));
            }
        const double q = 0.00036 * rate;
        for (int k = 0; k < 3; ++k)
            orbitState[k] += speed[k] * q * (orbitTarget[k] - orbitState[k]);
        // Left and right move by the same amount in opposite directions, so each band's two gains
        // add up to 2. With o and the state both 0.5, the first band has 0.82 and 1.18. The middle
        // band has the opposite signs.
        bandGainLeft[0] = 1.0 - 0.72 * o * orbitState[0];
        bandGainLeft[1] = 1.0 + 0.85 * o * orbitState[1];
        bandGainLeft[2] = 1.0 - 0.94 * o * orbitState[2];
        bandGainRight[0] = 1.0 + 0.72 * o * orbitState[0];
        bandGainRight[1] = 1.0 - 0.85 * o * orbitState[1];
        bandGainRight[2] = 1.0 + 0.94 * o * orbitState[2];
    }

    // Three rotating unit vectors (renormalised every 64 samples) that swing the band gains.
    VESK_HOT_INLINE void rotateOrbit() noexcept
    {
        const double d = orbitDepth;
        if (! (d > 1e-4))
            return;

        for (int k = 0; k < 3; ++k)
        {
            const double co = orbitRotation[k][0], si = orbitRotation[k][1];
            // Both old components are copied first, since each new one needs both.
            const double vx = orbitVector[k][0], vy = orbitVector[k][1];
            orbitVector[k][0] = co * vx - si * vy;
            orbitVector[k][1] = co * vy + si * vx;
        }
        orbitCounter = dsp::nextCount (orbitCounter);
        // Rounding slowly changes the vectors' lengths, and with them the depth of the swing.
        if (orbitCounter % 64 == 0)
            for (auto& vec : orbitVector)
            {
                const double n = vec[0] * vec[0] + vec[1] * vec[1];
                if (n > 1e-12)
                {
                    // One Newton step towards 1 / sqrt (n), without a root or a division by n. It
                    // is accurate near 1: n = 1.0002 gives the factor 0.9999.
                    vec[0] *= (3.0 - n) / 2.0;
                    vec[1] *= (3.0 - n) / 2.0;
                }
                else
                {
                    // A vanished vector has no direction to restore, and the step above would
                    // enlarge it by only 1.5. A NaN length also fails the test and ends here.
                    vec[0] = 1.0;
                    vec[1] = 0.0;
                }
            }
        const double* pv = orbitVector[0];
        const double* qv = orbitVector[1];
        const double* wv = orbitVector[2];
        // Mixing vectors that turn at different speeds keeps the swing from repeating in a short
        // cycle. For unit vectors a stays within 0.9 and b within 1.1, so the fixed depth of 0.06
        // moves a gain by at most 6.6 percent.
        const double a = 0.55 * qv[1] - 0.35 * wv[0];
        const double b = 0.38 * pv[0] + 0.72 * wv[1];
        bandGainLeft[0] *= 1.0 + 0.25 * d * qv[0];
        bandGainLeft[1] *= 1.0 + d * a;
        bandGainLeft[2] *= 1.0 + d * b;
        bandGainRight[0] *= 1.0 - 0.25 * d * qv[0];
        bandGainRight[1] *= 1.0 - d * a;
        bandGainRight[2] *= 1.0 - d * b;
    }
};

} // namespace vesk
