#pragma once

namespace vesk::dsp
{

// One section of the one-multiplier all-pass: y = s - g x, then s = x + g y. Returns y.
inline double allPass (double& state, double x, double g) noexcept
{
    const double y = state - g * x;
    state = x + g * y;
    return y;
}

} // namespace vesk::dsp
