// The graph widgets, the velocity curve, the backdrop and the meter in real windows on the test
// display: mouse input through the window's peer, timers driven by the message loop, and the
// real processor's audio callback feeding the display values.
#include "EngineProbe.h"
#include "GraphWidgetRig.h"

#include "editor/ProcessorSlices.h"
#include "editor/widgets/HeaderPeakMeter.h"
#include "editor/widgets/InstrumentBackdrop.h"
#include "editor/widgets/VelCurveWidget.h"

#include <cmath>
#include <iostream>

using namespace vesk;
using namespace vesktest;

namespace
{

using GraphWidgets = ProcessorTest;

// The list entry of a comma-separated state property.
juce::String listItem (const juce::String& list, int index)
{
    // An index past the end gives an empty string, so a short or missing list fails the comparison
    // instead of stopping the test.
    return juce::StringArray::fromTokens (list, ",", "")[index];
}

float phaseDistance (float a, float b)
{
    const float d = std::abs (a - b);
    return std::min (d, 1.0f - d);
}

//==============================================================================
// LFO: plot x 11 .. 361, y 8 .. 94.
juce::Point<float> lfoPoint (int column, float value)
{
    // The middle of a column, half a column clear of both neighbours, and the inverse of the
    // widget's value mapping: column 2 at value 0 is x 65.7, y 94.
    return { 11.0f + 350.0f * ((float) column + 0.5f) / 16.0f, 94.0f - 86.0f * value };
}

// Follows one stroke through three places: the mouse event, the live curve in the custom data and
// the text in the state tree. Each drag event joins the previous point, so the expected runs
// depend on the order of the calls.
TEST_F (GraphWidgets, LfoDrawingSwitchesToDrawAndEachStrokeStepReachesTheTree)
{
    TestWindow window (412, 142);
    DrawableLfoWidget lfo (lfoGraphSlice (processor, 0));
    window.place (lfo, { 20, 20, 372, 102 });

    GestureCounter shapeGestures (*processor.getParameterState().getParameter ("lfo1Shape"));
    PropertyCounter commits (processor.getParameterState().state, "lfo1Curve");
    const auto before = stateProperty ("lfo1Curve");
    ASSERT_EQ (parameter ("lfo1Shape"), 0.0f);

    Mouse::press (lfo, lfoPoint (2, 0.0f));
    EXPECT_EQ (parameter ("lfo1Shape"), 5.0f) << "a press switches the waveform to Draw";
    EXPECT_EQ (shapeGestures.values, 1);

    Mouse::drag (lfo, lfoPoint (7, 1.0f));
    for (int k = 2; k <= 7; ++k)
        EXPECT_NEAR (processor.getCustomData().lfoCurve (0).get (k), (float) (k - 2) / 5.0f, 1.0e-3f) << "point " << k;
    EXPECT_NEAR (processor.getCustomData().lfoCurve (0).get (8), defaultLfoCurve[8], 1.0e-6f) << "past the stroke";

    Mouse::drag (lfo, lfoPoint (2, 0.5f));
    for (int k = 2; k <= 7; ++k)
        EXPECT_NEAR (processor.getCustomData().lfoCurve (0).get (k), 0.5f + 0.1f * (float) (k - 2), 1.0e-3f) << "back, point " << k;

    // One column on from 2, so no run is filled: column 3 changes from 0.6 to 0.25 and column 2
    // keeps its 0.5.
    Mouse::drag (lfo, lfoPoint (3, 0.25f));
    EXPECT_NEAR (processor.getCustomData().lfoCurve (0).get (3), 0.25f, 1.0e-3f);
    EXPECT_NEAR (processor.getCustomData().lfoCurve (0).get (2), 0.5f, 1.0e-3f) << "a neighbouring column sets only itself";

    EXPECT_NE (stateProperty ("lfo1Curve"), before) << "the stroke is in the tree before the release";
    // The tree holds three decimals. Item 5 still has its value from the way back, 0.5 + 3 * 0.1 =
    // 0.8.
    EXPECT_EQ (listItem (stateProperty ("lfo1Curve"), 3), "0.250");
    EXPECT_EQ (listItem (stateProperty ("lfo1Curve"), 5), "0.800");
    // The count is kept rather than compared with a fixed number; what matters is that neither the
    // release nor the second widget adds to it.
    const int written = commits.changes;
    EXPECT_GT (written, 0);

    Mouse::release (lfo, lfoPoint (3, 0.25f));
    EXPECT_EQ (commits.changes, written) << "a release has nothing left to write";
    EXPECT_EQ (shapeGestures.begins, 0) << "the switch to Draw opens no gesture";
    EXPECT_EQ (shapeGestures.values, 1);
    EXPECT_EQ (processor.getCustomData().lfoCurve (1).get (3), defaultLfoCurve[3]) << "LFO 2 is untouched";

    // The second LFO's widget draws its own curve and switches its own shape.
    DrawableLfoWidget lfo2 (lfoGraphSlice (processor, 1));
    // Lies over the first widget, being added later, so the window's hit test gives the click to
    // LFO 2.
    window.place (lfo2, { 20, 20, 372, 102 });
    Mouse::click (lfo2, lfoPoint (12, 1.0f));
    EXPECT_EQ (parameter ("lfo2Shape"), 5.0f);
    EXPECT_NEAR (processor.getCustomData().lfoCurve (1).get (12), 1.0f, 1.0e-6f);
    EXPECT_EQ (listItem (stateProperty ("lfo2Curve"), 12), "1.000");
    EXPECT_EQ (commits.changes, written);
}

TEST_F (GraphWidgets, LfoButtonsRewriteTheCurveAndCommit)
{
    DrawableLfoWidget lfo (lfoGraphSlice (processor, 1));
    // A lone peak at point 0 makes the smoothing visible across the wrap: 0.5 stays, and points 1
    // and 15 get 0.25 each. The curve is set before the counter is attached, so the commits start
    // at 0.
    for (int i = 0; i < 16; ++i)
        processor.getCustomData().lfoCurve (1).set (i, i == 0 ? 1.0f : 0.0f);
    PropertyCounter commits (processor.getParameterState().state, "lfo2Curve");

    lfo.smoothLfoCurve();
    EXPECT_EQ (processor.getCustomData().lfoCurve (1).get (0), 0.5f);
    EXPECT_EQ (processor.getCustomData().lfoCurve (1).get (1), 0.25f);
    EXPECT_EQ (processor.getCustomData().lfoCurve (1).get (15), 0.25f);
    EXPECT_EQ (processor.getCustomData().lfoCurve (1).get (8), 0.0f);
    EXPECT_EQ (parameter ("lfo2Shape"), 5.0f);
    EXPECT_EQ (commits.changes, 1);

    float first[16];
    // The clock may not move between the two clicks; a carried state must then make the curves
    // differ. Each call commits once, so one smoothing and two random curves make 3.
    lfo.randomizeLfoCurve();
    for (int i = 0; i < 16; ++i)
        first[i] = processor.getCustomData().lfoCurve (1).get (i);
    lfo.randomizeLfoCurve();
    int same = 0;
    for (int i = 0; i < 16; ++i)
        same += processor.getCustomData().lfoCurve (1).get (i) == first[i] ? 1 : 0;
    EXPECT_LT (same, 16) << "two clicks give two curves";
    EXPECT_EQ (commits.changes, 3);
    EXPECT_EQ (parameter ("lfo1Shape"), 0.0f) << "LFO 1 keeps its shape";
}

TEST_F (GraphWidgets, LfoMarkerFollowsTheRunningPhaseOnlyWhileShowing)
{
    processor.prepareToPlay (48000.0, 512);
    setParameter ("lfo1Rate", 1.5f);
    TestWindow window (412, 142);
    DrawableLfoWidget lfo (lfoGraphSlice (processor, 0));
    window.place (lfo, { 20, 20, 372, 102 });
    // The probe lies over the widget, so a repaint of that area paints the probe too, which counts
    // the widget's repaints from outside.
    PaintProbe probe;
    window.place (probe, lfo.getBounds());

    // 8 * 512 = 4096 samples, about 85 ms of audio, move the phase off 0; without that a marker
    // standing still could match it.
    for (int block = 0; block < 8; ++block)
        processBlock (512);
    const float running = (float) vesk::probe (processor.getEngine()).modulation.lfo1.phase;
    ASSERT_GT (running, 0.05f);
    // Nothing runs the engine while messages are pumped, so the phase stands still and the widget
    // can catch up with it.
    ASSERT_TRUE (pumpUntil ([&] { return phaseDistance (lfo.getShownPhase(), running) < 0.02f; }, 500))
        << lfo.getShownPhase() << " vs " << running;

    // Nothing moves: no repaints. A preset load moves the custom-data counter: one repaint.
    pumpMessages (120);
    const int settled = probe.paints;
    pumpMessages (150);
    EXPECT_EQ (probe.paints, settled);
    processor.applyFactoryPreset (7);
    EXPECT_TRUE (pumpUntil ([&] { return probe.paints > settled; }, 300));

    lfo.setVisible (false);
    // The engine goes on while the widget is hidden, so a widget that still polled would show a
    // different phase. The comparison is exact because the shown value must not be written at all.
    const float hiddenAt = lfo.getShownPhase();
    for (int block = 0; block < 8; ++block)
        processBlock (512);
    pumpMessages (120);
    EXPECT_EQ (lfo.getShownPhase(), hiddenAt) << "a hidden widget does not poll";

    lfo.setVisible (true);
    // Read after the hidden blocks: once visible again, the marker must go to the present phase,
    // not stay at the one it was hidden with.
    const float now = (float) vesk::probe (processor.getEngine()).modulation.lfo1.phase;
    EXPECT_TRUE (pumpUntil ([&] { return phaseDistance (lfo.getShownPhase(), now) < 0.02f; }, 500));
}

//==============================================================================
// Additive bars: plot x 10 .. 436 (columns 26.625 wide), bar area y 8 .. 74.
juce::Point<float> barPoint (int partial, float level)
{
    // The 66 units of the bar area stand for levels 0..2, so a level of 1 is 33 units up: 74 - 33
    // = 41.
    return { 10.0f + 26.625f * ((float) partial + 0.5f), 74.0f - 33.0f * level };
}

// Unlike an LFO stroke, a drag here fills nothing in: just the bar under each mouse event changes,
// and the change is written to the tree on that event.
TEST_F (GraphWidgets, AdditiveBarsSetTheBarUnderTheMouseAndWriteEachEditAtOnce)
{
    TestWindow window (486, 138);
    AdditiveBarsWidget bars (additiveBarsSlice (processor));
    window.place (bars, { 20, 20, 446, 98 });
    PropertyCounter commits (processor.getParameterState().state, "additiveBars");

    Mouse::press (bars, { barPoint (2, 0.0f).x, 8.0f });
    EXPECT_EQ (processor.getCustomData().additiveLevels.get (2), 2.0f) << "the top of the bar area";
    Mouse::drag (bars, barPoint (3, 0.5f));
    EXPECT_NEAR (processor.getCustomData().additiveLevels.get (3), 0.5f, 1.0e-5f);
    Mouse::drag (bars, barPoint (8, 1.5f));
    EXPECT_NEAR (processor.getCustomData().additiveLevels.get (8), 1.5f, 1.0e-5f);
    // The drag went from bar 3 straight to bar 8, so bars 4..7 must still hold the 1.0 they
    // started with.
    for (int passed = 4; passed < 8; ++passed)
        EXPECT_EQ (processor.getCustomData().additiveLevels.get (passed), 1.0f) << "passed over, kept: " << passed;
    Mouse::drag (bars, { barPoint (9, 0.0f).x, 97.0f });
    EXPECT_EQ (processor.getCustomData().additiveLevels.get (9), 0.0f) << "below the baseline";
    EXPECT_EQ (commits.changes, 4) << "one write for each bar set";
    EXPECT_EQ (listItem (stateProperty ("additiveBars"), 2), "2.000");
    EXPECT_EQ (listItem (stateProperty ("additiveBars"), 9), "0.000");

    Mouse::release (bars, { barPoint (9, 0.0f).x, 97.0f });
    EXPECT_EQ (commits.changes, 4);
}

// No window is needed, since the methods behind the buttons are called directly. A mix of 0 would
// leave the new spectrum unheard, so a call raises it to 0.75, but a mix already above 0 stays.
TEST_F (GraphWidgets, AdditiveButtonsRaiseASilentMixWithoutAGesture)
{
    AdditiveBarsWidget bars (additiveBarsSlice (processor));
    GestureCounter mixGestures (*processor.getParameterState().getParameter ("additiveMix"));
    PropertyCounter commits (processor.getParameterState().state, "additiveBars");

    ASSERT_EQ (parameter ("additiveMix"), 0.0f);
    bars.applyAdditiveShape (AdditiveShape::Odd);
    EXPECT_NEAR (parameter ("additiveMix"), 0.75f, 1.0e-6f);
    // Index 1 is partial 2, with the 0.06 of the even partials; index 2 is partial 3, 1.5 / 1.28 =
    // 1.171875.
    EXPECT_EQ (processor.getCustomData().additiveLevels.get (1), 0.06f);
    EXPECT_EQ (processor.getCustomData().additiveLevels.get (2), 1.171875f);
    EXPECT_EQ (commits.changes, 1);

    setParameter ("additiveMix", 0.3f);
    bars.applyAdditiveShape (AdditiveShape::Vowel);
    EXPECT_NEAR (parameter ("additiveMix"), 0.3f, 1.0e-6f) << "a mix that sounds is left alone";
    EXPECT_EQ (processor.getCustomData().additiveLevels.get (4), 1.6f);

    setParameter ("additiveMix", 0.0f);
    bars.randomizeAdditiveBars();
    EXPECT_NEAR (parameter ("additiveMix"), 0.75f, 1.0e-6f);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_GE (processor.getCustomData().additiveLevels.get (i), 0.05f);
        EXPECT_LE (processor.getCustomData().additiveLevels.get (i), 1.7001f);
    }
    EXPECT_EQ (commits.changes, 3);
    // setParameter opens no gesture either, so a begin or end counted here would come from the
    // widget.
    EXPECT_EQ (mixGestures.begins, 0);
    EXPECT_EQ (mixGestures.ends, 0);
}

