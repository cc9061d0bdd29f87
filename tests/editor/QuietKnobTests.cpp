// The knob as a musician uses it: turned by dragging, reset by double-click, its caption showing
// the value while hovered or dragged, in a real window with the real processor's parameters.
#include "EditorStage.h"
#include "GraphWidgetRig.h"

#include "editor/VeskLookAndFeel.h"
#include "editor/widgets/QuietKnob.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using vesktest::brightestIn;
using vesktest::coloursMatch;
using vesktest::over;

// Pixels per unit in the snapshots. The colour helpers take the same factor to find a unit
// position in the picture, so both must use this constant.
constexpr int scale = 4;

// Gives each test its own processor and stage. A knob is a local of the test, so it is destroyed
// before the processor whose parameter state it was given and before the stage that shows it.
class KnobBehaviour : public ::testing::Test
{
protected:
    vesk::VeskEngineProcessor processor;
    vesk::VeskLookAndFeel lookAndFeel;
    vesktest::EditorStage stage { lookAndFeel, 240, 160 };

    // A knob of 44 x 58 at (20, 20): a 44 x 44 face above a 14-unit caption strip.
    std::unique_ptr<vesk::QuietKnob> makeKnob (const juce::String& paramID, const juce::String& label)
    {
        auto knob = std::make_unique<vesk::QuietKnob> (processor.getParameterState(), paramID, label, vesk::Palette::tint1,
                                                       false, false);
        stage.show (*knob, { 20, 20, 44, 58 });
        return knob;
    }

    // Takes the brightest pixel of the caption as the text colour, since the edges of letters
    // blend into the darker background. The label area is relative to the knob, so the knob's
    // position is added: at (20, 20) the strip starts at (20, 64) in the stage.
    juce::Colour captionColour (vesk::QuietKnob& knob)
    {
        const auto area = knob.getLabelArea().toFloat() + knob.getPosition().toFloat();
        return brightestIn (stage.snapshot (scale), scale, area);
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameterState().getParameter (id); }

    static constexpr juce::Point<float> faceCentre { 22.0f, 22.0f };
};

TEST_F (KnobBehaviour, DragTurnsTheParameterAndKeepsTheValueShownUntilRelease)
{
    auto knob = makeKnob ("brightness", "BRIGHT");
    auto& brightness = parameter ("brightness");
    brightness.setValueNotifyingHost (0.2f);
    vesktest::RealMouse mouse;

    mouse.moveTo (knob->getSlider(), faceCentre);
    mouse.press();
    mouse.dragBy ({ 35, -19 }); // right and up both raise it: 135 pixels cover the range
    // 35 right and 19 up make 54 pixels, 0.4 of the range, so 0.2 becomes 0.6. The tolerance is
    // about one pixel, 1 / 135.
    EXPECT_NEAR (brightness.getValue(), 0.2f + 54.0f / 135.0f, 0.008f);
    EXPECT_TRUE (knob->isShowingValue());
    EXPECT_EQ (knob->captionText(), brightness.getCurrentValueAsText());

    // Leaving the knob with the button held keeps the readout.
    mouse.dragBy ({ 0, 150 });
    EXPECT_TRUE (knob->isShowingValue());
    // 150 pixels down is more than the whole range, so the value stops at 0.
    EXPECT_FLOAT_EQ (brightness.getValue(), 0.0f);

    mouse.release();
    // The pointer is off the knob by now, so no hover keeps the value shown once the drag ends.
    EXPECT_FALSE (knob->isShowingValue());
    EXPECT_EQ (knob->captionText(), "BRIGHT");
}

TEST_F (KnobBehaviour, ClosedMidDragEndsItsGesture)
{
    auto knob = makeKnob ("brightness", "BRIGHT");
    vesktest::GestureCounter gestures (parameter ("brightness"));
    using Mouse = vesktest::Mouse;

    Mouse::press (knob->getSlider(), faceCentre);
    Mouse::drag (knob->getSlider(), faceCentre - juce::Point<float> (0.0f, 20.0f));
    ASSERT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 0);

    // The editor closes with the button still held: the host's touch of the parameter ends too.
    knob.reset();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // The slider no longer exists, so the button is let go over the stage.
    Mouse::release (stage, faceCentre);
}

TEST_F (KnobBehaviour, DoubleClickReturnsTheParameterToItsDefault)
{
    auto knob = makeKnob ("decaySec", "DECAY");
    auto& decay = parameter ("decaySec");
    const float twelveSeconds = decay.convertTo0to1 (12.0f);
    decay.setValueNotifyingHost (twelveSeconds);
    vesktest::RealMouse mouse;

    // Two clicks make a double-click when they are close in time and place, so nothing slow should
    // go between this one and the next.
    mouse.click (knob->getSlider(), faceCentre);
    EXPECT_FLOAT_EQ (decay.getValue(), twelveSeconds); // a single click changes nothing
    mouse.click (knob->getSlider(), faceCentre);
    EXPECT_NEAR (decay.getValue(), decay.getDefaultValue(), 1e-6f);
    EXPECT_NEAR (decay.convertFrom0to1 (decay.getValue()), 3.2f, 1e-4f);
}

