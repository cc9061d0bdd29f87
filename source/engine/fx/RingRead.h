#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vesk::fx
{

// Interpolated reads of a float ring whose length is a power of two (mask = length - 1).
// Positions may be negative or beyond the end; they wrap through the mask.

inline std::uint32_t ringBase (double position, double& fraction) noexcept
{
    const double n = std::floor (position);
    fraction = position - n;
    return (std::uint32_t) (std::int64_t) n; // modulo 2^32, then masked by the caller
}

inline double ringLinear (const float* ring, std::uint32_t mask, double position) noexcept
{
    double t;
    const std::uint32_t n = ringBase (position, t);
    const double x0 = ring[n & mask];
    const double x1 = ring[(n + 1) & mask];
    return x0 + t * (x1 - x0);
}

// Catmull-Rom on the four samples around the position.
inline double ringCubic (const float* ring, std::uint32_t mask, double position) noexcept
{
    double t;
    const std::uint32_t n = ringBase (position, t);
    const double xm1 = ring[(n - 1) & mask];
    const double x0 = ring[n & mask];
    const double x1 = ring[(n + 1) & mask];
    const double x2 = ring[(n + 2) & mask];
    return x0 + t * (0.5 * (x1 - xm1)
                     + t * ((xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2)
                            + t * (0.5 * (x2 - xm1) + 1.5 * (x0 - x1))));
}

inline double ringRead (bool cubic, const float* ring, std::uint32_t mask, double position) noexcept
{
    return cubic ? ringCubic (ring, mask, position) : ringLinear (ring, mask, position);
}

// Sizes a ring to its length (allocating only when the length differs) and zeroes it.
template <typename Vector>
void clearRing (Vector& ring, std::size_t length)
{
    if (ring.size() != length)
        ring.assign (length, 0.0f);
    else
        std::fill (ring.begin(), ring.end(), 0.0f);
}

} // namespace vesk::fx
