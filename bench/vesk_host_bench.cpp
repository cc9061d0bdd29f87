// Cost of the whole plug-in through the headless host and the real bundle, as a fraction of real
// time (1.0 = one core fully busy): idle, one held note and 16 held notes of the default patch.
// Usage: vesk_host_bench [name-filter] [repeats]

#include "HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct HostCase
{
    const char* name;
    double sampleRate;
    int notes;
};

const HostCase kCases[] = {
    { "host/idle, 48 kHz", 48000.0, 0 },      { "host/1 voice, 48 kHz", 48000.0, 1 },
    { "host/16 voices, 48 kHz", 48000.0, 16 }, { "host/idle, 96 kHz", 96000.0, 0 },
    { "host/1 voice, 96 kHz", 96000.0, 1 },   { "host/16 voices, 96 kHz", 96000.0, 16 },
};

constexpr double kSeconds = 4.0;

// Seconds of wall time for one render on a fresh instance (loading the instance not counted).
double timeRender (veskhost::PluginHost& host, const HostCase& c)
{
    veskhost::RenderJob job;
    job.sampleRate = c.sampleRate;
    job.blockSize = 512;
    job.numSamples = (juce::int64) (kSeconds * c.sampleRate);
    job.inputChannels = 0;
    for (int v = 0; v < c.notes; ++v)
    {
        veskhost::RenderEvent e;
        e.number = 48 + (v * 7) % 36;
        e.value = 108;
        e.sample = 0;
        e.length = job.numSamples;
        job.events.push_back (e);
    }

    juce::String error;
    auto instance = host.createInstance (c.sampleRate, job.blockSize, error);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        std::exit (1);
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto result = veskhost::PluginHost::renderWith (*instance, job);
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    if (! result.ok())
    {
        std::fprintf (stderr, "render failed: %s\n", result.error.toRawUTF8());
        std::exit (1);
    }
    return dt.count();
}
} // namespace

int main (int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    juce::ScopedJuceInitialiser_GUI juce;
    veskhost::PluginHost host (juce::File (VESK_BUNDLE_PATH));

    std::printf ("%-36s %12s %12s\n", "case", "audio s", "x real time");
    for (const auto& c : kCases)
    {
        if (std::strstr (c.name, filter) == nullptr)
            continue;
        double best = 1e30;
        for (int k = 0; k < repeats; ++k)
            best = std::min (best, timeRender (host, c));
        std::printf ("%-36s %12.2f %12.4f\n", c.name, kSeconds, best / kSeconds);
    }
    return 0;
}
