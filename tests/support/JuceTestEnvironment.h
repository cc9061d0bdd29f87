#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace vesktest
{

// Keeps one framework initialiser (message manager) for the whole unit-test run.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { init = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { init.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> init;
};

} // namespace vesktest
