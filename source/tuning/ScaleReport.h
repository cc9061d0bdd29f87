#pragma once

#include <juce_core/juce_core.h>

namespace vesk
{

// One row of the tuning page's scale report.
struct ScaleReportRow
{
    float centsDeviation = 0.0f;
    bool inScale = false;
    int note = 0;
    juce::String label;
};

} // namespace vesk
