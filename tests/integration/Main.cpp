#include "HeadlessDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <iostream>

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
    return RUN_ALL_TESTS();
}
