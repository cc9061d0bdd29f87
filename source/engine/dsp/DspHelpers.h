#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vesk::dsp
{

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 6.28318530717958647692;
constexpr double ln1000 = 6.90775527898; // the program's value of ln 1000: 60 dB
constexpr double ln2 = 0.69314718055994530942;

// The equal-power pan law's quarter turn, pi / 4 to 11 digits as the instrument was voiced, and
// the centre gain cos (panQuarterTurn).
constexpr double panQuarterTurn = 0.78539816339;
constexpr double panCentre = 0.7071067811918142;

// tan (wT / 2) of a bilinear transform's pre-warp, held at tan (1.48) from wT = 2.96 on, just
// below Nyquist.
inline double prewarpedTan (double wT) noexcept
{
    return wT > 2.96 ? 10.983379314326065 : std::tan (0.5 * wT);
}

// Rational soft clip x (27 + x^2) / (27 + 9 x^2) on x clamped to -3..3; runs from -1 to 1.
inline double softClip (double x) noexcept
{
    x = x < -3.0 ? -3.0 : (x > 3.0 ? 3.0 : x);
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// 32-bit xorshift (13, 17, 5).
inline std::uint32_t xorshift (std::uint32_t& state) noexcept
{
    std::uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

// Bipolar draw x * 2^-31 - 1.
inline double bipolar (std::uint32_t& state) noexcept
{
    return (double) xorshift (state) * (1.0 / 2147483648.0) - 1.0;
}

// Unipolar draw x * 2^-32.
inline double unipolar (std::uint32_t& state) noexcept
{
    return (double) xorshift (state) * (1.0 / 4294967296.0);
}

// Coefficient k of the one-pole glide or low-pass x += k (in - x) at the angular frequency omega
// in radians per second: k = 1 - e^(-omega / rate). A cut-off f is omega = 2 pi f, a time
// constant tau is omega = 1 / tau.
inline double onePole (double omega, double rate) noexcept
{
    return 1.0 - std::exp (-omega / rate);
}

// Its pole e^(-omega / rate): the feedback of a one-pole written y = p y + (1 - p) x, of a DC
// blocker, or the per-step factor of a decay.
inline double onePolePole (double omega, double rate) noexcept
{
    return std::exp (-omega / rate);
}

// The one-pole coefficient of a time constant divided once by the product, 1 - e^(-1 / (seconds
// rate)): the value of onePole (1 / seconds, rate) but for the last bit, which each unit keeps
// as it was voiced.
inline double onePoleFromTime (double seconds, double rate) noexcept
{
    return 1.0 - std::exp (-1.0 / (seconds * rate));
}

// And its pole e^(-1 / (seconds rate)).
inline double onePolePoleFromTime (double seconds, double rate) noexcept
{
    return std::exp (-1.0 / (seconds * rate));
}

// Linear gain of a level in decibels, 10^(db / 20).
inline double gainFromDb (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

// Per-step factor of a 60 dB decay over time seconds at rate steps per second.
inline double decayFactor (double time, double rate) noexcept
{
    return std::exp (-ln1000 / (time * rate));
}

// A stage whose input is zero and whose states all lie below this has fallen silent: what they
// still add to any output is far below the smallest float, so it may clear them and rest.
constexpr double restFloor = 1.0e-50;

// A decaying state below the rest floor becomes exact zero: without flush-to-zero such a state
// would otherwise settle on a denormal that every later step pays for.
inline void settle (double& v) noexcept
{
    if (std::abs (v) < restFloor)
        v = 0.0;
}

// Largest magnitude in values [0, count), to hold against restFloor.
inline double largestMagnitude (const double* values, int count) noexcept
{
    double m = 0.0;
    for (int i = 0; i < count; ++i)
        m = std::max (m, std::abs (values[i]));
    return m;
}

// A decaying filter state below 1e-15 becomes exact zero.
inline void flushTiny (double& v) noexcept
{
    if (std::abs (v) < 1.0e-15)
        v = 0.0;
}

// The same 64 bits: +0 and -0 differ, and a NaN matches its own bits.
inline bool sameBits (double a, double b) noexcept
{
    std::uint64_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

// Exactly +0.0, the sign bit clear: what a cleared state holds.
inline bool isPositiveZero (double x) noexcept
{
    return x == 0.0 && ! std::signbit (x);
}

inline double clamp (double x, double lo, double hi) noexcept
{
    return x < lo ? lo : (x > hi ? hi : x);
}

// The next value of a counter that only matters modulo a power of two: it wraps inside the
// int32 range instead of overflowing.
inline std::int32_t nextCount (std::int32_t c) noexcept
{
    return (std::int32_t) (((std::uint32_t) c + 1u) & 0x7fffffffu);
}

// One-pole glide x += k (target - x).
inline void glide (double& x, double target, double k) noexcept
{
    x += k * (target - x);
}

// One glide step; true when it left x exactly as it was, so that every further step with the same
// target would too (near its target a glide can stop a step short of it).
inline bool glideStill (double& x, double target, double k) noexcept
{
    const double before = x;
    glide (x, target, k);
    return sameBits (before, x);
}

} // namespace vesk::dsp
