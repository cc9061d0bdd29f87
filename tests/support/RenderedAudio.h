#pragma once

#include "SpectrumPeak.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Measurements on a rendered stereo buffer: mid and side signals, energies, spectral lines and bands.
namespace vesktest
{

// Left + right (sign +1) or left - right (sign -1) over [begin, end).
inline std::vector<double> midOrSide (const juce::AudioBuffer<float>& audio, int begin, int end, int sign = 1)
{
    std::vector<double> x ((size_t) (end - begin));
    for (int i = begin; i < end; ++i)
        x[(size_t) (i - begin)] = (double) audio.getSample (0, i) + sign * (double) audio.getSample (1, i);
    return x;
}

inline double energyOf (const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return sum;
}

// Energy of one channel, or of both when channel is -1.
inline double channelEnergy (const juce::AudioBuffer<float>& audio, int begin, int end, int channel = -1)
{
    double sum = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        if (channel < 0 || channel == ch)
            for (int i = begin; i < end; ++i)
                sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
    return sum;
}

// Magnitude of the mid signal at one frequency over [begin, end), Hann-windowed.
inline double lineAt (const juce::AudioBuffer<float>& audio, double hz, int begin, int end, double rate)
{
    return vesk::test::magnitudeAt (vesk::test::hannWindowed (midOrSide (audio, begin, end)), hz, rate);
}

// Spectral energy of the mid signal between lo and hi Hz over n samples from begin (n a power of two).
inline double bandEnergy (const juce::AudioBuffer<float>& audio, double lo, double hi, int begin, int n, double rate)
{
    const auto magnitude = vesk::test::magnitudeSpectrum (midOrSide (audio, begin, begin + n));
    double sum = 0.0;
    for (size_t k = 0; k < magnitude.size(); ++k)
    {
        const double f = (double) k * rate / n;
        if (f >= lo && f < hi)
            sum += magnitude[k] * magnitude[k];
    }
    return sum;
}

// The first sample at which the two renders differ on either channel, or -1.
inline int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    const int n = std::min (a.getNumSamples(), b.getNumSamples());
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

inline bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    return a.getNumSamples() == b.getNumSamples() && firstDifference (a, b) < 0;
}

// on / off, finite when off is exactly 0.
inline double ratioOf (double on, double off)
{
    return on / std::max (off, 1e-30);
}

inline double noteHz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

} // namespace vesktest
