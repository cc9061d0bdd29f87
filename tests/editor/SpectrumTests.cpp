/*
 * Checks the tuning chart from its arithmetic up to its pixels. The first tests ask the layout for
 * label spacing, bar rectangles and texts without drawing. The later ones hand the widget a scale
 * report from a real processor and sample pixels where the layout places a bar, dot or label, so
 * they rely on the widget drawing with that same layout. A newly loaded tuning shows in the
 * picture once the widget is given a new report.
 */
#include "MessagePump.h"
#include "PlayingProcessor.h"
#include "StageWindow.h"

#include "editor/Palette.h"
#include "editor/widgets/SpectrumChartLayout.h"
#include "editor/widgets/TuningSpectrumWidget.h"

#include <gtest/gtest.h>

#include <cmath>

using vesk::ScaleReportRow;
using vesk::SpectrumChartLayout;
using vesk::TuningSpectrumWidget;

namespace
{
constexpr int chartWidth = 920, chartHeight = 232; // the chart as the TUNE page places it

const juce::File demoScale ("/usr/share/yoshimi/examples/Microtonal Tuning Demo.scl");
const juce::File demoMapping ("/usr/share/yoshimi/examples/Microtonal Keymap Demo.kbm");

TEST (SpectrumChartLayout, LabelSpacingThinsOutWithTheRowCount)
{
    struct SpacingCase
    {
        int rows;
        float valueFont, labelFont;
        int every;
    };
    // Row counts sit on both sides of each step: value text shrinks after 16 and 24 rows and row
    // labels after 19, while labels thin out to every second row after 24 and every fourth after
    // 36.
    const SpacingCase cases[] = {
        { 1, 11.0f, 11.5f, 1 },  { 16, 11.0f, 11.5f, 1 }, { 17, 9.5f, 11.5f, 1 }, { 19, 9.5f, 11.5f, 1 },
        { 20, 9.5f, 10.0f, 1 },  { 24, 9.5f, 10.0f, 1 },  { 25, 9.2f, 10.0f, 2 }, { 36, 9.2f, 10.0f, 2 },
        { 37, 9.2f, 10.0f, 4 },  { 53, 9.2f, 10.0f, 4 },
    };
    for (const auto& c : cases)
    {
        const auto s = SpectrumChartLayout::labelSpacingFor (c.rows);
        EXPECT_FLOAT_EQ (s.valueFontHeight, c.valueFont) << c.rows;
        EXPECT_FLOAT_EQ (s.labelFontHeight, c.labelFont) << c.rows;
        EXPECT_EQ (s.every, c.every) << c.rows;
    }
}

TEST (SpectrumChartLayout, WhichLabelsShowAmongManyRows)
{
    const SpectrumChartLayout many ({ 0, 0, chartWidth, chartHeight }, 53, 50.0f);
    const SpectrumChartLayout thirty ({ 0, 0, chartWidth, chartHeight }, 30, 50.0f);
    const SpectrumChartLayout twelve ({ 0, 0, chartWidth, chartHeight }, 12, 50.0f);

    struct LabelCase
    {
        const SpectrumChartLayout& chart;
        int row;
        bool highest, lowest, root;
        bool value, label;
    };
    // 53 rows label every fourth, 30 every second and 12 each one. The highest and lowest rows add
    // their value but no row label; the root shows both even off that grid, as row 9 of 53 does.
    const LabelCase cases[] = {
        { many, 0, false, false, false, true, true },   { many, 8, false, false, false, true, true },
        { many, 5, false, false, false, false, false }, { many, 5, true, false, false, true, false },
        { many, 7, false, true, false, true, false },   { many, 9, false, false, true, true, true },
        { thirty, 3, false, false, false, false, false }, { thirty, 4, false, false, false, true, true },
        { twelve, 5, false, false, false, true, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.chart.showsValueLabel (c.row, c.highest, c.lowest, c.root), c.value) << c.chart.rows << "/" << c.row;
        EXPECT_EQ (c.chart.showsRowLabel (c.row, c.root), c.label) << c.chart.rows << "/" << c.row;
    }
}

TEST (SpectrumChartLayout, PlotAreaAndBars)
{
    const SpectrumChartLayout smallest ({ 0, 0, 122, 66 }, 12, 50.0f);
    // 122 by 66 leaves a plot of 56 by 16, the least that is drawn. One pixel less in either
    // direction turns the chart off.
    EXPECT_TRUE (smallest.drawsChart());
    EXPECT_FLOAT_EQ (smallest.plotWidth, 56.0f);
    EXPECT_FLOAT_EQ (smallest.plotHeight, 16.0f);
    EXPECT_FALSE (SpectrumChartLayout ({ 0, 0, 121, 66 }, 12, 50.0f).drawsChart());
    EXPECT_FALSE (SpectrumChartLayout ({ 0, 0, 122, 65 }, 12, 50.0f).drawsChart());

    const SpectrumChartLayout chart ({ 0, 0, chartWidth, chartHeight }, 12, 50.0f);
    ASSERT_FLOAT_EQ (chart.zeroLine, 114.0f);
    // 85 pixels stand for 50 cents, 1.7 for each. 20 cents make a bar of 34 pixels; 0.4 would make
    // 0.68 and is raised to 3, and 80 would make 136 and is cut to 85.
    ASSERT_FLOAT_EQ (chart.pixelsPerCent, 85.0f / 50.0f);
    EXPECT_FLOAT_EQ (chart.barWidth, 24.0f);

    struct BarCase
    {
        float cents, top, height;
    };
    const BarCase cases[] = {
        { 0.4f, 111.0f, 3.0f },         // the shortest bar is 3 pixels
        { -0.4f, 114.0f, 3.0f },
        { 20.0f, 114.0f - 34.0f, 34.0f },
        { -20.0f, 114.0f, 34.0f },      // below the line it hangs from the zero line
        { 80.0f, 114.0f - 85.0f, 85.0f }, // beyond the range: the full half height
        { -500.0f, 114.0f, 85.0f },
    };
    for (const auto& c : cases)
    {
        const auto bar = chart.barArea (3, c.cents);
        EXPECT_FLOAT_EQ (bar.getY(), c.top) << c.cents;
        EXPECT_FLOAT_EQ (bar.getHeight(), c.height) << c.cents;
        EXPECT_FLOAT_EQ (bar.getCentreX(), chart.columnCentre (3)) << c.cents;
    }

    // Narrow columns get 4-pixel bars; the range is never drawn below 50.
    const SpectrumChartLayout dense ({ 0, 0, 400, chartHeight }, 53, 20.0f);
    EXPECT_FLOAT_EQ (dense.barWidth, 4.0f);
    EXPECT_FLOAT_EQ (dense.range, 50.0f);
    EXPECT_EQ (SpectrumChartLayout ({ 0, 0, 400, 200 }, 12, 349.6f).rangeLabel, 350);
}

TEST (SpectrumChartLayout, ValueTextsAndExtremeRows)
{
    struct TextCase
    {
        float cents;
        const char* text;
    };
    // Halves round away from zero, so 2.5 gives +3 and -7.5 gives -8. A result of 0 carries no
    // sign.
    for (const auto& c : { TextCase { 12.4f, "+12" }, TextCase { -7.5f, "-8" }, TextCase { 2.5f, "+3" },
                           TextCase { 0.45f, "0" }, TextCase { -0.5f, "-1" }, TextCase { 1200.0f, "+1200" } })
        EXPECT_EQ (SpectrumChartLayout::valueText (c.cents), c.text) << c.cents;

    const auto row = [] (float cents, bool inScale)
    {
        ScaleReportRow r;
        r.centsDeviation = cents;
        r.inScale = inScale ? 1 : 0;
        return r;
    };
    // Ties keep the earlier row; rows outside the scale take no part.
    const std::vector<ScaleReportRow> rows { row (0.0f, false), row (5.0f, true), row (-3.0f, true), row (50.0f, false),
                                             row (5.0f, true),  row (-3.0f, true), row (-90.0f, false) };
    // Rows 1 and 4 tie at 5 and rows 2 and 5 at -3, so the earlier of each wins. 50 and -90 are
    // more extreme but lie outside the scale.
    const auto found = SpectrumChartLayout::findExtremes (rows);
    EXPECT_EQ (found.highest, 1);
    EXPECT_EQ (found.lowest, 2);

    // With no row in the scale both indices are -1, so they can't be used as a row without a
    // check.
    const auto none = SpectrumChartLayout::findExtremes ({ row (3.0f, false) });
    EXPECT_EQ (none.highest, -1);
    EXPECT_EQ (none.lowest, -1);
}

TEST (SpectrumPaint, TooSmallDrawsNothingAndAnEmptyReportOnlyTheCorners)
{
    vesktest::PlayingProcessor processor;
    TuningSpectrumWidget widget;
    widget.showReport (processor->getScaleReport());
    // The report must hold rows here, or the blank pictures below could come from an empty report
    // instead of the size.
    ASSERT_EQ (processor->getScaleReport().rows.size(), 12u);

    EXPECT_EQ (vesktest::markedPixels (vesktest::paintAlone (widget, 121, 232)), 0);
    EXPECT_EQ (vesktest::markedPixels (vesktest::paintAlone (widget, 920, 65)), 0);

    widget.showReport ({});
    const int w = 300, h = 120;
    const auto image = vesktest::paintAlone (widget, w, h);
    int marked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() == 0)
                continue;
            ++marked;
            const bool nearCorner = (x < 8 || x >= w - 8) && (y < 8 || y >= h - 8);
            ASSERT_TRUE (nearCorner) << x << ", " << y;
        }
    // Without this a blank picture would pass the loop above.
    EXPECT_GT (marked, 4 * 8);
}

