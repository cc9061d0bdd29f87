/*
 * Plays the source side of an XDND drag on its own X connection. open creates the connection and a
 * small window that stands for the source; drop then claims the selection, sends enter and
 * position messages, and finally the drop itself. Between messages it alternates between running
 * the target's event loop and answering the events that come back, all on the calling thread, so
 * source and target can live in one process. The file list travels only when the target asks for
 * the selection.
 */
#include "XdndFileDrop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>

namespace vesktest
{

namespace
{
std::string fileUri (const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'
                           || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            uri += (char) c;
        else
        {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

// The window goes first, because destroying it needs the connection that is closed after it.
XdndFileDrop::~XdndFileDrop()
{
    if (display != nullptr)
    {
        if (source != 0)
            XDestroyWindow (asDisplay (display), source);
        XCloseDisplay (asDisplay (display));
    }
}

bool XdndFileDrop::open (std::string& error)
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }
    display = d;
    // Never mapped, so nothing appears on screen. Its id names the source in each message and owns
    // the selection.
    source = XCreateSimpleWindow (d, DefaultRootWindow (d), -10, -10, 1, 1, 0, 0, 0);
    // Waits until the server has processed the creation, so the id is valid before another client
    // hears of it.
    XSync (d, False);
    return true;
}

// Needs a successful open; without one it returns at once with both flags false. The hover and the
// wait for the finished message each have their own timeoutMs, so a call can last about twice that
// long.
XdndFileDrop::Result XdndFileDrop::drop (unsigned long window, int x, int y, const std::vector<std::string>& paths,
                                         const std::function<void()>& runTarget,
                                         const std::function<bool()>& hovered, int timeoutMs)
{
    Result result;
    auto* d = asDisplay (display);
    if (d == nullptr)
        return result;

    auto atom = [d] (const char* name) { return XInternAtom (d, name, False); };
    const Atom aware = atom ("XdndAware"), enter = atom ("XdndEnter"), position = atom ("XdndPosition"),
               status = atom ("XdndStatus"), dropAtom = atom ("XdndDrop"), finished = atom ("XdndFinished"),
               selection = atom ("XdndSelection"), copy = atom ("XdndActionCopy"),
               uriList = atom ("text/uri-list");

    std::string data;
    // Each entry of a text/uri-list ends with CR LF, the last one included.
    for (const auto& p : paths)
        data += fileUri (p) + "\r\n";

    // The protocol version: the lower of the target's and the one spoken here.
    long version = 5;
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty (d, (Window) window, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                                &value)
                == Success
            && value != nullptr)
        {
            // Xlib hands out format 32 data as an array of long, even where long has 64 bits,
            // hence the cast. Without a usable property the version stays 5.
            if (count == 1 && format == 32)
                version = std::min (version, *reinterpret_cast<long*> (value));
            XFree (value);
        }
    }

    // Ownership must come before the first position message, since the target may ask for the data
    // as soon as it gets one.
    XSetSelectionOwner (d, selection, source, CurrentTime);

    auto send = [&] (Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.display = d;
        e.xclient.window = (Window) window;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long) source;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent (d, (Window) window, False, NoEventMask, &e);
        XFlush (d);
    };

    // Answers the target's requests for the data; true once the awaited message has come.
    // The framework reads X events only when its connection has new data: a message that its
    // Xlib has already queued (while waiting for a reply during a repaint, say) waits for the next
    // arrival. A property change on the target now and then is such an arrival, as pointer
    // motion would be for a person.
    const Atom wake = atom ("VESK_XDND_WAKE");
    auto lastWake = std::chrono::steady_clock::now();
    auto wakeTarget = [&]
    {
        const auto now = std::chrono::steady_clock::now();
        // At most one wake per 100 ms, however often the loop below spins.
        if (now - lastWake < std::chrono::milliseconds (100))
            return;
        lastWake = now;
        const long value = 1;
        XChangeProperty (d, (Window) window, wake, XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&value), 1);
        XFlush (d);
    };

    // Runs the target and answers its events until one satisfies awaited (true) or ms have passed
    // (false). Each event is handled before it is tested, so the awaited one still takes effect;
    // events behind it stay queued for the next call.
    auto serveUntil = [&] (const std::function<bool (const XEvent&)>& awaited, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
        while (std::chrono::steady_clock::now() < end)
        {
            wakeTarget();
            runTarget();
            while (XPending (d) > 0)
            {
                XEvent e;
                XNextEvent (d, &e);
                if (e.type == SelectionRequest)
                {
                    const auto& request = e.xselectionrequest;
                    XEvent reply {};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.display = d;
                    reply.xselection.requestor = request.requestor;
                    reply.xselection.selection = request.selection;
                    reply.xselection.target = request.target;
                    reply.xselection.time = request.time;
                    // None tells the requestor that the conversion was refused. It is replaced
                    // only once data has been written, so a request for another type still gets an
                    // answer.
                    reply.xselection.property = None;
                    if (request.target == uriList && request.property != None)
                    {
                        // The data has to be in the property before the notify goes out, because
                        // the requestor reads it on that notify.
                        XChangeProperty (d, request.requestor, request.property, uriList, 8, PropModeReplace,
                                         reinterpret_cast<const unsigned char*> (data.data()), (int) data.size());
                        reply.xselection.property = request.property;
                    }
                    XSendEvent (d, request.requestor, False, NoEventMask, &reply);
                    XFlush (d);
                }
                else if (e.type == ClientMessage && e.xclient.message_type == status)
                {
                    // Bit 0 is the target's accept flag. Each status overwrites the last, so the
                    // result reflects the newest one received.
                    result.accepted = (e.xclient.data.l[1] & 1) != 0;
                }
                if (awaited (e))
                    return true;
            }
        }
        return false;
    };

    int rootX = 0, rootY = 0;
    Window child = 0;
    // Position messages carry root coordinates, while the caller gives the window's own.
    XTranslateCoordinates (d, (Window) window, DefaultRootWindow (d), x, y, &rootX, &rootY, &child);

    auto never = [] (const XEvent&) { return false; };
    // x goes in the upper 16 bits and y in the lower: (300, 200) is sent as 300 * 65536 + 200 =
    // 19661000.
    auto moveTo = [&] (int dx) { send (position, 0, ((long) (rootX + dx) << 16) | rootY, CurrentTime, (long) copy); };

    // The version sits in the top byte. Bit 0 stays clear, which says that the types offered fit
    // in this message, here just the one.
    send (enter, version << 24, (long) uriList, 0, 0);
    moveTo (0);

    // The target asks for the file list after the first position and looks at it at the next
    // ones, so the pointer keeps moving until the target shows it has seen the files.
    const auto hoverEnd = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds (hovered ? timeoutMs : 300);
    for (int step = 1; std::chrono::steady_clock::now() < hoverEnd; ++step)
    {
        // Its predicate never matches, so this serves the target for the full 30 ms.
        serveUntil (never, 30);
        if (hovered && hovered())
            break;
        // Alternates between one pixel right and the starting point, so each message reports a
        // real move without drifting away.
        moveTo (step & 1);
    }
    // One more round, so that the answer to the last position can arrive before the drop.
    serveUntil (never, 30);

    send (dropAtom, 0, CurrentTime, 0, 0);
    result.finished = serveUntil ([&] (const XEvent& e) { return e.type == ClientMessage && e.xclient.message_type == finished; },
                                  timeoutMs);
    return result;
}

} // namespace vesktest
