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

// Four doubles in one vector (AVX on the x86-64-v3 and v4 builds, two SSE2 registers on the
// baseline). Unaligned, and only ever a local value of an inlined loop.
typedef double Quad __attribute__ ((vector_size (32), aligned (8)));

// dsp::softClip on each lane of a Pair or a Quad, in place (a Quad never passes by value).
template <typename V>
inline void softClipLanes (V& x) noexcept
{
    x = x < -3.0 ? V {} - 3.0 : (x > 3.0 ? V {} + 3.0 : x);
    const V x2 = x * x;
    x = x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// Quads pass by reference only: by value they would change the baseline's calling convention.
inline const Quad& quadAt (const double* p) noexcept
{
    return *reinterpret_cast<const Quad*> (p);
}

// The lanes of a four-lane sum added as a tree.
inline double laneSum (const Quad& q) noexcept
{
    return (q[0] + q[1]) + (q[2] + q[3]);
}

// Sum over [begin, end) with four interleaved accumulators (indices modulo 4) in the lanes of one
// vector, added up as a tree: the sum waits on a quarter of the additions in a row.
inline double dot (const double* a, const double* b, int begin, int end) noexcept
{
    Quad acc = { 0.0, 0.0, 0.0, 0.0 };
    int i = begin;
    for (; i + 3 < end; i += 4)
        acc += quadAt (a + i) * quadAt (b + i);
    double tail = 0.0;
    for (; i < end; ++i)
        tail += a[i] * b[i];
    return laneSum (acc) + tail;
}

// dot (a, c, begin, end) and dot (b, c, begin, end) side by side.
inline void dotPair (const double* a, const double* b, const double* c, int begin, int end, double& ac, double& bc) noexcept
{
    Quad accA = { 0.0, 0.0, 0.0, 0.0 }, accB = accA;
    int i = begin;
    for (; i + 3 < end; i += 4)
    {
        const Quad cc = quadAt (c + i);
        accA += quadAt (a + i) * cc;
        accB += quadAt (b + i) * cc;
    }
    double tailA = 0.0, tailB = 0.0;
    for (; i < end; ++i)
    {
        tailA += a[i] * c[i];
        tailB += b[i] * c[i];
    }
    ac = laneSum (accA) + tailA;
    bc = laneSum (accB) + tailB;
}

} // namespace vesk::modesums