// A processor and the widget that charts its tuning. Call takeReport() after loading a tuning: the
// widget shows the report it was last given, while layout() and rows() read the processor's
// current one, so without the call computed positions may not match the picture.
struct ChartedTuning
{
    vesktest::PlayingProcessor processor;
    TuningSpectrumWidget widget;
    vesktest::StageWindow window { widget, chartWidth, chartHeight };

    ChartedTuning() { takeReport(); }
    void takeReport() { widget.showReport (processor->getScaleReport()); }

    // The chart as drawn, and the layout it was drawn with.
    juce::Image shot() { return window.snapshot(); }
    SpectrumChartLayout layout()
    {
        return SpectrumChartLayout ({ 0, 0, chartWidth, chartHeight }, (int) processor->getScaleReport().rows.size(),
                                    processor->getScaleReport().range);
    }
    std::vector<ScaleReportRow> rows() { return processor->getScaleReport().rows; }
};

bool isAccent (juce::Colour c)
{
    return c.getBlue() > c.getRed() + 40;
}

TEST (SpectrumWindow, ChartsALoadedScalaScale)
{
    ChartedTuning charted;
    ASSERT_TRUE (demoScale.existsAsFile());
    ASSERT_TRUE (charted.processor->loadTuningFile (demoScale));
    charted.takeReport();
    const auto rows = charted.rows();
    ASSERT_EQ (rows.size(), 12u);
    const auto chart = charted.layout();
    const auto shot = charted.shot();
    vesktest::saveSnapshot (charted.window.snapshot (1.5f), "spectrum-meantone");

    int bars = 0;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const float d = rows[(size_t) i].centsDeviation;
        // A quarter of the bar's width right of its centre is still inside the bar, which reaches
        // half its width.
        const int column = (int) (chart.columnCentre (i) + chart.barWidth / 4.0f);
        // Deviations this small are expected as a bright dot on the zero line instead of a bar.
        if (std::abs (d) < 0.4f)
        {
            EXPECT_GT (shot.getPixelAt ((int) chart.columnCentre (i), (int) chart.zeroLine).getBrightness(), 0.4f) << i;
            continue;
        }
        ++bars;
        const auto bar = chart.barArea (i, d);
        // A point 40% of the bar's length away from the zero line, on either side of it. For +20
        // cents at a range of 50 the bar spans 80 to 114, which gives row 100; its mirror image,
        // row 128, must be dark because a bar extends to one side only.
        const int inside = (int) (d > 0 ? bar.getY() + bar.getHeight() * 0.6f : bar.getY() + bar.getHeight() * 0.4f);
        const int mirrored = (int) (2.0f * chart.zeroLine - (float) inside);
        EXPECT_GT (shot.getPixelAt (column, inside).getBrightness(), 0.25f) << "bar of row " << i;
        EXPECT_LT (shot.getPixelAt (column, mirrored).getBrightness(), 0.15f) << "other side of row " << i;

        // The cap lies at the end away from the zero line: the top of a bar above it, the bottom
        // of one below.
        const int capRow = (int) (d > 0 ? bar.getY() + 1.0f : bar.getBottom() - 1.5f);
        EXPECT_TRUE (isAccent (shot.getPixelAt (column, capRow))) << "cap of row " << i;
    }
    EXPECT_GE (bars, 8); // a meantone scale moves most keys off 12-TET
}

