#pragma once

#include "RenderedAudio.h"
#include "SpectrumPeak.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// What a listener hears at an event, in numbers: each measure compares a render with the event
// against its level before the event or against a render without it.
namespace vesktest::figures
{

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (std::max (ratio, 1e-30));
}

// Level of an amplitude against full scale.
inline double dbfs (double amplitude)
{
    return decibels (amplitude);
}

// The sum of the channels, as one signal over the whole render.
inline std::vector<double> mid (const juce::AudioBuffer<float>& audio)
{
    return midOrSide (audio, 0, audio.getNumSamples());
}

inline float peakOver (const juce::AudioBuffer<float>& audio, int begin, int end)
{
    float peak = 0.0f;
    end = std::min (end, audio.getNumSamples());
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = std::max (begin, 0); i < end; ++i)
            peak = std::max (peak, std::abs (audio.getSample (ch, i)));
    return peak;
}

// The first sample from which every later sample of both channels stays below the level
// (the render's length when the last sample is still above it).
inline int fallsBelowAt (const juce::AudioBuffer<float>& audio, double level)
{
    for (int i = audio.getNumSamples(); i-- > 0;)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (std::abs (audio.getSample (ch, i)) >= level)
                return i + 1;
    return 0;
}

// --- The predictor score ------------------------------------------------------------------------
// A 32nd-order linear predictor fitted on the 2048 samples before the event (autocorrelation
// method, no window) models the sound as it rings; its residual is what the sound did that its
// past did not foretell. The score is the residual's peak over the 256 samples from the event
// against its RMS over the fit: 8 to 11 dB where nothing happens, about 38 dB where a chord is cut
// to zero in one sample, and no more than where nothing happens for a fade of 1 ms or longer. (A
// Hann-windowed fit models the ringing some 45 dB closer, and then scores even a 5 ms fade 11 dB
// over its baseline.) Before a residual of digital silence the level counts as 1e-7 (-140 dB), so
// a jump out of silence scores finitely.
constexpr int predictorOrder = 32;
constexpr int predictorFit = 2048;
constexpr int predictorLook = 256;
constexpr double silentResidual = 1e-7;

// Coefficients a[1..order] of x[n] + sum a[k] x[n-k] = residual, by Levinson-Durbin.
inline std::vector<double> predictorFor (const std::vector<double>& x, int begin, int end)
{
    std::vector<double> r (predictorOrder + 1, 0.0);
    for (int lag = 0; lag <= predictorOrder; ++lag)
        for (int i = begin + lag; i < end; ++i)
            r[(size_t) lag] += x[(size_t) i] * x[(size_t) (i - lag)];
    r[0] *= 1.0 + 1e-9; // keeps the recursion stable on a few pure partials

    std::vector<double> a (predictorOrder + 1, 0.0), previous;
    a[0] = 1.0;
    double error = r[0];
    for (int m = 1; m <= predictorOrder && error > 0.0; ++m)
    {
        double acc = r[(size_t) m];
        for (int k = 1; k < m; ++k)
            acc += a[(size_t) k] * r[(size_t) (m - k)];
        const double reflection = -acc / error;
        previous = a;
        for (int k = 1; k < m; ++k)
            a[(size_t) k] = previous[(size_t) k] + reflection * previous[(size_t) (m - k)];
        a[(size_t) m] = reflection;
        error *= 1.0 - reflection * reflection;
    }
    return a;
}

inline double residualAt (const std::vector<double>& x, const std::vector<double>& a, int n)
{
    double e = x[(size_t) n];
    for (int k = 1; k <= predictorOrder; ++k)
        e += a[(size_t) k] * x[(size_t) (n - k)];
    return e;
}

// The score (dB) of an event at sample `at` of the signal.
inline double predictorScore (const std::vector<double>& x, int at)
{
    const int begin = at - predictorFit;
    const auto a = predictorFor (x, begin, at);
    double sum = 0.0;
    for (int n = begin + predictorOrder; n < at; ++n)
        sum += residualAt (x, a, n) * residualAt (x, a, n);
    const double before = std::sqrt (sum / (predictorFit - predictorOrder));

    double peak = 0.0;
    for (int n = at; n < std::min (at + predictorLook, (int) x.size()); ++n)
        peak = std::max (peak, std::abs (residualAt (x, a, n)));
    return decibels (peak / std::max (before, silentResidual));
}

