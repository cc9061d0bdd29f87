#include "editor/DesktopLauncher.h"

namespace vesk
{

DesktopLauncher::~DesktopLauncher()
{
    stopTimer();
    reapFinished();
}

bool DesktopLauncher::isOpenableLink (const juce::String& url)
{
    const bool web = url.startsWithIgnoreCase ("https://") || url.startsWithIgnoreCase ("http://");
    if (! web || url.length() <= 8)
        return false;
    for (auto p = url.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;
    return true;
}

bool DesktopLauncher::openLink (const juce::String& url)
{
    return isOpenableLink (url) && launch (url);
}

bool DesktopLauncher::revealFolder (const juce::File& folder)
{
    // A full path starts with the separator, so it can never be taken for an option.
    return folder.isDirectory() && launch (folder.getFullPathName());
}

bool DesktopLauncher::launch (const juce::String& argument)
{
    reapFinished();

    auto child = std::make_unique<juce::ChildProcess>();
    // No output is wanted: an unread pipe could stall the program once it fills.
    if (! child->start (juce::StringArray { "xdg-open", argument }, 0))
        return false;

    running.push_back (std::move (child));
    if (! isTimerRunning())
        startTimer (1000);
    return true;
}

void DesktopLauncher::reapFinished()
{
    // isRunning collects a child that has ended, so none is left behind as a zombie.
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& c) { return ! c->isRunning(); }),
                   running.end());
}

void DesktopLauncher::timerCallback()
{
    reapFinished();
    if (running.empty())
        stopTimer();
}

} // namespace vesk
