#pragma once

#include "engine/dsp/DspHelpers.h"

#include <cmath>
#include <cstdint>

namespace vesk
{

// The crash shimmer: band-limited noise on the sides that follows the energy of the voice's
// upper modes, rising fast and falling slowly.
struct CrashShimmer
{
    double amount = 0.25;
    double level = 0.0;
    double noiseState[3] {};
    double target = 0.0; // cache of the target for the two values below
    double targetLevel = -1.0, targetAmount = -1.0;

    // Follows highBandLevel and adds the shimmer to the left and right output.
    void process (double* out, double highBandLevel, double fadeGain, std::uint32_t& seed) noexcept
    {
        if (amount > 0.01)
        {
            if (highBandLevel != targetLevel || amount != targetAmount)
            {
                targetLevel = highBandLevel;
                targetAmount = amount;
                target = highBandLevel > 0.012 ? std::tanh (3.5 * (highBandLevel - 0.012)) * amount : 0.0;
            }
            const double diff = target - level;
            level += (level < target ? 0.025 : 0.004) * diff;
        }
        else
        {
            level *= 0.996;
        }
        if (level <= 1e-4)
            level = 0.0;

        if (amount > 0.01 && level > 1e-4)
        {
            const double rnd = dsp::bipolar (seed);
            double* f = noiseState;
            f[0] += 0.22 * (rnd - f[0]);
            f[1] += 0.55 * ((rnd - f[0]) - f[1]);
            f[2] += 0.55 * (f[1] - f[2]);
            const double sh = 0.28 * fadeGain * level * f[2];
            out[1] += sh;
            out[2] -= 0.85 * sh;
        }
    }

    void clearToIdle() noexcept
    {
        level = 0.0;
        noiseState[0] = noiseState[1] = noiseState[2] = 0.0;
    }
};

} // namespace vesk
