// Snapshots of the knob's face in each of its looks, sampled at known places against the palette.
// Geometry of the large test knob (a 44 x 58 knob at (20, 20)): face centre (42, 42), dot ring
// radius 18.6, body radius 14.4, cap radius 8.93, pointer dot at 9.79 from the centre. Angles run
// clockwise from twelve o'clock, from 1.2 pi to 2.8 pi.
#include "EditorStage.h"

#include "editor/VeskLookAndFeel.h"
#include "editor/widgets/QuietKnob.h"
#include "processor/VeskEngineProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using juce::Colour;
namespace Colours = juce::Colours;
using juce::Point;
using vesk::Palette;
using vesktest::coloursMatch;
using vesktest::over;

// Pixels per unit in every snapshot. Sample points stay in stage units, and only the loop that
// walks raw pixels multiplies by this itself.
constexpr int scale = 4;
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float startAngle = 1.2f * pi, endAngle = 2.8f * pi;

const Colour background = Palette::background;
// Cap colours at rest, under the mouse, and for a bypass-zero knob at its bottom. The tests tell
// these states apart by sampling the face centre.
const Colour plainCap { 0xff191d26 }, hotCap { 0xff1d222d }, dimCap { 0xff151820 };

struct Face
{
    // In stage coordinates, so the knob's own (20, 20) offset is already included.
    Point<float> centre;
    float ring, body;

    Point<float> at (float radius, float angle) const { return centre.getPointOnCircumference (radius, angle); }
    // n counts the steps between dots, not the dots, so i runs from 0 to n and dot (n, n) sits on
    // endAngle. With n = 14, dot 7 is at the top. An offset of 0.85 moves the sample outwards
    // along the same angle, to radius 19.45 on the large face.
    Point<float> dot (int i, int n, float radialOffset = 0.0f) const
    {
        return at (ring + radialOffset, startAngle + (float) i * (endAngle - startAngle) / (float) n);
    }
    float angleOf (float sliderPos) const { return startAngle + sliderPos * (endAngle - startAngle); }
    // A point inside the pointer dot, just beyond its centre and clear of the pointer line.
    Point<float> pointer (float sliderPos, float distance) const { return at (distance, angleOf (sliderPos)); }
};

// In each face tested here the ring is half the drawn size less 1.4, the drawn size being the face
// less 4 units. A width of 44 gives 40 / 2 - 1.4 = 18.6, and 26 gives 22 / 2 - 1.4 = 9.6.
const Face large { { 42.0f, 42.0f }, 18.6f, 14.4f };
const Face small { { 33.0f, 33.0f }, 9.6f, 7.1f };

// Member order matters because destruction runs in reverse: the mouse and knob go first, then the
// stage, and last the look-and-feel and processor they were built on. A test calls a build
// function first, since knob is null until then, then setPosition, and hover where needed.
class KnobFace : public ::testing::Test
{
protected:
    vesk::VeskEngineProcessor processor;
    vesk::VeskLookAndFeel lookAndFeel;
    vesktest::EditorStage stage { lookAndFeel, 120, 100 };
    std::unique_ptr<vesk::QuietKnob> knob;
    std::unique_ptr<vesktest::RealMouse> mouse;

    void build (juce::Rectangle<int> bounds, bool bipolar = false, bool bypassZero = false, bool hero = false)
    {
        // A second build within a test replaces the knob but keeps the processor, so the parameter
        // may still hold its last value. Loops therefore set the position again after each build.
        knob = std::make_unique<vesk::QuietKnob> (processor.getParameterState(), "brightness", "BRIGHT", Palette::tint3,
                                                  bipolar, bypassZero);
        if (hero)
            knob->getSlider().getProperties().set ("hero", true);
        stage.show (*knob, bounds);
    }

    void buildLarge (bool bipolar = false, bool bypassZero = false, bool hero = false)
    {
        build ({ 20, 20, 44, 58 }, bipolar, bypassZero, hero);
    }

    // Takes a proportion of the slider's travel, not a parameter value. The read-back proves that
    // the range did not round the position away, which matters for cases such as 0.004 against
    // 0.005. A failed ASSERT here leaves only this helper; the test itself carries on.
    void setPosition (double sliderPos)
    {
        auto& slider = knob->getSlider();
        slider.setValue (slider.proportionOfLengthToValue (sliderPos));
        ASSERT_NEAR (slider.valueToProportionOfLength (slider.getValue()), sliderPos, 1e-6);
    }

