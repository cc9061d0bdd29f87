/*
 * Plays the host's side of an X11 editor window: a run loop polls the descriptors and timers that
 * a plug-in registers, and an editor object opens a window, embeds the controller's view in it and
 * takes both down again. The editor first tells the loop its window, then gives the view the loop
 * as its frame, from which the view can get the run loop interface and ask for a new size. No
 * thread is started here, so handlers run inside cycle, on the thread that calls it or runFor. The
 * loop must outlive the editor, whose destructor still runs it.
 */
#include "PlainEditor.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <poll.h>

namespace vesktest
{

using namespace Steinberg;

tresult PLUGIN_API PlainRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;
    watches.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API PlainRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // Drops every descriptor registered for this handler; a handler that is not registered changes
    // nothing and still gets kResultOk.
    watches.erase (std::remove_if (watches.begin(), watches.end(), [&] (const Watch& w) { return w.handler == handler; }),
                   watches.end());
    return kResultOk;
}

tresult PLUGIN_API PlainRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;
    // An interval of 0 would leave the timer due at every cycle and runFor spinning without a
    // wait, so 1 ms is the least.
    const auto interval = std::chrono::milliseconds (std::max<Linux::TimerInterval> (1, milliseconds));
    ticks.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API PlainRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    ticks.erase (std::remove_if (ticks.begin(), ticks.end(), [&] (const Tick& t) { return t.handler == handler; }),
                 ticks.end());
    return kResultOk;
}

tresult PLUGIN_API PlainRunLoop::resizeView (IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // The window changes before the view hears of it. X refuses a window of zero width or height,
    // hence the minimum of 1.
    if (xDisplay != nullptr && xWindow != 0)
    {
        XResizeWindow ((Display*) xDisplay, xWindow, (unsigned) std::max (1, newSize->getWidth()),
                       (unsigned) std::max (1, newSize->getHeight()));
        XFlush ((Display*) xDisplay);
    }
    return view->onSize (newSize);
}

tresult PLUGIN_API PlainRunLoop::queryInterface (const TUID wanted, void** obj)
{
    // Both bases derive from FUnknown, so each interface needs the cast to its own base; FUnknown
    // itself is answered through IPlugFrame.
    if (FUnknownPrivate::iidEqual (wanted, Linux::IRunLoop::iid))
    {
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual (wanted, IPlugFrame::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
    {
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void PlainRunLoop::cycle (int timeoutMs)
{
    const auto now = std::chrono::steady_clock::now();
    auto wait = std::chrono::milliseconds (std::max (0, timeoutMs));
    // The wait shrinks to the nearest timer: with a timeout of 500 ms and timers due in 20 ms and
    // 3 ms ago it becomes 0. A remainder below 1 ms also truncates to 0, and that timer may then
    // be left to the next cycle.
    for (const auto& t : ticks)
        wait = std::min (wait, std::max (std::chrono::milliseconds (0),
                                         std::chrono::duration_cast<std::chrono::milliseconds> (t.due - now)));

    std::vector<pollfd> fds;
    for (const auto& w : watches)
        fds.push_back ({ w.fd, POLLIN, 0 });
    poll (fds.data(), (nfds_t) fds.size(), (int) wait.count());

    // A handler may unregister itself or another while it runs: serve only those still there.
    const auto served = watches;
    // Entry i of fds and of served is the same watch, as no handler runs between building the one
    // and copying the other.
    for (size_t i = 0; i < fds.size(); ++i)
    {
        // poll reports hang-ups and errors unasked; they are passed on too, so that a handler can
        // notice a closed descriptor.
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        const auto still = std::find_if (watches.begin(), watches.end(), [&] (const Watch& w) {
            return w.handler == served[i].handler && w.fd == served[i].fd;
        });
        if (still != watches.end())
            still->handler->onFDIsSet (still->fd);
    }

    const auto after = std::chrono::steady_clock::now();
    const auto dueNow = ticks;
    for (const auto& t : dueNow)
    {
        if (t.due > after)
            continue;
        auto still = std::find_if (ticks.begin(), ticks.end(), [&] (const Tick& k) { return k.handler == t.handler; });
        if (still == ticks.end())
            continue;
        // Set before the call, because onTimer may unregister and invalidate the iterator.
        // Counting from now means that a 10 ms timer served 35 ms late fires once, not several
        // times to catch up.
        still->due = after + still->interval;
        still->handler->onTimer();
    }

    // The host has no use for its window's events, but unread ones would pile up in the queue.
    if (xDisplay != nullptr)
        while (XPending ((Display*) xDisplay) > 0)
        {
            XEvent event;
            XNextEvent ((Display*) xDisplay, &event);
        }
}

void PlainRunLoop::runFor (int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    // Each cycle gets only the time that is left. A slow handler can still overrun the end, and 0
    // ms runs no cycle.
    while (std::chrono::steady_clock::now() < end)
        cycle ((int) std::max<long long> (
            0, std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count()));
}

void PlainRunLoop::setWindow (void* display, unsigned long window)
{
    xDisplay = display;
    xWindow = window;
}

//==============================================================================
PlainEditor::PlainEditor (Vst::IEditController& controller, PlainRunLoop& loop) : runLoop (loop)
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
    {
        error = "no X display";
        return;
    }
    display = d;
    view = controller.createView (Vst::ViewType::kEditor);
    if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        error = "no X11 editor view";
        return;
    }
    ViewRect size {};
    view->getSize (&size);
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) std::max (1, size.getWidth()),
                                  (unsigned) std::max (1, size.getHeight()), 0, 0, 0);
    XMapWindow (d, window);
    // The server must have created the window before a client on another connection can use its
    // id.
    XSync (d, False);
    runLoop.setWindow (display, window);

    // The frame comes before attached, so that the view can already reach the run loop while it
    // attaches.
    view->setFrame (&runLoop);
    if (view->attached ((void*) window, kPlatformTypeX11EmbedWindowID) != kResultOk)
        error = "the view did not attach";
}

PlainEditor::~PlainEditor()
{
    // Also runs after a constructor that gave up early, so each part is checked before it is
    // undone. The view goes before the window it is embedded in.
    if (view != nullptr)
    {
        view->removed();
        view->setFrame (nullptr);
        view->release();
    }
    // Handlers still registered get 50 ms to finish; after that the loop forgets the display, so
    // that a later cycle does not touch a closed connection.
    runLoop.runFor (50);
    runLoop.setWindow (nullptr, 0);
    if (display != nullptr)
    {
        if (window != 0)
            XDestroyWindow ((Display*) display, window);
        XCloseDisplay ((Display*) display);
    }
}

} // namespace vesktest
