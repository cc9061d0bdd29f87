#include "editor/DesktopLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

    // No output is wanted: it goes to /dev/null, as nothing reads it.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init (&actions) != 0)
        return false;
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const juce::String program ("xdg-open");
    char* const arguments[] = { const_cast<char*> (program.toRawUTF8()), const_cast<char*> (argument.toRawUTF8()), nullptr };
    pid_t child = 0;
    const int failed = posix_spawnp (&child, program.toRawUTF8(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    if (failed != 0)
        return false;

    running.push_back (child);
    if (! isTimerRunning())
        startTimer (1000);
    return true;
}

void DesktopLauncher::reapFinished()
{
    // Collects every child that has ended, so none is left behind as a zombie.
    running.erase (std::remove_if (running.begin(), running.end(),
                                   [] (pid_t child) {
                                       int status = 0;
                                       return waitpid (child, &status, WNOHANG) != 0;
                                   }),
                   running.end());
}

void DesktopLauncher::timerCallback()
{
    reapFinished();
    if (running.empty())
        stopTimer();
}

} // namespace vesk
