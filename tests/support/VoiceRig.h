#pragma once

#include "engine/voice/ModalVoice.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace vesk::test
{

// One voice on its own: prepared as the engine prepares voice 0, struck, and pulled sample by sample.
struct VoiceRig
{
    static constexpr double rate = 48000.0;

    std::unique_ptr<ModalVoice> voice = std::make_unique<ModalVoice>();
    VoiceSettings settings = defaultPatch;
    std::uint64_t stamp = 0;

    explicit VoiceRig (double sampleRate = rate, std::uint32_t seed = 0x9e3779b9u)
    {
        voice->prepare (sampleRate, seed);
    }

    ModalVoice& v() { return *voice; }

    void strike (int note, double velocity, int channel = 1, bool matchChannel = false, double tableFrequency = -1.0)
    {
        voice->strike (note, settings, ++stamp, channel, matchChannel, velocity, tableFrequency);
    }

    void release()
    {
        voice->held = 0;
        voice->released = 1;
    }

    struct Frame
    {
        double centre = 0, left = 0, right = 0, low = 0, high = 0;
        double mono() const { return centre + left + right; }
    };

    Frame render (double external = 0.0, double coupling = 0.0)
    {
        Frame f;
        voice->renderSample (settings, f.centre, f.left, f.right, f.low, f.high, external, coupling);
        return f;
    }

    // Centre + left + right of the next n samples.
    std::vector<double> renderMono (int n)
    {
        std::vector<double> out ((size_t) n);
        for (auto& s : out)
            s = render().mono();
        return out;
    }

    // Samples until the voice is inactive, or -1 when it still sounds after limit samples.
    int samplesUntilEnd (int limit)
    {
        for (int n = 0; n < limit; ++n)
        {
            if (! voice->active)
                return n;
            render();
        }
        return voice->active ? -1 : limit;
    }
};

// Magnitude spectrum of a Hann-windowed block (length a power of two).
inline std::vector<double> magnitudeSpectrum (const std::vector<double>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> a (n);
    for (size_t i = 0; i < n; ++i)
        a[i] = x[i] * (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) n));
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> w = std::polar (1.0, -2.0 * M_PI / (double) len);
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto u = a[i + k], t = a[i + k + len / 2] * wk;
                a[i + k] = u + t;
                a[i + k + len / 2] = u - t;
            }
        }
    }
    std::vector<double> mag (n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        mag[i] = std::abs (a[i]);
    return mag;
}

struct Peak
{
    double frequency;
    double magnitude;
};

// The strongest local maxima of a spectrum, strongest first, with parabolic interpolation.
inline std::vector<Peak> strongestPeaks (const std::vector<double>& mag, double binHz, size_t count, double minHz = 20.0)
{
    std::vector<Peak> peaks;
    for (size_t i = 2; i + 2 < mag.size(); ++i)
    {
        if ((double) i * binHz < minHz)
            continue;
        if (mag[i] > mag[i - 1] && mag[i] >= mag[i + 1] && mag[i] > mag[i - 2] && mag[i] >= mag[i + 2])
        {
            const double a = std::log (mag[i - 1] + 1e-30), b = std::log (mag[i] + 1e-30), c = std::log (mag[i + 1] + 1e-30);
            const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
            peaks.push_back ({ ((double) i + offset) * binHz, mag[i] });
        }
    }
    std::sort (peaks.begin(), peaks.end(), [] (const Peak& p, const Peak& q) { return p.magnitude > q.magnitude; });
    if (peaks.size() > count)
        peaks.resize (count);
    return peaks;
}

} // namespace vesk::test