TEST_F (GraphWidgets, AdditiveBarsRepaintWhenACustomDataChangeArrives)
{
    TestWindow window (486, 138);
    AdditiveBarsWidget bars (additiveBarsSlice (processor));
    window.place (bars, { 20, 20, 446, 98 });
    PaintProbe probe;
    window.place (probe, bars.getBounds());

    pumpMessages (150);
    const int settled = probe.paints;
    pumpMessages (150);
    EXPECT_EQ (probe.paints, settled) << "no change, no repaint";

    // The preset changes the custom data without going through the widget, which has to notice it
    // while the message loop runs.
    processor.applyFactoryPreset (12);
    EXPECT_TRUE (pumpUntil ([&] { return probe.paints > settled; }, 300));
}

//==============================================================================
// Step grid: columns 56.375 wide from x 9; lane y 9 .. 195 (bars up to 172); ratchets y 199 .. 223.
float stepX (int step)
{
    return 9.0f + 56.375f * ((float) step + 0.5f);
}

TEST_F (GraphWidgets, StepGridRightButtonMakesARestAndEveryEditReachesTheTreeAtOnce)
{
    TestWindow window (960, 272);
    ArpStepGridWidget grid (stepGridSlice (processor));
    window.place (grid, { 20, 20, 920, 232 });
    PropertyCounter velocityCommits (processor.getParameterState().state, "arpStepVel");
    PropertyCounter ratchetCommits (processor.getParameterState().state, "arpStepRatchet");

    // Reads a pixel 15 units above the bars' foot at y 195, in window coordinates, hence the 20s.
    // A bar higher than 15 / 172, about 9 %, covers it, and the assert below makes sure of that
    // height.
    const auto barPixel = [&] (int step)
    { return window.snapshot().getPixelAt ((int) (20.0f + stepX (step)), 20 + 180).getBrightness(); };
    pumpMessages (60);
    ASSERT_GT (processor.getCustomData().arpStepVelocities.get (2), 0.5f);
    const float barBefore = barPixel (2);

    Mouse::press (grid, { stepX (2), 150.0f }, Mouse::right);
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (2), 0.0f);
    EXPECT_EQ (velocityCommits.changes, 1);
    EXPECT_EQ (listItem (stateProperty ("arpStepVel"), 2), "0.000");
    Mouse::release (grid, { stepX (2), 150.0f });
    EXPECT_EQ (velocityCommits.changes, 1);
    pumpMessages (60);
    EXPECT_LT (barPixel (2), barBefore - 0.3f) << "the bar is gone: the step shows REST";

    // A left press low in the lane is a rest too; a higher one sets the height.
    Mouse::click (grid, { stepX (5), 195.0f - 0.05f * 172.0f });
    // 5 % lies under the 7 % limit, so the step becomes a rest instead of a very quiet note.
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (5), 0.0f);
    Mouse::click (grid, { stepX (9), 195.0f - 0.5f * 172.0f });
    EXPECT_NEAR (processor.getCustomData().arpStepVelocities.get (9), 0.5f, 1.0e-5f);
    EXPECT_EQ (velocityCommits.changes, 3);

    // Three clicks on a ratchet cell: 2x, 3x, 1x, each written on the press.
    const std::uint8_t expected[] = { 2, 3, 1 };
    // y 211 is the middle of the ratchet cells. The checks run between press and release to show
    // that the write happens on the press; the third click returns from 3 to 1.
    for (int click = 0; click < 3; ++click)
    {
        Mouse::press (grid, { stepX (4), 211.0f });
        EXPECT_EQ (processor.getCustomData().arpStepRatchets.get (4), expected[click]);
        EXPECT_EQ (ratchetCommits.changes, click + 1);
        EXPECT_EQ (listItem (stateProperty ("arpStepRatchet"), 4), juce::String ((int) expected[click]));
        Mouse::release (grid, { stepX (4), 211.0f });
    }
    EXPECT_EQ (velocityCommits.changes, 3) << "ratchet clicks leave the velocities";

    // A velocity drag that wanders into the ratchet row keeps setting velocities.
    Mouse::press (grid, { stepX (6), 100.0f });
    // The press chose the velocity lane, and that choice holds for the drag. y 211 is below the
    // lane's foot, so step 7 gets velocity 0 while its ratchet stays 1.
    Mouse::drag (grid, { stepX (7), 211.0f });
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (7), 0.0f);
    EXPECT_EQ (processor.getCustomData().arpStepRatchets.get (7), 1);
    Mouse::release (grid, { stepX (7), 211.0f });
    EXPECT_EQ (ratchetCommits.changes, 3);
    EXPECT_EQ (velocityCommits.changes, 5) << "the press and the drag each set a step";

    // A right-button drag rests every step it reaches.
    Mouse::press (grid, { stepX (12), 60.0f }, Mouse::right);
    Mouse::drag (grid, { stepX (13), 60.0f }, Mouse::right);
    Mouse::release (grid, { stepX (13), 60.0f });
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (12), 0.0f);
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (13), 0.0f);
}

