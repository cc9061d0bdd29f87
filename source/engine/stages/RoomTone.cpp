/*
 * Makes a stereo noise floor from two separately seeded generators, each filtered by three
 * one-pole sums and two low-pass steps, whose states advance only while the header's process lets
 * sound run.
 */
#include "engine/stages/RoomTone.h"

#include "engine/dsp/DspHelpers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vesk
{

namespace
{
double roomNoiseStep (std::uint32_t& state, double* f, double z) noexcept
{
    const double n = dsp::bipolar (state);
    f[0] = 0.997 * f[0] + 0.029 * n;
    f[1] = 0.985 * f[1] + 0.0325 * n;
    f[2] = 0.95 * f[2] + 0.048 * n;
    f[3] += z * (f[0] + f[1] + f[2] - f[3]);
    f[4] += z * (f[3] - f[4]);
    return f[4];
}
} // namespace

void RoomTone::prepare (double rate) noexcept
{
    sampleRate = rate;
    clear();
}

void RoomTone::clear() noexcept
{
    std::fill (std::begin (left), std::end (left), 0.0);
    std::fill (std::begin (right), std::end (right), 0.0);
    phase = 0.0;
}

void RoomTone::sound (double hall, double& noiseLeft, double& noiseRight) noexcept
{
    const double h = dsp::clamp (hall, 0.0, 1.0);
    const double rate = sampleRate;
    // The 0.25 cap takes over at rates below about 23.9 kHz.
    const double z = std::min (dsp::twoPi * 950.0 / rate, 0.25);
    const double l = roomNoiseStep (randomLeft, left, z);
    const double r = roomNoiseStep (randomRight, right, z);

    phase += dsp::twoPi * 0.14 / rate;
    if (phase > dsp::twoPi)
        phase -= dsp::twoPi;
    // The wobble moves between 0.84 and 1 about once in seven seconds; squaring h makes half the
    // hall amount a quarter of the level.
    const double g = (0.92 + 0.08 * std::sin (phase)) * 0.0036 * h * h;
    noiseLeft = l * g;
    noiseRight = r * g;
}

} // namespace vesk
