#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk
{

class VeskEngineProcessor;

// The TUNE page's chart of the processor's scale report: per key of one period a bar above or
// below the 12-TET line, its deviation in cents and the key's name or step. Display only.
class TuningSpectrumWidget : public juce::Component
{
public:
    explicit TuningSpectrumWidget (VeskEngineProcessor& processorIn);

    void paint (juce::Graphics& g) override;

private:
    VeskEngineProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningSpectrumWidget)
};

} // namespace vesk
