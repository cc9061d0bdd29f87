/*
 * Bends the voice buses through a sine of a saturated input, with state smoothing centre, left and
 * right from frame to frame.
 */
#include "engine/stages/WaveFolder.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

namespace
{
struct Folder
{
    double s, K, a;

    // At s = 0 the result is x itself. At s = 1 the dry part is gone, K is 5.4 and the output
    // stays within 0.544.
    double operator() (double x) const noexcept { return (1.0 - s) * x + a * std::sin (K * std::tanh (0.92 * x)); }
};
} // namespace

void WaveFolder::prepare (double sampleRate, double amount) noexcept
{
    clear();
    current = amount;
    // The glide's time constant is 6 ms.
    smoothing = dsp::onePole (1.0 / 0.006, sampleRate);
}

void WaveFolder::clear() noexcept
{
    std::fill (std::begin (state), std::end (state), 0.0);
}

void WaveFolder::fold (VoiceBuses& b) noexcept
{
    const double s = current;
    double* y = state;
    const Folder fold { s, 1.0 + 4.4 * s * s, 0.68 * s / (1.0 + 0.25 * s) };
    y[0] += 0.72 * (fold (b.C) - y[0]);
    y[1] += 0.72 * (fold (b.L) - y[1]);
    y[2] += 0.72 * (fold (b.R) - y[2]);
    b.C = y[0];
    b.L = y[1];
    b.R = y[2];
    if (std::abs (b.SL) + std::abs (b.SR) > 1e-9)
    {
        b.SL = fold (b.SL);
        b.SR = fold (b.SR);
    }
}

} // namespace vesk
