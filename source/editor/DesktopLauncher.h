#pragma once

#include <juce_events/juce_events.h>

#include <sys/types.h>

#include <vector>

namespace vesk
{

// Opens web links and folders with the desktop's xdg-open, started directly with one argument
// (no shell), so that no path or link text is ever read as a command. It is spawned, not forked:
// a fork would leave every page of the host shared copy-on-write, and the audio thread would
// fault on each one it writes afterwards.
class DesktopLauncher : private juce::Timer
{
public:
    DesktopLauncher() = default;
    ~DesktopLauncher() override;

    // An http or https link; anything else is refused. True when xdg-open was started.
    bool openLink (const juce::String& url);

    // An existing folder; files and anything else are refused. True when xdg-open was started.
    bool revealFolder (const juce::File& folder);

    static bool isOpenableLink (const juce::String& url);

private:
    bool launch (const juce::String& argument);
    void reapFinished();
    void timerCallback() override;

    std::vector<pid_t> running; // children not collected yet

    JUCE_DECLARE_NON_COPYABLE (DesktopLauncher)
};

} // namespace vesk
