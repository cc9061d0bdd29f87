#pragma once

#include "tuning/ScaleReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesk
{

class VeskEngineProcessor;

// The TUNE page's chart of the processor's scale report: per key of one period a bar above or
// below the 12-TET line, its deviation in cents and the key's name or step. Display only.
class TuningSpectrumWidget : public juce::Component
{
public:
    explicit TuningSpectrumWidget (VeskEngineProcessor& processorIn);

    // Copies the processor's report, which the host's main thread may rebuild, so that painting
    // takes no lock.
    void takeReport();
    void paint (juce::Graphics& g) override;

private:
    VeskEngineProcessor& processor;
    std::vector<ScaleReportRow> rows;
    int rootRow = 0;
    float reportRange = 50.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningSpectrumWidget)
};

} // namespace vesk