// The audio callback and the message loop take turns here: blocks run until the arpeggiator
// reaches a step, then they stop, so the step stands still while the grid picks it up.
TEST_F (GraphWidgets, StepGridHighlightsTheStepTheArpeggiatorPlays)
{
    processor.prepareToPlay (48000.0, 256);
    setParameter ("arpEnabled", 1.0f);
    setParameter ("arpSync", 0.0f);
    setParameter ("arpBpm", 240.0f); // sixteenths of 3000 samples
    TestWindow window (960, 272);
    ArpStepGridWidget grid (stepGridSlice (processor));
    window.place (grid, { 20, 20, 920, 232 });

    // Plays until the step has held for a whole display period, so a snapshot carries it.
    const auto playUntilStep = [&] (int target)
    {
        // Two blocks in a row must report the step. A step of 3000 samples spans almost 12 blocks
        // of 256, so the second still falls inside it; 1000 blocks last about 85 steps, which
        // bounds the wait.
        int held = 0;
        for (int block = 0; block < 1000 && held < 2; ++block)
        {
            processBlock (256);
            held = processor.getArpState().laneStep == target ? held + 1 : 0;
        }
        return held >= 2;
    };
    const auto laneTint = [&] (int step)
    {
        // 4.5 units from the column's left edge lies between the cell's margin of 3 and the bar's
        // of 6, so the pixel shows the cell's background without the bar. Blue less red measures
        // the tint.
        const auto c = window.snapshot().getPixelAt ((int) (20.0f + stepX (step) - 56.375f / 2.0f + 4.5f), 20 + 120);
        return (int) c.getBlue() - (int) c.getRed();
    };

    processBlock (256, 60, 100); // a held note
    for (int target : { 1, 2, 3 })
    {
        ASSERT_TRUE (playUntilStep (target)) << target;
        EXPECT_TRUE (pumpUntil ([&] { return grid.getShownStep() == target; }, 300)) << target;
        pumpMessages (40);
        EXPECT_GT (laneTint (target), laneTint (target == 1 ? 2 : 1) + 12) << "the playing step's cell is tinted";
    }

    grid.setVisible (false);
    ASSERT_TRUE (playUntilStep (5));
    pumpMessages (120);
    // 3 is the last step shown before hiding, while the arpeggiator has gone on to 5.
    EXPECT_EQ (grid.getShownStep(), 3) << "a hidden grid does not poll";
    grid.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return grid.getShownStep() == 5; }, 300));

    setParameter ("arpEnabled", 0.0f);
    for (int block = 0; block < 4; ++block)
        processBlock (256);
    EXPECT_TRUE (pumpUntil ([&] { return grid.getShownStep() == -1; }, 300)) << "no highlight while the arpeggiator is off";
}

