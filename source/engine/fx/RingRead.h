#pragma once

#include "engine/dsp/SampleLine.h"

#include <cmath>
#include <cstdint>

namespace vesk::fx
{

// Interpolated reads of a float ring. Positions may be negative or beyond the end; they wrap.

inline std::uint32_t ringBase (double position, double& fraction) noexcept
{
    const double n = std::floor (position);
    fraction = position - n;
    return (std::uint32_t) (std::int64_t) n; // modulo 2^32; the ring wraps it
}

inline double ringLinear (const SampleLine<float>& ring, double position) noexcept
{
    double t;
    const std::uint32_t n = ringBase (position, t);
    const double x0 = ring.read (n);
    const double x1 = ring.read (n + 1);
    return x0 + t * (x1 - x0);
}

// Catmull-Rom on the four samples around the position.
inline double ringCubic (const SampleLine<float>& ring, double position) noexcept
{
    double t;
    const std::uint32_t n = ringBase (position, t);
    const double xm1 = ring.read (n - 1);
    const double x0 = ring.read (n);
    const double x1 = ring.read (n + 1);
    const double x2 = ring.read (n + 2);
    return x0 + t * (0.5 * (x1 - xm1)
                     + t * ((xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2)
                            + t * (0.5 * (x2 - xm1) + 1.5 * (x0 - x1))));
}

inline double ringRead (bool cubic, const SampleLine<float>& ring, double position) noexcept
{
    return cubic ? ringCubic (ring, position) : ringLinear (ring, position);
}

} // namespace vesk::fx
