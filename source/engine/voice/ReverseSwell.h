#pragma once

#include "engine/dsp/DspHelpers.h"

#include <cstdint>

namespace vesk
{

// The reverse swell: a noise burst that grows with the cube of its phase before the strike
// rings out, drawn from the voice's generator.
struct ReverseSwell
{
    double phase = 1.0, step = 0.0, level = 0.0;

    bool running() const noexcept { return phase < 1.0; }
    bool finished() const noexcept { return phase >= 1.0; }
    bool sounding() const noexcept { return phase < 1.0 && level > 1e-5; }

    // One sub-step of the burst's drive; call only while sounding.
    double drive (std::uint32_t& seed, double omega) noexcept
    {
        const double p = phase;
        const double w = dsp::bipolar (seed);
        const double e = 260.0 * level * w * omega * (p * p * p);
        const double next = p + step;
        if (next >= 1.0)
        {
            phase = 1.0;
            level = 0.0;
        }
        else
        {
            phase = next;
        }
        return e;
    }

    // A strike with reverse swell rs and strike level p.
    void arm (double rs, double p, double subStepRate) noexcept
    {
        if (rs > 0.01)
        {
            phase = 0.0;
            step = 1.0 / ((0.06 + 0.52 * rs) * subStepRate);
            level = rs * p;
        }
        else
        {
            phase = 1.0;
            level = 0.0;
        }
    }

    void clearToIdle() noexcept
    {
        phase = 1.0;
        step = level = 0.0;
    }
};

} // namespace vesk