TEST_F (GraphWidgets, StepGridPatternButtonsWriteTheLanes)
{
    ArpStepGridWidget grid (stepGridSlice (processor));
    PropertyCounter commits (processor.getParameterState().state, "arpStepVel");

    grid.applyArpPattern (ArpPattern::Poly);
    // Poly rests on steps 6 and 11 and triples 7 and 15; the lanes count from 0, hence 5, 10, 6
    // and 14.
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (5), 0.0f);
    EXPECT_EQ (processor.getCustomData().arpStepVelocities.get (10), 0.0f);
    EXPECT_EQ (processor.getCustomData().arpStepRatchets.get (6), 3);
    EXPECT_EQ (processor.getCustomData().arpStepRatchets.get (14), 3);
    EXPECT_EQ (listItem (stateProperty ("arpStepRatchet"), 6), "3");
    EXPECT_EQ (commits.changes, 1);

    grid.randomizeArpPattern();
    for (int i = 0; i < 16; ++i)
    {
        const float v = processor.getCustomData().arpStepVelocities.get (i);
        EXPECT_TRUE (v == 0.0f || (v >= 0.35f && v <= 1.0f)) << v;
    }
    EXPECT_EQ (commits.changes, 2);
}

//==============================================================================
TEST_F (GraphWidgets, VelocityCurveWrapsEachDragInOneGesture)
{
    // A host takes a drag as one edit when the gesture opens on the press and closes on the
    // release, whatever the number of values between. The counter therefore checks begins and ends
    // after each mouse event.
    TestWindow window (226, 230);
    VelCurveWidget curve (processor);
    window.place (curve, { 20, 20, 186, 190 });
    auto* velCurve = processor.getParameterState().getParameter ("velCurve");
    GestureCounter gestures (*velCurve);

    Mouse::press (curve, { 93.0f, 40.0f });
    EXPECT_EQ (gestures.begins, 1);
    Mouse::drag (curve, { 93.0f, 90.0f });
    // 50 units at 0.012 each give 0.6; the 100 units of the next drag would give 1.2, which is
    // limited to 1.
    EXPECT_NEAR (parameter ("velCurve"), 0.6f, 0.006f);
    Mouse::drag (curve, { 93.0f, 140.0f });
    EXPECT_EQ (parameter ("velCurve"), 1.0f) << "100 down from 0, limited";
    Mouse::drag (curve, { 93.0f, 180.0f });
    EXPECT_EQ (gestures.ends, 0);
    Mouse::release (curve, { 93.0f, 180.0f });
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (parameter ("velCurve"), 1.0f);

    // A press that never moves still opens and closes one gesture.
    Mouse::click (curve, { 40.0f, 60.0f });
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
    EXPECT_EQ (parameter ("velCurve"), 1.0f);

    // A double click resets to linear inside a gesture of its own.
    Mouse::click (curve, { 140.0f, 60.0f });
    Mouse::click (curve, { 140.0f, 60.0f });
    EXPECT_EQ (parameter ("velCurve"), 0.0f);
    // Three gestures on top of the 2 so far: one for each click of the pair and one for the reset.
    // The pair lies 100 units from the earlier click, too far away to be joined with it.
    EXPECT_EQ (gestures.begins, 5);
    EXPECT_EQ (gestures.ends, 5);

    // With Shift the same 100 units give a quarter.
    pumpMessages (450);
    // The wait above lets the double-click time run out, so this press starts a plain drag. The
    // curve is at 0 after the reset, and 100 * 0.0025 = 0.25.
    const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    Mouse::press (curve, { 60.0f, 40.0f }, shiftLeft);
    Mouse::drag (curve, { 60.0f, 140.0f }, shiftLeft);
    Mouse::release (curve, { 60.0f, 140.0f });
    EXPECT_NEAR (parameter ("velCurve"), 0.25f, 0.006f);
    EXPECT_EQ (gestures.begins, 6);
    EXPECT_EQ (gestures.ends, 6);
    EXPECT_FALSE (gestures.nested);
}

