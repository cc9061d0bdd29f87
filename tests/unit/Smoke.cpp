/*
 * Constructs the processor with JUCE initialised and expects it to report 100 programs.
 */
#include "processor/VeskEngineProcessor.h"
#include <gtest/gtest.h>
TEST (Smoke, Constructs)
{
    juce::ScopedJuceInitialiser_GUI init;
    auto p = std::make_unique<vesk::VeskEngineProcessor>();
    EXPECT_EQ (p->getNumPrograms(), 100);
}
