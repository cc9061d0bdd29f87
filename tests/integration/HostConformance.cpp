// What hosts and damaged projects do to the bundle: forged private-data blocks at the end of the
// component state, switches and choices left between their steps, long runs of program changes.

#include "ExpectedLayout.h"
#include "HostFixture.h"
#include "HostedState.h"

#include <cmath>
#include <vector>

using vesktest::paramValue;
using vesktest::pluginChunk;
using vesktest::pluginStateXml;

namespace
{
constexpr const char* privateDataIdentifier = "JUCEPrivateData";
constexpr juce::uint64 identifierSize = 15;

struct ChunkParts
{
    juce::MemoryBlock pluginPart;  // the plug-in's own XML chunk
    juce::MemoryBlock privateData; // the framework's value tree
};

// A component state as the framework's VST3 client writes it: the plug-in's chunk, a zero word,
// the private data, their size and the identifier.
juce::MemoryBlock componentChunk (const ChunkParts& parts, juce::uint64 sizeField)
{
    juce::MemoryOutputStream out;
    out.write (parts.pluginPart.getData(), parts.pluginPart.getSize());
    out.writeInt64 (0);
    out.write (parts.privateData.getData(), parts.privateData.getSize());
    out.writeInt64 ((juce::int64) sizeField);
    out << privateDataIdentifier;
    return out.getMemoryBlock();
}

ChunkParts splitChunk (const juce::MemoryBlock& chunk)
{
    const auto total = (juce::uint64) chunk.getSize();
    juce::uint64 size = 0;
    std::memcpy (&size, static_cast<const char*> (chunk.getData()) + total - identifierSize - 8, 8);
    const auto privateStart = total - identifierSize - 8 - size;
    ChunkParts parts;
    parts.pluginPart.append (chunk.getData(), (size_t) (privateStart - 8));
    parts.privateData.append (static_cast<const char*> (chunk.getData()) + privateStart, (size_t) size);
    return parts;
}

// Private data whose counts claim far more than the block holds.
juce::MemoryBlock privateDataWithCount (bool asArray)
{
    juce::MemoryOutputStream out;
    out.writeString (privateDataIdentifier);
    if (asArray)
    {
        out.writeCompressedInt (1);
        out.writeString ("Bypass");
        out.writeCompressedInt (6);
        out.writeByte (7); // an array of values
    }
    out.writeCompressedInt (0x7fffffff);
    return out.getMemoryBlock();
}

bool holdsSourceState (juce::AudioPluginInstance& plugin)
{
    const auto xml = pluginStateXml (plugin);
    return xml != nullptr && xml->getStringAttribute ("presetName") == "Forged Source"
        && std::abs (paramValue (*xml, "decaySec") - 11.0) < 1e-4;
}

// The host-facing parameters of the plug-in's switches and choices.
std::vector<juce::AudioProcessorParameter*> switchesAndChoices (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> out;
    for (const auto& e : vesktest::expectedLayout)
        if (e.kind != 'c')
            if (auto* p = veskhost::PluginHost::findParameter (plugin, e.id))
                out.push_back (p);
    return out;
}
} // namespace

TEST (HostStateChunk, ForgedPrivateDataLoadsWithoutACrashAndRestoresWhatFits)
{
    auto source = vesktest::loadPlugin();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (5);
    ASSERT_TRUE (veskhost::PluginHost::setParameterFromText (*source, "decaySec", "11"));
    auto xml = pluginStateXml (*source);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("presetName", "Forged Source");
    vesktest::restorePluginXml (*source, *xml);
    ASSERT_TRUE (holdsSourceState (*source));

    const auto parts = splitChunk (pluginChunk (*source));
    const auto written = (juce::uint64) parts.privateData.getSize();
    ASSERT_GT (written, 0u);
    // The largest size that fits: everything in front of the size field but the zero word.
    const auto room = (juce::uint64) parts.pluginPart.getSize() + written;

    const struct
    {
        const char* name;
        juce::MemoryBlock chunk;
        bool restores; // false: the state stays as it was
    } cases[] = {
        { "size 0", componentChunk (parts, 0), true },
        { "size 1", componentChunk (parts, 1), true },
        { "the size as written", componentChunk (parts, written), true },
        { "the exact fit", componentChunk (parts, room), false },
        { "one past the exact fit", componentChunk (parts, room + 1), true },
        { "2^31 - 1", componentChunk (parts, 0x7fffffffu), true },
        { "2^32 + 29", componentChunk (parts, (1ull << 32) + 29), true },
        { "2^63", componentChunk (parts, 1ull << 63), true },
        { "-1", componentChunk (parts, ~0ull), true },
        { "-100000", componentChunk (parts, (juce::uint64) -100000ll), true },
        { "private data that claim 2^31 - 1 properties",
          componentChunk ({ parts.pluginPart, privateDataWithCount (false) }, privateDataWithCount (false).getSize()),
          true },
        { "private data that claim an array of 2^31 - 1 values",
          componentChunk ({ parts.pluginPart, privateDataWithCount (true) }, privateDataWithCount (true).getSize()),
          true },
    };

    auto target = vesktest::loadPlugin();
    ASSERT_NE (target, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        target->setCurrentProgram (36);
        ASSERT_FALSE (holdsSourceState (*target));
        const auto before = pluginChunk (*target);

        vesktest::restorePluginChunk (*target, c.chunk);
        if (c.restores)
            EXPECT_TRUE (holdsSourceState (*target));
        else
            EXPECT_TRUE (pluginChunk (*target) == before);
    }
}

TEST (HostRestore, SwitchesAndChoicesLeftBetweenStepsReadTheirExactValuesAfterAHostState)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (61);
    const auto chunk = pluginChunk (*plugin);
    // A restore has the host read every value back from the plug-in.
    vesktest::restorePluginChunk (*plugin, chunk);
    const auto params = switchesAndChoices (*plugin);
    ASSERT_EQ (params.size(), 25u); // 9 switches, 16 choices
    std::vector<float> exact;
    for (auto* p : params)
        exact.push_back (p->getValue());

    // A host value a fifth of a step away from the one the plug-in plays, on either side.
    for (const float side : { 1.0f, -1.0f })
    {
        SCOPED_TRACE (side > 0 ? "above the step" : "below the step");
        for (size_t i = 0; i < params.size(); ++i)
        {
            const float step = 1.0f / (float) (params[i]->getNumSteps() - 1);
            float raw = exact[i] + side * 0.2f * step;
            if (raw < 0.0f || raw > 1.0f)
                raw = exact[i] - side * 0.2f * step;
            params[i]->setValueNotifyingHost (raw);
        }

        vesktest::restorePluginChunk (*plugin, chunk);
        for (size_t i = 0; i < params.size(); ++i)
            EXPECT_EQ (params[i]->getValue(), exact[i]) << params[i]->getName (64);
    }
}

TEST (HostPrograms, SteppingThroughEveryProgramTwentyTimesKeepsAnswering)
{
    auto plugin = vesktest::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    for (int round = 0; round < 20; ++round)
    {
        for (int step = 1; step <= 100; ++step)
        {
            const int program = step % 100;
            plugin->setCurrentProgram (program);
            ASSERT_EQ (plugin->getCurrentProgram(), program) << "round " << round;
        }
        const auto xml = pluginStateXml (*plugin);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getIntAttribute ("currentPreset"), 0);
    }
}
