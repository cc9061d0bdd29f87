#pragma once

#include "tuning/ScaleReport.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vesk
{

// The geometry of the tuning deviation chart for a widget's bounds and a report of n rows: the
// corner frame, the plot area with its zero line, the columns and bars, and which labels show.
struct SpectrumChartLayout
{
    struct LabelSpacing
    {
        float valueFontHeight;
        float labelFontHeight;
        int every;
    };

    SpectrumChartLayout (juce::Rectangle<int> bounds, int rowCount, float reportRange) noexcept;

    static LabelSpacing labelSpacingFor (int rowCount) noexcept;

    // Cents rounded half away from zero, and the value label ("+12", "0", "-7").
    static int roundedCents (float cents) noexcept;
    static juce::String valueText (float cents);

    // The first in-scale rows with the largest and the smallest deviation, -1 when none.
    struct Extremes
    {
        int highest = -1;
        int lowest = -1;
    };
    static Extremes findExtremes (const std::vector<ScaleReportRow>& rows) noexcept;

    bool drawsChart() const noexcept { return drawable; }
    float columnCentre (int row) const noexcept { return plotLeft + ((float) row + 0.5f) * column; }
    // The bar of a deviation of at least 0.4 cents; deviations beyond the range stop at it.
    juce::Rectangle<float> barArea (int row, float cents) const noexcept;
    bool showsValueLabel (int row, bool highest, bool lowest, bool root) const noexcept;
    bool showsRowLabel (int row, bool root) const noexcept;

    bool drawable;
    float x, y;
    float left, top, right, bottom;                    // the frame: L, T, R, B
    int rows;
    float range;
    int rangeLabel;
    float plotLeft, plotWidth, plotTop, plotHeight;    // PL, PW, PT, PH
    float zeroLine, plotBottom;                        // Z, PB
    float column, barWidth, valueWidth, labelWidth;
    float pixelsPerCent;
    LabelSpacing spacing;
};

} // namespace vesk
