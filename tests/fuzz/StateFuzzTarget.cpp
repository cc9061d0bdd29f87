// Fuzz target of the state reader: the bytes as a host's state chunk through the processor's state
// call, and as the text of a user preset file. A chunk the reader refuses must not be restored; a
// state that restores must come to save as it loads.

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
    const int restores = p.getPresetChangeCounter();
    p.setStateInformation (data, (int) size);
    if (! readable)
    {
        // Every restore moves the counter; a state call that leaves it alone changed nothing.
        if (p.getPresetChangeCounter() != restores)
            fail ("a refused chunk was restored");
    }
    else
    {
        // A value kept in its stored form may stand within 1e-16 of the middle between two floats
        // and be written with one digit less, which a second load may round the other way; from
        // then on the state saves as it loads.
        const auto once = saved (p);
        p.setStateInformation (once.getData(), (int) once.getSize());
        const auto twice = saved (p);
        if (twice != once)
        {
            p.setStateInformation (twice.getData(), (int) twice.getSize());
            if (saved (p) != twice)
                fail ("a restored state saved, restored and saved again to other bytes, twice");
        }
    }

    vesk::readStateXml (reinterpret_cast<const char*> (data), size);
    return 0;
}
