// The canvas view as a person uses it in a host: the built bundle's editor in a real window,
// clicked, dragged and dropped on through the X server.
#include "EditorWindow.h"
#include "HostFixture.h"
#include "PixelProbes.h"
#include "SpectrumPeak.h"
#include "XdndFileDrop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using veskhost::EditorLayout;
using veskhost::EditorWindow;
using veskhost::PluginHost;

constexpr int paintTimeoutMs = 5000;
const juce::File demoScale ("/usr/share/yoshimi/examples/Microtonal Tuning Demo.scl");

// A design rectangle as the window pixels that show it.
juce::Rectangle<int> inWindow (juce::Rectangle<int> design, const juce::Image& image)
{
    const auto topLeft = EditorLayout::designToWindow (design.getTopLeft().toFloat(), image.getBounds());
    const auto bottomRight = EditorLayout::designToWindow (design.getBottomRight().toFloat(), image.getBounds());
    return { topLeft, bottomRight };
}

juce::Point<int> centreInWindow (juce::Rectangle<int> design, juce::Rectangle<int> window)
{
    return EditorLayout::designToWindow (design.toFloat().getCentre(), window);
}

// Probes of a design area in the window's picture.
float spread (const juce::Image& image, juce::Rectangle<int> design)
{
    return vesktest::brightnessSpread (image, inWindow (design, image));
}

bool differs (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> design)
{
    return vesktest::differsIn (a, b, inWindow (design, a));
}

// The plug-in's editor in a window of the host, with the instance prepared for block-by-block
// playing on the message thread.
class ThroughHost : public ::testing::Test
{
public:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<EditorWindow> window;
    juce::AudioBuffer<float> block { 2, 512 };

    void SetUp() override
    {
        instance = vesktest::loadPlugin();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);
        juce::String error;
        window = EditorWindow::open (*instance, error);
        ASSERT_NE (window, nullptr) << error;
        ASSERT_TRUE (picture().isValid());
    }

    void TearDown() override
    {
        window.reset();
        if (instance != nullptr)
            instance->releaseResources();
    }

    juce::Image picture (const juce::Image* differentFrom = nullptr)
    {
        return window->waitForPicture (paintTimeoutMs, differentFrom);
    }

    // Clicks the middle of a design rectangle.
    void click (juce::Rectangle<int> design)
    {
        juce::String error;
        ASSERT_TRUE (window->click (centreInWindow (design, window->getSize()), error)) << error;
        EditorWindow::pump (100);
    }

    void showPage (const char* page)
    {
        juce::String error;
        ASSERT_TRUE (window->clickPage (page, error)) << error;
        EditorWindow::pump (100);
    }

    float valueOf (const char* id)
    {
        auto* p = PluginHost::findParameter (*instance, id);
        EXPECT_NE (p, nullptr) << id;
        return p != nullptr ? p->getValue() : -1.0f;
    }

    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            EditorWindow::pump (20);
        }
        return true;
    }

    // Plays one block with the given MIDI; the RMS of its output.
    double play (juce::MidiBuffer midi = {})
    {
        block.clear();
        instance->processBlock (block, midi);
        double sum = 0.0;
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                sum += (double) block.getSample (c, i) * block.getSample (c, i);
        return std::sqrt (sum / (double) (block.getNumChannels() * block.getNumSamples()));
    }

    // One note struck at the first sample and then played for the given number of blocks.
    std::vector<double> playNote (int key, int blocks)
    {
        // From a fresh start, as after the host stops and starts again.
        instance->releaseResources();
        instance->prepareToPlay (48000.0, 512);
        std::vector<double> samples;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
            play (midi);
            samples.insert (samples.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
        }
        return samples;
    }
};

// Each page's own marks, at the places the layout gives them: group captions and page titles.
struct PageProbe
{
    const char* page;
    std::vector<juce::Rectangle<int>> marks;
};

