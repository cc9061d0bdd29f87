#pragma once

#include <algorithm>
#include <cmath>

namespace vesk
{

// Stereo peak limiter: an envelope that follows the louder channel's peak with its own attack and
// release coefficients, and a gain that holds the envelope at the ceiling.
struct PeakLimiter
{
    static constexpr double ceiling = 0.85;

    double envelope = 0.0;
    double attack = 0.04;
    double release = 0.00023;

    void process (double& left, double& right) noexcept
    {
        const double peak = std::max (std::abs (left), std::abs (right));
        envelope += (peak - envelope) * (peak > envelope ? attack : release);
        if (envelope > ceiling)
        {
            const double g = ceiling / envelope;
            left *= g;
            right *= g;
        }
    }
};

} // namespace vesk
