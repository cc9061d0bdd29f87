#pragma once

#include "tuning/ScaleReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesk
{

// The TUNE page's chart of the processor's scale report: per key of one period a bar above or
// below the 12-TET line, its deviation in cents and the key's name or step. Display only.
class TuningSpectrumWidget : public juce::Component
{
public:
    TuningSpectrumWidget();

    // The report to chart, a copy taken when the tuning changed: painting reads nothing shared.
    void showReport (const ScaleReport& report);
    void paint (juce::Graphics& g) override;

private:
    std::vector<ScaleReportRow> rows;
    int rootRow = 0;
    float reportRange = 50.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningSpectrumWidget)
};

} // namespace vesk