    // Needs a knob already on the stage. The mouse is kept in the fixture, so the knob stays
    // hovered for the later snapshots of the test.
    void hover()
    {
        mouse = std::make_unique<vesktest::RealMouse>();
        mouse->moveTo (knob->getSlider(), knob->getSlider().getLocalBounds().getCentre().toFloat());
        ASSERT_TRUE (knob->getSlider().isMouseOverOrDragging());
    }

    // Renders afresh on each call, so it always shows the current state. Tests with many samples
    // of one state take a single snapshot instead.
    Colour sample (Point<float> p) { return vesktest::colourAt (stage.snapshot (scale), scale, p); }

    // The body's vertical gradient at a height, for marks drawn over it at an alpha.
    static Colour bodyAt (const Face& f, float y, Colour top, Colour bottom)
    {
        // Zero at the top edge of the body and one at the bottom. At the centre of the small face
        // this is 7.1 / 14.2 = 0.5, halfway between the two colours.
        return top.interpolatedWith (bottom, juce::jlimit (0.0f, 1.0f, (y - (f.centre.y - f.body)) / (2.0f * f.body)));
    }
};

TEST_F (KnobFace, DotRingLightsTheDotsUpToTheValue)
{
    buildLarge();
    setPosition (0.5);
    const auto image = stage.snapshot (scale);
    const auto at = [&] (Point<float> p) { return vesktest::colourAt (image, scale, p); };

    // Position 0.5 of 14 steps is dot 7, so dots 3 and 7 are lit and 8 is not. The unlit end dot
    // is brighter than an unlit inner one, 0.24 against 0.11.
    EXPECT_TRUE (coloursMatch (at (large.dot (3, 14, 0.85f)), over (background, Palette::ink, 0.92f)));
    EXPECT_TRUE (coloursMatch (at (large.dot (7, 14, 0.85f)), over (background, Palette::ink, 0.92f)));
    EXPECT_TRUE (coloursMatch (at (large.dot (8, 14)), over (background, Colours::white, 0.11f)));
    EXPECT_TRUE (coloursMatch (at (large.dot (14, 14)), over (background, Colours::white, 0.24f)));
    // No value arc while resting: between two lit dots the ring is bare.
    EXPECT_TRUE (coloursMatch (at (large.at (large.ring, large.angleOf (3.5f / 14.0f))), background));
    EXPECT_TRUE (coloursMatch (at (large.pointer (0.5f, 0.68f * large.body + 1.0f)), Palette::ink));
    EXPECT_TRUE (coloursMatch (at (large.centre), plainCap));
}

TEST_F (KnobFace, HoverTurnsTheNearDotsAndThePointerToTheAccentAndAddsTheArc)
{
    buildLarge();
    setPosition (0.5);
    hover();
    const auto image = stage.snapshot (scale);
    const auto at = [&] (Point<float> p) { return vesktest::colourAt (image, scale, p); };

    // Only the dot at the value takes the accent; one step back it is already white.
    EXPECT_TRUE (coloursMatch (at (large.dot (7, 14, 0.85f)), Palette::accent));
    EXPECT_TRUE (coloursMatch (at (large.dot (6, 14, 0.85f)), Colours::white));
    // The arc runs from the start to the value: 3.5 / 14 = 0.25 lies on it, while 10.5 / 14 = 0.75
    // is past its end.
    EXPECT_TRUE (coloursMatch (at (large.at (large.ring, large.angleOf (3.5f / 14.0f))),
                               over (background, Palette::ink, 0.24f)));
    EXPECT_TRUE (coloursMatch (at (large.at (large.ring, large.angleOf (10.5f / 14.0f))), background));
    EXPECT_TRUE (coloursMatch (at (large.pointer (0.5f, 0.68f * large.body + 1.0f)), Palette::accent));
    EXPECT_TRUE (coloursMatch (at (large.centre), hotCap));
}

