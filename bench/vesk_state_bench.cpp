// Time of one state restore (the host's state call), for a normal state and for states that carry
// a long Scala text: within the 1 MiB limit and far beyond it.
// Usage: vesk_state_bench [name-filter] [repeats]

#include "processor/VeskEngineProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A valid scale followed by comment lines, so that the text is mostly line breaks.
juce::String longScalaText (int commentLines)
{
    juce::String text ("! long.scl\nLong comments\n 2\n!\n 3/2\n 2/1\n");
    text += juce::String::repeatedString ("!\n", commentLines);
    return text;
}

juce::MemoryBlock stateWithScala (const juce::String& sclText)
{
    vesk::VeskEngineProcessor p;
    {
        const juce::ScopedLock lock (p.messageLock);
        p.customSclText = sclText;
        p.customScaleName = "long";
    }
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

struct StateCase
{
    const char* name;
    int commentLines; // -1: the state of a fresh instance
};

const StateCase kCases[] = {
    { "restore/normal state", -1 },
    { "restore/400000-line Scala text (0.8 MB)", 400000 },
    { "restore/2.5M-line Scala text (5 MB)", 2500000 },
};

double timeRestore (const juce::MemoryBlock& chunk)
{
    vesk::VeskEngineProcessor p;
    const auto t0 = std::chrono::steady_clock::now();
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
    return dt.count();
}
} // namespace

int main (int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : "";
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;

    juce::ScopedJuceInitialiser_GUI juce;

    double normal = 0.0;
    std::printf ("%-44s %10s %10s %12s\n", "case", "chunk MB", "seconds", "x normal");
    for (const auto& c : kCases)
    {
        const bool isNormal = c.commentLines < 0;
        if (! isNormal && std::strstr (c.name, filter) == nullptr)
            continue;
        const auto chunk = stateWithScala (isNormal ? juce::String() : longScalaText (c.commentLines));
        double best = 1e30;
        for (int k = 0; k < repeats; ++k)
            best = std::min (best, timeRestore (chunk));
        if (isNormal)
            normal = best;
        std::printf ("%-44s %10.2f %10.4f %12.1f\n", c.name, (double) chunk.getSize() / 1e6, best, best / normal);
    }
    return 0;
}
