// Two instances of the bundle in one host process, both editors open and both playing, as in a
// project with two tracks of it. The plug-in serves every editor of the process through the host's
// run loop, so closing or reopening one editor must leave the other drawn.
#include "EditorWindow.h"
#include "HostFixture.h"
#include "PixelProbes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace
{

using veskhost::EditorLayout;
using veskhost::EditorWindow;
using veskhost::PluginHost;

constexpr int openTimeoutMs = 5000;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Apart on the 2048 x 1280 screen, so that neither covers the other.
const juce::Point<int> places[] = { { 0, 0 }, { 0, 640 } };

const juce::Rectangle<int> brightnessKnob (84, 77, 82, 72); // design units, main page

// An instance as a host plays it: blocks on an audio thread of its own, in real time, with a new
// note struck every 10 blocks (about 110 ms) and the one before released.
class Player
{
public:
    explicit Player (juce::AudioPluginInstance& instanceIn) : instance (instanceIn)
    {
        instance.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~Player()
    {
        running = false;
        thread.join();
        instance.releaseResources();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        const auto blockTime = std::chrono::microseconds ((int) (blockSize * 1.0e6 / sampleRate));
        auto due = std::chrono::steady_clock::now();
        for (int block = 0; running; ++block)
        {
            juce::MidiBuffer midi;
            if (block % 10 == 0)
            {
                const int key = 48 + (block / 10) % 25;
                if (block > 0)
                    midi.addEvent (juce::MidiMessage::noteOff (1, lastKey), 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 1);
                lastKey = key;
            }
            audio.clear();
            instance.processBlock (audio, midi);
            due += blockTime;
            std::this_thread::sleep_until (due);
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true };
    int lastKey = 0;
    std::thread thread;
};

juce::Image grab (EditorWindow& window)
{
    juce::String error;
    auto image = window.grab (error);
    EXPECT_TRUE (image.isValid()) << error;
    return image;
}

// Runs the host's loop until the editor's window shows more than one flat colour. Pictures are
// never still while notes play, so this does not wait for one that is.
bool showsTheEditor (EditorWindow& window)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + openTimeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        EditorWindow::pump (50);
        juce::String error;
        const auto image = window.grab (error);
        if (image.isValid() && image.getBounds() == window.getSize()
            && vesktest::brightnessSpread (image, image.getBounds()) > 0.2f)
            return true;
    }
    return false;
}

std::unique_ptr<EditorWindow> openEditor (juce::AudioPluginInstance& instance, juce::Point<int> place)
{
    juce::String error;
    auto window = EditorWindow::open (instance, error, place);
    EXPECT_NE (window, nullptr) << error;
    if (window != nullptr)
    {
        EXPECT_TRUE (showsTheEditor (*window)) << "the editor showed nothing";
    }
    return window;
}

// What an editor does while it plays, after a host's change of a parameter shown on its main page
// and after a click on its FX tab: pixels that changed.
struct Liveness
{
    int whilePlaying = 0;  // the whole window over 600 ms
    int knobAfterHostChange = 0;
    int afterFxClick = 0;  // the whole window
};

Liveness liveness (EditorWindow& window, juce::AudioPluginInstance& instance)
{
    Liveness seen;
    const auto before = grab (window);
    EditorWindow::pump (600);
    const auto later = grab (window);
    if (! before.isValid() || ! later.isValid())
        return seen;
    seen.whilePlaying = vesktest::changedPixels (before, later, later.getBounds());

    auto* brightness = PluginHost::findParameter (instance, "brightness");
    EXPECT_NE (brightness, nullptr);
    if (brightness == nullptr)
        return seen;
    const auto knob = juce::Rectangle<int> (
        EditorLayout::designToWindow (brightnessKnob.getTopLeft().toFloat(), later.getBounds()),
        EditorLayout::designToWindow (brightnessKnob.getBottomRight().toFloat(), later.getBounds()));
    const auto beforeChange = grab (window);
    brightness->setValueNotifyingHost (brightness->getValue() > 0.5f ? 0.0f : 1.0f);
    EditorWindow::pump (400);
    const auto afterChange = grab (window);
    if (! beforeChange.isValid() || ! afterChange.isValid())
        return seen;
    seen.knobAfterHostChange = vesktest::changedPixels (beforeChange, afterChange, knob);

    juce::String error;
    const auto beforeClick = grab (window);
    EXPECT_TRUE (window.clickPage ("FX", error)) << error;
    EditorWindow::pump (400);
    const auto afterClick = grab (window);
    if (! beforeClick.isValid() || ! afterClick.isValid())
        return seen;
    seen.afterFxClick = vesktest::changedPixels (beforeClick, afterClick, afterClick.getBounds());
    return seen;
}

std::ostream& operator<< (std::ostream& out, const Liveness& l)
{
    return out << l.whilePlaying << " pixels changed in 600 ms of playing, " << l.knobAfterHostChange
               << " in the Brightness knob after the host changed it, " << l.afterFxClick
               << " after a click on the FX tab";
}

// Both ways round and after reopenings: which of the two editors goes, and how often it is opened
// again (and closed) before the one that stayed is looked at.
struct Case
{
    const char* name;
    int closed;
    int reopenings;
};

const Case cases[] = {
    { "FirstClosed", 0, 0 },
    { "SecondClosed", 1, 0 },
    { "FirstReopenedTenTimes", 0, 10 },
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

class SeveralEditors : public ::testing::TestWithParam<Case>
{
};

TEST_P (SeveralEditors, ClosingOneEditorLeavesTheOtherDrawing)
{
    const auto& c = GetParam();
    const int stays = 1 - c.closed;

    std::unique_ptr<juce::AudioPluginInstance> instances[2];
    for (auto& instance : instances)
    {
        instance = vesktest::loadPlugin (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
    }
    std::unique_ptr<EditorWindow> windows[2];
    for (int i = 0; i < 2; ++i)
    {
        windows[i] = openEditor (*instances[i], places[i]);
        ASSERT_NE (windows[i], nullptr);
    }

    {
        Player players[] = { Player (*instances[0]), Player (*instances[1]) };

        // Both open: the one that will stay animates as it does alone.
        const auto withBoth = liveness (*windows[stays], *instances[stays]);
        std::cout << "[figure] " << c.name << ", both editors open: " << withBoth << std::endl;
        ASSERT_GT (withBoth.whilePlaying, 100) << "the test plays nothing the editor shows";
        ASSERT_GT (withBoth.knobAfterHostChange, 100);
        ASSERT_GT (withBoth.afterFxClick, 20000);
        juce::String error;
        ASSERT_TRUE (windows[stays]->clickPage ("FX", error)) << error; // back to the main page

        windows[c.closed].reset();
        for (int round = 0; round < c.reopenings; ++round)
        {
            SCOPED_TRACE ("reopening " + juce::String (round + 1));
            windows[c.closed] = openEditor (*instances[c.closed], places[c.closed]);
            ASSERT_NE (windows[c.closed], nullptr);
            windows[c.closed].reset();
        }

        const auto afterwards = liveness (*windows[stays], *instances[stays]);
        std::cout << "[figure] " << c.name << ", the other editor afterwards: " << afterwards << std::endl;
        EXPECT_GT (afterwards.whilePlaying, 100) << "the editor stopped drawing while it plays";
        EXPECT_GT (afterwards.knobAfterHostChange, 100) << "the knob does not show the host's change";
        EXPECT_GT (afterwards.afterFxClick, 20000) << "the FX tab's click did not show its page";

        // The editor closed last opens again and draws beside the one that stayed.
        windows[c.closed] = openEditor (*instances[c.closed], places[c.closed]);
        ASSERT_NE (windows[c.closed], nullptr);
        const auto reopened = liveness (*windows[c.closed], *instances[c.closed]);
        EXPECT_GT (reopened.whilePlaying, 100);
        EXPECT_GT (reopened.afterFxClick, 20000);
    }

    for (auto& window : windows)
        window.reset();
}

INSTANTIATE_TEST_SUITE_P (TwoInstances, SeveralEditors, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& p) { return std::string (p.param.name); });

} // namespace
