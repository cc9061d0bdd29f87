// The built bundle's editor in the VST3 SDK's own editor host: a host outside the framework that
// follows the SDK's sizing sequence to the letter (see the README beside it). The host is a
// third-party test program that sits beside the repository, like the validators.
#include <gtest/gtest.h>

#include "HeadlessDisplay.h"
#include "XDisplayClient.h"

// After the test framework: Xlib's macros (None, Bool, Status) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int skippedExitCode = 77; // what ctest is told means skipped
constexpr int minWidth = 672, minHeight = 392, maxWidth = 1920, maxHeight = 1120;

// VESK_HOSTS names the folder of the SDK host; else it is ../shared/hosts beside the repository.
std::string hostProgram()
{
    const char* named = std::getenv ("VESK_HOSTS");
    const std::string folder = named != nullptr && *named != 0 ? named : VESK_SOURCE_DIR "/../shared/hosts";
    return folder + "/editorhost_test";
}

bool required()
{
    const char* r = std::getenv ("VESK_REQUIRE_VALIDATORS");
    return r != nullptr && std::string (r) == "1";
}

void sleepMs (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

bool waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs (20);
    }
    return true;
}

struct Size
{
    int width = 0, height = 0;
    bool operator== (const Size& o) const { return width == o.width && height == o.height; }
};

std::ostream& operator<< (std::ostream& out, const Size& s)
{
    return out << s.width << " x " << s.height;
}

// What the test asks of the X server besides the pointer: the host's window by its title, its
// size, a resize of it as a window manager or a person would, and closing it.
class Screen
{
public:
    Screen() : display (XOpenDisplay (nullptr)) {}
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool ok() const { return display != nullptr; }

    Window findTopLevel (const char* title)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                char* name = nullptr;
                if (XFetchName (display, children[i], &name) != 0 && name != nullptr)
                {
                    if (std::string (name) == title)
                        found = children[i];
                    XFree (name);
                }
            }
            if (children != nullptr)
                XFree (children);
        }
        return found;
    }

    Size sizeOf (Window w)
    {
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (XGetGeometry (display, w, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return {};
        return { (int) width, (int) height };
    }

    void resize (Window w, int width, int height)
    {
        XResizeWindow (display, w, (unsigned int) width, (unsigned int) height);
        XSync (display, False);
    }

    void close (Window w)
    {
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, w, False, NoEventMask, &e);
        XSync (display, False);
    }

private:
    Display* display;
};

// The SDK host showing the bundle's editor, with its trace (stderr) in a file of its own. With a
// component handler (the host's --componentHandler), the plug-in's edits reach the host's trace.
class SdkHost
{
public:
    explicit SdkHost (bool adaptedConstraint, bool componentHandler = false)
    {
        char folderTemplate[] = "/tmp/vesk-sdk-host-XXXXXX";
        if (mkdtemp (folderTemplate) == nullptr)
            return;
        folder = folderTemplate;
        tracePath = folder + "/trace.txt";

        pid = fork();
        if (pid == 0)
        {
            const int out = open (tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0)
                _exit (126);
            dup2 (out, 2);
            dup2 (out, 1);
            setenv ("HOME", folder.c_str(), 1);
            setenv ("EDITORHOST_TRACE", "1", 1);
            setenv ("EDITORHOST_FIX_UNREGISTER", "1", 1);
            if (adaptedConstraint)
                setenv ("EDITORHOST_FIX_CONSTRAINT", "1", 1);
            const auto program = hostProgram();
            if (componentHandler)
                execl (program.c_str(), program.c_str(), "--componentHandler", VESK_BUNDLE_PATH, (char*) nullptr);
            else
                execl (program.c_str(), program.c_str(), VESK_BUNDLE_PATH, (char*) nullptr);
            _exit (127);
        }
    }

    ~SdkHost()
    {
        if (pid > 0 && ! exited())
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        if (! folder.empty())
        {
            std::remove (tracePath.c_str());
            rmdir ((folder + "/.config").c_str());
            std::string command = "rm -rf '" + folder + "'";
            if (std::system (command.c_str()) != 0)
                std::cerr << "could not remove " << folder << "\n";
        }
    }

    bool started() const { return pid > 0; }