TEST_F (GraphWidgets, VelocityCurveClosedMidDragEndsItsGesture)
{
    auto* velCurve = processor.getParameterState().getParameter ("velCurve");
    GestureCounter gestures (*velCurve);
    {
        // Leaving the inner block destroys the widget, then the window, with the button still
        // down. No release reaches the curve, so it has to close its gesture as it goes; the
        // counter is declared outside to see that end.
        TestWindow window (226, 230);
        VelCurveWidget curve (processor);
        window.place (curve, { 20, 20, 186, 190 });
        Mouse::press (curve, { 93.0f, 40.0f });
        Mouse::drag (curve, { 93.0f, 70.0f });
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 0);
    }
    EXPECT_EQ (gestures.ends, 1);
    // The rig's send stored the pressed left button in this static. No release cleared it, so it
    // would leak into the tests that follow.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}

TEST_F (GraphWidgets, BackdropTimerLightsTheStrikeIndicatorOnEveryPage)
{
    processor.prepareToPlay (48000.0, 512);
    TestWindow window (960, 560);
    VelCurveWidget curve (processor);
    // The backdrop is given the curve and its timer drives the indicator, so strikes are followed
    // even while the curve itself is hidden.
    InstrumentBackdrop backdrop (curve);
    window.place (backdrop, { 0, 0, 960, 560 });
    window.place (curve, { 742, 276, 186, 190 });

    pumpMessages (100);
    EXPECT_EQ (curve.getStrikeLevel(), 0.0f);

    processBlock (512, 60, 64);
    // The level starts at 1 and falls with each tick; 0.85 leaves room for a few ticks between the
    // strike and the check.
    ASSERT_TRUE (pumpUntil ([&] { return curve.getStrikeLevel() > 0.85f; }, 300));
    EXPECT_NEAR (curve.getStrikeVelocity(), 64.0f / 127.0f, 1.0e-4f);

    // Waits for a partly faded level, so that the next rise above 0.85 has to come from the second
    // note.
    ASSERT_TRUE (pumpUntil ([&] { return curve.getStrikeLevel() < 0.5f; }, 1000));

    // Another page: the backdrop is inactive and the curve hidden, the indicator still follows.
    backdrop.active = false;
    backdrop.repaint();
    curve.setVisible (false);
    processBlock (512, 67, 120);
    ASSERT_TRUE (pumpUntil ([&] { return curve.getStrikeLevel() > 0.85f; }, 300));
    EXPECT_NEAR (curve.getStrikeVelocity(), 120.0f / 127.0f, 1.0e-4f);
    EXPECT_TRUE (pumpUntil ([&] { return curve.getStrikeLevel() == 0.0f; }, 3000)) << "fades out in about 1.5 s";
}

