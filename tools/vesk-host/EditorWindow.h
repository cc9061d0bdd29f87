#pragma once

#include "XDisplayClient.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace veskhost
{

// Where the plug-in's editor draws its page tabs: in the 960 x 560 design space that the editor
// scales to its window.
struct EditorLayout
{
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 560;

    static const juce::StringArray& pageNames();
    static std::optional<juce::Rectangle<int>> tabBounds (const juce::String& page);

    // The window pixel that shows a design point, for a window of the given size.
    static juce::Point<int> designToWindow (juce::Point<float> design, juce::Rectangle<int> window);
};

// The plug-in's editor as a host shows it: made through the instance's own editor path and placed
// in a top-level window of the host's; seen and clicked through the X display like a person would.
class EditorWindow
{
public:
    // Opens the editor of an instance in a window at the given place of the screen; null with the
    // reason when there is none.
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& instance, juce::String& error,
                                               juce::Point<int> topLeft = {});

    // Closes the editor and its window, as a host does when the user closes it.
    ~EditorWindow();

    // The editor's size as the host sees it.
    juce::Rectangle<int> getSize() const;

    // Resizes the host's window: the plug-in checks the size against its constraints and the
    // window takes the size it answers.
    void resize (int width, int height);

    // A click of the first pointer button at a point of the window, and a press at one point,
    // moves and a release at another, through the X server as a person's pointer.
    bool click (juce::Point<int> point, juce::String& error);
    bool drag (juce::Point<int> from, juce::Point<int> to, juce::String& error);

    // The pointer moved to a point of the window and left there; the first button held down or
    // let go where the pointer is.
    bool moveTo (juce::Point<int> point, juce::String& error);
    bool holdButton (bool down, juce::String& error);

    // Clicks the tab of a page ("ENGINE", "MOD", "FX", "ARP", "TUNE" or "INFO"), then moves the
    // pointer off the window.
    bool clickPage (const juce::String& page, juce::String& error);

    // Runs the message loop until the plug-in's window has the editor's size and the window shows
    // a picture that is not one flat colour and has stayed the same between two looks (with a
    // previous picture given, one that also differs from it), and answers that picture; an invalid
    // image when that has not happened in the time given.
    // A picture is taken after the whole window has been drawn again at once: pieces drawn at
    // different times (after a resize, say) can differ in their last bit where they meet.
    // With the whole screen asked for, the picture is of the screen, so that menus and other
    // windows the plug-in opened are in it.
    juce::Image waitForPicture (int timeoutMs, const juce::Image* differentFrom = nullptr, bool wholeScreen = false);

    // The window's pixels, the plug-in's own window inside it included, or the whole screen's.
    juce::Image grab (juce::String& error, bool wholeScreen = false);

    unsigned long getWindowId() const;

    // The X windows inside the host's window: the embedding window and the plug-in's own.
    std::vector<vesktools::WindowGeometry> innerWindows();

    // Runs the host's message loop, which also carries the plug-in's window events and timers.
    static void pump (int milliseconds);

private:
    class Frame;

    EditorWindow() = default;
    bool innerWindowsFollow();

    std::unique_ptr<Frame> frame;
    vesktools::XDisplayClient display;
};

} // namespace veskhost
