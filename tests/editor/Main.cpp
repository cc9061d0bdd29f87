// Editor tests: components built and painted in-process, on a real X display (a private Xvfb
// when none is set), with one framework initialiser for the whole run.
#include "HeadlessDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <iostream>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    vesktools::HeadlessDisplay display;
    std::string error;
    if (! display.open (error))
    {
        std::cerr << "editor tests need an X display: " << error << "\n";
        return 1;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