TEST_F (KnobBehaviour, HoverShowsTheValueInBrightTextAndLeavingShowsTheLabel)
{
    auto knob = makeKnob ("decaySec", "DECAY");
    auto& decay = parameter ("decaySec");
    // The resting caption is textMid at 82% opacity, so the expected colour is its blend with the
    // background.
    const auto labelColour = over (vesk::Palette::background, vesk::Palette::textMid, 0.82f);
    vesktest::RealMouse mouse;

    EXPECT_EQ (knob->captionText(), "DECAY");
    EXPECT_TRUE (coloursMatch (captionColour (*knob), labelColour, 6));

    mouse.moveTo (knob->getSlider(), faceCentre);
    EXPECT_EQ (knob->captionText(), decay.getCurrentValueAsText());
    EXPECT_TRUE (coloursMatch (captionColour (*knob), vesk::Palette::textBright, 6));

    // From the face down onto the caption strip: still over the knob.
    mouse.moveTo (*knob, { 22.0f, 52.0f });
    EXPECT_TRUE (knob->isShowingValue());

    // Turning it while hovered shows the new value.
    decay.setValueNotifyingHost (0.75f);
    // Read right after the change without pumping messages, so the knob has to refresh its caption
    // during the call.
    EXPECT_EQ (knob->captionText(), decay.getCurrentValueAsText());

    mouse.moveTo (stage, { 200.0f, 140.0f });
    EXPECT_EQ (knob->captionText(), "DECAY");
    EXPECT_TRUE (coloursMatch (captionColour (*knob), labelColour, 6));
}

// Without a parameter the knob still works as a plain slider, and its caption falls back to the
// slider's value with two decimals. Comparing the processor's parameters before and after shows
// that the drag reached none of them.
TEST_F (KnobBehaviour, UnknownParameterShowsTheSlidersValueAndChangesNothing)
{
    std::vector<float> before;
    for (auto* p : processor.getParameters())
        before.push_back (p->getValue());

    auto knob = makeKnob ("noSuchParameter", "GHOST");
    EXPECT_EQ (knob->getParameter(), nullptr);
    vesktest::RealMouse mouse;

    mouse.moveTo (knob->getSlider(), faceCentre);
    EXPECT_EQ (knob->captionText(), juce::String (knob->getSlider().getValue(), 2));
    mouse.press();
    mouse.dragBy ({ 0, -40 });
    EXPECT_GT (knob->getSlider().getValue(), knob->getSlider().getMinimum());
    EXPECT_EQ (knob->captionText(), juce::String (knob->getSlider().getValue(), 2));
    mouse.release();

    std::vector<float> after;
    for (auto* p : processor.getParameters())
        after.push_back (p->getValue());
    EXPECT_EQ (before, after);
}

TEST_F (KnobBehaviour, CaptionStripAndFaceShareTheHeight)
{
    struct Case
    {
        bool compact;
        int width, height;
        juce::Rectangle<int> caption, face;
    };
    // The caption takes 14 units, or 11 when compact, and the face gets the rest; compact also
    // leaves 2 units above the face. At 44 x 55 that is 55 - 11 - 2 = 42. At a height of 10 the
    // caption takes everything and the face's height stops at 0.
    const Case cases[] = {
        { false, 40, 60, { 0, 46, 40, 14 }, { 0, 0, 40, 46 } },
        { false, 30, 10, { 0, 0, 30, 10 }, { 0, 0, 30, 0 } },
        { true, 44, 55, { 0, 44, 44, 11 }, { 0, 2, 44, 42 } },
        { true, 40, 10, { 0, 0, 40, 10 }, { 0, 2, 40, 0 } },
    };

    for (const auto& c : cases)
    {
        vesk::QuietKnob knob (processor.getParameterState(), "brightness", "BRIGHT", vesk::Palette::tint2, false, false);
        knob.setSize (c.width, c.height);
        // Comes after the size is set, so the switch itself has to lay the parts out again.
        if (c.compact)
            knob.setCompact (true);
        EXPECT_EQ (knob.getLabelArea(), c.caption) << c.width << "x" << c.height;
        EXPECT_EQ (knob.getSlider().getBounds(), c.face) << c.width << "x" << c.height;
    }
}

TEST_F (KnobBehaviour, TooltipShowsOverTheFaceAndIsDrawnByTheLookAndFeel)
{
    auto knob = makeKnob ("decaySec", "DECAY");
    // As a child of the stage the tip appears in the stage's snapshot, and its bounds are in stage
    // coordinates.
    juce::TooltipWindow tooltip (&stage, 50);
    const juce::String tip ("How long the modes ring");
    knob->setTooltip (tip);
    // The framework asks the component under the mouse for its tip. Over the face that is the
    // slider, so the knob must pass the text on.
    EXPECT_EQ (knob->getSlider().getTooltip(), tip);

    // The framework shows tips only while its window is the active one.
    stage.getPeer()->grabFocus();
    ASSERT_TRUE (vesktest::pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 2000));

    // Not where an earlier test pressed: the framework shows no tip at the last press position.
    const juce::Point<float> restingPlace { 15.0f, 27.0f };
    vesktest::RealMouse mouse;
    mouse.moveTo (knob->getSlider(), restingPlace);
    ASSERT_TRUE (vesktest::pumpUntil ([&] { return tooltip.isVisible(); }, 3000));

    const auto mouseInStage = stage.getLocalPoint (&knob->getSlider(), restingPlace).roundToInt();
    EXPECT_EQ (tooltip.getBounds(), lookAndFeel.getTooltipBounds (tip, mouseInStage, stage.getLocalBounds()));

    const auto image = stage.snapshot (scale);
    const auto box = tooltip.getBounds().toFloat();
    const auto fill = over (vesk::Palette::background, juce::Colour (0xff111215), 0xf8 / 255.0f);
    // 4 units from the left edge is beside the text, which is searched for from 10 units in, so
    // this reads the fill alone.
    EXPECT_TRUE (coloursMatch (vesktest::colourAt (image, scale, box.getPosition() + juce::Point<float> (4.0f, 15.0f)), fill));
    EXPECT_TRUE (coloursMatch (brightestIn (image, scale, box.reduced (10.0f, 5.0f)), vesk::Palette::textBright, 6));
}

} // namespace