    std::string trace() const
    {
        std::ifstream in (tracePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool exited()
    {
        if (pid <= 0)
            return true;
        if (finished)
            return true;
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            finished = true;
            exitStatus = status;
        }
        return finished;
    }

    int status() const { return exitStatus; }

private:
    pid_t pid = -1;
    std::string folder, tracePath;
    bool finished = false;
    int exitStatus = 0;
};

// The host's window, once it shows the editor and has held still.
Window openedWindow (Screen& screen, SdkHost& host)
{
    Window window = 0;
    waitFor ([&] { return (window = screen.findTopLevel ("Editor")) != 0 || host.exited(); }, 15000);
    if (window != 0)
        waitFor ([&] { return host.trace().find ("resizeView") != std::string::npos; }, 5000);
    sleepMs (300);
    return window;
}

// Every window inside the host's window (its embedding window and the plug-in's own) has the
// host window's size: the editor fills the window and is not drawn beyond it.
void expectEditorFills (vesktools::XDisplayClient& pointer, Window window, Size size)
{
    const auto inner = pointer.descendants (window);
    ASSERT_FALSE (inner.empty());
    for (const auto& w : inner)
        EXPECT_EQ ((Size { w.width, w.height }), size) << "window " << w.id;
}

bool twelveBySeven (Size s)
{
    return std::abs (s.width * 7 - s.height * 12) <= 12;
}

class SdkEditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (screen.ok());
        std::string error;
        ASSERT_TRUE (pointer.open (error)) << error;
    }

    Screen screen;
    vesktools::XDisplayClient pointer;
};

TEST_F (SdkEditorHost, DraggingTheCornerResizesTheHostWindowAtTwelveToSeven)
{
    SdkHost host (false);
    ASSERT_TRUE (host.started());
    const Window window = openedWindow (screen, host);
    ASSERT_NE (window, 0u) << host.trace();
    const Size start = screen.sizeOf (window);
    ASSERT_EQ (start, (Size { 960, 560 }));

    // The editor's resizer corner, dragged down and right as a person does, in steps.
    const auto mark = host.trace().size();
    std::string error;
    ASSERT_TRUE (pointer.moveTo (window, start.width - 6, start.height - 6, error)) << error;
    ASSERT_TRUE (pointer.pressButton (true, error)) << error;
    for (int step = 1; step <= 12; ++step)
    {
        sleepMs (40);
        ASSERT_TRUE (pointer.moveTo (window, start.width - 6 + step * 30, start.height - 6 + step * 20, error)) << error;
    }
    sleepMs (40);
    ASSERT_TRUE (pointer.pressButton (false, error)) << error;

    Size now;
    ASSERT_TRUE (waitFor ([&] {
        now = screen.sizeOf (window);
        return now.width > start.width;
    }, 5000)) << "the host window kept its size; trace:\n" << host.trace();
    sleepMs (500);
    now = screen.sizeOf (window);

    EXPECT_GT (now.height, start.height);
    EXPECT_TRUE (twelveBySeven (now)) << now;
    EXPECT_LE (now.width, maxWidth);
    expectEditorFills (pointer, window, now);
    EXPECT_EQ (host.trace().find ("already returns", mark), std::string::npos)
        << "the view answered the new size before the host's onSize:\n" << host.trace();

    screen.close (window);
    EXPECT_TRUE (waitFor ([&] { return host.exited(); }, 10000)) << "the host did not close";
}