TEST_F (GraphWidgets, BackdropDrawsGlowOnlyOnTheMainPage)
{
    TestWindow window (960, 560);
    VelCurveWidget curve (processor);
    InstrumentBackdrop backdrop (curve);
    window.place (backdrop, { 0, 0, 960, 560 });
    EXPECT_TRUE (backdrop.isOpaque());
    bool clicksHere = true, clicksOnChildren = true;
    backdrop.getInterceptsMouseClicks (clicksHere, clicksOnChildren);
    EXPECT_FALSE (clicksHere || clicksOnChildren) << "clicks pass through to the controls";

    const juce::Point<int> glowCentre { 466, 262 }, corner { 4, 556 };
    // A snapshot paints the components afresh, so changing the flag is enough and no repaint is
    // needed between the two.
    const auto active = window.snapshot();
    backdrop.active = false;
    const auto plain = window.snapshot();

    EXPECT_GT (active.getPixelAt (glowCentre.x, glowCentre.y).getBrightness(),
               plain.getPixelAt (glowCentre.x, glowCentre.y).getBrightness() + 0.02f);
    // Far from the glow the two pictures must match exactly: the glow is local and does not lift
    // the whole background.
    EXPECT_EQ (active.getPixelAt (corner.x, corner.y), plain.getPixelAt (corner.x, corner.y));
    const auto centre = plain.getPixelAt (480, 262);
    EXPECT_NEAR (centre.getRed(), 0x13, 2);
    EXPECT_NEAR (centre.getBlue(), 0x1B, 2);
    const auto edge = plain.getPixelAt (480, 2);
    EXPECT_LT (edge.getBrightness(), centre.getBrightness());
}

