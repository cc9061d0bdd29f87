// Damaged and crafted user preset files, on the message thread and on a worker thread with a
// small stack.

#include "CraftedStates.h"
#include "MessagePump.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using vesk::VeskEngineProcessor;

namespace
{
// Gives each test a new temporary directory as HOME, so code that looks HOME up finds an empty
// folder, and puts the old value back before deleting it.
class CraftedPresetFiles : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI init;
    juce::File home;
    juce::String previousHome;

    void SetUp() override
    {
        previousHome = juce::String::fromUTF8 (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "");
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-home", "");
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    static juce::MemoryBlock saved (VeskEngineProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    // Both sides load a file of the same name, so a preset named after its file matches too.
    juce::File presetFile (const char* folder) const { return home.getChildFile (folder).getChildFile ("Crafted.veskpreset"); }

    // Saves a real preset, derives the crafted variants from its text and loads each one from the
    // same starting state. runLoad decides where the load runs and must not return before it has
    // finished, because the result goes into a local variable by reference.
    void runCraftedFiles (const std::function<void (const std::function<void()>&)>& runLoad)
    {
        VeskEngineProcessor target, reference;
        target.applyFactoryPreset (7);
        // Quotes, angle brackets, an ampersand and line breaks make the saved file carry text that
        // XML has to escape.
        target.getCustomData().sclText.set ("! crafted.scl\n\"Crafted\" & <more>\n 2\n!\n 3/2\n 2/1\n");
        const auto file = target.saveUserPreset ("Other");
        ASSERT_TRUE (file.existsAsFile());
        juce::MemoryBlock savedFile;
        ASSERT_TRUE (file.loadFileAsData (savedFile));

        // Moves on to another factory preset, so the starting state differs from the file and a
        // load can be told from a refusal.
        target.applyFactoryPreset (36);
        const auto baseline = saved (target);
        ASSERT_TRUE (home.getChildFile ("crafted").createDirectory());
        ASSERT_TRUE (home.getChildFile ("same").createDirectory());

        for (const auto& c : vesktest::craftedStates (savedFile.toString().toStdString()))
        {
            SCOPED_TRACE (c.name);
            // Undoes whatever the previous case loaded, so that cases do not depend on their
            // order.
            target.setStateInformation (baseline.getData(), (int) baseline.getSize());
            const auto before = saved (target);
            const auto crafted = presetFile ("crafted");
            ASSERT_TRUE (crafted.replaceWithData (c.text.data(), c.text.size()));

            bool loaded = false;
            runLoad ([&] { loaded = target.loadUserPreset (crafted); });
            EXPECT_EQ (loaded, c.restores);
            // The callback supplies a state to compare with: a second processor starts from the
            // same baseline and loads the XML it is handed.
            vesktest::expectOutcome (c, before, saved (target), [&] (const juce::XmlElement& same) {
                EXPECT_TRUE (same.writeTo (presetFile ("same")));
                reference.setStateInformation (baseline.getData(), (int) baseline.getSize());
                EXPECT_TRUE (reference.loadUserPreset (presetFile ("same")));
                return saved (reference);
            });
        }
    }
};
} // namespace

TEST_F (CraftedPresetFiles, LoadTheSameValuesOrChangeNothing)
{
    runCraftedFiles ([] (const std::function<void()>& load) { load(); });
}

// A load that needs more than 512 KB of stack would fail here even if it passes on the calling
// thread.
TEST_F (CraftedPresetFiles, OnAWorkerThreadWithA512KBStack)
{
    runCraftedFiles ([] (const std::function<void()>& load) {
        vesktest::runBesideMessageLoop (load, 512 * 1024, 60000);
    });
}
