#pragma once

// A plain VST3 host of the plug-in's editor views, written against the SDK's interfaces alone:
// instances made from the bundle's factory, views embedded in X windows of the host's own, frames
// that hand each view the run loop the test chooses, and run loops that serve and record what the
// plug-in registers on them.
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <atomic>
#include <map>
#include <string>

namespace vesktest::plainhost
{

// A run loop of the host. It lives as long as the test that made it, so a call made on it after
// the host closed it is counted rather than a use of freed memory.
class RunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    // File descriptors registered on it now, and timers.
    size_t registrations() const { return handlers.size() + timers.size(); }
    // References taken by others (the plug-in) and not given back.
    int referencesHeldByOthers() const { return references - 1; }

    // The host is done with it, as when the window it belonged to went.
    void close() { closed = true; }
    bool isClosed() const { return closed; }
    int callsAfterClose() const { return lateCalls; }

    // Calls the handler of each registered descriptor that is ready to read, and each timer that
    // is due, waiting for them up to the given time.
    void serve (int timeoutMs);

private:
    void called()
    {
        if (closed)
            ++lateCalls;
    }

    struct Timer
    {
        Steinberg::Linux::TimerInterval interval = 0;
        double due = 0.0;
    };

    std::multimap<Steinberg::Linux::FileDescriptor, Steinberg::Linux::IEventHandler*> handlers;
    std::map<Steinberg::Linux::ITimerHandler*, Timer> timers;
    std::atomic<int> references { 1 };
    bool closed = false;
    int lateCalls = 0;
};

// The host's side of one view: it answers the view's questions for the run loop with the loop
// given, and resizes as the view asks.
class Frame final : public Steinberg::IPlugFrame
{
public:
    void use (RunLoop* loopIn) { loop = loopIn; }

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    RunLoop* loop = nullptr;
};

// The bundle's module, entered once for the whole program.
class Module
{
public:
    Module() = default;
    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;
    ~Module();

    bool open (const std::string& bundlePath, std::string& error);

    Steinberg::IPluginFactory* getFactory() const { return factory; }
    const Steinberg::TUID& getComponentClass() const { return componentClass; }

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::TUID componentClass {};
};

// The bundle's module of the test program, opened by its start.
Module& bundleModule();

// One instance of the plug-in: its component and edit controller, initialised and connected.
class Instance
{
public:
    Instance() = default;
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;
    ~Instance() { end(); }

    bool create (const Module& module, std::string& error);

    // A new editor view (the caller owns the reference), or null.
    Steinberg::IPlugView* createView();

    // Disconnects, terminates and releases both halves, as a host removing the instance.
    void end();
    // One half alone, disconnected from the other, terminated and released; a view that is still
    // open keeps its own reference to the controller.
    void endComponent();
    void endController();

private:
    void disconnect();

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};

// Top-level windows of the host's, for the views to embed into.
class Windows
{
public:
    Windows() = default;
    Windows (const Windows&) = delete;
    Windows& operator= (const Windows&) = delete;
    ~Windows();

    bool open (std::string& error);
    unsigned long create (int x, int y, int width, int height);
    void destroy (unsigned long window);

private:
    void* display = nullptr;
};

} // namespace vesktest::plainhost
