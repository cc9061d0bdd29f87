#pragma once

#include "EngineProbe.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A readable text just over the 1 MiB that a tuning text may have.
inline juce::String oversizeTuningText (const char* readable)
{
    std::string text (readable);
    text.append ((std::size_t) (1 << 20) + 1 - text.size(), '\n');
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// A processor for tests of the tuning rebuild and the tuning operations.
class TuningProcessorTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<vesk::VeskEngineProcessor> processor = std::make_unique<vesk::VeskEngineProcessor>();

    // Through the parameter object, as the operations and a host do.
    void setPlain (const char* id, float value)
    {
        auto* p = processor->getParameterState().getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Straight into the live value: finer than the parameter's interval, or not finite.
    void setLive (int index, float value) { processor->getRawValue (index)->store (value); }

    // The table of the latest publication, taken as the audio thread would.
    const vesk::TuningTable& published()
    {
        probe (processor->getEngine()).tuning.published.takeNewest();
        return processor->getEngine().tuningState().published.current().table;
    }

    int changes() const { return processor->getTuningChangeCounter(); }

    // What the last rebuild recorded: the values it was built for and its report.
    vesk::TuningChoice builtFor() const { return processor->getLastTuningBuild().choice(); }
    vesk::ScaleReport report() const { return processor->getScaleReport(); }
};
