/*
 * Acts as a small VST3 host on raw interface pointers: it loads a module, makes and connects a
 * component and its controller, and gives views a frame, a run loop and X windows. A view asks its
 * frame for the run loop and gets the one set there; the descriptors and timers registered on it
 * are called back from serve(), on the thread that calls it. References are counted by hand, and
 * an instance's pointers are nulled after release so that its teardown can be repeated. The module
 * has to outlive the instances and views made from it.
 */
#include "PlainViewHost.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <vector>

// Debian's copy of the SDK lacks the file that defines these interfaces' identifiers.
namespace Steinberg
{
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
namespace Linux
{
DEF_CLASS_IID (IRunLoop)
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
} // namespace Linux
namespace Vst
{
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IConnectionPoint)
} // namespace Vst
} // namespace Steinberg

namespace vesktest::plainhost
{

using namespace Steinberg;

namespace
{
double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <typename Interface>
Interface* query (FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (found);
}

template <typename Interface>
void releaseInto (Interface*& pointer)
{
    if (pointer != nullptr)
        pointer->release();
    pointer = nullptr;
}
} // namespace

//==============================================================================
tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    called();
    if (handler == nullptr)
        return kInvalidArgument;
    // Several handlers may share a descriptor, hence the multimap. No reference to the handler is
    // taken, so it has to unregister before it goes.
    handlers.emplace (fd, handler);
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    called();
    bool found = false;
    for (auto it = handlers.begin(); it != handlers.end();)
    {
        if (it->second == handler)
        {
            it = handlers.erase (it);
            found = true;
        }
        else
        {
            ++it;
        }
    }
    return found ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    called();
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    // One timer per handler: registering again replaces the interval and starts it anew. With 16
    // ms at time 1000 the first call is due at 1016.
    timers[handler] = { milliseconds, nowMs() + (double) milliseconds };
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    called();
    return timers.erase (handler) > 0 ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::queryInterface (const TUID wanted, void** object)
{
    if (FUnknownPrivate::iidEqual (wanted, FUnknown::iid) || FUnknownPrivate::iidEqual (wanted, Linux::IRunLoop::iid))
    {
        addRef();
        *object = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

void RunLoop::serve (int timeoutMs)
{
    const double end = nowMs() + timeoutMs;
    do
    {
        std::vector<pollfd> ready;
        for (const auto& entry : handlers)
            ready.push_back ({ entry.first, POLLIN, 0 });
        // The wait is at most 5 ms, so that timers are looked at even while the descriptors are
        // quiet; with no descriptors it is a plain sleep.
        poll (ready.data(), (nfds_t) ready.size(), 5);

        // A handler may register or unregister while it runs: each call is checked afresh.
        for (const auto& p : ready)
        {
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            const auto range = handlers.equal_range (p.fd);
            // Copied first, because onFDIsSet() may change the multimap and invalidate the
            // iterators.
            std::vector<Linux::IEventHandler*> toCall;
            for (auto it = range.first; it != range.second; ++it)
                toCall.push_back (it->second);
            for (auto* handler : toCall)
                handler->onFDIsSet (p.fd);
        }

        std::vector<Linux::ITimerHandler*> due;
        for (auto& [handler, timer] : timers)
            if (nowMs() >= timer.due)
            {
                // Counted from now, so a late timer fires once and not in a burst: with 10 ms, due
                // at 100 and seen at 135, it is next due at 145.
                timer.due = nowMs() + (double) timer.interval;
                due.push_back (handler);
            }
        // Called in a second pass, as onTimer() may change the map; the count test skips a timer
        // that an earlier callback unregistered.
        for (auto* handler : due)
            if (timers.count (handler) > 0)
                handler->onTimer();
    } while (nowMs() < end);
}

//==============================================================================
tresult PLUGIN_API Frame::resizeView (IPlugView* view, ViewRect* newSize)
{
    // The host's X window keeps its size; the view gets its own request back through onSize(),
    // from inside its call.
    return view != nullptr && newSize != nullptr ? view->onSize (newSize) : kInvalidArgument;
}

tresult PLUGIN_API Frame::queryInterface (const TUID wanted, void** object)
{
    // No reference is counted here: the frame's addRef() and release() always answer 1, so its
    // owner has to keep it alive while a view uses it.
    if (FUnknownPrivate::iidEqual (wanted, FUnknown::iid) || FUnknownPrivate::iidEqual (wanted, IPlugFrame::iid))
    {
        *object = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    // The answer is the loop itself, so the reference taken is the loop's. Without a loop the
    // query falls through to kNoInterface.
    if (FUnknownPrivate::iidEqual (wanted, Linux::IRunLoop::iid) && loop != nullptr)
        return loop->queryInterface (wanted, object);
    *object = nullptr;
    return kNoInterface;
}

//==============================================================================
Module::~Module()
{
    // The factory belongs to the module, so it is released before ModuleExit runs.
    releaseInto (factory);
    if (library != nullptr)
        if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exit();
}

bool Module::open (const std::string& bundlePath, std::string& error)
{
    // /b/Name.vst3 gives /b/Name.vst3/Contents/x86_64-linux/Name.so. A trailing slash would leave
    // the name empty and the load would fail.
    const auto bundleName = bundlePath.substr (bundlePath.find_last_of ('/') + 1);
    const auto path = bundlePath + "/Contents/x86_64-linux/" + bundleName.substr (0, bundleName.rfind (".vst3")) + ".so";
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = dlerror();
        return false;
    }
    auto* entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || ! entry (library))
    {
        error = "the module has no ModuleEntry or GetPluginFactory, or refused to start";
        return false;
    }
    factory = getFactory();
    if (factory == nullptr)
    {
        error = "GetPluginFactory answered null";
        return false;
    }
    // The first class of the audio effect category wins; its identifier is copied because info
    // lives for one round.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentClass, info.cid, sizeof (TUID));
            return true;
        }
    }
    error = "the factory has no audio module class";
    return false;
}