TEST_F (KnobFace, PlainKnobLightsNoDotAtFourThousandthsOrLess)
{
    struct Case
    {
        double position;
        bool firstDotLit;
    };
    // Dot 0 sits at position 0, so comparing it with the value alone would light it even at rest.
    // These cases pin the separate threshold from both sides.
    for (const auto c : { Case { 0.0, false }, Case { 0.004, false }, Case { 0.005, true } })
    {
        buildLarge();
        setPosition (c.position);
        const auto expected = c.firstDotLit ? over (background, Palette::ink, 0.92f)
                                            : over (background, Colours::white, 0.24f);
        EXPECT_TRUE (coloursMatch (sample (large.dot (0, 14, c.firstDotLit ? 0.85f : 0.0f)), expected)) << c.position;
    }
}

TEST_F (KnobFace, SmallKnobDrawsATrackAndAValueArcWithoutCap)
{
    build ({ 20, 20, 26, 40 });
    setPosition (0.5);
    auto image = stage.snapshot (scale);
    // Captures image by reference, so after the reassignment below it reads the hovered snapshot.
    const auto at = [&] (Point<float> p) { return vesktest::colourAt (image, scale, p); };

    // 0.8 is past the value and shows the bare track; 0.2 is before it and shows the arc, which
    // this size draws even without hover.
    EXPECT_TRUE (coloursMatch (at (small.at (small.ring, small.angleOf (0.8f))), over (background, Colours::white, 0.14f)));
    EXPECT_TRUE (coloursMatch (at (small.at (small.ring, small.angleOf (0.2f))), Palette::ink));
    EXPECT_TRUE (coloursMatch (at (small.pointer (0.5f, 0.56f * small.body + 0.6f)), Palette::ink));
    EXPECT_TRUE (coloursMatch (at (small.centre),
                               bodyAt (small, small.centre.y, Colour (0xff252a36), Colour (0xff181c25))));

    hover();
    image = stage.snapshot (scale);
    EXPECT_TRUE (coloursMatch (at (small.at (small.ring, small.angleOf (0.2f))), Palette::accent));
    EXPECT_TRUE (coloursMatch (at (small.pointer (0.5f, 0.56f * small.body + 0.6f)), Palette::accent));
}

TEST_F (KnobFace, KnobBelowTwelveUnitsDrawsNothing)
{
    build ({ 20, 20, 15, 29 }); // a 15 x 15 face: 11 units once the margins are off
    setPosition (0.7);
    const auto image = stage.snapshot (scale);
    // Covers the square face only, 60 x 60 pixels, and leaves out the 14 units below it. The match
    // is exact, so even a faint mark fails.
    for (int y = 20 * scale; y < 35 * scale; ++y)
        for (int x = 20 * scale; x < 35 * scale; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), background) << x << ", " << y;
}

TEST_F (KnobFace, HeroKnobHasSixteenDotsAndAnAlwaysLitPointer)
{
    buildLarge (false, false, true);
    setPosition (0.5);
    const auto image = stage.snapshot (scale);
    const auto at = [&] (Point<float> p) { return vesktest::colourAt (image, scale, p); };

    // Steps are 18 degrees here instead of about 20.6, and the value falls on dot 8, which leaves
    // 9 unlit.
    EXPECT_TRUE (coloursMatch (at (large.dot (1, 16, 0.85f)), over (background, Palette::ink, 0.92f)));
    EXPECT_TRUE (coloursMatch (at (large.dot (9, 16)), over (background, Colours::white, 0.11f)));
    EXPECT_TRUE (coloursMatch (at (large.dot (16, 16)), over (background, Colours::white, 0.24f)));
    // Accent without any hover, while the cap keeps its resting colour.
    EXPECT_TRUE (coloursMatch (at (large.pointer (0.5f, 0.68f * large.body + 1.4f)), Palette::accent));
    EXPECT_TRUE (coloursMatch (at (large.centre), plainCap));
}