TEST_F (ThroughHost, EachTabShowsItsPageAndTheActiveTabReturnsToTheMainPage)
{
    window->resize (1344, 784);
    const auto mainPage = picture();
    ASSERT_TRUE (mainPage.isValid());
    const std::vector<juce::Rectangle<int>> mainMarks { { 22, 62, 206, 14 }, { 22, 276, 206, 14 }, { 732, 62, 206, 14 } };
    for (const auto& area : mainMarks)
        EXPECT_GT (spread (mainPage, area), 0.15f);

    const PageProbe pages[] = {
        { "ENGINE", { { 18, 58, 312, 14 }, { 344, 58, 276, 14 }, { 634, 58, 308, 14 }, { 510, 270, 432, 14 } } },
        { "MOD", { { 20, 54, 50, 18 }, { 20, 268, 50, 18 }, { 494, 54, 260, 16 }, { 494, 87, 86, 14 } } },
        { "FX", { { 18, 48, 200, 16 }, { 18, 284, 218, 14 }, { 484, 72, 220, 14 }, { 718, 72, 224, 14 } } },
        { "ARP", { { 20, 54, 200, 16 }, { 310, 56, 630, 14 }, { 20, 218, 340, 16 }, { 20, 152, 120, 14 } } },
        { "TUNE", { { 20, 56, 200, 16 }, { 472, 56, 200, 16 }, { 762, 56, 170, 16 }, { 472, 170, 264, 20 } } },
        { "INFO", { { 260, 74, 440, 30 }, { 300, 212, 360, 16 }, { 300, 348, 360, 16 }, { 220, 372, 520, 96 } } },
    };

    auto previous = mainPage;
    for (const auto& probe : pages)
    {
        SCOPED_TRACE (probe.page);
        juce::String error;
        ASSERT_TRUE (window->clickPage (probe.page, error)) << error;
        const auto shown = picture (&previous);
        ASSERT_TRUE (shown.isValid()) << "the page did not change";
        for (const auto& area : probe.marks)
            EXPECT_GT (spread (shown, area), 0.15f) << area.toString();
        // The main page's captions are gone: another page lies there now.
        EXPECT_TRUE (differs (shown, mainPage, mainMarks[0]));
        previous = shown;
    }

    juce::String error;
    ASSERT_TRUE (window->clickPage ("INFO", error)) << error;
    const auto back = picture (&previous);
    ASSERT_TRUE (back.isValid());
    for (const auto& area : mainMarks)
        EXPECT_FALSE (differs (back, mainPage, area));
}

TEST_F (ThroughHost, DraggingAKnobMovesTheHostsParameter)
{
    const juce::Rectangle<int> brightKnob (84, 77, 82, 72); // the hero knob's dial, above its caption
    const float before = valueOf ("brightness");
    const auto from = centreInWindow (brightKnob, window->getSize());
    const auto to = from + juce::Point<int> (0, before > 0.5f ? 80 : -80);

    juce::String error;
    ASSERT_TRUE (window->drag (from, to, error)) << error;
    EXPECT_TRUE (waitFor ([&] { return std::abs (valueOf ("brightness") - before) > 0.2f; }))
        << "brightness stayed at " << valueOf ("brightness");
}

// Every gesture and value the host's parameters hear from the plug-in, in order.
class HostEdits : private juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        int parameter;
        char kind; // 'b'egin, 'v'alue, 'e'nd
    };

    explicit HostEdits (juce::AudioPluginInstance& plugin) : parameters (plugin.getParameters())
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~HostEdits() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    // The events as text ("bvve"), when all of them are of the one parameter; else what else moved.
    juce::String of (int parameter) const
    {
        juce::String kinds;
        for (const auto& e : events)
        {
            if (e.parameter != parameter)
                return "also parameter " + juce::String (e.parameter) + " (" + juce::String::charToString (e.kind) + ")";
            kinds << juce::String::charToString (e.kind);
        }
        return kinds;
    }

    std::vector<Event> events;

private:
    void parameterValueChanged (int index, float) override { events.push_back ({ index, 'v' }); }
    void parameterGestureChanged (int index, bool starting) override { events.push_back ({ index, starting ? 'b' : 'e' }); }

    juce::Array<juce::AudioProcessorParameter*> parameters;
};

// A person's edit in the editor reaches the host as gestures on the one parameter, each opened,
// given its values and closed, none inside another.
TEST_F (ThroughHost, EditsReachTheHostAsGesturesOnTheirParameterAlone)
{
    const juce::Rectangle<int> brightKnob (84, 77, 82, 72), mpeSwitch (762, 84, 178, 24);
    struct Case
    {
        const char* what;
        const char* page; // null: the main page
        juce::Rectangle<int> control;
        const char* id;
        int drag;           // pixels up; 0 for a click
        int clicks;         // 1 or 2
        const char* edits;  // as HostEdits::of writes them
    };
    const Case cases[] = {
        { "a drag on the BRIGHT knob", nullptr, brightKnob, "brightness", 60, 1, nullptr },
        { "a double-click on the BRIGHT knob", nullptr, brightKnob, "brightness", 0, 2, "bebebve" },
        { "a click on the MPE switch", "TUNE", mpeSwitch, "mpeEnabled", 0, 1, "bve" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.page != nullptr)
            showPage (c.page);
        auto* parameter = PluginHost::findParameter (*instance, c.id);
        ASSERT_NE (parameter, nullptr);
        if (c.clicks == 2)
            parameter->setValueNotifyingHost (0.9f);
        EditorWindow::pump (100);

        HostEdits edits (*instance);
        const auto at = centreInWindow (c.control, window->getSize());
        juce::String error;
        if (c.drag != 0)
            ASSERT_TRUE (window->drag (at, at - juce::Point<int> (0, c.drag), error)) << error;
        else
            for (int i = 0; i < c.clicks; ++i)
                ASSERT_TRUE (window->click (at, error)) << error;
        EditorWindow::pump (200);

        const auto seen = edits.of (parameter->getParameterIndex());
        if (c.edits != nullptr)
            EXPECT_EQ (seen, juce::String (c.edits));
        else
            EXPECT_TRUE (seen.matchesWildcard ("bv*e", false) && ! seen.substring (1, seen.length() - 1).containsAnyOf ("be"))
                << seen;
    }
}