TEST (SpectrumWindow, StandardTuningShowsDotsAndAMappingItsUnmappedKeys)
{
    ChartedTuning charted;
    const auto chart = charted.layout();
    auto shot = charted.shot();
    vesktest::saveSnapshot (charted.window.snapshot (1.5f), "spectrum-standard");

    const int z = (int) chart.zeroLine;
    for (int i = 0; i < 12; ++i)
    {
        const auto dot = shot.getPixelAt ((int) chart.columnCentre (i), z);
        EXPECT_GT (dot.getBrightness(), 0.4f) << i;
        EXPECT_EQ (isAccent (dot), i == 0) << "only the root's dot is the accent colour, row " << i;
        // No bar above or below the dot.
        EXPECT_LT (shot.getPixelAt ((int) chart.columnCentre (i) + 5, z - 10).getBrightness(), 0.15f) << i;
    }

    ASSERT_TRUE (charted.processor->loadTuningFile (demoScale));
    ASSERT_TRUE (charted.processor->loadTuningFile (demoMapping));
    charted.takeReport();
    const auto rows = charted.rows();
    shot = charted.shot();
    vesktest::saveSnapshot (charted.window.snapshot (1.5f), "spectrum-mapped");

    int unmapped = 0;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        if (rows[(size_t) i].inScale != 0)
            continue;
        ++unmapped;
        // An "x" on the zero line, and no bar.
        int marks = 0;
        for (int y = z - 7; y < z + 7; ++y)
            for (int x = (int) chart.columnCentre (i) - 8; x < (int) chart.columnCentre (i) + 8; ++x)
                marks += shot.getPixelAt (x, y).getBrightness() > 0.2f ? 1 : 0;
        EXPECT_GT (marks, 3) << i;
        EXPECT_LT (shot.getPixelAt ((int) (chart.columnCentre (i) + chart.barWidth / 4.0f), z - 12).getBrightness(), 0.15f);
        EXPECT_LT (shot.getPixelAt ((int) (chart.columnCentre (i) + chart.barWidth / 4.0f), z + 12).getBrightness(), 0.15f);
    }
    // Also keeps the loop from passing merely because it found no unmapped row.
    EXPECT_EQ (unmapped, 2);
}

