// The pure logic of the graph widgets, the velocity curve and the meter: hit mapping, fills,
// pattern and shape tables, random fills with a given clock, ballistics and segment mapping.
#include "editor/Palette.h"
#include "editor/widgets/AdditiveBarsWidget.h"
#include "editor/widgets/ArpStepGridWidget.h"
#include "editor/widgets/DrawableLfoWidget.h"
#include "editor/widgets/HeaderPeakMeter.h"
#include "editor/widgets/VelCurveWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vesk;

namespace
{

// Design sizes of the widgets in the editor's layout.
const juce::Rectangle<int> lfoBounds { 0, 0, 372, 102 };
const juce::Rectangle<int> barsBounds { 0, 0, 446, 98 };
const juce::Rectangle<int> gridBounds { 0, 0, 920, 232 };

// Gives each drawn point its own value, from 0 at point 0 to 1 at point 15. Neighbours differ by
// 1/15, about 0.067, so reading the wrong column misses the 1e-4 tolerance by far.
float ramp (int i)
{
    return (float) i / 15.0f;
}

//==============================================================================
TEST (LfoPreview, EachShapeFollowsItsFormula)
{
    float curve[16];
    for (int i = 0; i < 16; ++i)
        curve[i] = ramp (i);

    struct Case
    {
        const char* name;
        int shape;
        bool oneShot;
        float phase;
        float expected;
    };
    // The triangle runs between 0.02 and 0.98, so 0.875, half way from its bottom to the middle,
    // gives (0.02 + 0.5) / 2 = 0.26. Sample and hold cuts the cycle into eight: 0.3 * 8 = 2.4
    // lands in the third step. A drawn curve counts phase in sixteenths, so 15.5 / 16 lies midway
    // between point 15 (1) and point 0 (0) and gives 0.5, unless the one-shot flag stops the wrap.
    const Case cases[] = {
        { "sine at a quarter is its top", 0, false, 0.25f, 0.98f },
        { "sine at three quarters is its bottom", 0, false, 0.75f, 0.02f },
        { "triangle rises to its top at a quarter", 1, false, 0.25f, 0.98f },
        { "triangle crosses the middle at a half", 1, false, 0.5f, 0.5f },
        { "triangle climbs back in the last quarter", 1, false, 0.875f, 0.26f },
        { "saw falls from 1", 2, false, 0.25f, 0.75f },
        { "sample and hold: third eighth", 3, false, 0.3f, 0.68f },
        { "sample and hold: last eighth", 3, false, 0.99f, 0.30f },
        { "chaos at 0", 4, false, 0.0f, 0.66f },
        { "drawn curve at a point", 5, false, 3.0f / 16.0f, ramp (3) },
        { "drawn curve between two points", 5, false, 3.5f / 16.0f, 0.5f * (ramp (3) + ramp (4)) },
        { "drawn curve wraps from the last point to the first", 5, false, 15.5f / 16.0f, 0.5f * ramp (15) },
        { "run once, the last point holds", 5, true, 15.5f / 16.0f, ramp (15) },
        { "an unknown shape draws the curve", 9, false, 3.0f / 16.0f, ramp (3) },
        { "a phase above 1 counts as the end", 2, false, 1.7f, 1.0f - 0.9999f },
        { "a negative phase counts as 0", 2, false, -0.3f, 1.0f },
        { "a NaN phase counts as 0", 2, false, std::nanf (""), 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (lfoPreviewValue (c.shape, c.oneShot, c.phase, curve), c.expected, 1.0e-4f) << c.name;
}

TEST (LfoDrawing, PressesMapToColumnAndValue)
{
    // Plot: x 11 .. 361, y 8 .. 94.
    struct Case
    {
        const char* name;
        juce::Point<float> at;
        int index;
        float value;
    };
    // The column is the whole part of (x - 11) / 350 * 16 and the value is (94 - y) / 86. At x 100
    // that is 4.07, column 4; at y 51 it is 43 / 86 = 0.5. The 0.01 added to a column's start
    // keeps float rounding from dropping the point into the column before.
    const Case cases[] = {
        { "left of the plot: first column", { 2.0f, 51.0f }, 0, 0.5f },
        { "right of the plot: last column", { 370.0f, 51.0f }, 15, 0.5f },
        { "the plot's right edge stays in the last column", { 361.0f, 51.0f }, 15, 0.5f },
        { "a column's start", { 11.0f + 350.0f * 5.0f / 16.0f + 0.01f, 51.0f }, 5, 0.5f },
        { "above the plot: 1", { 100.0f, 0.0f }, 4, 1.0f },
        { "below the plot: 0", { 100.0f, 101.0f }, 4, 0.0f },
        { "a quarter up", { 100.0f, 94.0f - 86.0f * 0.25f }, 4, 0.25f },
    };
    for (const auto& c : cases)
    {
        CurvePoint hit;
        ASSERT_TRUE (lfoPointAt (lfoBounds, c.at, hit)) << c.name;
        EXPECT_EQ (hit.index, c.index) << c.name;
        EXPECT_NEAR (hit.value, c.value, 1.0e-5f) << c.name;
    }

    CurvePoint hit;
    // The insets take 22 units of width and 16 of height, so 25 wide leaves 3 and 26 by 20 leaves
    // 4 by 4. A plot under 4 units either way is refused; exactly 4 is accepted.
    EXPECT_FALSE (lfoPointAt ({ 0, 0, 25, 102 }, { 12.0f, 50.0f }, hit)) << "plot 3 wide";
    EXPECT_FALSE (lfoPointAt ({ 0, 0, 372, 19 }, { 50.0f, 10.0f }, hit)) << "plot 3 high";
    EXPECT_TRUE (lfoPointAt ({ 0, 0, 26, 20 }, { 12.0f, 10.0f }, hit)) << "plot 4 by 4";
}

// A stroke step joins the last point set to the new hit and returns how many columns it wrote. The
// output runs from the lowest column up whichever way the mouse went, and a last index of -1 marks
// a stroke with no earlier point.
TEST (LfoDrawing, StrokesFillTheColumnsTheyJumpOver)
{
    struct Case
    {
        const char* name;
        int lastIndex;
        float lastValue;
        CurvePoint hit;
        std::vector<float> expected; // values from the lowest index written
        int firstIndex;
    };
    // From column 2 at 0 to column 7 at 1 the value climbs 1 / 5 = 0.2 a column. A move of one
    // column returns just the hit, since the last column has its value from the step before; from
    // two columns on, both ends are returned.
    const Case cases[] = {
        { "the first point of a stroke", -1, 0.5f, { 7, 0.2f }, { 0.2f }, 7 },
        { "the same column again", 7, 0.9f, { 7, 0.2f }, { 0.2f }, 7 },
        { "the neighbouring column sets only itself", 6, 0.9f, { 7, 0.2f }, { 0.2f }, 7 },
        { "five columns on: a straight run, both ends", 2, 0.0f, { 7, 1.0f }, { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f }, 2 },
        { "five columns back: the same run", 7, 1.0f, { 2, 0.0f }, { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f }, 2 },
        { "two columns apart", 13, 0.3f, { 15, 0.5f }, { 0.3f, 0.4f, 0.5f }, 13 },
    };
    for (const auto& c : cases)
    {
        // The longest stroke step, from column 0 to 15 with both ends, needs 16 places.
        CurvePoint out[16];
        const int n = lfoStrokePoints (c.lastIndex, c.lastValue, c.hit, out);
        ASSERT_EQ (n, (int) c.expected.size()) << c.name;
        for (int k = 0; k < n; ++k)
        {
            EXPECT_EQ (out[k].index, c.firstIndex + k) << c.name;
            EXPECT_NEAR (out[k].value, c.expected[(size_t) k], 1.0e-6f) << c.name;
        }
    }
}

TEST (LfoButtons, RandomCurvesAreReproducibleAndCarryTheirState)
{
    float first[16], again[16], second[16];
    // The generator takes a state and a clock value and returns the next state. The expected state
    // and first three points pin its arithmetic: a change to the mixing or to the scaling shows up
    // here even if the curves still look random.
    const auto state = randomLfoCurve (0x51A7F319u, 1000u, first);
    EXPECT_EQ (state, 0x3955dcf7u);
    EXPECT_NEAR (first[0], 0.38496986f, 1.0e-6f);
    EXPECT_NEAR (first[1], 0.89358358f, 1.0e-6f);
    EXPECT_NEAR (first[2], 0.37766079f, 1.0e-6f);

    EXPECT_EQ (randomLfoCurve (0x51A7F319u, 1000u, again), state);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (first[i], again[i]);

    // A second click in the same millisecond starts from the carried state.
    randomLfoCurve (state, 1000u, second);
    int same = 0;
    for (int i = 0; i < 16; ++i)
    {
        same += first[i] == second[i] ? 1 : 0;
        EXPECT_GE (second[i], 0.0f);
        EXPECT_LE (second[i], 1.0f);
    }
    EXPECT_LT (same, 16);
}

// Each point becomes half its own value plus a quarter of each neighbour's, with points 15 and 0
// as neighbours. A lone peak of 1 therefore turns into 0.25, 0.5, 0.25 with zeros elsewhere.
TEST (LfoButtons, SmoothingAveragesNeighboursAcrossTheWrap)
{
    struct Case
    {
        const char* name;
        int peak;
        int wrappedNeighbour;
    };
    for (const auto& c : { Case { "peak at the first point", 0, 15 }, Case { "peak at the last point", 15, 0 },
                           Case { "peak inside", 6, -1 } })
    {
        float in[16] = {}, out[16];
        in[c.peak] = 1.0f;
        smoothedLfoCurve (in, out);
        for (int i = 0; i < 16; ++i)
        {
            // The shorter way round the ring of 16 points: for a peak at 0 and point 15 it is min
            // (15, 1) = 1, so that point expects 0.25.
            const int distance = std::min (std::abs (i - c.peak), 16 - std::abs (i - c.peak));
            const float expected = distance == 0 ? 0.5f : (distance == 1 ? 0.25f : 0.0f);
            EXPECT_FLOAT_EQ (out[i], expected) << c.name << ", point " << i;
        }
        if (c.wrappedNeighbour >= 0)
        {
            EXPECT_FLOAT_EQ (out[c.wrappedNeighbour], 0.25f) << c.name;
        }
    }
}

//==============================================================================
TEST (AdditiveShapes, TablesHoldTheirSpectra)
{
    const auto& flat = additiveShapeLevels (AdditiveShape::Flat);
    const auto& odd = additiveShapeLevels (AdditiveShape::Odd);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (flat[(size_t) i], 1.0f);
        const int n = i + 1;
        // Odd partials fall off with their number: partial 1 gives 1.5, partial 3 gives 1.5 / 1.28
        // = 1.171875. Even ones stay at 0.06.
        const float rule = n % 2 == 1 ? 1.5f / (1.0f + 0.14f * (float) (n - 1)) : 0.06f;
        EXPECT_NEAR (odd[(size_t) i], rule, 1.0e-6f) << "partial " << n;
    }

    const auto& vowel = additiveShapeLevels (AdditiveShape::Vowel);
    const auto& octave = additiveShapeLevels (AdditiveShape::Octave);
    EXPECT_EQ (vowel[4], 1.6f);
    EXPECT_EQ (vowel[9], 1.45f);
    EXPECT_EQ (vowel[15], 0.18f);
    // The octave ladder: partials 1, 2, 4, 8, 12 and 16 carry it.
    for (int n : { 1, 2, 4, 8, 12, 16 })
        EXPECT_GT (octave[(size_t) n - 1], 0.8f) << n;
    for (int n : { 3, 5, 7, 9, 11, 13, 14, 15 })
        EXPECT_LT (octave[(size_t) n - 1], 0.2f) << n;
}

TEST (AdditiveBars, PressesMapToPartialAndLevel)
{
    // Plot x 10 .. 436, bar area y 8 .. 74 (66 high).
    struct Case
    {
        const char* name;
        juce::Point<float> at;
        int partial;
        float level;
    };
    // The level is (74 - y) / 66 * 2, so y 41 gives 33 / 66 * 2 = 1. Columns are 426 / 16 = 26.625
    // wide: x 30, 20 units into the plot, is still index 0, and index 8 starts at x 223. Positions
    // outside the plot are limited to its edge instead of refused.
    const Case cases[] = {
        { "the top of the bar area gives 2", { 30.0f, 8.0f }, 0, 2.0f },
        { "above it gives 2", { 30.0f, 1.0f }, 0, 2.0f },
        { "the baseline gives 0", { 30.0f, 74.0f }, 0, 0.0f },
        { "below the baseline gives 0", { 30.0f, 96.0f }, 0, 0.0f },
        { "the middle gives unity", { 30.0f, 41.0f }, 0, 1.0f },
        { "left of the plot edits partial 1", { 2.0f, 41.0f }, 0, 1.0f },
        { "right of the plot edits partial 16", { 444.0f, 41.0f }, 15, 1.0f },
        { "partial 9 starts at its column", { 10.0f + 426.0f * 8.0f / 16.0f + 0.01f, 41.0f }, 8, 1.0f },
    };
    for (const auto& c : cases)
    {
        // Start values outside both ranges, so a call that returns true without writing them is
        // caught.
        int partial = -1;
        float level = -1.0f;
        ASSERT_TRUE (additiveBarAt (barsBounds, c.at, partial, level)) << c.name;
        EXPECT_EQ (partial, c.partial) << c.name;
        EXPECT_NEAR (level, c.level, 1.0e-5f) << c.name;
    }

    int partial = 0;
    float level = 0.0f;
    // The smallest widget that takes edits is 36 units each way. The other side keeps its full
    // size in both refusals, so each limit is tested by itself.
    EXPECT_FALSE (additiveBarAt ({ 0, 0, 446, 35 }, { 30.0f, 10.0f }, partial, level)) << "35 high";
    EXPECT_FALSE (additiveBarAt ({ 0, 0, 35, 98 }, { 30.0f, 10.0f }, partial, level)) << "35 wide";
    EXPECT_TRUE (additiveBarAt ({ 0, 0, 36, 36 }, { 20.0f, 10.0f }, partial, level)) << "36 by 36";
}

TEST (AdditiveBars, BarsNarrowToFourUnitsOnASmallPlot)
{
    // A bar is its column less 5 units. A 144-wide plot has columns of 9, which gives exactly the
    // minimum of 4; one unit more gives 4.0625.
    EXPECT_EQ (AdditivePlot::fromBounds ({ 0, 0, 164, 98 }).barWidth, 4.0f);           // plot 144
    EXPECT_FLOAT_EQ (AdditivePlot::fromBounds ({ 0, 0, 165, 98 }).barWidth, 145.0f / 16.0f - 5.0f);
    EXPECT_FLOAT_EQ (AdditivePlot::fromBounds (barsBounds).barWidth, 426.0f / 16.0f - 5.0f);
    EXPECT_EQ (AdditivePlot::fromBounds (barsBounds).baseline(), 74.0f);
}

TEST (AdditiveButtons, RandomSpectraAreReproducibleAndStayInRange)
{
    float first[16], again[16], second[16];
    const auto state = randomAdditiveLevels (0xC0FFEE11u, 1000u, first);
    EXPECT_EQ (state, 0xa78aad61u);
    EXPECT_NEAR (first[0], 1.2390020f, 1.0e-5f);
    EXPECT_NEAR (first[1], 1.4112657f, 1.0e-5f);
    EXPECT_EQ (randomAdditiveLevels (0xC0FFEE11u, 1000u, again), state);
    EXPECT_EQ (std::vector<float> (first, first + 16), std::vector<float> (again, again + 16));

    randomAdditiveLevels (state, 1000u, second);
    EXPECT_NE (std::vector<float> (first, first + 16), std::vector<float> (second, second + 16));

    // The extremes of the range: the low 16 bits 0 and 0xFFFF.
    float low[16];
    std::uint32_t s = 1u;
    for (int click = 0; click < 400; ++click)
    {
        // Feeds each state into the next click with a moving clock: 400 clicks give 6400 levels to
        // hold against the limits. The 0.0001 above 1.7 leaves room for float rounding at the top.
        s = randomAdditiveLevels (s, (std::uint32_t) click, low);
        for (float level : low)
        {
            EXPECT_GE (level, 0.05f);
            EXPECT_LE (level, 1.7001f);
        }
    }
}

//==============================================================================
TEST (ArpPatterns, PatternsPlaceTheirRestsAndRatchets)
{
    struct Case
    {
        ArpPattern pattern;
        std::vector<int> rests;   // step numbers 1..16
        std::vector<int> doubles;
        std::vector<int> triples;
        float firstVelocity;
    };
    // The lists hold just the exceptions: a step named in none of them must sound with a ratchet
    // of 1. Numbers count from 1, so Cascade's double on 10 is index 9 of the table.
    const Case cases[] = {
        { ArpPattern::Init, {}, {}, {}, 0.96f },
        { ArpPattern::Roll, {}, { 4, 12, 16 }, {}, 0.95f },
        { ArpPattern::Cascade, { 5, 9, 15 }, { 10 }, {}, 1.0f },
        { ArpPattern::Poly, { 6, 11 }, {}, { 7, 15 }, 0.98f },
    };
    for (const auto& c : cases)
    {
        const auto& steps = arpPatternSteps (c.pattern);
        EXPECT_EQ (steps[0].velocity, c.firstVelocity);
        for (int n = 1; n <= 16; ++n)
        {
            const auto& step = steps[(size_t) n - 1];
            const auto in = [n] (const std::vector<int>& list) { return std::find (list.begin(), list.end(), n) != list.end(); };
            EXPECT_EQ (step.velocity <= 0.02f, in (c.rests)) << "pattern " << (int) c.pattern << " step " << n;
            const int ratchet = in (c.triples) ? 3 : (in (c.doubles) ? 2 : 1);
            EXPECT_EQ ((int) step.ratchet, ratchet) << "pattern " << (int) c.pattern << " step " << n;
        }
    }

    const auto& init = arpPatternSteps (ArpPattern::Init);
    EXPECT_EQ (init[4].velocity, 0.96f);
    EXPECT_EQ (init[2].velocity, 0.84f);
    EXPECT_EQ (init[1].velocity, 0.72f);
    EXPECT_EQ (arpPatternSteps (ArpPattern::Roll)[1].velocity, 0.76f);
    EXPECT_EQ (arpPatternSteps (ArpPattern::Poly)[3].velocity, 0.98f);
    EXPECT_EQ (arpPatternSteps (ArpPattern::Poly)[1].velocity, 0.68f);
}

TEST (ArpPatterns, RandomPatternsAreReproducibleWithMusicalProportions)
{
    StepValue first[16], again[16];
    const auto state = randomArpSteps (0x8831A9E1u, 1000u, first);
    EXPECT_EQ (state, 0x8599505au);
    EXPECT_NEAR (first[0].velocity, 0.51901883f, 1.0e-6f);
    EXPECT_EQ (first[0].ratchet, 3);
    EXPECT_EQ (first[3].velocity, 0.0f);
    EXPECT_EQ (first[10].ratchet, 3);
    EXPECT_EQ (randomArpSteps (0x8831A9E1u, 1000u, again), state);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (first[i].velocity, again[i].velocity);

    // 2000 clicks give 32000 steps. A rest share of 0.16 means about 5120 rests, and the 0.01
    // tolerance allows 320 either way, roughly five standard deviations. The chain starts from a
    // fixed state, so each run counts the same steps.
    int rests = 0, doubles = 0, triples = 0, total = 0;
    std::uint32_t s = state;
    for (int click = 0; click < 2000; ++click)
    {
        StepValue steps[16];
        s = randomArpSteps (s, 1000u, steps); // every click in the same millisecond
        for (const auto& step : steps)
        {
            ++total;
            rests += step.velocity == 0.0f ? 1 : 0;
            // Ratchets are counted on rests too, so the shares of 1/8 and 1/16 are of all steps,
            // not of the sounding ones.
            doubles += step.ratchet == 2 ? 1 : 0;
            triples += step.ratchet == 3 ? 1 : 0;
            if (step.velocity != 0.0f)
            {
                EXPECT_GE (step.velocity, 0.35f);
                EXPECT_LE (step.velocity, 1.0f + 1.0e-6f);
            }
        }
    }
    EXPECT_NEAR ((double) rests / total, 0.16, 0.01);
    EXPECT_NEAR ((double) doubles / total, 1.0 / 8.0, 0.01);
    EXPECT_NEAR ((double) triples / total, 1.0 / 16.0, 0.01);
}

TEST (ArpStepGrid, PressesMapToStepsLanesAndVelocities)
{
    // Grid x 9 .. 911; velocity lane y 9 .. 195 (bars 172 high); the ratchet row below y 197.
    struct Case
    {
        const char* name;
        juce::Point<float> at;
        bool right;
        int step;
        bool lane;
        float velocity;
    };
    // A column is 902 / 16 = 56.375 wide, so x 500 gives 491 / 56.375 = 8.7, index 8. The velocity
    // is (195 - y) / 172: y 23 gives 1 and y 100 gives 95 / 172. A result of 0.06 becomes 0, while
    // 0.08 stays as it is.
    const Case cases[] = {
        { "the top of a bar", { 20.0f, 23.0f }, false, 0, true, 1.0f },
        { "half way up", { 20.0f, 195.0f - 86.0f }, false, 0, true, 0.5f },
        { "just above 7 % is kept", { 20.0f, 195.0f - 0.08f * 172.0f }, false, 0, true, 0.08f },
        { "below 7 % is a rest", { 20.0f, 195.0f - 0.06f * 172.0f }, false, 0, true, 0.0f },
        { "the right button makes a rest", { 20.0f, 23.0f }, true, 0, true, 0.0f },
        { "left of the grid is step 1", { 0.0f, 100.0f }, false, 0, true, 95.0f / 172.0f },
        { "right of the grid is step 16", { 919.0f, 100.0f }, false, 15, true, 95.0f / 172.0f },
        { "the last row of the lane", { 500.0f, 196.9f }, false, 8, true, 0.0f },
        { "the ratchet row", { 500.0f, 197.0f }, false, 8, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (stepColumnAt (gridBounds, c.at.x), c.step) << c.name;
        EXPECT_EQ (isInVelocityLane (gridBounds, c.at.y), c.lane) << c.name;
        if (c.lane)
        {
            EXPECT_NEAR (stepVelocityAt (gridBounds, c.at.y, c.right), c.velocity, 1.0e-5f) << c.name;
        }
    }

    // A widget too small for its lanes still maps presses.
    const juce::Rectangle<int> tiny { 0, 0, 10, 20 };
    // The insets exceed this width, yet columns still count from x 9: x 9.5 gives 8, as on a grid
    // one unit wide (0.5 * 16). The lane ends 35 above the widget's bottom, at 232 - 35 = 197 in
    // the full size and 20 - 35 = -15 here.
    EXPECT_EQ (stepColumnAt (tiny, 5.0f), 0);
    EXPECT_EQ (stepColumnAt (tiny, 9.5f), 8);
    EXPECT_TRUE (isInVelocityLane (tiny, -16.0f));
    EXPECT_FALSE (isInVelocityLane (tiny, -15.0f));
    EXPECT_EQ (stepVelocityAt (tiny, -100.0f, false), 1.0f);
}

TEST (ArpStepGrid, RatchetClicksCycleOneTwoThree)
{
    // The pairs fit count modulo 3 plus 1. Counts outside 1..3 also come back into range: 0 gives
    // 1, and 5 modulo 3 is 2, so it gives 3.
    const std::pair<int, int> cases[] = { { 1, 2 }, { 2, 3 }, { 3, 1 }, { 0, 1 }, { 5, 3 } };
    for (const auto& [count, next] : cases)
        EXPECT_EQ ((int) nextRatchetCount ((std::uint8_t) count), next) << count;
}

TEST (ArpStepGrid, LayoutFollowsTheBounds)
{
    const auto l = StepGridLayout::fromBounds (gridBounds);
    EXPECT_EQ (l.laneHeight, 186.0f);
    EXPECT_EQ (l.ratchetTop, 232.0f - 33.0f);
    EXPECT_FLOAT_EQ (l.cellWidth, 902.0f / 16.0f - 6.0f);
    EXPECT_FLOAT_EQ (l.barWidth, 902.0f / 16.0f - 12.0f);

    // Columns of 160 / 16 = 10: the cell is 10 - 6 = 4, while the bar would be 10 - 12 = -2 and is
    // held at 2.
    const auto narrow = StepGridLayout::fromBounds ({ 0, 0, 178, 232 }); // grid 160
    EXPECT_EQ (narrow.cellWidth, 4.0f);
    EXPECT_EQ (narrow.barWidth, 2.0f);
}

//==============================================================================
TEST (VelCurve, DragsMorphTheCurve)
{
    struct Case
    {
        const char* name;
        float start, dy;
        bool fine;
        float expected;
    };
    // A unit of travel is worth 0.012, or 0.0025 with Shift, and downwards is positive. 100 down
    // would give 1.2 and is limited to 1; 50 up from 0.5 gives 0.5 - 0.6 = -0.1.
    const Case cases[] = {
        { "100 down from 0 reaches +1", 0.0f, 100.0f, false, 1.0f },
        { "further down stays at +1", 0.0f, 300.0f, false, 1.0f },
        { "with Shift 100 down gives +0.25", 0.0f, 100.0f, true, 0.25f },
        { "up lowers it", 0.5f, -50.0f, false, -0.1f },
        { "far up stops at -1", 0.5f, -500.0f, false, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (velCurveDragValue (c.start, 40.0f, 40.0f + c.dy, c.fine), c.expected, 1.0e-5f) << c.name;
}

TEST (VelCurve, ValueTextAndResponse)
{
    const std::pair<float, const char*> texts[] = {
        { 0.0f, "LINEAR" }, { 0.01f, "LINEAR" }, { -0.01f, "LINEAR" }, { 0.02f, "+0.02" },
        { 0.5f, "+0.50" },  { -0.3f, "-0.30" },  { 1.0f, "+1.00" },    { -1.0f, "-1.00" },
    };
    for (const auto& [value, text] : texts)
        EXPECT_EQ (velCurveValueText (value), juce::String (text)) << value;

    // The response is velocity raised to this exponent: about 2.5 at +1, where half velocity gives
    // 0.177, and about 0.4 at -1, where it gives 0.758. At 0 it is exactly 1, a straight line.
    EXPECT_NEAR (std::pow (0.5f, velCurveExponent (1.0f)), 0.177f, 0.001f);
    EXPECT_NEAR (std::pow (0.5f, velCurveExponent (-1.0f)), 0.758f, 0.001f);
    EXPECT_EQ (velCurveExponent (0.0f), 1.0f);
}

// The indicator watches a running note count: a changed count lights it at level 1 and takes the
// velocity, an unchanged one fades it. tick returns true while there is light to show.
TEST (VelCurve, StrikeIndicatorLightsOnANoteAndFadesIn44Ticks)
{
    StrikeIndicator strike;
    EXPECT_FALSE (strike.tick (0, 0.5f)) << "no note yet";

    ASSERT_TRUE (strike.tick (3, 0.01f)) << "notes played before the first tick show once";
    EXPECT_EQ (strike.level, 1.0f);
    // The velocity is kept within 0.02 .. 1, so 0.01 is raised here and 1.4 is cut to 1 further
    // down.
    EXPECT_EQ (strike.velocity, 0.02f);

    int ticks = 0;
    // The count stays at 3, so the 0.9 passed here is ignored and the first note's velocity
    // remains.
    while (strike.tick (3, 0.9f))
        ++ticks;
    EXPECT_EQ (ticks, 44);
    EXPECT_EQ (strike.level, 0.0f);
    EXPECT_EQ (strike.velocity, 0.02f);

    strike.tick (4, 0.6f);
    for (int i = 0; i < 10; ++i)
        strike.tick (4, 0.6f);
    ASSERT_TRUE (strike.tick (5, 1.4f)) << "a second note restarts the fade";
    EXPECT_EQ (strike.level, 1.0f);
    EXPECT_EQ (strike.velocity, 1.0f);
}

TEST (VelCurve, LayoutFollowsTheBounds)
{
    const auto l = VelCurveLayout::fromBounds ({ 0, 0, 186, 190 });
    // Insets of 16 at the sides and 26 above and below: 186 - 32 = 154 and 190 - 52 = 138. The
    // frame lies 3 units outside the plot, and the value strip takes the bottom 16 units.
    EXPECT_EQ (l.plotX, 16.0f);
    EXPECT_EQ (l.plotY, 26.0f);
    EXPECT_EQ (l.plotW, 154.0f);
    EXPECT_EQ (l.plotH, 138.0f);
    EXPECT_EQ (l.frame, juce::Rectangle<float> (13.0f, 23.0f, 160.0f, 144.0f));
    EXPECT_EQ (l.valueStrip, juce::Rectangle<float> (0.0f, 174.0f, 186.0f, 16.0f));

    const auto tiny = VelCurveLayout::fromBounds ({ 0, 0, 10, 10 });
    EXPECT_EQ (tiny.plotW, 0.0f);
    EXPECT_EQ (tiny.plotH, 0.0f);
    EXPECT_GE (tiny.frame.getWidth(), 0.0f);
}

//==============================================================================
TEST (PeakMeter, LevelsMapToLitSegments)
{
    // The pairs agree with a 48 dB scale rounded to the nearest of ten segments: 0.063 is -24 dB,
    // half way; 0.5 is -6 dB, 8.75, so 9; 0.006 is -44.4 dB, 0.74, so 1; 0.0045 is -46.9 dB, 0.22,
    // so 0. A level of 0, which has no logarithm, lights none.
    const std::pair<float, int> cases[] = {
        { 1.0f, 10 }, { 2.0f, 10 }, { 0.063f, 5 }, { 0.5f, 9 }, { 0.0f, 0 }, { 1.0e-5f, 0 }, { 0.006f, 1 }, { 0.0045f, 0 },
    };
    for (const auto& [level, lit] : cases)
        EXPECT_EQ (meterLitSegments (level), lit) << level;
}

TEST (PeakMeter, ShownLevelJumpsUpAndFallsBy16PercentPerTick)
{
    EXPECT_EQ (meterLevelAfterTick (0.2f, 0.7f), 0.7f);
    // A quieter peak does not pull the shown level down to itself: the level falls by its own
    // factor, to 0.7 * 0.84 = 0.588.
    EXPECT_FLOAT_EQ (meterLevelAfterTick (0.7f, 0.2f), 0.7f * 0.84f);

    float level = 1.0f;
    int ticks = 0;
    // 0.84^52 is still just above 1e-4 and 0.84^53 is below it. Each tick costs 20 * log10 (0.84)
    // = -1.51 dB, which at 25 ticks a second makes about -37.9 dB a second.
    while (level >= 1.0e-4f)
    {
        level = meterLevelAfterTick (level, 0.0f);
        ++ticks;
    }
    EXPECT_EQ (ticks, 53); // about 2.1 s at 25 Hz
    const double dbPerSecond = 25.0 * 20.0 * std::log10 (0.84);
    EXPECT_NEAR (dbPerSecond, -37.9, 0.05);
}

TEST (PeakMeter, SegmentsStackTenHighInTwoColumns)
{
    const juce::Rectangle<int> header { 0, 0, 13, 28 };
    // Segment 0 is the lowest. Both columns keep 0.5 from the sides: the left one ends at 5.25,
    // the right one runs from 7.75 to 12.5 of 13, with 2.5 between them.
    const auto bottomLeft = meterSegmentArea (header, 0, 0);
    const auto topRight = meterSegmentArea (header, 1, 9);
    EXPECT_FLOAT_EQ (bottomLeft.getX(), 0.5f);
    EXPECT_FLOAT_EQ (bottomLeft.getWidth(), 4.75f);
    EXPECT_FLOAT_EQ (bottomLeft.getHeight(), 1.52f);
    EXPECT_FLOAT_EQ (bottomLeft.getBottom(), 27.0f);
    EXPECT_FLOAT_EQ (topRight.getX(), 7.75f);
    EXPECT_NEAR (topRight.getY(), 1.0f, 1.0e-5f);

    // Under 23.8 units of pitch the segments are drawn 1.3 high.
    EXPECT_FLOAT_EQ (meterSegmentArea ({ 0, 0, 13, 25 }, 0, 3).getHeight(), 1.3f);
    // The margins and the gap take 3.5 units, more than this meter is wide, so the segment width
    // is held at 0.
    EXPECT_EQ (meterSegmentArea ({ 0, 0, 2, 25 }, 0, 3).getWidth(), 0.0f);

    EXPECT_EQ (meterSegmentColour (0, true), Palette::ink.withAlpha (0.92f));
    EXPECT_EQ (meterSegmentColour (6, true), Palette::ink.withAlpha (0.92f));
    EXPECT_EQ (meterSegmentColour (7, true), Palette::accent);
    EXPECT_EQ (meterSegmentColour (8, true), Palette::accent);
    EXPECT_EQ (meterSegmentColour (9, true), Palette::danger);
    EXPECT_EQ (meterSegmentColour (9, false), juce::Colours::white.withAlpha (0.16f));
}

} // namespace
