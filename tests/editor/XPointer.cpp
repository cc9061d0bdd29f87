/*
 * Drives the X server's pointer over one connection, opened on first use and shared by all calls
 * here; without it, moves and presses silently do nothing.
 */
#include "XPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vesktest
{

namespace
{

Display* connection()
{
    // Runs once, so a failed open or a missing XTest extension is remembered as null and never
    // retried.
    static Display* const display = []() -> Display*
    {
        auto* d = XOpenDisplay (nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (d != nullptr && ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
        {
            XCloseDisplay (d);
            return nullptr;
        }
        return d;
    }();
    return display;
}

} // namespace

bool pointerAvailable()
{
    return connection() != nullptr;
}

void pointerMoveTo (int screenX, int screenY)
{
    if (auto* d = connection())
    {
        // Screen -1 means the one the pointer is on.
        XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime);
        // Xlib buffers requests: this sends the move and waits until the server has processed it;
        // False keeps queued events.
        XSync (d, False);
    }
}

void pointerButton (bool down)
{
    if (auto* d = connection())
    {
        // Button 1 stays held until a call with false.
        XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime);
        XSync (d, False);
    }
}

} // namespace vesktest
