#pragma once

#include "SpectrumPeak.h"
#include "engine/voice/ModalVoice.h"

#include <algorithm>
#include <cmath>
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

} // namespace vesk::test
