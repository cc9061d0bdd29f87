#pragma once

#include "tuning/FixedKeyboardMapping.h"
#include "tuning/TuningTable.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vesk
{

// One row of the tuning page's scale report.
struct ScaleReportRow
{
    float centsDeviation = 0.0f; // from the 12-TET reference; 0 when not computed
    std::uint8_t inScale = 0;
    std::int32_t note = 0;
    juce::String label;          // pitch-class name in 12-row reports, else the step number
};

// A whole report as the processor stores it.
struct ScaleReport
{
    std::vector<ScaleReportRow> rows;
    std::int32_t rootRow = 0;
    std::int32_t steps = 12;
    float range = 50.0f;
    juce::String text;
};

// The report of a built table. scale is the rounded tuningScale choice (16 and above = Custom),
// referenceHz the A4 reference, root the tuningRoot choice; mapping is the keyboard mapping in
// use, or nullptr.
ScaleReport buildScaleReport (const TuningTable& table, int scale, double referenceHz, int root,
                              const FixedKeyboardMapping* mapping);

// The chart's half-height in cents for the largest absolute deviation.
float scaleReportRangeFor (float maxAbsCents) noexcept;

} // namespace vesk
