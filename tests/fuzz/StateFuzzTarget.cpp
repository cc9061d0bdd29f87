// Fuzz target of the state reader: the bytes as a host's state chunk through the processor's state
// call, and as the text of a user preset file. A chunk the reader refuses must not be restored; a
// state that restores must save, restore and save again to the same bytes.

#include "presets/StateXmlReader.h"
#include "processor/VeskEngineProcessor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
struct Rig
{
    juce::ScopedJuceInitialiser_GUI juce;
    vesk::VeskEngineProcessor processor;
};

juce::MemoryBlock saved (vesk::VeskEngineProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzz target: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;
    static Rig rig;
    auto& p = rig.processor;

    const bool readable = vesk::readStateChunkXml (data, (int) size) != nullptr;
    const int restores = p.presetChangeCounter.load();
    p.setStateInformation (data, (int) size);
    if (! readable)
    {
        // Every restore moves the counter; the state calls without one change nothing.
        if (p.presetChangeCounter.load() != restores)
            fail ("a refused chunk was restored");
    }
    else
    {
        const auto once = saved (p);
        p.setStateInformation (once.getData(), (int) once.getSize());
        if (saved (p) != once)
            fail ("a restored state saved, restored and saved again to other bytes");
    }

    vesk::readStateXml (reinterpret_cast<const char*> (data), size);
    return 0;
}