//==============================================================================
bool Instance::create (const Module& module, std::string& error)
{
    auto* factory = module.getFactory();
    void* made = nullptr;
    if (factory->createInstance (module.getComponentClass(), Vst::IComponent::iid, &made) != kResultOk || made == nullptr)
    {
        error = "no component";
        return false;
    }
    component = static_cast<Vst::IComponent*> (made);
    // Initialised before it is asked for its controller class. From here on a failure leaves the
    // parts already made in the members, for end() to release.
    component->initialize (nullptr);

    TUID controllerClass {};
    made = nullptr;
    if (component->getControllerClassId (controllerClass) != kResultOk
        || factory->createInstance (controllerClass, Vst::IEditController::iid, &made) != kResultOk || made == nullptr)
    {
        error = "no edit controller";
        return false;
    }
    controller = static_cast<Vst::IEditController*> (made);
    controller->initialize (nullptr);

    componentPoint = query<Vst::IConnectionPoint> (component);
    controllerPoint = query<Vst::IConnectionPoint> (controller);
    if (componentPoint == nullptr || controllerPoint == nullptr)
    {
        error = "the component and the controller cannot be connected";
        return false;
    }
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    return true;
}

IPlugView* Instance::createView()
{
    return controller != nullptr ? controller->createView (Vst::ViewType::kEditor) : nullptr;
}

void Instance::disconnect()
{
    // Needs both points; afterwards they are null, so a second call, as from end() after
    // endComponent(), does nothing.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    releaseInto (componentPoint);
    releaseInto (controllerPoint);
}

void Instance::end()
{
    disconnect();
    // Both halves are terminated before either is released. The null tests let this run after one
    // half has gone, and again from the destructor.
    if (controller != nullptr)
        controller->terminate();
    if (component != nullptr)
        component->terminate();
    releaseInto (controller);
    releaseInto (component);
}

void Instance::endComponent()
{
    // Comes first, while both halves still exist, so the controller is told before its peer goes.
    disconnect();
    if (component != nullptr)
        component->terminate();
    releaseInto (component);
}

void Instance::endController()
{
    disconnect();
    if (controller != nullptr)
        controller->terminate();
    releaseInto (controller);
}

//==============================================================================
Windows::~Windows()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

bool Windows::open (std::string& error)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        error = "cannot open the X display";
    return display != nullptr;
}

unsigned long Windows::create (int x, int y, int width, int height)
{
    auto* d = static_cast<Display*> (display);
    const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), x, y, (unsigned) width, (unsigned) height, 0,
                                             BlackPixel (d, DefaultScreen (d)), BlackPixel (d, DefaultScreen (d)));
    XMapWindow (d, window);
    // Waits until the server has handled the requests: a view may embed into the window from
    // another X connection, whose own requests could otherwise arrive first.
    XSync (d, False);
    return window;
}

void Windows::destroy (unsigned long window)
{
    auto* d = static_cast<Display*> (display);
    // Child windows are destroyed with it, so embedded views should be removed first.
    XDestroyWindow (d, window);
    XSync (d, False);
}

} // namespace vesktest::plainhost
