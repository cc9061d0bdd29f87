/*
 * Stores the rows of a tuning report and draws them as a bar chart around a zero line. Each paint
 * builds a fresh SpectrumChartLayout from the current bounds and rows, so nothing has to be
 * updated on a resize. The frame comes first, then the axis, then the columns from left to right,
 * where a row becomes a bar, a dot or a cross.
 */
#include "editor/widgets/TuningSpectrumWidget.h"

#include "editor/Palette.h"
#include "editor/widgets/SpectrumChartLayout.h"

#include <cmath>

namespace vesk
{

namespace
{
// The casts drop the fraction, so text boxes sit on whole pixels while bars keep their exact
// positions.
juce::Rectangle<int> textBox (float left, float top, float width, float height)
{
    return { (int) left, (int) top, (int) width, (int) height };
}
} // namespace

TuningSpectrumWidget::TuningSpectrumWidget()
{
    // Mouse events pass through to whatever lies behind the chart.
    setInterceptsMouseClicks (false, false);
}

// Replaces rows, root and range together, because paint reads the root as an index into these rows
// and scales the bars by this range.
void TuningSpectrumWidget::showReport (const ScaleReport& report)
{
    rows = report.rows;
    rootRow = report.rootRow;
    reportRange = report.range;
    repaint();
}

void TuningSpectrumWidget::paint (juce::Graphics& g)
{
    const SpectrumChartLayout chart (getLocalBounds(), (int) rows.size(), reportRange);
    if (! chart.drawsChart())
        return;

    // Eight short lines form the corners, 5 pixels along both directions. They are drawn before
    // the row check, so an empty report still shows its frame.
    const float L = chart.left, T = chart.top, R = chart.right, B = chart.bottom;
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawLine (L, T, L + 5.0f, T, 1.0f);
    g.drawLine (L, T, L, T + 5.0f, 1.0f);
    g.drawLine (R - 5.0f, T, R, T, 1.0f);
    g.drawLine (R, T, R, T + 5.0f, 1.0f);
    g.drawLine (L, B, L + 5.0f, B, 1.0f);
    g.drawLine (L, B - 5.0f, L, B, 1.0f);
    g.drawLine (R - 5.0f, B, R, B, 1.0f);
    g.drawLine (R, B - 5.0f, R, B, 1.0f);

    const int n = (int) rows.size();
    if (n == 0)
        return;

    const float PL = chart.plotLeft, PW = chart.plotWidth, PT = chart.plotTop, PB = chart.plotBottom;
    const float Z = chart.zeroLine;
    const float x = chart.x, y = chart.y;

    g.setColour (juce::Colours::white.withAlpha (0.055f));
    g.drawHorizontalLine ((int) PT, PL, PL + PW);
    g.drawHorizontalLine ((int) PB, PL, PL + PW);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawHorizontalLine ((int) Z, PL, PL + PW);

    g.setFont (makeMonoFont (10.5f, 0.0f));
    g.setColour (Palette::textMid.withAlpha (0.88f));
    // Right-aligned in the margin, ending 4 pixels before the plot. The boxes are 14 high and
    // start 7 above their line, which centres the text on it; the top one fits this too, since the
    // plot starts at y + 23.
    const auto axisLabel = [&] (const juce::String& text, float labelTop)
    { g.drawText (text, textBox (x + 3.0f, labelTop, 46.0f, 14.0f), juce::Justification::centredRight, true); };
    axisLabel ("+" + juce::String (chart.rangeLabel) + "c", y + 16.0f);
    axisLabel ("0c", Z - 7.0f);
    axisLabel ("-" + juce::String (chart.rangeLabel) + "c", PB - 7.0f);

    // Found once before the loop, so that the highest and lowest bars keep their value labels even
    // when spacing skips others.
    const auto extremes = SpectrumChartLayout::findExtremes (rows);
    const auto& spacing = chart.spacing;

    for (int i = 0; i < n; ++i)
    {
        const auto& row = rows[(size_t) i];
        const float d = row.centsDeviation;
        const float cx = chart.columnCentre (i);
        const bool root = i == rootRow;
        const bool inScale = row.inScale != 0;

        // With more than 24 rows the guides sit closer together and are drawn fainter; the root's
        // guide stands out either way.
        g.setColour (juce::Colours::white.withAlpha (root ? 0.1f : (n > 24 ? 0.02f : 0.035f)));
        g.drawVerticalLine ((int) cx, PT, PB);

        // A deviation of 0.3 becomes a dot on the zero line, and 0.4 becomes a bar of at least 3
        // pixels, though its label still rounds to "0".
        if (inScale && std::abs (d) >= 0.4f)
        {
            const auto bar = chart.barArea (i, d);
            g.setColour (Palette::ink.withAlpha (0.36f));
            g.fillRect (bar);
            g.setColour (Palette::accent.withAlpha (0.95f));
            // The bright cap marks the end away from the zero line: the top edge of a positive
            // bar, the bottom 2.5 pixels of a negative one.
            g.fillRect (bar.getX(), d >= 0.0f ? bar.getY() : bar.getBottom() - 2.5f, bar.getWidth(), 2.5f);

            if (chart.showsValueLabel (i, i == extremes.highest, i == extremes.lowest, root))
            {
                // The value sits beyond the capped end, above a positive bar and below a negative
                // one, so it does not cover the bar.
                const float labelTop = d >= 0.0f ? juce::jmax (bar.getY() - 16.0f, y + 3.0f)
                                                 : juce::jmin (bar.getBottom() + 2.0f, PB + 1.0f);
                g.setFont (makeMonoFont (spacing.valueFontHeight, 0.0f));
                g.setColour (Palette::textBright.withAlpha (0.9f));
                g.drawFittedText (SpectrumChartLayout::valueText (d),
                                  textBox (cx - chart.valueWidth / 2.0f, labelTop, chart.valueWidth, 14.0f),
                                  juce::Justification::centred, 1, 0.85f);
            }
        }
        else if (inScale)
        {
            g.setColour (root ? Palette::accent : Palette::ink.withAlpha (0.55f));
            g.fillEllipse (cx - 2.4f, Z - 2.4f, 4.8f, 4.8f);
        }
        else
        {
            // A row outside the scale gets a cross on the zero line whatever its deviation, which
            // is not drawn.
            g.setFont (makeMonoFont (10.5f, 0.0f));
            g.setColour (Palette::textDim.withAlpha (0.55f));
            g.drawText ("x", textBox (cx - 8.0f, Z - 7.0f, 16.0f, 14.0f), juce::Justification::centred, true);
        }

        if (chart.showsRowLabel (i, root))
        {
            g.setFont (makeMonoFont (spacing.labelFontHeight, 0.0f));
            g.setColour (root ? Palette::textBright
                              : (inScale ? Palette::textMid.withAlpha (0.84f) : Palette::textDim.withAlpha (0.42f)));
            // Row labels share one baseline near the frame's bottom, independent of the bars
            // above.
            g.drawFittedText (row.label, textBox (cx - chart.labelWidth / 2.0f, B - 20.0f, chart.labelWidth, 14.0f),
                              juce::Justification::centred, 1, 0.85f);
        }

        if (root)
        {
            g.setColour (Palette::accent);
            // The root's dot starts 5 pixels above the bottom edge, just under the label box,
            // which ends 6 above it.
            g.fillEllipse (cx - 2.2f, B - 5.0f, 4.4f, 4.4f);
        }
    }
}

} // namespace vesk
