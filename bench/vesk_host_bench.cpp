// Cost of the whole plug-in through the headless host and the real bundle, as a fraction of real
// time (1.0 = one core fully busy) and as a multiple of the reference kernel timed in the same
// run, with a hash of each render: the engine benchmark's main cases, played as a host plays them.
// Usage: vesk_host_bench [name-filter] [repeats]

#include "CostTable.h"
#include "OutputHash.h"

#include "HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
enum class Patch
{
    programZero,
    chaosOrbitFmShimmer, // the voice's expensive paths on top of program 0
    dearest              // every parameter at its maximum, the arpeggiator off
};

struct HostCase
{
    const char* name;
    double sampleRate;
    int notes;
    Patch patch;
};

const HostCase kCases[] = {
    { "host/idle, 48 kHz", 48000.0, 0, Patch::programZero },
    { "host/1 voice, 48 kHz", 48000.0, 1, Patch::programZero },
    { "host/16 voices, 48 kHz", 48000.0, 16, Patch::programZero },
    { "host/16 chaos+orbit+fm+shimmer, 48 kHz", 48000.0, 16, Patch::chaosOrbitFmShimmer },
    { "host/idle, 96 kHz", 96000.0, 0, Patch::programZero },
    { "host/1 voice, 96 kHz", 96000.0, 1, Patch::programZero },
    { "host/16 voices, 96 kHz", 96000.0, 16, Patch::programZero },
    { "host/dearest patch, 12 notes, 48 kHz", 48000.0, 12, Patch::dearest },
    { "host/dearest patch, 12 notes, 96 kHz", 96000.0, 12, Patch::dearest },
};

constexpr double kSeconds = 4.0;

veskhost::RenderJob jobFor (const HostCase& c)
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
    if (c.patch == Patch::chaosOrbitFmShimmer)
        job.parameters = { { "modalChaos", "0.6" }, { "modalOrbit", "0.6" }, { "modalFmDepth", "0.4" },
                           { "crashShimmer", "0.5" } };
    return job;
}

void setEveryParameterToItsMaximum (juce::AudioPluginInstance& instance)
{
    auto* bypass = instance.getBypassParameter();
    auto* arp = veskhost::PluginHost::findParameter (instance, "arpEnabled");
    for (auto* p : instance.getParameters())
        if (p != bypass && p != arp && p->getName (64) != "Program")
            p->setValueNotifyingHost (1.0f);
}

// One render on a fresh instance (loading it not counted), and the hash of its output.
veskbench::RenderTime timeRender (veskhost::PluginHost& host, const HostCase& c, OutputHash& hash)
{
    const auto job = jobFor (c);
    juce::String error;
    auto instance = host.createInstance (c.sampleRate, job.blockSize, error);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "cannot load the bundle: %s\n", error.toRawUTF8());
        std::exit (1);
    }
    if (c.patch == Patch::dearest)
        setEveryParameterToItsMaximum (*instance);

    const auto t0 = std::chrono::steady_clock::now();
    const auto result = veskhost::PluginHost::renderWith (*instance, job);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    if (! result.ok())
    {
        std::fprintf (stderr, "render failed: %s\n", result.error.toRawUTF8());
        std::exit (1);
    }

    hash = OutputHash {};
    for (int ch = 0; ch < result.audio.getNumChannels(); ++ch)
        for (int i = 0; i < result.audio.getNumSamples(); ++i)
            hash.add (result.audio.getSample (ch, i));
    return { took.count(), kSeconds };
}
} // namespace

int main (int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    juce::ScopedJuceInitialiser_GUI juce;
    veskhost::PluginHost host (juce::File (VESK_BUNDLE_PATH));

    veskbench::printCostHeader();
    for (const auto& c : kCases)
    {
        if (std::strstr (c.name, filter) == nullptr)
            continue;
        OutputHash hash;
        const auto cost = veskbench::measureAgainstReference (repeats, [&] { return timeRender (host, c, hash); });
        veskbench::printCostRow (c.name, cost, hash.text());
    }
    return 0;
}
