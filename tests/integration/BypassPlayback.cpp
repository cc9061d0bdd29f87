// The host's bypass over a ringing sound: the sound fades out, the engine rests while bypassed and
// takes no notes, and the bypass ends on a clean engine.

#include "HostFixture.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int bypassFrom = 100; // blocks
constexpr int bypassTo = 200;
constexpr int blocks = 300;

enum class Way
{
    hostCall,  // the host calls processBlockBypassed
    parameter  // the host sets the bypass parameter and calls processBlock
};

struct Strike
{
    int block;
    int key;
};

// Program 0 with a 30 s decay and no strike variation, its keys held to the end, no input bus.
juce::AudioBuffer<float> play (const std::vector<Strike>& strikes, bool bypass = false, Way way = Way::hostCall)
{
    auto instance = vesktest::loadPlugin (rate, blockSize);
    juce::AudioBuffer<float> audio (2, blocks * blockSize);
    if (instance == nullptr)
        return audio;

    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (instance->setBusesLayout (layout));
    for (const auto& [id, value] : { std::pair<const char*, const char*> { "decaySec", "30" }, { "humanize", "0" } })
        EXPECT_TRUE (veskhost::PluginHost::setParameterFromText (*instance, id, value)) << id;
    auto* bypassParameter = instance->getBypassParameter();
    EXPECT_NE (bypassParameter, nullptr);
    instance->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        for (const auto& s : strikes)
            if (s.block == b)
                midi.addEvent (juce::MidiMessage::noteOn (1, s.key, (juce::uint8) 100), 0);

        const bool bypassed = bypass && b >= bypassFrom && b < bypassTo;
        block.clear();
        if (way == Way::parameter && bypassParameter != nullptr && bypass && (b == bypassFrom || b == bypassTo))
            bypassParameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        if (bypassed && way == Way::hostCall)
            instance->processBlockBypassed (block, midi);
        else
            instance->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }
    instance->releaseResources();
    return audio;
}

// How much an event stands out: the peak of an order-32 linear predictor's residual over the 1024
// samples from t against the residual's RMS over the 1024 samples before, in dB. The predictor is
// fitted to the 2048 samples before t (autocorrelation method, Hann window).
double predictorScoreDb (const float* x, int t)
{
    constexpr int order = 32, fit = 2048, before = 1024, after = 1024;
    double r[order + 1] {};
    std::vector<double> w ((size_t) fit);
    for (int i = 0; i < fit; ++i)
        w[(size_t) i] = x[t - fit + i] * (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (i + 0.5) / fit));
    for (int k = 0; k <= order; ++k)
        for (int i = k; i < fit; ++i)
            r[k] += w[(size_t) i] * w[(size_t) (i - k)];
    r[0] *= 1.0 + 1.0e-9;

    double a[order + 1] { 1.0 }, previous[order + 1] {};
    double error = r[0];
    for (int m = 1; m <= order && error > 0.0; ++m)
    {
        double acc = r[m];
        for (int k = 1; k < m; ++k)
            acc += a[k] * r[m - k];
        const double reflection = -acc / error;
        std::copy (std::begin (a), std::end (a), std::begin (previous));
        for (int k = 1; k < m; ++k)
            a[k] = previous[k] + reflection * previous[m - k];
        a[m] = reflection;
        error *= 1.0 - reflection * reflection;
    }

    const auto residual = [&] (int n) {
        double e = x[n];
        for (int k = 1; k <= order; ++k)
            e += a[k] * x[n - k];
        return e;
    };
    double sum = 0.0, peak = 0.0;
    for (int n = t - before; n < t; ++n)
        sum += residual (n) * residual (n);
    for (int n = t; n < t + after; ++n)
        peak = std::max (peak, std::abs (residual (n)));
    return 20.0 * std::log10 (peak / std::sqrt (sum / before));
}

float peakOf (const juce::AudioBuffer<float>& audio, int start, int length)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, audio.getMagnitude (ch, start, length));
    return peak;
}
} // namespace

TEST (BypassPlayback, FadesOutRestsTakesNoNotesAndEndsOnACleanEngine)
{
    const int on = bypassFrom * blockSize, off = bypassTo * blockSize;
    const std::vector<Strike> held { { 0, 60 }, { 20, 64 } };
    const auto control = play (held);
    const double baseline = predictorScoreDb (control.getReadPointer (0), on);
    ASSERT_GT (peakOf (control, on, blockSize), 0.01f) << "the keys must ring at the bypass";

    // A strike after the bypass sounds as on a fresh instance.
    const int after = bypassTo + 40;
    const float freshPeak = peakOf (play ({ { after, 67 } }), after * blockSize, 9600);

    auto strikes = held;
    strikes.push_back ({ (bypassFrom + bypassTo) / 2, 62 }); // taken by no one
    strikes.push_back ({ after, 67 });
    for (const auto way : { Way::hostCall, Way::parameter })
    {
        SCOPED_TRACE (way == Way::hostCall ? "processBlockBypassed" : "the bypass parameter");
        const auto audio = play (strikes, true, way);

        EXPECT_LT (predictorScoreDb (audio.getReadPointer (0), on), baseline + 3.0) << "baseline " << baseline;
        const int faded = on + (int) (0.005 * rate) + 1;
        EXPECT_EQ (peakOf (audio, faded, off - faded), 0.0f) << "the engine rests while bypassed";
        EXPECT_LT (peakOf (audio, off, after * blockSize - off), 1.0e-6f) << "nothing resumes after the bypass";
        EXPECT_NEAR (juce::Decibels::gainToDecibels (peakOf (audio, after * blockSize, 9600) / freshPeak), 0.0, 1.0);
    }
}
