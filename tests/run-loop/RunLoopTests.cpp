// The plug-in's editor views in a plain VST3 host of the test's own, with run loops that record what
// the plug-in registers on them. Every view of every instance in a process is served through one
// registration on one host run loop; whatever a host does with its views (closes them in either
// order of the SDK's calls, reattaches one, removes one it never attached, drops one without
// removing it, gives different views different run loops and closes them), that registration must
// stay on a run loop that still serves an attached view, and end when the last view goes.
#include <gtest/gtest.h>

#include "PlainViewHost.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace
{

using namespace vesktest::plainhost;
using Steinberg::IPlugView;

enum class Act
{
    attach,               // a new view of the instance (or the one it kept), framed with the loop, attached
    attachAgain,          // attached() again while attached, without removed()
    removeAndKeep,        // removed(), then the frame cleared; the view is kept for a later attach
    closeAsFrameworkHost, // removed(), then the frame cleared, then released
    closeAsSdkHost,       // the frame cleared, then removed(), then released (the SDK's editor host)
    releaseWithoutRemove, // released while attached, as a host that ends the instance with it open
    removeUnattached,     // a new view framed with the loop, removed() without attached(), released
    closeLoop,            // the host closes the loop (its window went)
};

struct Step
{
    Act act;
    int view = 0; // the instance whose view it is
    int loop = 0; // loop 0 has the lower address, which the plug-in's set of loops sorts first
};

struct Case
{
    const char* name;
    int views;
    std::vector<Step> steps;
};

const char* nameOf (Act act)
{
    switch (act)
    {
        case Act::attach: return "attach";
        case Act::attachAgain: return "attachAgain";
        case Act::removeAndKeep: return "removeAndKeep";
        case Act::closeAsFrameworkHost: return "closeAsFrameworkHost";
        case Act::closeAsSdkHost: return "closeAsSdkHost";
        case Act::releaseWithoutRemove: return "releaseWithoutRemove";
        case Act::removeUnattached: return "removeUnattached";
        case Act::closeLoop: return "closeLoop";
    }
    return "?";
}

std::vector<Step> reattachedThreeTimes()
{
    std::vector<Step> steps { { Act::attach, 0, 0 }, { Act::attach, 1, 0 } };
    for (int i = 0; i < 3; ++i)
    {
        steps.push_back ({ Act::removeAndKeep, 1, 0 });
        steps.push_back ({ Act::attach, 1, 0 });
    }
    steps.push_back ({ Act::closeAsFrameworkHost, 1, 0 });
    steps.push_back ({ Act::closeAsFrameworkHost, 0, 0 });
    return steps;
}

const Case cases[] = {
    { "OneLoopFirstClosedAsTheFrameworkHostCloses", 2,
      { { Act::attach, 0, 0 }, { Act::attach, 1, 0 }, { Act::closeAsFrameworkHost, 0, 0 },
        { Act::closeAsFrameworkHost, 1, 0 } } },
    { "OneLoopSecondClosedAsTheFrameworkHostCloses", 2,
      { { Act::attach, 0, 0 }, { Act::attach, 1, 0 }, { Act::closeAsFrameworkHost, 1, 0 },
        { Act::closeAsFrameworkHost, 0, 0 } } },
    { "OneLoopBothClosedAsTheSdkHostCloses", 2,
      { { Act::attach, 0, 0 }, { Act::attach, 1, 0 }, { Act::closeAsSdkHost, 0, 0 }, { Act::closeAsSdkHost, 1, 0 } } },
    { "OneViewReattachedWhileAnotherStays", 2, reattachedThreeTimes() },
    { "OneViewAttachedTwice", 2,
      { { Act::attach, 0, 0 }, { Act::attachAgain, 0, 0 }, { Act::attach, 1, 0 }, { Act::closeAsFrameworkHost, 0, 0 },
        { Act::closeAsFrameworkHost, 1, 0 } } },
    { "AViewRemovedThatNeverAttached", 2,
      { { Act::attach, 0, 0 }, { Act::removeUnattached, 1, 0 }, { Act::closeAsFrameworkHost, 0, 0 } } },
    { "TwoLoopsTheFirstLoopsViewClosedAndItsLoopClosed", 2,
      { { Act::attach, 0, 0 }, { Act::attach, 1, 1 }, { Act::closeAsSdkHost, 0, 0 }, { Act::closeLoop, 0, 0 },
        { Act::closeAsSdkHost, 1, 1 } } },
    { "TwoLoopsTheSecondLoopsViewClosedAndItsLoopClosed", 2,
      { { Act::attach, 0, 0 }, { Act::attach, 1, 1 }, { Act::closeAsSdkHost, 1, 1 }, { Act::closeLoop, 0, 1 },
        { Act::closeAsSdkHost, 0, 0 } } },
    { "TwoLoopsAViewReleasedWithoutRemovedAndItsLoopClosed", 2,
      { { Act::attach, 0, 0 }, { Act::attach, 1, 1 }, { Act::releaseWithoutRemove, 0, 0 }, { Act::closeLoop, 0, 0 },
        { Act::closeAsFrameworkHost, 1, 1 } } },
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// One case's host: its instances, their views and windows, and two run loops.
class ViewHost
{
public:
    explicit ViewHost (int count) : instances ((size_t) count), views ((size_t) count, nullptr),
                                    frames ((size_t) count), attachedTo ((size_t) count, -1)
    {
        std::string error;
        ready = windows.open (error);
        EXPECT_TRUE (ready) << error;
        for (size_t i = 0; ready && i < instances.size(); ++i)
        {
            ready = instances[i].create (bundleModule(), error);
            EXPECT_TRUE (ready) << error;
            parents.push_back (windows.create (0, (int) i * 600, 960, 560));
        }
        // Loop 0 is the one at the lower address.
        auto a = std::make_unique<RunLoop>(), b = std::make_unique<RunLoop>();
        if (b.get() < a.get())
            std::swap (a, b);
        loops[0] = std::move (a);
        loops[1] = std::move (b);
    }

    ~ViewHost()
    {
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i] != nullptr)
                close (i, false);
        for (auto& instance : instances)
            instance.end();
        for (auto parent : parents)
            windows.destroy (parent);
    }

    bool isReady() const { return ready; }

    void run (const Step& step)
    {
        const auto v = (size_t) step.view;
        auto* loop = loops[step.loop].get();
        switch (step.act)
        {
            case Act::attach:
                if (views[v] == nullptr)
                    views[v] = instances[v].createView();
                ASSERT_NE (views[v], nullptr) << "no view";
                frames[v].use (loop);
                views[v]->setFrame (&frames[v]);
                ASSERT_EQ (views[v]->attached ((void*) parents[v], Steinberg::kPlatformTypeX11EmbedWindowID),
                           Steinberg::kResultTrue);
                attachedTo[v] = step.loop;
                break;
            case Act::attachAgain:
                ASSERT_NE (views[v], nullptr);
                views[v]->attached ((void*) parents[v], Steinberg::kPlatformTypeX11EmbedWindowID);
                break;
            case Act::removeAndKeep:
                ASSERT_NE (views[v], nullptr);
                views[v]->removed();
                views[v]->setFrame (nullptr);
                attachedTo[v] = -1;
                break;
            case Act::closeAsFrameworkHost:
                close (v, false);
                break;
            case Act::closeAsSdkHost:
                close (v, true);
                break;
            case Act::releaseWithoutRemove:
                ASSERT_NE (views[v], nullptr);
                views[v]->release();
                views[v] = nullptr;
                attachedTo[v] = -1;
                break;
            case Act::removeUnattached:
            {
                ASSERT_EQ (views[v], nullptr);
                auto* view = instances[v].createView();
                ASSERT_NE (view, nullptr);
                frames[v].use (loop);
                view->setFrame (&frames[v]);
                view->removed();
                view->setFrame (nullptr);
                view->release();
                break;
            }
            case Act::closeLoop:
                loop->close();
                break;
        }
    }

    // Lets the plug-in handle what its windows got, on whichever loops still run.
    void serve (int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
            for (auto& loop : loops)
                if (! loop->isClosed())
                    loop->serve (5);
    }

    // What the loops hold against what the views need: empty when it is right.
    std::string fault() const
    {
        std::set<int> needed;
        for (auto loop : attachedTo)
            if (loop >= 0)
                needed.insert (loop);
        std::vector<int> serving;
        for (int l = 0; l < 2; ++l)
            if (loops[l]->registrations() > 0)
                serving.push_back (l);

        std::ostringstream out;
        for (int l = 0; l < 2; ++l)
            if (loops[l]->callsAfterClose() > 0)
                out << "loop " << l << " was called " << loops[l]->callsAfterClose() << " times after the host closed it. ";
        if (needed.empty() && ! serving.empty())
            out << "no view is attached, yet loop " << serving.front() << " still serves the plug-in. ";
        if (! needed.empty())
        {
            if (serving.empty())
                out << "views are attached, yet no loop serves the plug-in. ";
            else if (serving.size() > 1)
                out << "both loops serve the plug-in. ";
            else if (needed.count (serving.front()) == 0)
                out << "loop " << serving.front() << " serves the plug-in, but no attached view is on it"
                    << (loops[serving.front()]->isClosed() ? " and the host closed it" : "") << ". ";
        }
        return out.str();
    }

    std::string references() const
    {
        std::ostringstream out;
        for (int l = 0; l < 2; ++l)
            if (loops[l]->referencesHeldByOthers() != 0)
                out << "loop " << l << ": " << loops[l]->referencesHeldByOthers() << " references not given back. ";
        return out.str();
    }

private:
    void close (size_t v, bool frameFirst)
    {
        ASSERT_NE (views[v], nullptr);
        if (frameFirst)
            views[v]->setFrame (nullptr);
        views[v]->removed();
        if (! frameFirst)
            views[v]->setFrame (nullptr);
        views[v]->release();
        views[v] = nullptr;
        attachedTo[v] = -1;
    }

    Windows windows;
    std::vector<Instance> instances;
    std::vector<IPlugView*> views;
    std::vector<Frame> frames;
    std::vector<int> attachedTo;
    std::vector<unsigned long> parents;
    std::unique_ptr<RunLoop> loops[2];
    bool ready = false;
};

class RunLoopGlue : public ::testing::TestWithParam<Case>
{
};

TEST_P (RunLoopGlue, OneRegistrationOnALoopOfAnAttachedViewUntilTheLastViewGoes)
{
    const auto& c = GetParam();
    {
        ViewHost host (c.views);
        ASSERT_TRUE (host.isReady());
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];
            SCOPED_TRACE ("step " + std::to_string (i + 1) + ": " + nameOf (step.act) + " view " + std::to_string (step.view)
                          + " loop " + std::to_string (step.loop));
            host.run (step);
            if (HasFatalFailure())
                return;
            host.serve (60);
            EXPECT_EQ (host.fault(), "");
        }
        EXPECT_EQ (host.references(), "") << "references to the host's loops kept after the views went";
    }
}

INSTANTIATE_TEST_SUITE_P (Views, RunLoopGlue, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& p) { return std::string (p.param.name); });

} // namespace
