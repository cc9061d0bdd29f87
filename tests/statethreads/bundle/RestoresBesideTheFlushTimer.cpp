// Three instances of the bundle play in a host that is not built on the framework, with host
// automation in every block, while the host's main thread restores their states (the component's
// chunk, then the controller's copy of it) and selects programs on their controllers. The
// component hands its listener calls for that automation to the plug-in's message thread from a
// timer, so the restores and programs meet that timer there. Run on the ThreadSanitizer build of
// the bundle.
#include <gtest/gtest.h>

#include "PlainInstance.h"
#include "TemporaryHome.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using namespace vesktest;

constexpr int numInstances = 3;
constexpr int minRounds = 24;
constexpr auto minTime = std::chrono::milliseconds (2500);

TEST (BundleThreads, TheHostRestoresStatesWhileTheInstancesPlayAutomation)
{
    const TemporaryHome home;
    PlainModule module;
    std::string error;
    ASSERT_TRUE (module.load (VESK_BUNDLE_PATH, error)) << error;

    std::vector<std::unique_ptr<PlainInstance>> instances;
    std::vector<std::vector<char>> chunks[numInstances];
    for (int i = 0; i < numInstances; ++i)
    {
        auto instance = std::make_unique<PlainInstance> (module);
        ASSERT_TRUE (instance->ok()) << instance->failure();
        // Two states to go back and forth between: the first program's and another's.
        chunks[i].push_back (instance->componentState());
        instance->controller()->setParamNormalized (*instance->programParameter(), (double) (7 + 11 * i) / 99.0);
        chunks[i].push_back (instance->componentState());
        ASSERT_TRUE (instance->activate (48000.0, 256));
        instances.push_back (std::move (instance));
    }

    for (auto& instance : instances)
    {
        std::vector<Steinberg::Vst::ParamID> automated;
        for (const char* title : { "Brightness", "Mallet Mass", "Output (dB)" })
        {
            const auto id = instance->findParameter (title);
            ASSERT_TRUE (id.has_value()) << title;
            automated.push_back (*id);
        }
        instance->play (true, 40, [automated] (int block, std::vector<ParamChange>& changes) {
            for (size_t k = 0; k < automated.size(); ++k)
                changes.push_back ({ automated[k], (double) ((block * 7 + (int) k * 13) % 100) / 99.0 });
        });
    }

    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    for (; rounds < minRounds || std::chrono::steady_clock::now() - start < minTime; ++rounds)
        for (int i = 0; i < numInstances; ++i)
        {
            auto& instance = *instances[(size_t) i];
            ASSERT_TRUE (instance.restore (chunks[i][(size_t) ((rounds + i) % 2)], {}));
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
            if (rounds % 3 == i)
                instance.controller()->setParamNormalized (*instance.programParameter(), (double) (rounds % 100) / 99.0);
        }

    for (auto& instance : instances)
    {
        instance->stop();
        EXPECT_GT (instance->blocksPlayed(), 0);
    }
    std::printf ("[threads] %d restores of each of %d instances, and a program on every third, while they played\n",
                 rounds, numInstances);
    instances.clear();
}

} // namespace
