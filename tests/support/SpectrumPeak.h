/*
 * Finds the frequencies of spectral peaks in two ways. peakFrequency starts from a known guess: it
 * windows the signal, evaluates a single-frequency transform on a grid of nearby frequencies and
 * then narrows the bracket around the best one, so its result is not tied to bins.
 * magnitudeSpectrum and strongestPeaks need no guess: an FFT gives all bins at once, and local
 * maxima are refined between bins. The caller links those two by passing the bin width, which is
 * the sample rate divided by the block length.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace vesk::test
{

// Divides by size - 1, so both end samples get weight zero: five samples are weighted 0, 0.5, 1,
// 0.5, 0. The signal needs at least two samples.
inline std::vector<double> hannWindowed (const std::vector<double>& x)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = x[i] * (0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (x.size() - 1)));
    return y;
}

// Magnitude of the transform of an already windowed x at frequency hz.
inline double magnitudeAt (const std::vector<double>& windowed, double hz, double rate)
{
    const double w = 2.0 * 3.14159265358979323846 * hz / rate;
    // One fixed rotation per sample replaces a cosine and sine call per sample. The negative sine
    // gives the forward transform's sign.
    const double stepRe = std::cos (w), stepIm = -std::sin (w);
    double pRe = 1.0, pIm = 0.0, re = 0.0, im = 0.0;
    for (size_t i = 0; i < windowed.size(); ++i)
    {
        re += windowed[i] * pRe;
        im += windowed[i] * pIm;
        // Held in a temporary because the next line still needs the old pRe.
        const double nRe = pRe * stepRe - pIm * stepIm;
        pIm = pRe * stepIm + pIm * stepRe;
        pRe = nRe;
        // Rounding slowly changes the phasor's length, so every 1024 samples it is scaled back to
        // one; its angle is kept.
        if ((i & 1023) == 1023)
        {
            const double norm = 1.0 / std::sqrt (pRe * pRe + pIm * pIm);
            pRe *= norm;
            pIm *= norm;
        }
    }
    return std::sqrt (re * re + im * im);
}

// The frequency of the strongest peak within +-rangeCents of guess: a grid search refined
// by golden-section search around the best grid point.
inline double peakFrequency (const std::vector<double>& signal, double guess, double rate, double rangeCents = 40.0)
{
    const std::vector<double> x = hannWindowed (signal);
    const int gridPoints = 41;
    // Cents are a ratio, so the range is not symmetric in hertz: 40 cents around 440 Hz runs from
    // about 429.95 to 450.28, a grid step of about 0.51 Hz.
    const double lo = guess * std::pow (2.0, -rangeCents / 1200.0);
    const double hi = guess * std::pow (2.0, rangeCents / 1200.0);
    const double step = (hi - lo) / (gridPoints - 1);
    double best = lo, bestMagnitude = -1.0;
    for (int i = 0; i < gridPoints; ++i)
    {
        const double f = lo + step * i;
        const double m = magnitudeAt (x, f, rate);
        if (m > bestMagnitude)
        {
            bestMagnitude = m;
            best = f;
        }
    }

    const double ratio = 0.6180339887498949;
    // The bracket reaches one grid step to either side of the best point, so a peak at the edge of
    // the range may be found slightly outside it.
    double a = best - step, b = best + step;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double mc = magnitudeAt (x, c, rate), md = magnitudeAt (x, d, rate);
    for (int i = 0; i < 40; ++i)
    {
        // The golden ratio lets one inner point serve again in the smaller bracket, so each pass
        // costs one new transform. Forty passes shrink the bracket by about 4e-9.
        if (mc > md)
        {
            b = d;
            d = c;
            md = mc;
            c = b - ratio * (b - a);
            mc = magnitudeAt (x, c, rate);
        }
        else
        {
            a = c;
            c = d;
            mc = md;
            d = a + ratio * (b - a);
            md = magnitudeAt (x, d, rate);
        }
    }
    return 0.5 * (a + b);
}

inline double centsBetween (double f, double reference) { return 1200.0 * std::log2 (f / reference); }

// Magnitude spectrum of a Hann-windowed block (length a power of two).
inline std::vector<double> magnitudeSpectrum (const std::vector<double>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> a (n);
    for (size_t i = 0; i < n; ++i)
        a[i] = x[i] * (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) n));
    // Puts the input into bit-reversed order, which the in-place butterflies below need. j counts
    // with its bits mirrored: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j
    // keeps a pair from being swapped back.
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
    // For real input the upper half mirrors the lower one, so only bins below Nyquist are
    // returned.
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
    // Two neighbours are read on each side. Writing the bound as i + 2 < size avoids unsigned
    // wrap-around on very short spectra.
    for (size_t i = 2; i + 2 < mag.size(); ++i)
    {
        if ((double) i * binHz < minHz)
            continue;
        // Strict towards the left and loose towards the right, so two equal top bins give one
        // peak, not two or none.
        if (mag[i] > mag[i - 1] && mag[i] >= mag[i + 1] && mag[i] > mag[i - 2] && mag[i] >= mag[i + 2])
        {
            const double a = std::log (mag[i - 1] + 1e-30), b = std::log (mag[i] + 1e-30), c = std::log (mag[i + 1] + 1e-30);
            // The vertex of the parabola through three log magnitudes, in bins from i: logs 0, 2,
            // 1 give +0.17. Only the frequency is interpolated; the stored magnitude is the bin's
            // own.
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