TEST_F (SdkEditorHost, HostResizesAreConstrainedToTheLimitsAtTwelveToSeven)
{
    SdkHost host (true);
    ASSERT_TRUE (host.started());
    const Window window = openedWindow (screen, host);
    ASSERT_NE (window, 0u) << host.trace();

    struct Case
    {
        Size asked, answered; // answered 0 x 0: any 12:7 size within the limits
    };
    const Case cases[] = {
        { { 3000, 1750 }, { maxWidth, maxHeight } },
        { { 400, 300 }, { minWidth, minHeight } },
        { { 2000, 1120 }, { maxWidth, maxHeight } },
        { { 1500, 600 }, {} },
    };
    for (const auto& c : cases)
    {
        std::ostringstream what;
        what << "host asked for " << c.asked;
        SCOPED_TRACE (what.str());

        const auto line = "checkSizeConstraint(in " + std::to_string (c.asked.width) + "x" + std::to_string (c.asked.height) + ")";
        const auto mark = host.trace().size();
        const auto traceSinceMark = [&] { return host.trace().substr (mark); };
        screen.resize (window, c.asked.width, c.asked.height);
        ASSERT_TRUE (waitFor ([&] { return traceSinceMark().find (line) != std::string::npos; }, 5000)) << host.trace();
        sleepMs (400);

        const auto trace = traceSinceMark();
        std::smatch m;
        const std::regex answer (std::regex_replace (line, std::regex (R"([()])"), R"(\$&)")
                                 + R"( -> result=\d+ rect=(\d+)x(\d+))");
        ASSERT_TRUE (std::regex_search (trace, m, answer)) << trace;
        const Size answered { std::stoi (m[1]), std::stoi (m[2]) };
        if (c.answered.width != 0)
        {
            EXPECT_EQ (answered, c.answered);
        }
        EXPECT_TRUE (twelveBySeven (answered)) << answered;
        EXPECT_GE (answered.width, minWidth);
        EXPECT_LE (answered.width, maxWidth);
        EXPECT_GE (answered.height, minHeight);
        EXPECT_LE (answered.height, maxHeight);

        // The view takes the size it answered, and the window follows.
        const auto taken = "view getSize now " + std::to_string (answered.width) + "x" + std::to_string (answered.height);
        EXPECT_NE (trace.find (taken), std::string::npos) << trace;
        EXPECT_TRUE (waitFor ([&] { return screen.sizeOf (window) == answered; }, 3000)) << screen.sizeOf (window);
        expectEditorFills (pointer, window, answered);
    }

    screen.close (window);
    EXPECT_TRUE (waitFor ([&] { return host.exited(); }, 10000)) << "the host did not close";
}

// A drag on the BRIGHT knob reaches the host as one edit of one parameter: a beginEdit, its
// performEdits and an endEdit, in that order, on the same ID.
TEST_F (SdkEditorHost, ADragOnAKnobIsOneEditOfOneParameter)
{
    SdkHost host (false, true);
    ASSERT_TRUE (host.started());
    const Window window = openedWindow (screen, host);
    ASSERT_NE (window, 0u) << host.trace();

    const int x = 125, y = 113; // the middle of the BRIGHT knob's dial at the design size
    const auto mark = host.trace().size();
    std::string error;
    ASSERT_TRUE (pointer.moveTo (window, x, y, error)) << error;
    sleepMs (60);
    ASSERT_TRUE (pointer.pressButton (true, error)) << error;
    for (int step = 1; step <= 6; ++step)
    {
        sleepMs (40);
        ASSERT_TRUE (pointer.moveTo (window, x, y - step * 8, error)) << error;
    }
    sleepMs (40);
    ASSERT_TRUE (pointer.pressButton (false, error)) << error;
    ASSERT_TRUE (waitFor ([&] { return host.trace().find ("endEdit", mark) != std::string::npos; }, 5000))
        << "no endEdit reached the host; trace:\n" << host.trace().substr (mark);
    sleepMs (300);

    const auto trace = host.trace().substr (mark);
    const std::regex edit (R"(\[eh\] (beginEdit|performEdit|endEdit)\((\d+))");
    std::string order, firstId;
    bool oneId = true;
    for (std::sregex_iterator it (trace.begin(), trace.end(), edit), end; it != end; ++it)
    {
        order += (*it)[1].str()[0];
        if (firstId.empty())
            firstId = (*it)[2];
        oneId = oneId && (*it)[2] == firstId;
    }
    EXPECT_TRUE (oneId) << trace;
    EXPECT_TRUE (std::regex_match (order, std::regex ("bp+e"))) << order << "\n" << trace;

    screen.close (window);
    EXPECT_TRUE (waitFor ([&] { return host.exited(); }, 10000)) << "the host did not close";
}

} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto program = hostProgram();
    if (access (program.c_str(), X_OK) != 0)
    {
        const bool mustRun = required();
        std::cout << "SDK editor host tests " << (mustRun ? "cannot run" : "skipped") << ": no " << program
                  << " (set VESK_HOSTS to the folder that holds editorhost_test)" << std::endl;
        return mustRun ? 1 : skippedExitCode;
    }

    // The host looks up the window-manager atoms only if they exist; the display keeps them.
    vesktools::HeadlessDisplay display;
    std::string error;
    if (! display.open (error))
    {
        std::cerr << "the SDK editor host tests need an X display: " << error << "\n";
        return 1;
    }
    return RUN_ALL_TESTS();
}