//==============================================================================
TEST_F (GraphWidgets, PeakMeterFollowsTheOutputThenDecaysAndStopsRepainting)
{
    processor.prepareToPlay (48000.0, 512);
    TestWindow window (53, 68);
    HeaderPeakMeter meter (processor);
    window.place (meter, { 20, 20, 13, 28 });
    PaintProbe probe;
    window.place (probe, meter.getBounds());

    // The raised gain and the hardest velocity help a single note pass the 0.01 asserted below;
    // the blocks after it give the sound time to rise.
    setParameter ("outputGainDb", 12.0f);
    processBlock (512, 60, 127);
    for (int block = 0; block < 6; ++block)
        processBlock (512);
    ASSERT_GT (processor.getOutputPeak (0), 0.01f);
    ASSERT_TRUE (pumpUntil ([&] { return meter.getLevelLeft() > 0.01f; }, 300));
    EXPECT_FALSE (meter.isIdle());

    // Silence: the panic block clears the peaks.
    processor.panic();
    // The panic shows in the peaks after the audio callback has run, so a block is needed before
    // they read 0.
    processBlock (512);
    ASSERT_EQ (processor.getOutputPeak (0), 0.0f);
    const int atSilence = probe.paints;
    ASSERT_TRUE (pumpUntil ([&] { return meter.isIdle(); }, 4000));
    // Falling from 0.01 to 1e-4 by a factor of 0.84 takes 27 ticks, each with a new level to draw,
    // so more than 10 paints are due even from the lowest level accepted above.
    EXPECT_GT (probe.paints, atSilence + 10) << "repainted while falling";
    EXPECT_LT (meter.getLevelLeft(), 1.0e-4f);

    pumpMessages (120);
    const int idle = probe.paints;
    pumpMessages (300);
    EXPECT_EQ (probe.paints, idle) << "an idle meter stops repainting";
}

//==============================================================================
TEST_F (GraphWidgets, TinyOrEmptyWidgetsPaintAndTakePressesSafely)
{
    VelCurveWidget curve (processor);
    InstrumentBackdrop backdrop (curve);
    DrawableLfoWidget lfo (lfoGraphSlice (processor, 0));
    AdditiveBarsWidget bars (additiveBarsSlice (processor));
    ArpStepGridWidget grid (stepGridSlice (processor));
    HeaderPeakMeter meter (processor);
    juce::Component* widgets[] = { &curve, &backdrop, &lfo, &bars, &grid, &meter };

    juce::Image canvas (juce::Image::ARGB, 64, 64, true);
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (5, 40),
                             juce::Point<int> (40, 5), juce::Point<int> (30, 30) })
    {
        for (auto* widget : widgets)
        {
            // Paint is called directly, because JUCE does not paint a component without an area;
            // this way the paint code itself meets the zero size.
            widget->setBounds (0, 0, size.x, size.y);
            juce::Graphics g (canvas);
            widget->paint (g);
        }
    }

    // Too small to edit: presses change nothing.
    lfo.setBounds (0, 0, 20, 20);
    // Both are under the smallest sizes that take edits: 26 by 20 for the LFO and 36 each way for
    // the bars.
    bars.setBounds (0, 0, 30, 30);
    const auto curveBefore = processor.getCustomData().lfoCurve (0).get (0);
    const auto levelBefore = processor.getCustomData().additiveLevels.get (0);
    TestWindow window (80, 80);
    window.place (lfo, { 0, 0, 20, 20 });
    window.place (bars, { 40, 40, 30, 30 });
    Mouse::click (lfo, { 1.0f, 19.0f });
    Mouse::click (bars, { 1.0f, 29.0f });
    EXPECT_EQ (processor.getCustomData().lfoCurve (0).get (0), curveBefore);
    EXPECT_EQ (processor.getCustomData().additiveLevels.get (0), levelBefore);
    // The switch does not depend on a usable hit, so the shape changes although the curve does
    // not.
    EXPECT_EQ (parameter ("lfo1Shape"), 5.0f) << "the press still switches to Draw";

    // The step grid still maps presses when its lanes have no room.
    grid.setBounds (0, 0, 12, 20);
    window.place (grid, { 0, 40, 12, 20 });
    Mouse::click (grid, { 11.0f, 19.0f });
    // At a height of 20 the lane ends at y -15, so y 19 is a ratchet press. x 11 lies past the
    // one-unit grid at x 9 and is limited to the last step, whose count goes from 1 to 2.
    EXPECT_EQ (processor.getCustomData().arpStepRatchets.get (15), 2);
}

