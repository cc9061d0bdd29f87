#pragma once

#include <cstring>

namespace vesk::modesums
{

// Two doubles in one vector register (SSE2 on x86-64; scalar code elsewhere).
typedef double Pair __attribute__ ((vector_size (16)));

inline Pair loadPair (const double* p) noexcept
{
    Pair v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

// Four doubles: two lane pairs, so that two of the sums below run side by side in one vector
// (AVX on the x86-64-v3 and v4 builds, two SSE2 registers on the baseline) with each keeping its own
// order of additions. Unaligned, and only ever a local value of an inlined loop.
typedef double Quad __attribute__ ((vector_size (32), aligned (8)));

inline void zeroUpper (Quad& q) noexcept
{
    q[2] = q[3] = 0.0;
}

// Sum over [begin, end) with two interleaved accumulators (even and odd indices) that map onto
// the two lanes; the order of the additions is fixed, so the results stay deterministic.
inline double dot (const double* a, const double* b, int begin, int end) noexcept
{
    Pair acc = { 0.0, 0.0 };
    int i = begin;
    for (; i + 1 < end; i += 2)
        acc += loadPair (a + i) * loadPair (b + i);
    double s0 = acc[0];
    if (i < end)
        s0 += a[i] * b[i];
    return s0 + acc[1];
}

// dot (a, c, begin, end) and dot (b, c, begin, end) side by side in one vector, each in the
// order of the additions above.
inline void dotPair (const double* a, const double* b, const double* c, int begin, int end, double& ac, double& bc) noexcept
{
    Quad acc = { 0.0, 0.0, 0.0, 0.0 };
    int i = begin;
    for (; i + 1 < end; i += 2)
    {
        const Pair cc = loadPair (c + i);
        const Pair ai = loadPair (a + i), bi = loadPair (b + i);
        acc += __builtin_shufflevector (ai, bi, 0, 1, 2, 3) * __builtin_shufflevector (cc, cc, 0, 1, 0, 1);
    }
    double s0 = acc[0], s2 = acc[2];
    if (i < end)
    {
        s0 += a[i] * c[i];
        s2 += b[i] * c[i];
    }
    ac = s0 + acc[1];
    bc = s2 + acc[3];
}

} // namespace vesk::modesums
