#include "HeadlessDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
// Names each test in the render-hash log (see the host), so that a changed hash points at its test.
class RenderHashLabels : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo& info) override
    {
        if (const char* path = std::getenv ("VESK_RENDER_HASH_LOG"))
            if (auto* file = std::fopen (path, "a"))
            {
                std::fprintf (file, "# %s.%s\n", info.test_suite_name(), info.name());
                std::fclose (file);
            }
    }
};
} // namespace

int main (int argc, char** argv)
{
    // The loaded plug-in's framework connects to an X display; give it a private one, so it never
    // lands on a server that another test program owns and takes down.
    vesktools::HeadlessDisplay display;
    std::string error;
    if (! display.open (error))
    {
        std::cerr << "integration tests need an X display: " << error << "\n";
        return 1;
    }

    // VST3 hosting needs the framework's message manager on this thread.
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new RenderHashLabels());
    return RUN_ALL_TESTS();
}
