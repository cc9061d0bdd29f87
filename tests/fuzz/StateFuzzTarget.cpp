// Fuzz target of the state reader: the bytes as a host's state chunk through the processor's state
// call, and as the text of a user preset file. A chunk the reader refuses must leave the state as
// it was; a state that restores must save, restore and save again to the same bytes.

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
    const auto before = saved (p);
    p.setStateInformation (data, (int) size);
    const auto after = saved (p);
    if (! readable && after != before)
        fail ("a refused chunk changed the state");
    if (readable)
    {
        p.setStateInformation (after.getData(), (int) after.getSize());
        if (saved (p) != after)
            fail ("a restored state saved, restored and saved again to other bytes");
    }

    vesk::readStateXml (reinterpret_cast<const char*> (data), size);
    return 0;
}