TEST_F (KnobFace, BipolarKnobLightsFromTheMiddle)
{
    const auto lit = over (background, Palette::ink, 0.92f);
    const auto unlitMinor = over (background, Colours::white, 0.11f);

    buildLarge (true);
    setPosition (0.5);
    auto image = stage.snapshot (scale);
    const auto at = [&] (Point<float> p) { return vesktest::colourAt (image, scale, p); };
    // The lit span runs between dot 7 and the value, so at 0.5 it shrinks to that one dot.
    EXPECT_TRUE (coloursMatch (at (large.dot (7, 14, 0.85f)), lit));
    EXPECT_TRUE (coloursMatch (at (large.dot (6, 14)), unlitMinor));
    EXPECT_TRUE (coloursMatch (at (large.dot (8, 14)), unlitMinor));

    setPosition (1.0);
    image = stage.snapshot (scale);
    EXPECT_TRUE (coloursMatch (at (large.dot (7, 14, 0.85f)), lit));
    EXPECT_TRUE (coloursMatch (at (large.dot (10, 14, 0.85f)), lit));
    EXPECT_TRUE (coloursMatch (at (large.dot (14, 14, 0.85f)), lit));
    EXPECT_TRUE (coloursMatch (at (large.dot (6, 14)), unlitMinor));

    // 0.25 x 14 = 3.5, so the span covers dots 4 to 7. Dot 4, half a step from the value, takes
    // the accent, and dot 5 is white. The arc spans 0.25 to 0.5, so 5.5 / 14 is on it and 8.5 / 14
    // is not.
    setPosition (0.25);
    hover();
    image = stage.snapshot (scale);
    EXPECT_TRUE (coloursMatch (at (large.dot (3, 14)), unlitMinor));
    EXPECT_TRUE (coloursMatch (at (large.dot (4, 14, 0.85f)), Palette::accent));
    EXPECT_TRUE (coloursMatch (at (large.dot (5, 14, 0.85f)), Colours::white));
    EXPECT_TRUE (coloursMatch (at (large.at (large.ring, large.angleOf (5.5f / 14.0f))),
                               over (background, Palette::ink, 0.24f)));
    EXPECT_TRUE (coloursMatch (at (large.at (large.ring, large.angleOf (8.5f / 14.0f))), background));
}

TEST_F (KnobFace, BypassZeroKnobIsDimmedAtTheBottomOfItsRange)
{
    const Colour dimTop { 0xff1e222c }, dimBottom { 0xff161922 };
    // At the start angle the pointer aims down and left, to about (35.7, 50.7). That is 0.8 of the
    // way down the body, so the expected colour is blended over the gradient at that height.
    const auto pointerSpot = large.pointer (0.0f, 0.68f * large.body + 1.0f);

    buildLarge (false, true);
    setPosition (0.0);
    EXPECT_TRUE (coloursMatch (sample (large.centre), dimCap));
    EXPECT_TRUE (coloursMatch (sample (pointerSpot), over (bodyAt (large, pointerSpot.y, dimTop, dimBottom), Palette::ink, 0.52f), 4));
    EXPECT_TRUE (coloursMatch (sample (large.dot (0, 14)), over (background, Colours::white, 0.24f)));

    // Hover brightens the cap and raises the pointer from 0.52 to 0.92, but the pointer stays ink
    // rather than accent and the body keeps its dim gradient.
    hover();
    EXPECT_TRUE (coloursMatch (sample (large.centre), hotCap));
    EXPECT_TRUE (coloursMatch (sample (pointerSpot), over (bodyAt (large, pointerSpot.y, dimTop, dimBottom), Palette::ink, 0.92f), 4));
}

TEST_F (KnobFace, BypassZeroDimsOnlyBelowTwoThousandths)
{
    struct Case
    {
        double position;
        Colour cap;
    };
    // The limit is strict: exactly 0.002 already counts as on.
    for (const auto c : { Case { 0.001, dimCap }, Case { 0.002, plainCap } })
    {
        buildLarge (false, true);
        setPosition (c.position);
        EXPECT_TRUE (coloursMatch (sample (large.centre), c.cap)) << c.position;
    }
}

TEST_F (KnobFace, CompactKnobDrawsItsFaceBelowATwoUnitMargin)
{
    build ({ 20, 20, 44, 55 });
    // Called after the knob is shown, so the face has to move on a knob that is already on the
    // stage.
    knob->setCompact (true);
    setPosition (1.0);
    // The face is 44 x 42 at (0, 2): size 38, centre (42, 43), ring 17.6.
    const Face compact { { 42.0f, 43.0f }, 17.6f, 13.61f };
    const auto image = stage.snapshot (scale);
    const auto at = [&] (Point<float> p) { return vesktest::colourAt (image, scale, p); };

    EXPECT_TRUE (coloursMatch (at (compact.centre), plainCap));
    EXPECT_TRUE (coloursMatch (at (compact.dot (14, 14, 0.85f)), over (background, Palette::ink, 0.92f)));
    EXPECT_TRUE (coloursMatch (at (compact.pointer (1.0f, 0.68f * compact.body + 1.0f)), Palette::ink));
}

} // namespace
