/*
 * Computes the chart's measurements once in the constructor, from the outer frame inwards to the
 * plot and then to the columns. The other methods place bars and choose labels from those stored
 * values, so a layout is valid for one size and row count and is rebuilt when either changes.
 */
#include "editor/widgets/SpectrumChartLayout.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

SpectrumChartLayout::SpectrumChartLayout (juce::Rectangle<int> bounds, int rowCount, float reportRange) noexcept
    : x ((float) bounds.getX()), y ((float) bounds.getY()), rows (std::max (rowCount, 0))
{
    const float w = (float) std::max (0, bounds.getWidth() - 2);
    const float h = (float) std::max (0, bounds.getHeight() - 2);
    // At the minimum height of 64 the plot is 16 high, which leaves 8 - 6 = 2 pixels per half for
    // the bars. Much less would make pixelsPerCent negative.
    drawable = h >= 64.0f && w >= 120.0f;

    left = x + 1.0f;
    top = y + 1.0f;
    right = left + w;
    bottom = top + h;

    // The floor of 50 keeps small deviations from filling the chart and keeps the division below
    // away from zero.
    range = std::max (reportRange, 50.0f);
    rangeLabel = roundedCents (range);

    plotLeft = x + 53.0f;
    plotWidth = std::max (0.0f, std::max (0.0f, right - plotLeft) - 12.0f);
    plotTop = y + 23.0f;
    plotHeight = std::max (0.0f, std::max (0.0f, bottom - plotTop) - 26.0f);
    zeroLine = plotTop + plotHeight / 2.0f;
    plotBottom = plotTop + plotHeight;

    column = rows > 0 ? plotWidth / (float) rows : 0.0f;
    // A column of 7 gets a bar of 4, one of 20 a bar of 10, and from 48 on the bar stays at 24.
    barWidth = column < 8.0f ? 4.0f : std::min (24.0f, column / 2.0f);
    valueWidth = std::max (column, 34.0f);
    labelWidth = std::max (column, 24.0f);
    pixelsPerCent = (plotHeight / 2.0f - 6.0f) / range;
    spacing = labelSpacingFor (rows);
}

SpectrumChartLayout::LabelSpacing SpectrumChartLayout::labelSpacingFor (int rowCount) noexcept
{
    if (rowCount <= 16) return { 11.0f, 11.5f, 1 };
    if (rowCount <= 19) return { 9.5f, 11.5f, 1 };
    if (rowCount <= 24) return { 9.5f, 10.0f, 1 };
    if (rowCount <= 36) return { 9.2f, 10.0f, 2 };
    return { 9.2f, 10.0f, 4 };
}

int SpectrumChartLayout::roundedCents (float cents) noexcept
{
    return (int) std::lround (cents);
}

juce::String SpectrumChartLayout::valueText (float cents)
{
    const int rounded = roundedCents (cents);
    // The sign follows the rounded number, so 0.3 reads "0" and not "+0".
    return (rounded > 0 ? "+" : "") + juce::String (rounded);
}

SpectrumChartLayout::Extremes SpectrumChartLayout::findExtremes (const std::vector<ScaleReportRow>& reportRows) noexcept
{
    Extremes found;
    for (int i = 0; i < (int) reportRows.size(); ++i)
    {
        const auto& row = reportRows[(size_t) i];
        if (row.inScale == 0)
            continue;
        // The test for -1 comes first, so it is never used as an index; the strict comparison
        // keeps the earlier row on a tie.
        if (found.highest < 0 || row.centsDeviation > reportRows[(size_t) found.highest].centsDeviation)
            found.highest = i;
        if (found.lowest < 0 || row.centsDeviation < reportRows[(size_t) found.lowest].centsDeviation)
            found.lowest = i;
    }
    return found;
}

juce::Rectangle<float> SpectrumChartLayout::barArea (int row, float cents) const noexcept
{
    // With a range of 50 and a plot height of 212, a cent is 2 pixels: 12 cents give 24, and 80
    // cents stop at 100.
    const float barHeight = std::max (3.0f, std::min (std::abs (cents), range) * pixelsPerCent);
    const float barTop = cents >= 0.0f ? zeroLine - barHeight : zeroLine;
    return { columnCentre (row) - barWidth / 2.0f, barTop, barWidth, barHeight };
}

bool SpectrumChartLayout::showsValueLabel (int row, bool highest, bool lowest, bool root) const noexcept
{
    return spacing.every == 1 || row % spacing.every == 0 || highest || lowest || root;
}

bool SpectrumChartLayout::showsRowLabel (int row, bool root) const noexcept
{
    // Above 24 rows the labels thin out; unlike value labels, they are not forced for the
    // extremes.
    return rows <= 24 || row % spacing.every == 0 || root;
}

} // namespace vesk