// --- Band level above 10 kHz --------------------------------------------------------------------
// The signal through a fourth-order Butterworth high-pass at 10 kHz (two biquads).
inline std::vector<double> above10k (const std::vector<double>& x, double rate)
{
    std::vector<double> y = x;
    for (const double q : { 0.5411961001461969, 1.3065629648763766 })
    {
        const double w = 2.0 * M_PI * 10000.0 / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
        const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : y)
        {
            const double in = v;
            v = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = v;
        }
    }
    return y;
}

// The loudest 1 ms of the band above 10 kHz in the 20 ms from `at` (RMS of 1 ms frames).
inline double burstAbove10k (const juce::AudioBuffer<float>& audio, int at, double rate)
{
    const auto band = above10k (mid (audio), rate);
    const int frame = (int) std::lround (0.001 * rate);
    double loudest = 0.0;
    for (int start = at; start + frame <= std::min (at + (int) (0.02 * rate), (int) band.size()); start += frame / 2)
    {
        double sum = 0.0;
        for (int i = start; i < start + frame; ++i)
            sum += band[(size_t) i] * band[(size_t) i];
        loudest = std::max (loudest, std::sqrt (sum / frame));
    }
    return loudest;
}

// --- Envelopes ----------------------------------------------------------------------------------
// RMS of both channels over consecutive 50 ms frames.
inline std::vector<double> envelope50ms (const juce::AudioBuffer<float>& audio, double rate)
{
    const int frame = (int) std::lround (0.05 * rate);
    std::vector<double> out;
    for (int start = 0; start + frame <= audio.getNumSamples(); start += frame)
        out.push_back (std::sqrt (channelEnergy (audio, start, start + frame) / (2.0 * frame)));
    return out;
}

// Calls each (frame, its middle in seconds) for the 50 ms frames of [begin, end) seconds.
template <typename Each>
void forFrames (size_t frames, double begin, double end, Each&& each)
{
    for (size_t f = (size_t) std::ceil (begin / 0.05); f < frames && (f + 1) * 0.05 <= end; ++f)
        each (f, ((double) f + 0.5) * 0.05);
}

// The frames of [begin, end) seconds where the render with the event and the one without it
// differ most, in dB (event over control, signed), each gap taken from centre (t), the gap
// expected at the frame's middle t (none by default).
inline double widestFrameGap (const std::vector<double>& event, const std::vector<double>& control, double begin,
                              double end, const std::function<double (double)>& centre = {})
{
    double widest = 0.0;
    forFrames (std::min (event.size(), control.size()), begin, end, [&] (size_t f, double t) {
        const double gap = decibels (event[f] / std::max (control[f], 1e-30)) - (centre ? centre (t) : 0.0);
        if (std::abs (gap) > std::abs (widest))
            widest = gap;
    });
    return widest;
}

// The mean level of the frames of [begin, end) seconds, in dB.
inline double meanFrameDb (const std::vector<double>& envelope, double begin, double end)
{
    double sum = 0.0;
    int count = 0;
    forFrames (envelope.size(), begin, end, [&] (size_t f, double) {
        sum += decibels (envelope[f]);
        ++count;
    });
    return count > 0 ? sum / count : 0.0;
}

// --- Pitch --------------------------------------------------------------------------------------
// The strongest partial above 40 Hz in the 32768 samples from `begin`: the highest bin of the
// spectrum, refined on a fine grid around it.
inline double strongestPartialHz (const juce::AudioBuffer<float>& audio, int begin, double rate)
{
    constexpr int length = 32768;
    const auto x = midOrSide (audio, begin, begin + length);
    const auto peaks = vesk::test::strongestPeaks (vesk::test::magnitudeSpectrum (x), rate / length, 1, 40.0);
    if (peaks.empty())
        return 0.0;
    return vesk::test::peakFrequency (x, peaks.front().frequency, rate, 10.0);
}

} // namespace vesktest::figures
