#pragma once

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <chrono>
#include <string>
#include <vector>

namespace vesktest
{

// The host's main thread as a Linux DAW runs it: one run loop that serves the file descriptors
// and timers that plug-ins register, and the frame of an editor window embedded in a window of
// the host's own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PlainRunLoop final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // One cycle: waits up to the timeout for a registered descriptor or timer, then serves every
    // descriptor that is ready and every timer that is due.
    void cycle (int timeoutMs);
    void runFor (int ms);

    // The host's window that the editor is embedded in (0: none).
    void setWindow (void* display, unsigned long window);

private:
    struct Watch
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    struct Tick
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    std::vector<Watch> watches;
    std::vector<Tick> ticks;
    void* xDisplay = nullptr;
    unsigned long xWindow = 0;
};
#pragma GCC diagnostic pop

// The controller's editor, open in a host window on the display named by DISPLAY.
class PlainEditor
{
public:
    PlainEditor (Steinberg::Vst::IEditController& controller, PlainRunLoop& loop);
    PlainEditor (const PlainEditor&) = delete;
    PlainEditor& operator= (const PlainEditor&) = delete;
    ~PlainEditor();

    bool ok() const { return error.empty(); }
    const std::string& failure() const { return error; }

private:
    PlainRunLoop& runLoop;
    Steinberg::IPlugView* view = nullptr;
    void* display = nullptr;
    unsigned long window = 0;
    std::string error;
};

} // namespace vesktest
