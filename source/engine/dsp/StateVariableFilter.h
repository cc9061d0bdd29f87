#pragma once

namespace vesk
{

// Two-pole filter in topology-preserving state-variable form for g = tan (pi f / rate) and the
// damping k = 1 / Q: a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2.
struct SvfCoefficients
{
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    double k = 1.0;

    static SvfCoefficients of (double g, double damping) noexcept
    {
        SvfCoefficients c;
        c.k = damping;
        c.a1 = 1.0 / (1.0 + g * (g + damping));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};

// The two integrator states of one such filter.
struct SvfState
{
    double s1 = 0.0, s2 = 0.0;

    // One step of x; returns the high-pass output and leaves the band-pass and low-pass outputs.
    double step (const SvfCoefficients& c, double x, double& band, double& low) noexcept
    {
        const double w3 = x - s2;
        const double w1 = c.a1 * s1 + c.a2 * w3;
        const double w2 = s2 + c.a2 * s1 + c.a3 * w3;
        s1 = 2.0 * w1 - s1;
        s2 = 2.0 * w2 - s2;
        band = w1;
        low = w2;
        return x - c.k * w1 - w2;
    }

    void clear() noexcept { s1 = s2 = 0.0; }
};

} // namespace vesk
