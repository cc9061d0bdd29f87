#pragma once

namespace vesk
{

// One-pole DC blocker: y = x - x[n-1] + pole y[n-1], or with the pass-band gain (1 + pole) / 2
// as y = gain (x - x[n-1]) + pole y[n-1].
struct DcBlocker
{
    double in = 0.0, out = 0.0; // the previous input and output

    double process (double x, double pole) noexcept
    {
        const double y = x - in + pole * out;
        in = x;
        out = y;
        return y;
    }

    double processScaled (double x, double gain, double pole) noexcept
    {
        const double y = gain * (x - in) + pole * out;
        in = x;
        out = y;
        return y;
    }

    void clear() noexcept { in = out = 0.0; }
};

} // namespace vesk
