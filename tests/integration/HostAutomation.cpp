// A host's automation as the plug-in takes it in its audio callback: the value is set there and the
// parameter's listeners hear of it later, on the plug-in's message thread. What the block plays
// and what the state holds must not depend on when that happens. The host here runs no message
// loop while it plays, so nothing else hands the plug-in the change.
#include "HostFixture.h"
#include "HostedState.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr int blocks = 40;
constexpr int changeBlock = 20; // the block that carries the change and strikes a note
constexpr int flushWaitMs = 120; // several of the plug-in's listener flushes

enum class Change
{
    none,
    // From another thread, as a host's automation in its audio callback: the host hands it to
    // the plug-in's process call alone.
    fromAudioThread,
    // From the message thread: the host also hands it to the plug-in's controller at once, which
    // sets the parameter and calls its listeners before the block.
    fromMessageThread,
};

struct Row
{
    const char* what;
    const char* id;
    const char* value;
};

// The host's change as a normalised value, worked out on the message thread (the host's parameter
// reads its texts there), then set on the thread given.
void set (juce::AudioPluginInstance& plugin, const char* id, const char* value, Change change)
{
    auto* p = veskhost::PluginHost::findParameter (plugin, id);
    ASSERT_NE (p, nullptr) << id;
    const float normalised = p->isDiscrete() && p->getNumSteps() > 1
                                 ? (float) juce::String (value).getIntValue() / (float) (p->getNumSteps() - 1)
                                 : p->getValueForText (value);
    if (change == Change::fromAudioThread)
        std::thread ([&] { p->setValueNotifyingHost (normalised); }).join();
    else
        p->setValueNotifyingHost (normalised);
}

// One fresh instance played block by block on this thread; the change is set between two blocks.
std::vector<float> play (const Row& row, Change change)
{
    auto plugin = vesktest::loadPlugin (48000.0, blockSize);
    if (plugin == nullptr)
        return {};
    plugin->prepareToPlay (48000.0, blockSize);

    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 4 || b == changeBlock)
            midi.addEvent (juce::MidiMessage::noteOn (1, b == 4 ? 57 : 64, (juce::uint8) 110), 10);
        if (b == changeBlock && change != Change::none)
            set (*plugin, row.id, row.value, change);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    plugin->releaseResources();
    return left;
}

bool differsWithin (const std::vector<float>& a, const std::vector<float>& b, int block)
{
    for (int i = block * blockSize; i < (block + 1) * blockSize; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            return true;
    return false;
}
} // namespace

TEST (HostAutomation, AValuePlaysFromTheBlockThatCarriesItWhateverTheListenersDo)
{
    const Row rows[] = {
        { "a continuous parameter", "outputGainDb", "-18" },
        { "a choice", "profile", "5" },
        { "a switch", "arpEnabled", "1" },
        { "the host's bypass", "Bypass", "1" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto automated = play (row, Change::fromAudioThread);
        const auto heard = play (row, Change::fromMessageThread);
        const auto without = play (row, Change::none);
        ASSERT_EQ (automated.size(), (size_t) (blocks * blockSize));
        ASSERT_EQ (heard.size(), automated.size());
        ASSERT_EQ (without.size(), automated.size());

        EXPECT_TRUE (differsWithin (automated, without, changeBlock)) << "the change is not heard in its block";
        EXPECT_EQ (automated, heard) << "the block played what the listeners had heard, not the value";
    }
}

// A host that saves or restores right after its automation moved a parameter: the saved state holds
// the moved value, and a restore sets the value the state holds, also where the parameter state's
// own copy had not heard of the move yet.
TEST (HostAutomation, StateSavedOrRestoredRightAfterAutomationHoldsTheRightValue)
{
    auto plugin = vesktest::loadPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto automate = [&] (const char* value)
    {
        set (*plugin, "decaySec", value, Change::fromAudioThread);
        buffer.clear();
        plugin->processBlock (buffer, midi);
    };

    const auto before = vesktest::pluginChunk (*plugin);
    const auto beforeXml = vesktest::chunkXml (before);
    ASSERT_NE (beforeXml, nullptr);
    const double original = vesktest::paramValue (*beforeXml, "decaySec");

    automate ("11");
    const auto saved = vesktest::pluginStateXml (*plugin);
    ASSERT_NE (saved, nullptr);
    EXPECT_NEAR (vesktest::paramValue (*saved, "decaySec"), 11.0, 1e-4);

    automate ("7");
    vesktest::restorePluginChunk (*plugin, before);
    juce::Thread::sleep (flushWaitMs);
    const auto restored = vesktest::pluginStateXml (*plugin);
    ASSERT_NE (restored, nullptr);
    EXPECT_NEAR (vesktest::paramValue (*restored, "decaySec"), original, 1e-4);
    plugin->releaseResources();
}
