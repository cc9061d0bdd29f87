#pragma once

#include "engine/runtime/CpuDispatch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vesk::dsp
{

// Sine and cosine of one angle, inline, within about an ulp of the library's: a reduction by
// pi / 2 in three parts (exact for the turns it covers) and the classic minimax kernels on
// [-pi / 4, pi / 4]. The library call costs a rounding-mode save and restore on every call; this
// is a few dozen flops. Angles of magnitude sinCosRange and beyond, and non-finite ones, go to
// the library.
constexpr double sinCosRange = 1.0e5;

VESK_HOT_INLINE void sinCos (double x, double& sine, double& cosine) noexcept
{
    if (! (std::abs (x) < sinCosRange))
    {
        sine = std::sin (x);
        cosine = std::cos (x);
        return;
    }

    // Nearest quarter turn: adding and removing 1.5 * 2^52 rounds to an integer.
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double roundShift = 6755399441055744.0;
    const double k = (x * twoOverPi + roundShift) - roundShift;
    const int quadrant = (int) k & 3;

    // pi / 2 as 33 + 33 + 53 bits: k times either of the first two parts is exact for |k| < 2^20.
    constexpr double pio2Part1 = 1.57079632673412561417e+00;
    constexpr double pio2Part2 = 6.07710050630396597660e-11;
    constexpr double pio2Part2Tail = 2.02226624879595063154e-21;
    const double t = x - k * pio2Part1;
    const double w = k * pio2Part2;
    const double r = t - w;
    const double wt = k * pio2Part2Tail - ((t - r) - w);
    const double y0 = r - wt;      // the reduced angle, |y0| <= pi / 4 and a hair
    const double y1 = (r - y0) - wt; // and what it lost to rounding

    const double z = y0 * y0;
    const double zz = z * z;

    constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                     s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                     s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
    const double sr = s2 + z * (s3 + z * s4) + z * zz * (s5 + z * s6);
    const double v = z * y0;
    const double ks = y0 - ((z * (0.5 * y1 - v * sr) - y1) - v * s1);

    constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                     c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                     c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;
    const double cr = z * (c1 + z * (c2 + z * c3)) + zz * zz * (c4 + z * (c5 + z * c6));
    const double hz = 0.5 * z;
    const double one = 1.0 - hz;
    const double kc = one + (((1.0 - one) - hz) + (z * cr - y0 * y1));

    // Quadrant n: sin = (ks, kc, -ks, -kc)[n], cos = (kc, -ks, -kc, ks)[n].
    const double sa = (quadrant & 1) != 0 ? kc : ks;
    const double ca = (quadrant & 1) != 0 ? ks : kc;
    sine = (quadrant & 2) != 0 ? -sa : sa;
    cosine = ((quadrant + 1) & 2) != 0 ? -ca : ca;
}

// Hyperbolic tangent, inline, within a few ulps of the library's: from expm1 of -2 |x| below 1
// and of 2 |x| above (so that neither form cancels), expm1 by a reduction to |r| <= ln 2 / 2 and
// its series to r^13, which is exact there to below an ulp. The library's tanh calls expm1 out of
// line; this is one division and a few dozen flops.
VESK_HOT_INLINE double inlineTanh (double x) noexcept
{
    const double a = std::abs (x);
    if (! (a < 22.0)) // 1 to the last bit beyond; NaN stays NaN
        return a == a ? std::copysign (1.0, x) : x;

    const bool small = a < 1.0;
    const double y = small ? -2.0 * a : 2.0 * a;
    constexpr double invLn2 = 1.44269504088896338700e+00;
    constexpr double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10; // 32 + 53 bits
    constexpr double roundShift = 6755399441055744.0;
    const double k = (y * invLn2 + roundShift) - roundShift;
    const double r = (y - k * ln2Hi) - k * ln2Lo;

    // The series' coefficients 1 / n! from n = 2, in pairs, summed in Estrin's order for a short
    // chain of dependent steps.
    const double r2 = r * r, r4 = r2 * r2;
    const double q0 = 0.5 + r * (1.0 / 6.0), q1 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const double q2 = 1.0 / 720.0 + r * (1.0 / 5040.0), q3 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const double q4 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0), q5 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const double p = (q0 + r2 * q1) + r4 * ((q2 + r2 * q3) + r4 * (q4 + r2 * q5));
    const double em = r + r * r * p; // expm1 (r)

    // expm1 (y) = 2^k expm1 (r) + 2^k - 1, with |k| <= 64: 2^k built from its exponent bits.
    const std::uint64_t bits = (std::uint64_t) ((std::int64_t) k + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);
    const double e = scale * em + (scale - 1.0);
    const double t = small ? -e / (e + 2.0) : 1.0 - 2.0 / (e + 2.0);
    return std::copysign (t, x);
}

} // namespace vesk::dsp
