#pragma once

// A real top-level window on the test display that paints the editor's background and draws its
// children with a given look-and-feel, the display's real pointer to use on it, and snapshots
// sampled in the window's units.
#include "MessagePump.h"
#include "XPointer.h"

#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vesktest
{

// The display's real pointer, driven through the X test extension: every move, press and release
// reaches the windows as X events, as a person's mouse would. Each step waits until the framework
// has delivered the resulting mouse event.
class RealMouse : private juce::MouseListener
{
public:
    RealMouse() { juce::Desktop::getInstance().addGlobalMouseListener (this); }

    ~RealMouse() override
    {
        if (buttonDown)
            release();
        park();
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    }

    void moveTo (juce::Component& target, juce::Point<float> local)
    {
        goTo (target.localPointToGlobal (local).roundToInt());
    }

    void press()
    {
        const int before = downs;
        pointerButton (true);
        buttonDown = true;
        pumpUntil ([&] { return downs > before; }, 2000);
    }

    void release()
    {
        const int before = ups;
        pointerButton (false);
        buttonDown = false;
        pumpUntil ([&] { return ups > before; }, 2000);
    }

    // A drag from where the pointer is, in steps of at most 4 pixels.
    void dragBy (juce::Point<int> delta)
    {
        const auto start = position;
        const int steps = juce::jmax (1, (int) std::ceil (delta.toFloat().getDistanceFromOrigin() / 4.0f));
        for (int i = 1; i <= steps; ++i)
            goTo (start + (delta.toFloat() * ((float) i / (float) steps)).roundToInt());
    }

    void click (juce::Component& target, juce::Point<float> local)
    {
        moveTo (target, local);
        press();
        release();
    }

    // Moves the pointer off every test window, to the far corner of the screen.
    static void park()
    {
        pointerMoveTo (2040, 1270);
        pumpMessages (20);
    }

private:
    void goTo (juce::Point<int> screen)
    {
        position = screen;
        pointerMoveTo (screen.x, screen.y);
        pumpUntil ([&] { return lastSeen == screen; }, 2000);
    }

    void note (const juce::MouseEvent& e) { lastSeen = e.getScreenPosition(); }
    void mouseMove (const juce::MouseEvent& e) override { note (e); }
    void mouseEnter (const juce::MouseEvent& e) override { note (e); }
    void mouseExit (const juce::MouseEvent& e) override { note (e); }
    void mouseDrag (const juce::MouseEvent& e) override { note (e); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        note (e);
        ++downs;
    }
    void mouseUp (const juce::MouseEvent& e) override
    {
        note (e);
        ++ups;
    }

    juce::Point<int> position, lastSeen { -1, -1 };
    int downs = 0, ups = 0;
    bool buttonDown = false;
};

class EditorStage : public juce::Component
{
public:
    // The window opens with room around it on the screen for drags, and the pointer parked far
    // from it.
    EditorStage (juce::LookAndFeel& drawingStyle, int width, int height)
    {
        RealMouse::park();
        setLookAndFeel (&drawingStyle);
        setOpaque (true);
        setBounds (200, 300, width, height);
        addToDesktop (0);
        setVisible (true);
        pumpUntil ([this] { return getPeer() != nullptr && isShowing(); }, 2000);
        pumpMessages (30);
    }

    ~EditorStage() override
    {
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (vesk::Palette::background); }

    void show (juce::Component& child, juce::Rectangle<int> bounds)
    {
        child.setBounds (bounds);
        addAndMakeVisible (child);
    }

    juce::Image snapshot (int scale) { return createComponentSnapshot (getLocalBounds(), true, (float) scale); }

private:
    JUCE_DECLARE_NON_COPYABLE (EditorStage)
};

// The colour of a snapshot at a point given in the stage's own units.
inline juce::Colour colourAt (const juce::Image& image, int scale, juce::Point<float> point)
{
    return image.getPixelAt ((int) std::floor (point.x * (float) scale), (int) std::floor (point.y * (float) scale));
}

// A colour drawn at an alpha over an opaque one.
inline juce::Colour over (juce::Colour below, juce::Colour colour, float alpha)
{
    return below.interpolatedWith (colour.withAlpha (1.0f), alpha);
}

inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const int dr = std::abs ((int) actual.getRed() - (int) expected.getRed());
    const int dg = std::abs ((int) actual.getGreen() - (int) expected.getGreen());
    const int db = std::abs ((int) actual.getBlue() - (int) expected.getBlue());
    if (dr <= tolerance && dg <= tolerance && db <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (false) << ", expected "
                                         << expected.toDisplayString (false);
}

// The brightest pixel of an area (in the stage's units): the full colour of text drawn there.
inline juce::Colour brightestIn (const juce::Image& image, int scale, juce::Rectangle<float> area)
{
    const auto pixels = (area * (float) scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    juce::Colour best;
    float bestLevel = -1.0f;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const float level = c.getPerceivedBrightness();
            if (level > bestLevel)
            {
                bestLevel = level;
                best = c;
            }
        }
    return best;
}

} // namespace vesktest
