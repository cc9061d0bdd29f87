#pragma once

#include <string>
#include <sys/types.h>

namespace vesktools
{

// An X display for programs that open windows without a desktop: the one named by DISPLAY when its
// screen is at least the size and depth asked for, else a private Xvfb of that screen started here. A bare X server has no window manager, so the window-manager atoms
// the framework looks up do not exist and it would set properties with atom 0 (BadAtom); they are
// interned on a connection kept open for the life of this object.
class HeadlessDisplay
{
public:
    HeadlessDisplay() = default;
    HeadlessDisplay (const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator= (const HeadlessDisplay&) = delete;
    ~HeadlessDisplay();

    // Makes DISPLAY usable; returns false with a reason when no display can be had.
    bool open (std::string& error, const char* screen = "2048x1280x24");

private:
    bool startServer (std::string& error, const char* screen);

    void* keeper = nullptr; // the Xlib connection
    pid_t serverPid = -1;
};

} // namespace vesktools