//==============================================================================
// Each widget in a typical state, written to the temp folder's vesk-widget-shots.
TEST_F (GraphWidgets, Screenshots)
{
    processor.prepareToPlay (48000.0, 512);
    setParameter ("additiveMix", 0.75f);
    setParameter ("velCurve", 0.5f);
    setParameter ("lfo1Rate", 1.5f);
    setParameter ("lfo2Shape", 1.0f);
    TestWindow window (960, 560);
    VelCurveWidget curve (processor);
    InstrumentBackdrop backdrop (curve);
    DrawableLfoWidget lfo1 (lfoGraphSlice (processor, 0));
    DrawableLfoWidget lfo2 (lfoGraphSlice (processor, 1));
    AdditiveBarsWidget bars (additiveBarsSlice (processor));
    ArpStepGridWidget grid (stepGridSlice (processor));
    HeaderPeakMeter meter (processor);
    // Placed first because it is opaque and fills the window: what is added later lies on top of
    // it.
    window.place (backdrop, { 0, 0, 960, 560 });
    window.place (curve, { 742, 276, 186, 190 });
    window.place (meter, { 931, 8, 13, 28 });

    // These widgets are not in the window yet; the calls change the processor's data, which the
    // later shots then show.
    lfo1.randomizeLfoCurve();
    bars.applyAdditiveShape (AdditiveShape::Vowel);
    grid.applyArpPattern (ArpPattern::Poly);
    for (int block = 0; block < 12; ++block)
        processBlock (512, block == 0 ? 60 : -1, 90);
    // Sets fixed, unequal levels after the last block, so the meter's shot shows its two columns
    // at different heights.
    processor.getLiveDisplay().showPeaks (0.5f, 0.12f);
    pumpMessages (120);

    juce::StringArray written;
    written.add (window.writeShot ({ 0, 0, 960, 560 }, "backdrop-main").getFullPathName());
    written.add (window.writeShot ({ 730, 268, 210, 206 }, "velcurve").getFullPathName());
    written.add (window.writeShot ({ 920, 0, 40, 44 }, "peakmeter").getFullPathName());

    backdrop.active = false;
    curve.setVisible (false);
    window.place (lfo1, { 20, 78, 372, 102 });
    window.place (lfo2, { 20, 292, 372, 102 });
    window.place (bars, { 494, 292, 446, 98 });
    pumpMessages (120);
    written.add (window.writeShot ({ 10, 68, 392, 122 }, "lfo1-draw").getFullPathName());
    setParameter ("lfo1OneShot", 1.0f);
    lfo1.repaint();
    Mouse::move (lfo2, { 100.0f, 40.0f });
    pumpMessages (120);
    written.add (window.writeShot ({ 10, 68, 392, 122 }, "lfo1-draw-oneshot").getFullPathName());
    written.add (window.writeShot ({ 10, 282, 392, 122 }, "lfo2-triangle-hover").getFullPathName());
    Mouse::move (bars, { 100.0f, 40.0f });
    pumpMessages (120);
    written.add (window.writeShot ({ 484, 282, 466, 118 }, "additive-vowel-hover").getFullPathName());

    // The grid covers the area of LFO 2 and the bars, so the earlier widgets are hidden to leave
    // it alone in its shot.
    lfo1.setVisible (false);
    lfo2.setVisible (false);
    bars.setVisible (false);
    window.place (grid, { 20, 240, 920, 232 });
    setParameter ("arpEnabled", 1.0f);
    setParameter ("arpSync", 0.0f);
    processBlock (512, 64, 100);
    // 40 * 512 = 20480 samples let the arpeggiator move on. The blocks stop before the shot, so
    // the highlighted step does not change during it.
    for (int block = 0; block < 40; ++block)
        processBlock (512);
    Mouse::move (window, { 5.0f, 5.0f });
    pumpMessages (120);
    written.add (window.writeShot ({ 10, 230, 940, 252 }, "stepgrid-poly-playing").getFullPathName());

    for (const auto& path : written)
    {
        // The size is 0 for a missing file as well, so this covers both a failed and an empty
        // write.
        EXPECT_TRUE (juce::File (path).getSize() > 0) << path;
        std::cout << "[ shot ] " << path << "\n";
    }
}

} // namespace
