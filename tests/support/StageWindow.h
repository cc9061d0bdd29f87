#pragma once

#include "MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesktest
{

// A real top-level window on the test display that shows one widget with a margin around it, and
// drives it with mouse events through the window's peer, as the windowing layer does for X input.
class StageWindow : public juce::Component
{
public:
    StageWindow (juce::Component& widgetIn, int width, int height, int marginIn = 12)
        : widget (&widgetIn), margin (marginIn), contentWidth (width), contentHeight (height)
    {
        setOpaque (true);
        addAndMakeVisible (widgetIn);
        widgetIn.setBounds (margin, margin, width, height);
        setBounds (24, 24, width + 2 * margin, height + 2 * margin);
        addToDesktop (0);
        setVisible (true);
        pumpUntil ([this] { return isShowing() && getPeer() != nullptr; }, 3000);
        pumpMessages (30);
    }

    ~StageWindow() override
    {
        // The one mouse of the process must not stay pressed for the next window.
        if (heldButtons.isAnyMouseButtonDown())
            release ({ -1.0f, -1.0f });
        juce::ModifierKeys::currentModifiers = {};
        if (widget != nullptr && widget->getParentComponent() == this)
            removeChildComponent (widget.getComponent());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0e1015)); }

    juce::ComponentPeer& peer() { return *getPeer(); }

    static juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    // Positions are in the widget's own coordinates.
    void press (juce::Point<float> p, juce::ModifierKeys buttons = leftButton())
    {
        send (p, {}); // the pointer arrives before the button goes down
        send (p, buttons);
        heldButtons = buttons;
    }
    void dragTo (juce::Point<float> p) { send (p, heldButtons); }
    void release (juce::Point<float> p)
    {
        heldButtons = {};
        send (p, {});
    }
    void moveTo (juce::Point<float> p) { send (p, {}); }
    void scroll (juce::Point<float> p, float deltaY)
    {
        moveTo (p);
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = false;
        wheel.isSmooth = false;
        wheel.isInertial = false;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), nextTime(), wheel);
    }

    // The widget as it paints now, with the window's background behind it.
    juce::Image snapshot (float scale = 1.0f)
    {
        return createComponentSnapshot ({ margin, margin, contentWidth, contentHeight }, true, scale);
    }

private:
    juce::Point<float> toPeer (juce::Point<float> p) const
    {
        return p + juce::Point<float> ((float) margin, (float) margin);
    }

    juce::int64 nextTime()
    {
        time = juce::jmax (time + 1, juce::Time::currentTimeMillis());
        return time;
    }

    void send (juce::Point<float> p, juce::ModifierKeys buttons)
    {
        juce::ModifierKeys::currentModifiers = buttons;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 nextTime());
    }

    juce::Component::SafePointer<juce::Component> widget;
    int margin;
    int contentWidth, contentHeight;
    juce::ModifierKeys heldButtons;
    juce::int64 time = 0;
};

// The component painted on its own into a transparent image of the given size.
inline juce::Image paintAlone (juce::Component& component, int width, int height)
{
    component.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    component.paint (g);
    return image;
}

// Counts the pixels that are not fully transparent.
inline int markedPixels (const juce::Image& image)
{
    int marked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            marked += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
    return marked;
}

// Writes a snapshot as a PNG into the test run's snapshot folder and returns the file.
inline juce::File saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-widget-snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
    return file;
}

} // namespace vesktest
