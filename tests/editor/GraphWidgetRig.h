#pragma once

// Real windows on the test display for the editor's widgets: a processor, a top-level window,
// mouse input delivered through the window's peer as the X event handler delivers it, a probe
// that counts repaints of an area, and snapshots written as PNG files.
#include "MessagePump.h"

#include "editor/Palette.h"
#include "processor/VeskEngineProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace vesktest
{

// A top-level window over the editor's background colour.
class TestWindow : public juce::Component
{
public:
    TestWindow (int width, int height)
    {
        setOpaque (true);
        setBounds (40, 40, width, height);
        addToDesktop (0);
        setVisible (true);
        pumpMessages (30);
    }

    void paint (juce::Graphics& g) override { g.fillAll (vesk::Palette::background); }

    void place (juce::Component& c, juce::Rectangle<int> area)
    {
        addAndMakeVisible (c);
        c.setBounds (area);
    }

    // The window's pixels at design scale, as the screen shows them.
    juce::Image snapshot() { return createComponentSnapshot (getLocalBounds(), true, 1.0f); }

    // Writes the area of the window at twice the design scale to the shots folder.
    juce::File writeShot (juce::Rectangle<int> area, const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-widget-shots");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        const auto image = createComponentSnapshot (area, true, 2.0f);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << file.getFullPathName();
        return file;
    }
};

// Counts the paints of the area it lies over; lets the mouse through to what lies below.
class PaintProbe : public juce::Component
{
public:
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// Mouse events for a component of a window on the desktop.
struct Mouse
{
    static inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    static inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

    static void send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto inPeer = peer->getComponent().getLocalPoint (&target, local);
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    static void move (juce::Component& target, juce::Point<float> local) { send (target, local, {}); }

    static void press (juce::Component& target, juce::Point<float> local, juce::ModifierKeys buttons = left)
    {
        move (target, local);
        send (target, local, buttons);
    }

    static void drag (juce::Component& target, juce::Point<float> local, juce::ModifierKeys buttons = left)
    {
        send (target, local, buttons);
    }

    static void release (juce::Component& target, juce::Point<float> local,
                         juce::ModifierKeys keys = juce::ModifierKeys())
    {
        send (target, local, keys.withoutMouseButtons());
    }

    static void click (juce::Component& target, juce::Point<float> local, juce::ModifierKeys buttons = left)
    {
        press (target, local, buttons);
        release (target, local);
    }
};

// One processor per test, as the host makes it.
class ProcessorTest : public ::testing::Test
{
protected:
    std::unique_ptr<vesk::VeskEngineProcessor> owned = std::make_unique<vesk::VeskEngineProcessor>();
    vesk::VeskEngineProcessor& processor = *owned;

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float parameter (const char* id) { return processor.getParameterState().getRawParameterValue (id)->load(); }

    juce::String stateProperty (const char* name)
    {
        return processor.getParameterState().state.getProperty (name).toString();
    }

    // One block of the audio callback, with an optional note-on at its start.
    void processBlock (int numSamples, int noteOn = -1, int velocity = 100)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        if (noteOn >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, noteOn, (juce::uint8) velocity), 0);
        processor.processBlock (buffer, midi);
    }
};

// Counts a parameter's change gestures and checks that they never nest.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    int begins = 0, ends = 0, values = 0;
    bool nested = false;

private:
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            nested = nested || begins != ends;
            ++begins;
        }
        else
        {
            nested = nested || ends + 1 != begins;
            ++ends;
        }
    }

    juce::AudioProcessorParameter& parameter;
};

// Counts the changes of one root property of the state tree.
class PropertyCounter : private juce::ValueTree::Listener
{
public:
    PropertyCounter (juce::ValueTree treeIn, const char* name) : tree (treeIn), property (name) { tree.addListener (this); }
    ~PropertyCounter() override { tree.removeListener (this); }

    int changes = 0;

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& id) override
    {
        if (changed == tree && id == property)
            ++changes;
    }

    juce::ValueTree tree;
    juce::Identifier property;
};

} // namespace vesktest
