// An instance that a host ends while its editor view is still open, in the orders a host may use:
// the component side first or the controller first, the view closed afterwards, released without
// removed(), or never attached. Between the steps the editor's timers run (on the host's run loop
// while the view is attached, on the framework's own message thread otherwise), so an editor left
// reading a processor that has gone crashes here, or is reported by AddressSanitizer. Once the view
// goes, nothing of it may be left on the host's run loop.
#include <gtest/gtest.h>

#include "PlainViewHost.h"

#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace
{

using namespace vesktest::plainhost;

enum class Act
{
    attach,          // the view framed with the host's run loop and attached to a window
    endComponent,    // the component disconnected, terminated and released
    endController,   // the controller disconnected, terminated and released (the view keeps its own reference)
    endInstance,     // both, as a host removing the instance: the controller terminated first
    close,           // removed(), the frame cleared, released
    closeAsSdkHost,  // the frame cleared, removed(), released
    remove,          // removed() and the frame cleared; the view is kept
    release,         // released as it stands, attached or not
};

struct Case
{
    const char* name;
    std::vector<Act> steps;
};

const char* nameOf (Act act)
{
    switch (act)
    {
        case Act::attach: return "attach";
        case Act::endComponent: return "endComponent";
        case Act::endController: return "endController";
        case Act::endInstance: return "endInstance";
        case Act::close: return "close";
        case Act::closeAsSdkHost: return "closeAsSdkHost";
        case Act::remove: return "remove";
        case Act::release: return "release";
    }
    return "?";
}

const Case cases[] = {
    { "ComponentEndedThenViewClosedThenController", { Act::attach, Act::endComponent, Act::close, Act::endController } },
    { "ComponentEndedThenControllerThenViewClosed", { Act::attach, Act::endComponent, Act::endController, Act::close } },
    { "ComponentEndedThenControllerThenViewReleasedWithoutRemoved",
      { Act::attach, Act::endComponent, Act::endController, Act::release } },
    { "ControllerEndedThenComponentThenViewClosed", { Act::attach, Act::endController, Act::endComponent, Act::close } },
    { "InstanceEndedThenViewClosedAsTheSdkHostCloses", { Act::attach, Act::endInstance, Act::closeAsSdkHost } },
    { "InstanceEndedThenViewReleasedWithoutRemoved", { Act::attach, Act::endInstance, Act::release } },
    { "ViewRemovedThenInstanceEndedThenViewReleased", { Act::attach, Act::remove, Act::endInstance, Act::release } },
    { "ViewNeverAttachedOutlivesTheInstance", { Act::endInstance, Act::release } },
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// One instance with one view, a window for it and the host's run loop.
class TeardownHost
{
public:
    TeardownHost()
    {
        std::string error;
        ready = windows.open (error) && instance.create (bundleModule(), error);
        EXPECT_TRUE (ready) << error;
        if (! ready)
            return;
        parent = windows.create (0, 0, 960, 560);
        view = instance.createView();
        EXPECT_NE (view, nullptr) << "no view";
        ready = view != nullptr;
    }

    ~TeardownHost()
    {
        if (view != nullptr)
            view->release();
        instance.end();
        if (parent != 0)
            windows.destroy (parent);
    }

    bool isReady() const { return ready; }

    void run (Act act)
    {
        switch (act)
        {
            case Act::attach:
                frame.use (&loop);
                view->setFrame (&frame);
                ASSERT_EQ (view->attached ((void*) parent, Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
                attached = true;
                break;
            case Act::endComponent: instance.endComponent(); break;
            case Act::endController: instance.endController(); break;
            case Act::endInstance: instance.end(); break;
            case Act::close:
                view->removed();
                view->setFrame (nullptr);
                releaseView();
                break;
            case Act::closeAsSdkHost:
                view->setFrame (nullptr);
                view->removed();
                releaseView();
                break;
            case Act::remove:
                view->removed();
                view->setFrame (nullptr);
                attached = false;
                break;
            case Act::release: releaseView(); break;
        }
    }

    // Gives the editor's timers time to run: the host's run loop serves them while the view is
    // attached, the framework's message thread otherwise.
    void letTimersRun (int milliseconds)
    {
        if (attached)
            loop.serve (milliseconds);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
    }

    bool viewIsOpen() const { return view != nullptr; }
    size_t registrations() const { return loop.registrations(); }
    int references() const { return loop.referencesHeldByOthers(); }

private:
    void releaseView()
    {
        view->release();
        view = nullptr;
        attached = false;
    }

    Windows windows;
    Instance instance;
    RunLoop loop;
    Frame frame;
    Steinberg::IPlugView* view = nullptr;
    unsigned long parent = 0;
    bool attached = false;
    bool ready = false;
};

class ViewTeardown : public ::testing::TestWithParam<Case>
{
};

TEST_P (ViewTeardown, TheEditorNeverOutlivesWhatItReadsAndNothingOfTheViewStays)
{
    const auto& c = GetParam();
    TeardownHost host;
    ASSERT_TRUE (host.isReady());
    host.letTimersRun (250);
    for (size_t i = 0; i < c.steps.size(); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i + 1) + ": " + nameOf (c.steps[i]));
        host.run (c.steps[i]);
        if (HasFatalFailure())
            return;
        host.letTimersRun (250);
    }
    ASSERT_FALSE (host.viewIsOpen()) << "a case ends with the view released";
    EXPECT_EQ (host.registrations(), 0u) << "the view went, yet the plug-in is still on the host's run loop";
    EXPECT_EQ (host.references(), 0) << "references to the host's run loop kept after the view went";
}

INSTANTIATE_TEST_SUITE_P (Orders, ViewTeardown, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& p) { return std::string (p.param.name); });

} // namespace
