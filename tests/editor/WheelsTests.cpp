/*
 * Tests the pitch bend and modulation wheels in layers: geometry and step functions through tables
 * of numbers, the range menu by listing its items, and the whole widget in a StageWindow that
 * receives presses, drags and scrolls. The window tests read the outcome from the processor's
 * display values and parameters, from the engine through probe, and from the thumb's row in a
 * snapshot. A bend reaches the engine when a block is processed, so block() comes before each
 * probe. The range menu test also moves the real X pointer with xdotool.
 */
#include "EngineProbe.h"
#include "MessagePump.h"
#include "PlayingProcessor.h"
#include "StageWindow.h"

#include "editor/VeskLookAndFeel.h"
#include "editor/widgets/PitchModWheelsWidget.h"
#include "editor/widgets/WheelsLayout.h"

#include <gtest/gtest.h>

#include <memory>

using vesk::PitchModWheelsWidget;
using vesk::WheelsLayout;

namespace
{
constexpr int wheelsWidth = 88, wheelsHeight = 79; // the widget as the view places it

TEST (WheelsLayout, ZonesOfHoverPressAndScroll)
{
    // Zone 0 is none, 1 the bend wheel, 2 the mod wheel and 3 the range label. Hover, press and
    // scroll have separate areas, so a point can count for one and not for another.
    struct ZoneCase
    {
        float x, y;
        int hover, press;
        bool scroll;
    };
    // Many points lie just beside an edge. Around the bend wheel, x 13.5 and 36 take a press
    // without a hover, while 12.9 and 37 take neither. At x 25, y 57.9 still presses the wheel,
    // whereas 59.9 presses the label although the wheel is hovered.
    const ZoneCase cases[] = {
        { 25.0f, 40.0f, 1, 1, false },  // bend wheel
        { 14.0f, 6.0f, 1, 1, false },   // bend hover zone's corner
        { 13.5f, 40.0f, 0, 1, false },  // press zone reaches one pixel further
        { 12.9f, 40.0f, 0, 0, false },
        { 36.0f, 40.0f, 0, 1, false },
        { 37.0f, 40.0f, 0, 0, false },
        { 25.0f, 59.9f, 1, 3, true },   // the label's press and scroll areas reach higher
        { 25.0f, 62.0f, 3, 3, true },   // the label wins where the zones overlap
        { 60.0f, 40.0f, 2, 2, false },  // mod wheel
        { 51.0f, 40.0f, 0, 2, false },
        { 74.0f, 40.0f, 0, 2, false },
        { 75.0f, 40.0f, 0, 0, false },
        { 60.0f, 70.0f, 0, 0, false },  // under the mod wheel
        { 0.0f, 78.9f, 3, 3, true },    // range label
        { -1.0f, 79.5f, 0, 3, true },
        { 50.5f, 70.0f, 0, 3, true },
        { 51.5f, 80.5f, 0, 0, true },   // only the scroll area is this wide
        { -2.0f, 58.0f, 0, 0, true },
        { 52.0f, 70.0f, 0, 0, false },
        { 25.0f, 57.9f, 1, 1, false },
    };
    for (const auto& c : cases)
    {
        const juce::Point<float> p (c.x, c.y);
        EXPECT_EQ (WheelsLayout::hoverZoneAt (p, wheelsHeight), c.hover) << c.x << ", " << c.y;
        EXPECT_EQ (WheelsLayout::pressZoneAt (p, wheelsHeight), c.press) << c.x << ", " << c.y;
        EXPECT_EQ (WheelsLayout::inRangeScrollArea (p, wheelsHeight), c.scroll) << c.x << ", " << c.y;
    }
}

TEST (WheelsLayout, WheelValueAndThumbFollowTheMouse)
{
    struct ValueCase
    {
        int height;
        float y, value;
    };
    // At height 79 the value runs from 1 at y 11 to 0 at y 57, so y 34 gives 23 / 46 = 0.5, and
    // beyond the ends it is held at 1 or 0. At height 33 the two ends meet at y 11 and the travel
    // counts as one pixel: (11 - 10.5) / 1 = 0.5.
    const ValueCase cases[] = {
        { 79, 11.0f, 1.0f }, { 79, 57.0f, 0.0f }, { 79, 34.0f, 0.5f }, { 79, 0.0f, 1.0f }, { 79, 100.0f, 0.0f },
        { 33, 10.5f, 0.5f }, // no travel: a one-pixel ramp
        { 20, 11.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (WheelsLayout::wheelValueAt (c.y, c.height), c.value) << c.height << " at " << c.y;

    const auto wheel = WheelsLayout::bendWheelArea (wheelsHeight); // inner area 10..58
    // The thumb is 3.2 high and stays inside 10 to 58, so its bottom edge travels from 58 up to 10
    // + 3.2 = 13.2, a way of 44.8. Half of it gives 58 - 22.4 = 35.6, and a value of 1.7 is held
    // at 1.
    EXPECT_FLOAT_EQ (WheelsLayout::thumbBottom (wheel, 1.0f), 13.2f);
    EXPECT_FLOAT_EQ (WheelsLayout::thumbBottom (wheel, 0.5f), 35.6f);
    EXPECT_FLOAT_EQ (WheelsLayout::thumbBottom (wheel, 0.0f), 58.0f);
    EXPECT_FLOAT_EQ (WheelsLayout::thumbBottom (wheel, 1.7f), 13.2f);
}

TEST (WheelsLayout, BendRangeScrollMovesToTheNearestStepThatWay)
{
    struct StepCase
    {
        int from;
        bool up;
        int to;
    };
    // The steps are 2, 5, 7, 12 and 24. A range between two of them, such as 9, goes to the
    // neighbour in the scroll direction, 12 or 7. At the ends the range stays: 24 up is 24, and 1
    // down stays 1 instead of jumping up to 2.
    const StepCase cases[] = {
        { 2, true, 5 },   { 5, true, 7 },    { 7, true, 12 },  { 12, true, 24 }, { 24, true, 24 },
        { 24, false, 12 }, { 12, false, 7 }, { 7, false, 5 },  { 5, false, 2 },  { 2, false, 2 },
        { 9, true, 12 },  { 9, false, 7 },   { 1, true, 2 },   { 1, false, 1 },  { 13, true, 24 },
        { 13, false, 12 }, { 3, false, 2 },  { 23, true, 24 }, { 6, true, 7 },   { 6, false, 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (WheelsLayout::nextBendRange (c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST (WheelsMenu, ListsTheFiveRangesWithTheCurrentOneTicked)
{
    // 7 is one of the ranges listed and must be ticked; 9 is a range the menu does not list, so no
    // item may be ticked.
    for (const int current : { 7, 9 })
    {
        auto menu = PitchModWheelsWidget::createBendRangeMenu (current);
        juce::PopupMenu::MenuItemIterator items (menu);
        ASSERT_TRUE (items.next());
        EXPECT_TRUE (items.getItem().isSectionHeader);
        EXPECT_EQ (items.getItem().text, "PITCH BEND RANGE");

        juce::StringArray texts;
        int ticked = 0;
        while (items.next())
        {
            const auto& item = items.getItem();
            texts.add (juce::String (item.itemID) + ":" + item.text);
            EXPECT_TRUE (item.isEnabled);
            // An item's ID is its range, so the sum is 7 when that item alone is ticked and 0 when
            // none is.
            ticked += item.isTicked ? item.itemID : 0;
        }
        const auto pm = juce::String::fromUTF8 ("\xc2\xb1");
        EXPECT_EQ (texts.joinIntoString ("|"),
                   "2:" + pm + "2 st|5:" + pm + "5 st|7:" + pm + "7 st|12:" + pm + "12 st|24:" + pm + "24 st");
        EXPECT_EQ (ticked, current == 7 ? 7 : 0);
    }
}

// 44 by 32 still draws, and one unit less in either direction draws nothing. The window after that
// is below both limits, yet a press near its top must give a full bend and the release must undo
// it.
TEST (WheelsPaint, TooSmallDrawsNothingButStillAnswersTheMouse)
{
    vesktest::PlayingProcessor processor;
    PitchModWheelsWidget wheels (*processor);
    EXPECT_EQ (vesktest::markedPixels (vesktest::paintAlone (wheels, 43, 79)), 0);
    EXPECT_EQ (vesktest::markedPixels (vesktest::paintAlone (wheels, 88, 31)), 0);
    EXPECT_GT (vesktest::markedPixels (vesktest::paintAlone (wheels, 44, 32)), 0);

    vesktest::StageWindow window (wheels, 40, 31);
    window.press ({ 20.0f, 6.0f });
    EXPECT_FLOAT_EQ (processor->getPitchBendDisplay(), 1.0f);
    window.release ({ 20.0f, 6.0f });
    EXPECT_FLOAT_EQ (processor->getPitchBendDisplay(), 0.0f);
}

// The mouse y that gives a wheel value.
float yForValue (float value)
{
    // The inverse of wheelValueAt at wheelsHeight, for values from 0 to 1: 0.75 gives 11 + 46 *
    // 0.25 = 22.5. For the bend wheel this is the position on the wheel, not the bend, which is
    // twice the value minus 1.
    return 11.0f + 46.0f * (1.0f - value);
}

// The row of a wheel's thumb in a snapshot: the brightest row down the wheel's middle.
float thumbRow (const juce::Image& shot, juce::Rectangle<float> wheel)
{
    // Expects a snapshot at scale 1, in which rows equal widget units. Rows at both ends of the
    // wheel are left out of the search, and of equally bright rows the top one is kept.
    const int column = (int) wheel.getCentreX();
    int best = 0;
    float brightest = -1.0f;
    for (int y = (int) wheel.getY() + 2; y < (int) wheel.getBottom() - 2; ++y)
    {
        const float b = shot.getPixelAt (column, y).getBrightness();
        if (b > brightest)
        {
            brightest = b;
            best = y;
        }
    }
    return (float) best;
}

float expectedThumbRow (juce::Rectangle<float> wheel, float value)
{
    // thumbBottom is the lower edge, and half of the thumb's height of 3.2 leads to its middle. At
    // rest the bend wheel gives 35.6 - 1.6 = 34.
    return WheelsLayout::thumbBottom (wheel, value) - 1.6f;
}

// The widget refers to the processor and the window to the widget, so they are declared in that
// order. The widget is held by a pointer so that a test can destroy it while the window and the
// processor live on.
struct PlayedWheels
{
    vesktest::PlayingProcessor processor;
    std::unique_ptr<PitchModWheelsWidget> wheels = std::make_unique<PitchModWheelsWidget> (*processor);
    vesktest::StageWindow window { *wheels, wheelsWidth, wheelsHeight };

    const juce::Rectangle<float> bendWheel = WheelsLayout::bendWheelArea (wheelsHeight);
    const juce::Rectangle<float> modWheel = WheelsLayout::modWheelArea (wheelsHeight);

    bool showsThumb (juce::Rectangle<float> wheel, float value)
    {
        return std::abs (thumbRow (window.snapshot(), wheel) - expectedThumbRow (wheel, value)) <= 2.0f;
    }
};

TEST (WheelsWindow, BendWheelBendsWhileHeldAndSpringsBackOnRelease)
{
    PlayedWheels played;
    // The bend goes both ways, so its rest position is the middle of the wheel: position 0.5 is
    // bend 0, 1 is bend 1 and 0 is bend -1.
    ASSERT_TRUE (played.showsThumb (played.bendWheel, 0.5f));

    played.window.press ({ 25.0f, 11.0f }); // the wheel's top: full bend up at once
    EXPECT_FLOAT_EQ (played.processor->getPitchBendDisplay(), 1.0f);
    played.processor.block();
    EXPECT_DOUBLE_EQ (probe (played.processor->getEngine()).pitchBend, 1.0);
    EXPECT_TRUE (played.showsThumb (played.bendWheel, 1.0f));

    played.window.dragTo ({ 70.0f, yForValue (0.0f) }); // sideways does not matter once dragging
    EXPECT_FLOAT_EQ (played.processor->getPitchBendDisplay(), -1.0f);
    played.window.dragTo ({ 70.0f, yForValue (0.75f) });
    EXPECT_FLOAT_EQ (played.processor->getPitchBendDisplay(), 0.5f);
    played.processor.block();
    EXPECT_DOUBLE_EQ (probe (played.processor->getEngine()).pitchBend, 0.5);
    vesktest::saveSnapshot (played.window.snapshot (3.0f), "wheels-bending");

    // The release is far outside the 88 by 79 widget, yet it must end the bend, because the drag
    // belongs to the wheel where it began.
    played.window.release ({ 200.0f, 200.0f });
    EXPECT_FLOAT_EQ (played.processor->getPitchBendDisplay(), 0.0f);
    EXPECT_TRUE (played.showsThumb (played.bendWheel, 0.5f));
    played.processor.block();
    EXPECT_DOUBLE_EQ (probe (played.processor->getEngine()).pitchBend, 0.0);
}

TEST (WheelsWindow, ControllerOneReachesTheParameterAndTheWheelTakesOver)
{
    PlayedWheels played;
    played.wheels->setVisible (false); // the take-over runs while hidden too

    played.processor.blockWith (juce::MidiMessage::controllerEvent (1, 1, 100));
    // 100 / 127 is about 0.787, so passing 0.7 merely shows that the controller value has arrived;
    // the next line checks the value itself.
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return played.processor.parameter ("modWheel") > 0.7f; }, 1000));
    EXPECT_NEAR (played.processor.parameter ("modWheel"), 100.0f / 127.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (played.processor->takePendingModWheelCc(), -1.0f);

    played.wheels->setVisible (true);
    EXPECT_TRUE (vesktest::pumpUntil ([&] { return played.showsThumb (played.modWheel, 100.0f / 127.0f); }, 1000));

    // Dragging the on-screen wheel takes over from the controller value.
    played.window.press ({ 63.0f, yForValue (0.25f) });
    EXPECT_FLOAT_EQ (played.processor->getEditorInput().heldWheel(), -1.0f);
    EXPECT_NEAR (played.processor.parameter ("modWheel"), 0.25f, 1.0e-3f);
    played.window.dragTo ({ 63.0f, yForValue (0.5f) });
    played.window.release ({ 63.0f, yForValue (0.5f) });
    played.processor.block();
    played.processor.block();
    EXPECT_NEAR (played.processor->getModWheelDisplay(), 0.5f, 1.0e-3f);
    EXPECT_TRUE (played.showsThumb (played.modWheel, 0.5f)); // the mod wheel stays where it was left

    // A right press on the mod wheel moves it like a left one.
    played.window.press ({ 63.0f, yForValue (0.8f) }, vesktest::StageWindow::rightButton());
    played.window.release ({ 63.0f, yForValue (0.8f) });
    EXPECT_NEAR (played.processor.parameter ("modWheel"), 0.8f, 1.0e-3f);
    vesktest::pumpMessages (80);
    vesktest::saveSnapshot (played.window.snapshot (3.0f), "wheels-mod");
}

TEST (WheelsWindow, ScrollingTheRangeLabelSteps)
{
    PlayedWheels played;
    const juce::Point<float> label (25.0f, 69.0f);
    const auto scrollAndShow = [&] (float deltaY)
    {
        played.window.scroll (label, deltaY);
        vesktest::pumpMessages (80); // the timer shows the new range
        return juce::roundToInt (played.processor.parameter ("pitchBendRange"));
    };

    // The first 5 needs a range that starts at 2 or a little above. The last step is repeated to
    // show that the range stops at 24, and at 2 on the way down.
    for (const int expected : { 5, 7, 12, 24, 24 })
        EXPECT_EQ (scrollAndShow (0.5f), expected);
    for (const int expected : { 12, 7, 5, 2, 2 })
        EXPECT_EQ (scrollAndShow (-0.5f), expected);

    struct FromHost
    {
        float range, delta;
        int expected;
    };
    for (const auto& c : { FromHost { 9, 0.5f, 12 }, FromHost { 9, -0.5f, 7 }, FromHost { 1, 0.5f, 2 },
                           FromHost { 1, -0.5f, 1 } })
    {
        played.processor.setParameter ("pitchBendRange", c.range);
        // The messages pumped here let the widget pick up the host's value before the scroll steps
        // from it.
        vesktest::pumpMessages (80);
        EXPECT_EQ (scrollAndShow (c.delta), c.expected) << c.range;
    }

    // A tiny delta, or a scroll away from the label, leaves the range alone.
    played.processor.setParameter ("pitchBendRange", 7.0f);
    vesktest::pumpMessages (80);
    EXPECT_EQ (scrollAndShow (0.005f), 7);
    played.window.scroll ({ 63.0f, 30.0f }, 0.5f);
    EXPECT_EQ (juce::roundToInt (played.processor.parameter ("pitchBendRange")), 7);
}

TEST (WheelsWindow, HoverSetsCursorTooltipAndHighlight)
{
    PlayedWheels played;
    struct HoverCase
    {
        juce::Point<float> at;
        juce::MouseCursor::StandardCursorType cursor;
        const char* tooltip;
    };
    // The order matters, since the pointer moves through the points in turn. The label comes up
    // again after a spot in no zone, beside the mod wheel, so cursor and tooltip must change back;
    // the last point must clear both.
    const HoverCase cases[] = {
        { { 25.0f, 69.0f }, juce::MouseCursor::PointingHandCursor,
          "Pitch Bend range selector: click or scroll to set range (+/-1 to +/-24 st)" },
        { { 25.0f, 30.0f }, juce::MouseCursor::UpDownResizeCursor, "Pitch Bend wheel (bipolar spring-loaded bend)" },
        { { 63.0f, 30.0f }, juce::MouseCursor::UpDownResizeCursor,
          "Modulation wheel (CC1): destination and depth configured per preset in the MOD tab" },
        { { 80.0f, 30.0f }, juce::MouseCursor::NormalCursor, "" },
        { { 25.0f, 69.0f }, juce::MouseCursor::PointingHandCursor,
          "Pitch Bend range selector: click or scroll to set range (+/-1 to +/-24 st)" },
        { { -6.0f, -6.0f }, juce::MouseCursor::NormalCursor, "" }, // leaving the widget
    };
    for (const auto& c : cases)
    {
        played.window.moveTo (c.at);
        EXPECT_TRUE (played.wheels->getMouseCursor() == juce::MouseCursor (c.cursor)) << c.tooltip;
        EXPECT_EQ (played.wheels->getTooltip(), c.tooltip);
    }

    // The hovered range text turns to the accent colour (a blue well above its red).
    played.window.moveTo ({ 25.0f, 69.0f });
    const auto shot = played.window.snapshot();
    int accentPixels = 0;
    for (int y = 62; y < 77; ++y)
        for (int x = 2; x < 48; ++x)
            accentPixels += shot.getPixelAt (x, y).getBlue() > shot.getPixelAt (x, y).getRed() + 60 ? 1 : 0;
    EXPECT_GT (accentPixels, 10);
}

// Clicks with the real X pointer, as a user does.
void clickOnScreen (juce::Point<int> p)
{
    // --sync makes xdotool wait until the pointer has arrived before it clicks. The point is in
    // screen pixels, which match JUCE's coordinates at a display scale of 1. A failed start
    // returns from this helper alone, so the caller goes on.
    juce::ChildProcess xdotool;
    ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (p.x),
                                                    juce::String (p.y), "click", "1" }));
    xdotool.waitForProcessToFinish (5000);
}

// Recognises the menu by its six children, the header and five ranges. A range added to the menu
// changes that number, and the search would then find nothing.
juce::Component* openMenuWindow (const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &besides && c->isShowing() && c->getNumChildComponents() == 6)
            return c;
    return nullptr;
}

TEST (WheelsWindow, RangeMenuOpensFromTheLabelAndTheBendWheelsRightButton)
{
    vesk::VeskLookAndFeel lookAndFeel; // as the editor sets it on itself
    PlayedWheels played;
    played.window.setLookAndFeel (&lookAndFeel);
    played.window.toFront (true); // the menu closes itself when no window of the process has focus
    vesktest::pumpMessages (50);

    // A right press on the bend wheel opens the menu and leaves the bend alone.
    played.window.press ({ 25.0f, 20.0f }, vesktest::StageWindow::rightButton());
    played.window.release ({ 25.0f, 20.0f });
    EXPECT_FLOAT_EQ (played.processor->getPitchBendDisplay(), 0.0f);
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return openMenuWindow (played.window) != nullptr; }, 2000));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Waits until the first menu has gone, or the next search could find it and take it for the
    // second.
    vesktest::pumpUntil ([&] { return openMenuWindow (played.window) == nullptr; }, 2000);

    // A click on the label opens it; choosing the third range sets 7.
    played.window.press ({ 25.0f, 69.0f });
    played.window.release ({ 25.0f, 69.0f });
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return openMenuWindow (played.window) != nullptr; }, 2000));
    // This pointer is good only while the menu is open, so nothing after the click on the item may
    // use it.
    auto* menu = openMenuWindow (played.window);
    EXPECT_EQ (&menu->getLookAndFeel(), &lookAndFeel);
    vesktest::pumpMessages (400); // a menu ignores a release in its first quarter second
    vesktest::saveSnapshot (menu->createComponentSnapshot (menu->getLocalBounds(), true, 2.0f), "wheels-range-menu");

    auto* sevenItem = menu->getChildComponent (3); // header, 2, 5, 7, ...
    clickOnScreen (sevenItem->getScreenBounds().getCentre());
    EXPECT_TRUE (vesktest::pumpUntil ([&] { return juce::roundToInt (played.processor.parameter ("pitchBendRange")) == 7; },
                                      3000));
    clickOnScreen ({ 2040, 1270 }); // out of every window's way
    juce::PopupMenu::dismissAllActiveMenus();
    vesktest::pumpMessages (50);

    // A dismissed menu (result 0) changes nothing.
    played.wheels->handleBendRangeMenuResult (0);
    EXPECT_EQ (juce::roundToInt (played.processor.parameter ("pitchBendRange")), 7);
}

TEST (WheelsWindow, ClosingDuringABendReturnsItToZero)
{
    PlayedWheels played;
    played.window.press ({ 25.0f, 11.0f });
    ASSERT_FLOAT_EQ (played.processor->getPitchBendDisplay(), 1.0f);
    // The button is still down, so no release will come to end the bend. The widget has to return
    // it to zero while it is being destroyed, or the processor would stay bent.
    played.wheels.reset();
    EXPECT_FLOAT_EQ (played.processor->getPitchBendDisplay(), 0.0f);

    // A mod wheel left where it was is not a fault.
    auto wheels = std::make_unique<PitchModWheelsWidget> (*played.processor);
    vesktest::StageWindow window (*wheels, wheelsWidth, wheelsHeight);
    window.press ({ 63.0f, yForValue (0.6f) });
    // The mod wheel has no spring, so destroying the widget in the middle of a press must leave
    // the value where the press put it.
    wheels.reset();
    EXPECT_NEAR (played.processor.parameter ("modWheel"), 0.6f, 1.0e-3f);
}

} // namespace
