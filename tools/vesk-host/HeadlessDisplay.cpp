/*
 * Finds or starts an X server and leaves its name in DISPLAY, where later connections of this
 * process and its children look for it. open() tries the present display first and falls back to
 * startServer(). The connection it makes stays open until the destructor, which closes it before
 * it ends a server started here.
 */
#include "HeadlessDisplay.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesktools
{

namespace
{
struct ScreenSize
{
    int width = 0, height = 0, depth = 0;
};

// The form is "2048x1280x24": width, height and depth. Text without all three numbers gives zeros,
// a demand that holds() finds met by every screen.
ScreenSize parseScreen (const char* screen)
{
    ScreenSize s;
    if (std::sscanf (screen, "%dx%dx%d", &s.width, &s.height, &s.depth) != 3)
        s = {};
    return s;
}

bool holds (Display* connection, ScreenSize wanted)
{
    auto* s = DefaultScreenOfDisplay (connection);
    return WidthOfScreen (s) >= wanted.width && HeightOfScreen (s) >= wanted.height
           && DefaultDepthOfScreen (s) >= wanted.depth;
}
} // namespace

HeadlessDisplay::~HeadlessDisplay()
{
    if (keeper != nullptr)
        XCloseDisplay (static_cast<Display*> (keeper));
    if (serverPid > 0)
    {
        kill (serverPid, SIGTERM);
        // Waiting after the signal collects the child, which would otherwise remain as a zombie
        // process.
        waitpid (serverPid, nullptr, 0);
    }
}

bool HeadlessDisplay::open (std::string& error, const char* screen)
{
    // The display named by DISPLAY serves only when its screen holds the largest window shown on
    // it: the 640 x 480 x 8 screen that a plain xvfb-run gives does not.
    Display* connection = nullptr;
    const char* current = std::getenv ("DISPLAY");
    if (current != nullptr && *current != 0)
    {
        connection = XOpenDisplay (nullptr);
        if (connection != nullptr && ! holds (connection, parseScreen (screen)))
        {
            XCloseDisplay (connection);
            connection = nullptr;
        }
    }

    if (connection == nullptr)
    {
        if (! startServer (error, screen))
            return false;
        // A null name means DISPLAY, which startServer() has just set to the new server.
        connection = XOpenDisplay (nullptr);
        if (connection == nullptr)
        {
            const char* name = std::getenv ("DISPLAY");
            error = "cannot open X display " + std::string (name != nullptr ? name : "");
            return false;
        }
    }
    keeper = connection;

    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
        "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN",
        "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"
    };
    // False tells the server to create an atom that does not exist yet instead of answering with
    // none.
    for (const char* name : names)
        XInternAtom (connection, name, False);
    XSync (connection, False);
    return true;
}

bool HeadlessDisplay::startServer (std::string& error, const char* screen)
{
    int fds[2];
    if (pipe (fds) != 0)
    {
        error = "pipe failed";
        return false;
    }

    // Taken before the fork so that the child can tell whether its parent died before the death
    // signal was set up; in that case no signal would come.
    const pid_t parent = getpid();
    serverPid = fork();
    if (serverPid < 0)
    {
        error = "fork failed";
        return false;
    }
    if (serverPid == 0)
    {
        // The server ends with the program, also when it ends without running its destructors.
        if (prctl (PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit (126);
        close (fds[0]);
        // The write end stays open across exec. Xvfb picks a free display number itself and writes
        // it there once it is ready.
        const std::string fd = std::to_string (fds[1]);
        if (std::freopen ("/dev/null", "w", stderr) == nullptr)
            _exit (126);
        execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                (char*) nullptr);
        // Reached only when exec fails. _exit leaves out the exit handlers copied from the parent,
        // and the closing pipe tells the parent that no number will come.
        _exit (127);
    }

    // The parent must give up its own write end, or the read below would never see the end of the
    // pipe when the server dies early.
    close (fds[1]);
    std::string number;
    char c = 0;
    while (read (fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close (fds[0]);

    // serverPid stays set here, so the destructor still collects the child that failed.
    if (number.empty())
    {
        error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    setenv ("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

} // namespace vesktools