// With the host playing, its automation reaches the plug-in in the audio callback alone; the knob on
// screen follows it there and back.
TEST_F (ThroughHost, TheHostsAutomationTurnsTheKnobOnScreen)
{
    struct PlayingHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (120.0);
            return info;
        }
    } head;
    instance->setPlayHead (&head);
    const juce::Rectangle<int> brightKnob (84, 77, 82, 72);
    auto* brightness = PluginHost::findParameter (*instance, "brightness");
    ASSERT_NE (brightness, nullptr);

    const auto automate = [&] (float value)
    {
        // The host's audio thread: the change and the block that carries it.
        std::thread ([&] {
            brightness->setValueNotifyingHost (value);
            juce::AudioBuffer<float> audio (2, 512);
            juce::MidiBuffer midi;
            instance->processBlock (audio, midi);
        }).join();
    };

    automate (0.0f);
    const auto low = picture();
    ASSERT_TRUE (low.isValid());
    automate (1.0f);
    const auto high = picture (&low);
    ASSERT_TRUE (high.isValid()) << "the picture did not change";
    EXPECT_TRUE (differs (high, low, brightKnob));
    automate (0.0f);
    const auto again = picture (&high);
    ASSERT_TRUE (again.isValid()) << "the picture did not change back";
    EXPECT_FALSE (differs (again, low, brightKnob));
    instance->setPlayHead (nullptr);
}

TEST_F (ThroughHost, PresetButtonsStepTheHostsProgramAndTheTitleFollows)
{
    const juce::Rectangle<int> previousButton (228, 10, 20, 24), nextButton (478, 10, 20, 24), title (250, 10, 226, 24);
    ASSERT_EQ (instance->getCurrentProgram(), 0);
    const auto first = picture();

    click (nextButton);
    ASSERT_TRUE (waitFor ([&] { return instance->getCurrentProgram() != 0; }));
    const int stepped = instance->getCurrentProgram();
    const auto second = picture (&first);
    ASSERT_TRUE (second.isValid());
    EXPECT_TRUE (differs (first, second, title));
    EXPECT_EQ (instance->getProgramName (stepped).isEmpty(), false);

    click (previousButton);
    ASSERT_TRUE (waitFor ([&] { return instance->getCurrentProgram() == 0; }));
    const auto third = picture (&second);
    ASSERT_TRUE (third.isValid());
    EXPECT_FALSE (differs (first, third, title));

    click (nextButton);
    EXPECT_TRUE (waitFor ([&] { return instance->getCurrentProgram() == stepped; }));
}

TEST_F (ThroughHost, AScaleDroppedOnThePluginWindowRetunesIt)
{
    ASSERT_TRUE (demoScale.existsAsFile());
    showPage ("TUNE");
    const auto before = picture();
    // C#4 at 277.18 Hz in equal temperament; the quarter-comma meantone of the file puts it lower.
    const double evenTempered = vesk::test::peakFrequency (playNote (61, 48), 277.18, 48000.0);
    EXPECT_NEAR (evenTempered, 277.18, 0.5);

    // The plug-in's own window inside the host's embedding window.
    unsigned long target = 0;
    for (const auto& w : window->innerWindows())
        if (w.viewable && w.width == window->getSize().getWidth() && w.height == window->getSize().getHeight())
            target = w.id;
    ASSERT_NE (target, 0u);

    vesktest::XdndFileDrop xdnd;
    std::string error;
    ASSERT_TRUE (xdnd.open (error)) << error;
    const auto result = xdnd.drop (target, 400, 300, { demoScale.getFullPathName().toStdString() },
                                   [] { EditorWindow::pump (5); });
    EXPECT_TRUE (result.finished);
    ASSERT_TRUE (waitFor ([&] { return valueOf ("tuningScale") > 0.99f; })) << "tuningScale is not Custom";

    const auto after = picture (&before);
    ASSERT_TRUE (after.isValid());
    EXPECT_TRUE (differs (before, after, { 472, 170, 264, 20 })); // the tuning name
    EXPECT_TRUE (differs (before, after, { 20, 236, 920, 232 })); // the chart of the report
    EXPECT_FALSE (differs (before, after, { 20, 56, 200, 16 }));  // a fixed title

    // The engine plays the new tuning: at least 13 cents flat (the file's C# is 76.05 cents above C).
    const double meantone = vesk::test::peakFrequency (playNote (61, 48), 277.18, 48000.0, 60.0);
    EXPECT_LT (1200.0 * std::log2 (meantone / evenTempered), -13.0) << meantone << " Hz";
}

TEST_F (ThroughHost, PanicSilencesAHeldChord)
{
    const juce::Rectangle<int> panicButton (826, 8, 46, 26);
    juce::MidiBuffer chord;
    for (int key : { 48, 55, 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
    play (chord);
    for (int i = 0; i < 8; ++i)
        play();
    ASSERT_GT (play(), 1e-3) << "the chord sounds";

    click (panicButton);
    play(); // the block that takes the reset
    for (int i = 0; i < 4; ++i)
        EXPECT_LT (play(), 1e-6) << "block " << i << " after PANIC";
}

} // namespace