TEST (SpectrumWindow, FiftyThreeStepScaleThinsItsLabels)
{
    ChartedTuning charted;
    juce::TemporaryFile scl (".scl");
    juce::String text ("! 53 equal steps\n53-tone equal temperament\n 53\n!\n");
    // A Scala file reads a number with a decimal point as cents and one without as a ratio. The
    // five decimals keep even the last step, 1200.00000, in cents.
    for (int k = 1; k <= 53; ++k)
        text << " " << juce::String (1200.0 * k / 53.0, 5) << "\n";
    ASSERT_TRUE (scl.getFile().replaceWithText (text));
    ASSERT_TRUE (charted.processor->loadTuningFile (scl.getFile()));
    charted.takeReport();
    ASSERT_EQ (charted.rows().size(), 53u);
    vesktest::saveSnapshot (charted.window.snapshot (1.5f), "spectrum-53");

    // Row labels sit only under every fourth column (and the root).
    const auto chart = charted.layout();
    const auto shot = charted.shot();
    const auto labelled = [&] (int i)
    {
        int marks = 0;
        const int cx = (int) chart.columnCentre (i);
        // Columns are at most about 17 pixels apart (920 / 53), so a patch 7 pixels wide stays
        // clear of the neighbouring centres.
        for (int y = (int) chart.bottom - 20; y < (int) chart.bottom - 6; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                marks += shot.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return marks > 0;
    };
    // Row 0 is left out, being the root, which is labelled whatever the spacing. Rows 4, 8 and so
    // on up to 52 must carry a label and those between them none.
    for (int i = 1; i < 53; ++i)
        EXPECT_EQ (labelled (i), i % 4 == 0) << i;
}

} // namespace
